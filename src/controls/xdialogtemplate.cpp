/*
 * Computes the pixel geometry of a message box in a single constructor pass. The text is measured
 * first, then icon and message are placed, the button set is chosen from the type flags or the
 * custom captions, the row goes below whichever of icon and message reaches lower, and an optional
 * check box goes under the row. The order matters, because each position derives from the ones
 * before it. The controls are stored as icon, message, buttons, check box, and the box size is set
 * last.
 */
#include "controls/xdialogtemplate.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace
{

struct ButtonDef
{
    int id;
    int stringId;
};

} // namespace

QString CXDialogTemplate::ButtonCaption(int stringId)
{
    switch (stringId) {
    case 9001:
        return QStringLiteral("完成");
    case 9002:
        return QStringLiteral("Cancel");
    case 9003:
        return QStringLiteral("&Ignore");
    case 9004:
        return QStringLiteral("&Retry");
    case 9005:
        return QStringLiteral("&Abort");
    case 9006:
        return QStringLiteral("&Help");
    case 9007:
        return QStringLiteral("&Yes");
    case 9008:
        return QStringLiteral("&No");
    case 9009:
        return QStringLiteral("&Continue");
    case 9010:
        return QStringLiteral("Don't ask me again");
    case 9011:
        return QStringLiteral("Don't tell me again");
    case 9012:
        return QStringLiteral("Don't show again");
    case 9013:
        return QStringLiteral("Y&es to All");
    case 9014:
        return QStringLiteral("N&o to All");
    case 9015:
        return QStringLiteral("&Try Again");
    case 9016:
        return QStringLiteral("Re&port");
    case 9017:
        return QStringLiteral("I&gnore All");
    case 9018:
        return QStringLiteral("&Skip");
    case 9019:
        return QStringLiteral("S&kip All");
    default:
        return {};
    }
}

// Converts a 96-DPI length to pixels and cuts off the fraction: at a scale of 1.25 a width of 90
// becomes 112, not 113. A scale of zero or below counts as 1.0, so lengths do not collapse.
int CXDialogTemplate::Scaled(int value) const
{
    return int(value * (g_DpiScaleX > 0 ? g_DpiScaleX : 1.0));
}

// The message size and the check box width are measured with `font`, so they match just those
// controls that are shown in that same font.
CXDialogTemplate::CXDialogTemplate(const QString& text, const QString& caption, unsigned type,
                                   const MessageBoxParams& params, const QFont& font)
    : m_text(text)
    , m_caption(caption)
    , m_type(type)
    , m_params(params)
{
    const int buttonWidth = Scaled(90);
    const int countdownButtonWidth = Scaled(100);
    const int buttonHeight = Scaled(26);
    const int buttonSpacing = Scaled(6);
    const int bottomMargin = Scaled(12);
    const int checkBoxHeight = Scaled(16);
    const int minMessageHeight = Scaled(70);
    const int spacing = Scaled(8);
    const int gap = Scaled(10);

    const unsigned iconBits = type & 0xF0;
    if (iconBits != 0)
        m_iconSize = Scaled(32);

    // Measure the message.
    const QFontMetrics fm(font);
    int screenWidth = 1024;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        screenWidth = screen->availableGeometry().width();
    // Caps the width at which the text wraps. On a screen 1920 pixels wide the cap is 1060, and
    // with an icon at scale 1.0 it drops by 32 + 16 to 1012.
    int maxWidth = screenWidth / 2 + 100;
    if (m_iconSize)
        maxWidth -= m_iconSize + 2 * spacing;
    QString measured = text;
    if (params.html) {
        // Line breaks must turn into line feeds before the tags are stripped: the second pattern
        // matches "<br>" too, and the lines would then be measured as one long line.
        measured.replace(QRegularExpression(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption),
                         QStringLiteral("\n"));
        measured.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    }
    const QRect textRect =
        fm.boundingRect(QRect(0, 0, std::max(50, maxWidth), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, measured);
    int messageWidth = textRect.width() + 12;
    int messageHeight = textRect.height() + 5;
    if (params.html) {
        const int ew = Scaled(params.extraWidth);
        const int eh = Scaled(params.extraHeight);
        // A replacement size counts from 1 upwards. With `add` off, an extraWidth of 400 at scale
        // 1.0 makes the message exactly 400 wide, while 0 keeps the measured width, so one
        // direction can be fixed and the other left to the text.
        messageWidth = (params.add || params.extraWidth < 1) ? messageWidth + ew : ew;
        messageHeight = (params.add || params.extraHeight < 1) ? messageHeight + eh : eh;
    }
    QRect message(2 * spacing, 2 * spacing, messageWidth, messageHeight);
    int width = message.width() + 2 * spacing;
    int height = std::max(message.height() + 2 * spacing, minMessageHeight);

    int iconBottom = 0;
    if (m_iconSize) {
        message.moveLeft(message.left() + m_iconSize + spacing);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. At scale 1.0 the
        // message moves from 16 to 56 to clear the icon, and the width is taken again from its new
        // right edge.
        width = message.right() + 1 + spacing;
        Control icon{Kind::Icon, kIdIcon, QRect(spacing, spacing, m_iconSize + 2, m_iconSize + 2), {}, false};
        iconBottom = icon.rect.bottom() + 1;
        m_controls.push_back(icon);
    }
    m_controls.push_back({Kind::Message, kIdMessage, message, text, false});

    // The button set.
    std::vector<ButtonDef> buttons;
    const unsigned set = type & 0xF;
    const bool yesToAll = (type & kMbYesToAll) != 0;
    const bool noToAll = (type & kMbNoToAll) != 0;
    if (!params.customButtons.isEmpty()) {
        // Captions past the fourth are dropped. String id 0 marks a button whose label comes from
        // the caller's text, and the id minus kIdCustom1 is the index of its caption.
        const QStringList parts = params.customButtons.split(u'\n');
        for (int k = 0; k < std::min<qsizetype>(4, parts.size()); ++k)
            buttons.push_back({kIdCustom1 + k, 0});
    } else {
        switch (set) {
        case 1:
            buttons = {{kIdOk, 9001}, {kIdCancel, 9002}};
            break;
        case 2:
            buttons = {{kIdAbort, 9005}, {kIdRetry, 9004}, {kIdIgnore, 9003}};
            break;
        case 3:
        case 4:
            // Sets 3 and 4 differ in the final Cancel alone. Each "to All" button follows its
            // plain one, which also shifts the numbers that the default-button bits count.
            buttons.push_back({kIdYes, 9007});
            if (yesToAll)
                buttons.push_back({kIdYesToAll, 9013});
            buttons.push_back({kIdNo, 9008});
            if (noToAll)
                buttons.push_back({kIdNoToAll, 9014});
            if (set == 3)
                buttons.push_back({kIdCancel, 9002});
            break;
        case 5:
            buttons = {{kIdRetry, 9004}, {kIdCancel, 9002}};
            break;
        case 6:
            buttons = {{kIdCancel, 9002}, {kIdTryAgain, 9015}, {kIdContinue, 9009}};
            break;
        case 7:
            buttons = {{kIdContinue, 9009}, {kIdAbort, 9005}};
            break;
        case 8:
            buttons = {{kIdSkip, 9018}, {kIdSkipAll, 9019}, {kIdCancel, 9002}};
            break;
        case 9:
            buttons = {{kIdIgnore, 9003}, {kIdIgnoreAll, 9017}, {kIdCancel, 9002}};
            break;
        default:
            buttons = {{kIdOk, 9001}};
            break;
        }
        // The flags describe the built-in sets: OK alone for 0 and for unknown values, Cancel for
        // the sets that hold one. With custom captions neither flag is set.
        if (set == 0 || set > 9)
            m_boxFlags |= kOkOnly;
        if (set == 1 || set == 3 || set == 5 || set == 6 || set == 8 || set == 9)
            m_boxFlags |= kHasCancel;
    }
    // Help and report come last, after custom buttons too, so they leave the numbers of the
    // earlier buttons unchanged and can themselves be the default.
    if (type & kMbHelp)
        buttons.push_back({kIdHelp, 9006});
    if (params.reportCallback)
        buttons.push_back({kIdReport, 9016});
    // The count is the number of buttons placed, so that "to All" flags on a set without Yes and No
    // (or an unknown set) never leave a gap in the row.
    m_buttonCount = int(buttons.size());

    const int bw = params.countdownSeconds > 0 ? countdownButtonWidth : buttonWidth;
    const int rowTop = gap + std::max(iconBottom, message.bottom() + 1);
    const int rowWidth = m_buttonCount * bw + (m_buttonCount - 1) * buttonSpacing;
    height = rowTop + buttonHeight + bottomMargin;
    width = std::max(width, rowWidth + 4 * spacing);
    // Right-aligned, the row ends two button gaps before the edge; otherwise it is centred. Three
    // 90-pixel buttons with gaps of 6 take 282, so in a box 314 wide they start at 20 or at 16.
    int bx =
        (params.options & 1) ? width - (bw + buttonSpacing) * m_buttonCount - buttonSpacing : (width - rowWidth) / 2;
    // The bits hold a zero-based choice and the stored number starts at 1: kMbDefButton2 (0x100)
    // gives 2. A number beyond the row falls back to the first button, so the box still has a
    // default.
    m_defaultNumber = int((type >> 8) & 0xF) + 1;
    if (m_defaultNumber > m_buttonCount)
        m_defaultNumber = 1;
    const QStringList custom = params.customButtons.split(u'\n');
    for (int k = 0; k < m_buttonCount; ++k) {
        const ButtonDef& def = buttons[size_t(k)];
        QString label = def.stringId ? ButtonCaption(def.stringId) : custom.value(def.id - kIdCustom1);
        if (def.id == kIdReport && !params.reportCaption.isEmpty())
            label = params.reportCaption;
        const bool isDefault = k + 1 == m_defaultNumber;
        if (isDefault)
            m_defaultId = def.id;
        m_controls.push_back({Kind::Button, def.id, QRect(bx, rowTop, bw, buttonHeight), label, isDefault});
        bx += bw + buttonSpacing;
    }

    // The check box.
    int checkString = 0;
    // One check box at most: when several of these bits are set, "ask" wins over "tell", and
    // "tell" over "show".
    if (type & kMbDontAskAgain) {
        checkString = 9010;
        m_boxFlags |= kAskBox;
    } else if (type & kMbDontTellAgain) {
        checkString = 9011;
        m_boxFlags |= kTellBox;
    } else if (type & kMbDontShowAgain) {
        checkString = 9012;
        m_boxFlags |= kShowBox;
    }
    if (checkString) {
        const QString label = ButtonCaption(checkString);
        // The label gets a third of its width plus a fixed part as room for the indicator: a text
        // of 90 pixels makes a box of 90 + 30 + 20 = 140 at scale 1.0. The dialog is then widened
        // if the box reaches past its edge.
        const int cw = fm.horizontalAdvance(label);
        const QRect box(2 * buttonSpacing + 5, rowTop + buttonHeight + 2 * buttonSpacing, cw + cw / 3 + Scaled(20),
                        checkBoxHeight);
        m_controls.push_back({Kind::CheckBox, kIdCheckBox, box, label, false});
        height = box.bottom() + 1 + spacing;
        width = std::max(width, box.right() + 1);
    }
    // Finish: the last row's bottom with room below it, and the row with room beside it.
    int lastBottom = 0;
    for (const Control& c : m_controls)
        lastBottom = std::max(lastBottom, c.rect.bottom() + 1);
    if (lastBottom >= height)
        height = lastBottom + 2 * spacing;
    width = std::max(width, rowWidth + 2 * spacing);
    m_size = QSize(width, height);
}
