/*
 * Shows modal message boxes and returns the answer as a button number. The styled entry points
 * fill a MessageBoxParams and end in ShowProgramMessageBox, which lays the box out with a
 * CXDialogTemplate and runs a CProgramMessageDialog on it. Outside dark mode ShowAppMessageBox
 * uses the toolkit's box instead, as do system-modal errors. The dialog builds its controls from
 * the template, and a key or mouse press stops its countdown. Its result can carry check box and
 * timeout bits on top of the button number, so callers have to separate them.
 */
#include "controls/programmessagebox.h"

#include "app/jsonvalue.h"
#include "app/ui/helppages.h"
#include "controls/htmlcolors.h"
#include "controls/htmlwnd.h"
#include "controls/programmessagedialog.h"
#include "controls/xhtmlstatickvn.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

namespace
{

/// The dark box's text and background: those of the active dark colour set.
ColorRef DarkText()
{
    return DarkPresetColours(g_DarkTone)[std::size_t(DarkColour::Text)];
}

ColorRef DarkBack()
{
    return DarkPresetColours(g_DarkTone)[std::size_t(DarkColour::Background)];
}

// Removes blanks and then one pair of matching quotes, so "'red'" gives "red". The length test
// keeps a lone quote character from counting as both ends of a pair.
QString Unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

QStyle::StandardPixmap IconFor(unsigned type)
{
    // The icon is a number in bits 4 to 7, not a set of separate flags, so the whole field is
    // masked out and compared. A type without an icon falls to the warning picture.
    switch (type & 0xF0) {
    case kMbIconError:
        return QStyle::SP_MessageBoxCritical;
    case kMbIconQuestion:
        return QStyle::SP_MessageBoxQuestion;
    case kMbIconInformation:
        return QStyle::SP_MessageBoxInformation;
    default:
        return QStyle::SP_MessageBoxWarning;
    }
}

/// Swallows Escape and the close box of the window it filters.
class CEscapeIgnorer : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        // Escape can arrive as a shortcut override before the key press itself, so both are
        // swallowed. Escape together with a modifier passes through.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The toolkit's standard box with the button set and icon of the type flags; the text is shown
// as plain text, so a name holding "<" or "&" is never read as markup.
int ShowStandardBox(QWidget* owner, const QString& text, const QString& caption, unsigned type)
{
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (type & 0xF0) {
    case kMbIconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case kMbIconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kMbIconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case kMbIconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // One button of the set: with a null text it is the toolkit's standard button, otherwise a
    // button with its own caption and role.
    struct Def
    {
        QMessageBox::StandardButton button;
        int id;
        const char* text;
        QMessageBox::ButtonRole role;
    };
    std::vector<Def> defs;
    switch (type & 0xF) {
    case 1:
        defs = {{QMessageBox::Ok, kIdOk, nullptr, {}}, {QMessageBox::Cancel, kIdCancel, nullptr, {}}};
        break;
    case 2:
        defs = {{QMessageBox::Abort, kIdAbort, nullptr, {}},
                {QMessageBox::Retry, kIdRetry, nullptr, {}},
                {QMessageBox::Ignore, kIdIgnore, nullptr, {}}};
        break;
    case 3:
        defs = {{QMessageBox::Yes, kIdYes, nullptr, {}},
                {QMessageBox::No, kIdNo, nullptr, {}},
                {QMessageBox::Cancel, kIdCancel, nullptr, {}}};
        break;
    case 4:
        defs = {{QMessageBox::Yes, kIdYes, nullptr, {}}, {QMessageBox::No, kIdNo, nullptr, {}}};
        break;
    case 5:
        defs = {{QMessageBox::Retry, kIdRetry, nullptr, {}}, {QMessageBox::Cancel, kIdCancel, nullptr, {}}};
        break;
    case 6:
        // The toolkit has no standard buttons for the last two, so they carry a caption and a role
        // of their own.
        defs = {{QMessageBox::Cancel, kIdCancel, nullptr, {}},
                {QMessageBox::NoButton, kIdTryAgain, "&Try Again", QMessageBox::AcceptRole},
                {QMessageBox::NoButton, kIdContinue, "&Continue", QMessageBox::AcceptRole}};
        break;
    default:
        defs = {{QMessageBox::Ok, kIdOk, nullptr, {}}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, int>> ids;
    for (const Def& d : defs) {
        QAbstractButton* b = d.text ? box.addButton(QString::fromUtf8(d.text), d.role) : box.addButton(d.button);
        b->setObjectName(QString::number(d.id));
        ids.emplace_back(b, d.id);
    }
    // Bits 8 to 11 hold the zero-based position of the default button in the set: type 0x104 is
    // Yes/No with position 1, which makes No the default. The position counts in the order of the
    // list above, not in the order the platform draws the buttons. A position past the end leaves
    // the choice to the toolkit.
    const size_t defNumber = (type >> 8) & 0xF;
    if (defNumber < ids.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(ids[defNumber].first));
    if ((type & 0xF) == 0)
        box.setEscapeButton(ids.front().first);
    // A set without Cancel that is not OK-only (Yes/No, Abort/Retry/Ignore) must be answered with
    // one of its buttons: the toolkit would take No or Abort for Escape and the close box.
    const unsigned set = type & 0xF;
    // The filter has to live until exec returns, so it is a local beside the box and not inside
    // the condition below.
    CEscapeIgnorer ignorer;
    if (set == 2 || set == 4)
        box.installEventFilter(&ignorer);
    box.exec();
    for (const auto& [button, id] : ids)
        if (box.clickedButton() == button)
            return id;
    // Closed without a button (Escape where the set has no Cancel): the box's escape answer.
    return (type & 0xF) == 0 ? kIdOk : kIdCancel;
}

/// The letter after the caption's "&" ("&&" is an ampersand), or a null character.
QChar MnemonicOf(const QString& caption)
{
    // Stopping one short of the end means a trailing "&" is not taken for a mnemonic. In "Save &&
    // &Exit" the pair is skipped as a whole, and the next "&" gives "E".
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1);
        ++i;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The running box

CProgramMessageDialog::CProgramMessageDialog(const CXDialogTemplate& layout, QWidget* owner)
    : QDialog(owner)
    , m_layout(layout)
{
    // The order of the steps below matters: the palette is set before the controls because the
    // HTML controls read their fallback colours from it, the style text is applied once all
    // controls exist because it may move them, and the timers start last.
    const MessageBoxParams& params = layout.Params();
    const unsigned type = layout.Type();
    setWindowTitle(layout.Caption());
    setObjectName(QStringLiteral("ProgramMessageBox"));
    // The template gives its controls as fixed rectangles and no layout manager is used, so the
    // user cannot resize the box. FitToHtml is the one place that changes the size later.
    setFixedSize(layout.DialogSize());
    if (type & kMbTopmost)
        setWindowFlag(Qt::WindowStaysOnTopHint);

    QPalette pal = palette();
    // A negative colour means the palette's own is kept. Buttons get the background lightened by
    // 40 percent, so that they differ from the area around them.
    if (params.backColor >= 0) {
        pal.setColor(QPalette::Window, ToQColor(ColorRef(params.backColor)));
        pal.setColor(QPalette::Base, ToQColor(ColorRef(params.backColor)));
        pal.setColor(QPalette::Button, ToQColor(ColorRef(params.backColor)).lighter(140));
    }
    if (params.textColor >= 0) {
        pal.setColor(QPalette::WindowText, ToQColor(ColorRef(params.textColor)));
        pal.setColor(QPalette::Text, ToQColor(ColorRef(params.textColor)));
        pal.setColor(QPalette::ButtonText, ToQColor(ColorRef(params.textColor)));
    }
    setPalette(pal);
    setAutoFillBackground(true);

    for (const CXDialogTemplate::Control& c : layout.Controls()) {
        switch (c.kind) {
        case CXDialogTemplate::Kind::Icon: {
            auto* icon = new QLabel(this);
            icon->setObjectName(QString::number(c.id));
            icon->setGeometry(c.rect);
            icon->setPixmap(style()->standardIcon(IconFor(type)).pixmap(layout.IconSize()));
            break;
        }
        case CXDialogTemplate::Kind::Message: {
            // View mode 2 gives the scrolling HTML view and mode 1 the light HTML label; without
            // HTML, or with another mode, the text goes into a plain label. Only mode 2 sets
            // m_view, on which the style text, FitToHtml and ReplaceHtml depend.
            if (params.html && params.viewMode == 2) {
                m_view = new CHTMLWnd(this);
                m_view->setObjectName(QString::number(c.id));
                m_view->setAccessibleName(QStringLiteral("HTMLWnd"));
                m_view->setGeometry(c.rect);
                if (params.textColor >= 0)
                    m_view->SetDefaultTextColor(ColorRef(params.textColor));
                else
                    m_view->SetDefaultTextColor(FromQColor(palette().color(QPalette::WindowText)));
                if (g_DarkMode)
                    m_view->UseDarkLinkColor();
                m_view->SetDocumentText(c.text);
                m_view->SetBackgroundColor(
                    params.backColor >= 0 ? params.backColor : qint64(FromQColor(palette().color(QPalette::Window))));
                m_view->SetLinkCommands(params.links);
                m_message = m_view;
            } else if (params.html && params.viewMode == 1) {
                auto* label = new CXHTMLStaticKVN(this);
                label->setObjectName(QString::number(c.id));
                label->setGeometry(c.rect);
                label->m_inset = false;
                label->SetBkColor(params.backColor >= 0 ? ColorRef(params.backColor)
                                                        : FromQColor(palette().color(QPalette::Window)));
                if (params.textColor >= 0)
                    label->SetTextColor(ColorRef(params.textColor));
                label->SetAppLinks(params.links);
                label->SetWindowText(c.text);
                m_message = label;
            } else {
                auto* label = new QLabel(this);
                label->setObjectName(QString::number(c.id));
                // Plain format keeps the label from guessing that a text with "<" in it is markup.
                label->setTextFormat(Qt::PlainText);
                label->setWordWrap(true);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                label->setText(c.text);
                label->setGeometry(c.rect);
                m_message = label;
            }
            break;
        }
        case CXDialogTemplate::Kind::Button: {
            auto* button = new QPushButton(c.text, this);
            button->setObjectName(QString::number(c.id));
            button->setGeometry(c.rect);
            button->setAutoDefault(true);
            button->setDefault(c.isDefault);
            // The program's style draws it as the skinned button of the theme in use.
            button->setProperty("kvnSkinned", true);
            // The click handler runs long after this loop, so it gets a copy of the number and not
            // the loop's reference.
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { ButtonPressed(id); });
            m_buttons[c.id] = button;
            break;
        }
        case CXDialogTemplate::Kind::CheckBox: {
            m_checkBox = new QCheckBox(c.text, this);
            m_checkBox->setObjectName(QString::number(c.id));
            m_checkBox->setGeometry(c.rect);
            // The caption decides the size of the check box; of the template's rectangle only the
            // top left corner counts.
            m_checkBox->adjustSize();
            m_checkBox->move(c.rect.topLeft());
            connect(m_checkBox, &QCheckBox::clicked, this, [this] { StopCountdown(); });
            break;
        }
        }
    }

    // The style text is a JSON object such as {"auto-height":true}. Text that does not parse, or a
    // value of another type than expected, is passed over and the box stays as the template laid
    // it out.
    if (m_view) {
        const auto style = ParseJson(params.styleText);
        if (style && style->IsObject()) {
            const JsonValue* background = style->Get(QStringLiteral("background-color"));
            if (background && background->IsString())
                m_view->SetBackgroundColor(ParseHtmlColor(Unquoted(background->AsString())));
            const JsonValue* autoHeight = style->Get(QStringLiteral("auto-height"));
            // Only the height follows the document here; the width stays the template's.
            if (autoHeight && autoHeight->IsBool() && autoHeight->AsBool())
                FitToHtml(false);
        }
    }

    if (QPushButton* def = Button(layout.DefaultButtonId())) {
        def->setFocus();
        // The caption is kept before the first tick overwrites it, because StopCountdown and
        // CountdownTick put it back from here.
        m_defaultCaption = def->text();
    }
    // A click or key on a child control need not reach the dialog's own handlers, so the dialog
    // watches its children to stop the countdown.
    for (QObject* child : children())
        if (child->isWidgetType())
            child->installEventFilter(this);

    if (params.countdownSeconds > 0) {
        // With 3 seconds, the ticks after 1, 2 and 3 seconds show 3, 2 and 1 on the default
        // button, and the tick after 4 seconds closes the box.
        m_secondsLeft = params.countdownSeconds;
        m_countdown = new QTimer(this);
        m_countdown->setInterval(1000);
        connect(m_countdown, &QTimer::timeout, this, &CProgramMessageDialog::CountdownTick);
        m_countdown->start();
    }
    if (params.disabledSeconds > 0) {
        m_buttonsDisabled = true;
        // Buttons numbered outside 1 to 26 stay usable during the wait. The flag set above makes
        // reject refuse too, so Escape and the close box are no way round the disabled buttons.
        for (auto& [id, button] : m_buttons)
            if (id >= 1 && id <= 26)
                button->setEnabled(false);
        QTimer::singleShot(params.disabledSeconds * 1000, this, &CProgramMessageDialog::EnableButtons);
    }
}

CProgramMessageDialog::~CProgramMessageDialog() = default;

// Returns null when the box has no button of that number, which callers have to test.
QPushButton* CProgramMessageDialog::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Resizes the box around the HTML view so that the document fits, in height only or in both
// directions. It works with differences: the view and the dialog change by the same dw and dh, and
// the other controls are shifted to match. Both can be negative, so the box shrinks for a short
// text. It needs m_view, which the callers check first.
void CProgramMessageDialog::FitToHtml(bool bothDirections)
{
    const double scale = g_DpiScaleX > 0 ? g_DpiScaleX : 1.0;
    // The margin is cut to whole pixels: a scale of 1.25 gives 18, not 18.75.
    const int margin = int(15 * scale);
    const QRect view = m_view->geometry();
    // The box never grows past the screen: its buttons must stay reachable, and a text larger
    // than that scrolls in the view instead.
    QSize room(100000, 100000);
    // Without a screen the huge size above stands and sets no practical limit.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() - QSize(40, 80);
    // What the dialog needs beside the view is taken off the room: with 1880 pixels of room, a
    // dialog 500 wide and a view 440 wide, the view may become 1820 wide.
    const int widest = room.width() - (width() - view.width());
    int dw = 0;
    if (bothDirections)
        dw = std::min(m_view->DocumentSizeForWidth(widest).width() + margin, widest) - view.width();
    // The margin is taken off here because it is added again to the document's height below;
    // otherwise the box could pass the limit by that much.
    const int tallest = room.height() - (height() - view.height()) - margin;
    const int docHeight = std::min(m_view->DocumentHeightForWidth(view.width() + dw), tallest);
    // A view 200 high with a document of 320 and a margin of 15 grows by 135; a document of 100
    // shrinks it by 85.
    const int dh = docHeight + margin - view.height();
    setFixedSize(width() + dw, height() + dh);
    m_view->setGeometry(view.adjusted(0, 0, dw, dh));
    // Everything but the view and the icon moves down by the full change in height and sideways by
    // half the change in width, which keeps centred buttons centred. Children that are not
    // widgets, such as the countdown timer, are skipped.
    for (QObject* child : children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == m_view || w->objectName() == QString::number(kIdIcon))
            continue;
        w->move(w->x() + dw / 2, w->y() + dh);
    }
    m_view->Relayout();
}

// Works only in a box with the HTML view and does nothing in others. The new text is fitted in
// both directions, so the box can change its width as well as its height.
void CProgramMessageDialog::ReplaceHtml(const QString& html)
{
    if (!m_view)
        return;
    m_view->SetDocumentText(html);
    m_view->SetBackgroundColor(FromQColor(palette().color(QPalette::Window)));
    FitToHtml(true);
}

// Called on user input, possibly many times; once the timer is inactive it returns at once.
// Nothing starts the timer again, so one key or click ends the countdown for good.
void CProgramMessageDialog::StopCountdown()
{
    if (!m_countdown || !m_countdown->isActive())
        return;
    m_countdown->stop();
    if (QPushButton* def = Button(m_layout.DefaultButtonId()))
        def->setText(m_defaultCaption);
}

void CProgramMessageDialog::CountdownTick()
{
    QPushButton* def = Button(m_layout.DefaultButtonId());
    if (m_secondsLeft > 0) {
        // The caption "OK" with 5 seconds left reads "OK = 5". It is built from the saved caption,
        // not the current one, or the numbers would pile up.
        if (def)
            def->setText(QStringLiteral("%1 = %2").arg(m_defaultCaption.left(100)).arg(m_secondsLeft));
        --m_secondsLeft;
        return;
    }
    m_countdown->stop();
    if (def)
        def->setText(m_defaultCaption);
    // A timeout answers with the default button, marked by kMbTimeout, and keeps a ticked check
    // box. It calls done directly and so also closes a box whose buttons are still disabled.
    done(int(unsigned(m_layout.DefaultButtonId()) | CheckBoxBit() | kMbTimeout));
}

// Clearing the flag matters as much as enabling the buttons, since reject ignores Escape and the
// close box until then.
void CProgramMessageDialog::EnableButtons()
{
    m_buttonsDisabled = false;
    for (auto& [id, button] : m_buttons)
        button->setEnabled(true);
    update();
}

// Help, report and button 8 leave the box open, but even they stop the countdown. Cancel goes
// through reject, and the remaining buttons end the box with their number and the check box bit.
void CProgramMessageDialog::ButtonPressed(int id)
{
    StopCountdown();
    switch (id) {
    case kIdCancel:
        reject();
        return;
    case 8:
        return;
    case kIdHelp:
        if (const Result<> opened = OpenHelpContext(m_layout.Params().helpId); !opened)
            ShowAppMessageBox(opened.Error().message, kMbOk | kMbIconWarning);
        return;
    case kIdReport:
        // The callback is optional; without one the button does nothing more.
        if (m_layout.Params().reportCallback)
            m_layout.Params().reportCallback(m_layout.Text(), m_layout.Params().reportData);
        return;
    default:
        break;
    }
    done(int(unsigned(id) | CheckBoxBit()));
}

unsigned CProgramMessageDialog::CheckBoxBit() const
{
    // No check box and an unticked one both give 0, so the result is then the bare button number.
    // For a ticked one the template's flags are tried in order and the first that is set decides
    // the bit.
    if (!m_checkBox || !m_checkBox->isChecked())
        return 0;
    if (m_layout.HasFlag(CXDialogTemplate::kAskBox))
        return kMbDontAskAgain;
    if (m_layout.HasFlag(CXDialogTemplate::kTellBox))
        return kMbDontTellAgain;
    if (m_layout.HasFlag(CXDialogTemplate::kShowBox))
        return kMbDontShowAgain;
    return 0;
}

// QDialog calls this for Escape and for the close box, and ButtonPressed calls it for Cancel. If
// it returns without done, the box stays open. The answers given here carry no check box bit, even
// when the box is ticked.
void CProgramMessageDialog::reject()
{
    StopCountdown();
    if (m_buttonsDisabled)
        return;
    // Escape and the close box: Cancel where the box has one, OK on an OK-only box, else nothing.
    if (m_layout.HasFlag(CXDialogTemplate::kHasCancel))
        done(kIdCancel);
    else if (m_layout.HasFlag(CXDialogTemplate::kOkOnly))
        done(kIdOk);
}

void CProgramMessageDialog::keyPressEvent(QKeyEvent* event)
{
    // A bare letter or digit presses the button with that mnemonic, without Alt. Shift is not
    // among the chords, so "y" and "Y" both press "&Yes".
    const Qt::KeyboardModifiers chords = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const QString typed = event->text();
    const QWidget* focus = QApplication::focusWidget();
    // While an edit has the focus, letters belong to its text and must not press buttons.
    const bool inEdit = qobject_cast<const QLineEdit*>(focus) != nullptr ||
                        qobject_cast<const QTextEdit*>(focus) != nullptr ||
                        qobject_cast<const QPlainTextEdit*>(focus) != nullptr;
    if ((event->modifiers() & chords) == Qt::NoModifier && typed.size() == 1 && typed.at(0).isLetterOrNumber() &&
        !inEdit) {
        for (const auto& [id, button] : m_buttons) {
            const QChar mnemonic = MnemonicOf(button->text());
            if (!mnemonic.isNull() && mnemonic.toCaseFolded() == typed.at(0).toCaseFolded() && button->isEnabled() &&
                button->isVisible()) {
                // The click may already have ended the dialog, so the key is not passed on
                // afterwards.
                button->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

// Covers presses on the dialog's bare background; those on its controls come through eventFilter.
void CProgramMessageDialog::mousePressEvent(QMouseEvent* event)
{
    StopCountdown();
    QDialog::mousePressEvent(event);
}

bool CProgramMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter only watches: the event goes on to the control it was meant for.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        StopCountdown();
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Entry points

int ShowProgramMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned type,
                          const MessageBoxParams* params)
{
    if (!owner)
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    // This path ignores the parameters, so it has no countdown, colours or check box, and the
    // caption is used as given even when empty.
    if ((type & kMbSystemModal) && (type & 0xF0) == kMbIconError)
        return ShowStandardBox(owner, text, caption, type);
    const QString title = caption.isEmpty() ? QStringLiteral("Error") : caption;
    MessageBoxParams p = params ? *params : MessageBoxParams{};
    // Values of 1000 and more become 10 seconds, while 999 is kept. The cap also keeps the later
    // conversion to milliseconds well within an int.
    if (p.countdownSeconds >= 1000)
        p.countdownSeconds = 10;
    if (p.disabledSeconds >= 1000)
        p.disabledSeconds = 10;
    QFont font = QApplication::font("QMessageBox");
    const CXDialogTemplate layout(text, title, type, p, font);
    if (!(type & kMbNoSound))
        QApplication::beep();
    CProgramMessageDialog dialog(layout, owner);
    if (type & kMbSystemModal)
        dialog.setWindowModality(Qt::ApplicationModal);
    // The delay of 0 puts the call into the event loop that exec starts, when the window is
    // already on the screen. Naming the dialog as context drops the call if the dialog is gone
    // before it runs.
    if (type & kMbSetForeground)
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.raise();
            dialog.activateWindow();
        });
    // Position 0, 0 stands for "none given", and the box is then centred on the owner's window.
    // For an owner centred at 960, 540 and a box of 400 by 200, the corner goes to 761, 441. With
    // no owner the placing is left to the platform.
    if (p.x != 0 || p.y != 0)
        dialog.move(p.x, p.y);
    else if (owner)
        dialog.move(owner->window()->frameGeometry().center() - dialog.rect().center());
    return dialog.exec();
}

int ShowStyledMessageBox(QWidget* owner, const QString& text, unsigned type, const QString&,
                         const MessageBoxStyle* style)
{
    MessageBoxParams p;
    // A given style brings its own colours and dark flags, even in dark mode; the dark set is
    // filled in only when there is no style. The unnamed parameter is not used, and the title is
    // fixed.
    if (style) {
        p.textColor = style->textColor;
        p.backColor = style->backColor;
        p.darkTitle = style->darkTitle;
        p.darkButtons = style->darkButtons;
        // Without this flag only the colours of the style count, and the text is shown as plain
        // text.
        if (style->use) {
            p.html = true;
            p.extraWidth = style->extraWidth;
            p.extraHeight = style->extraHeight;
            p.add = style->add;
            // Kind 0 becomes the light HTML label and any other kind the full view, the only one
            // that honours the style text.
            p.viewMode = style->viewKind == 0 ? 1 : 2;
            p.styleText = style->styleText;
            p.links = style->links;
        }
    } else if (g_DarkMode) {
        p.textColor = DarkText();
        p.backColor = DarkBack();
        p.darkTitle = true;
        p.darkButtons = true;
    }
    return ShowProgramMessageBox(owner, text, QStringLiteral("Korvane"), type, &p);
}

int ShowAppMessageBox(const QString& text, unsigned type)
{
    return ShowAppMessageBox(text, type, QStringLiteral("Korvane"));
}

int ShowAppMessageBox(const QString& text, unsigned type, const QString& caption)
{
    // The two branches differ for the caller: the toolkit's box shows an empty caption as it is,
    // while the program's box turns it into "Error". The null owner passed below is resolved in
    // the same way as the one here.
    if (!g_DarkMode) {
        QWidget* owner =
            QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        return ShowStandardBox(owner, text, caption, type);
    }
    MessageBoxParams p;
    p.textColor = DarkText();
    p.backColor = DarkBack();
    p.darkTitle = true;
    p.darkButtons = true;
    return ShowProgramMessageBox(nullptr, text, caption, type, &p);
}

namespace
{

// Kind 1 selects the full HTML view, which the auto-height text needs to have an effect. The dark
// colours are set here because ShowStyledMessageBox does not add them to a style it is given.
MessageBoxStyle AutoHeightStyle()
{
    MessageBoxStyle style;
    style.use = true;
    style.add = true;
    style.viewKind = 1;
    style.styleText = QStringLiteral("{\"auto-height\":true}");
    if (g_DarkMode) {
        style.textColor = DarkText();
        style.backColor = DarkBack();
        style.darkTitle = true;
        style.darkButtons = true;
    }
    return style;
}

} // namespace

// The text is read as HTML, so callers have to escape plain text such as file names before they
// put it in. The links are the commands that the view's links can run.
int ShowInfoMessageBox(const QString& html, QWidget* owner, const HtmlLinkCommandList& links)
{
    MessageBoxStyle style = AutoHeightStyle();
    style.links = links;
    return ShowStyledMessageBox(owner, html, kMbIconInformation | kMbNoSound, QString(), &style);
}

// The text is HTML here too, but the caller chooses buttons, icon and sound, and the active window
// becomes the owner.
int ShowAutoHeightMessageBox(const QString& html, unsigned type)
{
    const MessageBoxStyle style = AutoHeightStyle();
    return ShowStyledMessageBox(nullptr, html, type, QString(), &style);
}

// With no style the text stays plain and the colours follow dark mode. Unlike ShowAppMessageBox,
// this uses the program's own box outside dark mode as well.
int ShowPlainStyledMessageBox(const QString& text, unsigned type)
{
    return ShowStyledMessageBox(nullptr, text, type, QString(), nullptr);
}
