/*
 * Builds the About box and routes its clicks. The version block and the launch count become one
 * HTML string that the label formats, next to an icon, two links and an OK button. A click on the
 * update link comes back to the dialog as an application command, which event() turns into a
 * main-window command; the licence link sends its command straight there, and the website link
 * carries its own URL. Text colours are set again whenever the skin reports its colours.
 */
#include "dialogs/aboutdlg.h"

#include "app/counters.h"
#include "app/filehelpers.h"
#include "app/localefuncs.h"
#include "app/processglobals.h"
#include "controls/hlinkctrl.h"
#include "controls/htmlcolors.h"
#include "controls/htmllinkcommand.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#ifndef KORVANE_VERSION
// Fallback for a build that defines no version; the dialog then shows "0".
#define KORVANE_VERSION "0"
#endif

namespace
{

/// The message the "CHECK_FOR_UPDATES" link sends to the dialog.
constexpr unsigned kCheckForUpdatesMessage = 0x0400 + 100;
// Sent on to the main window, unlike the message above, which travels just from the label to this
// dialog.
constexpr int kCommandCheckForUpdates = 32823;
constexpr int kCommandShowLicence = 32889;

} // namespace

ProgramVersionInfo ProgramVersionInfo::OfProgram()
{
    // The fields are filled by position. All three are strings, so a swapped order would still
    // compile and show the wrong text.
    return {QStringLiteral("Korvane"), QStringLiteral(KORVANE_VERSION), GetLegalCopyrightString()};
}

QString CAboutDlg::WebsiteAddress()
{
    return QStringLiteral("https://www.ostrelsoftware.com/korvane");
}

// The version fields go in unescaped, so the label reads them as HTML. The part after "app:" in
// the link must match the name registered with SetAppLinks in the constructor.
QString BuildAboutText(const ProgramVersionInfo& version, quint32 launchCount, bool dark)
{
    QString text = QStringLiteral("<b>") + version.productName + QStringLiteral(" 64-bit (Unicode) </b><br>");
    text += version.legalCopyright + u' ';
    text += QObject::tr("<br>版本: ") + version.productVersion +
            QObject::tr("  <u><font color=\"0,0,128\"><a href=\"app:CHECK_FOR_UPDATES\">检查更新 </a></font></u>");
    text += QObject::tr("<br>程序已运行 ") + FormatByteSizeText(launchCount, false).trimmed() + QObject::tr(" 次");
    // Works on the finished string, so the searched text must stay identical to the colour in the
    // font tag above.
    if (dark)
        text.replace(QStringLiteral("0,0,128"), QStringLiteral("#6A9955"));
    return text;
}

CAboutDlg::CAboutDlg(QWidget* parent, const ProgramVersionInfo& version, quint32 launchCount)
    : CBitmapDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    setWindowTitle(tr("关于 Korvane"));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1400"));
    // Three times the small icon size, so 16 pixels give 48.
    const int size = SmallIconSize() * 3;
    const QIcon appIcon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon)
                                                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);

    m_text = new CXHTMLStaticKVN(this);
    m_text->setObjectName(QStringLiteral("1276"));
    // The inset, line spacing and text must all be set before heightForWidth() below, because the
    // measured height depends on them.
    m_text->m_inset = false;
    m_text->m_lineSpacing = 3;
    m_text->SetAppLinks({HtmlLinkCommand{this, kCheckForUpdatesMessage, 0, QStringLiteral("CHECK_FOR_UPDATES")}});
    // 0xFFFFFFFF, the default argument, means "read the stored count"; any other value, 0
    // included, is shown as given.
    const quint32 count = launchCount == 0xFFFFFFFFu ? GetLaunchCount() : launchCount;
    m_text->SetWindowText(BuildAboutText(version, count, g_DarkMode));
    const int textWidth = fontMetrics().averageCharWidth() * 55;
    m_text->setMinimumWidth(textWidth);
    // The label's measure leaves out its last line's descent; one more line keeps the run count whole.
    m_text->setMinimumHeight(m_text->heightForWidth(textWidth) + fontMetrics().height());

    const ColorRef linkColour = g_DarkMode ? 0xE7B675 : 0x800000;
    auto* licence = new CHLinkBtn(tr("最终用户许可协议"), this);
    licence->setObjectName(QStringLiteral("1273"));
    licence->SetColours(linkColour, linkColour, linkColour);
    connect(licence, &CHLinkBtn::Clicked, this, [this] { SendToMainWindow(kCommandShowLicence); });
    auto* website = new CHLinkCtrl(tr("Korvane 网站"), this);
    website->setObjectName(QStringLiteral("1274"));
    website->SetURL(WebsiteAddress());
    website->SetColours(linkColour, linkColour, linkColour);

    auto* ok = new QPushButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(m_text);
    textColumn->addWidget(licence, 0, Qt::AlignLeft);
    textColumn->addWidget(website, 0, Qt::AlignLeft);
    textColumn->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(textColumn, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    // Connected before the section is set, so that colours read during that call already reach the
    // label. The direct call afterwards covers the case where no signal comes.
    connect(this, &CBitmapDialog::SkinColoursRead, this, &CAboutDlg::ApplyTextColours);
    SetSkinSection(QStringLiteral("aboutdlg"));
    ApplyTextColours();
}

// In high contrast without the dark theme the text colour is left alone, so the label keeps the
// palette's. The background is set in every case.
void CAboutDlg::ApplyTextColours()
{
    // The HTML label paints its own background: the skin's static colour, as the other statics.
    if (g_DarkMode)
        m_text->SetTextColor(DarkPresetColours(g_DarkTone)[static_cast<int>(DarkColour::Text)]);
    else if (!g_HighContrast)
        m_text->SetTextColor(ColorRef(0));
    const QColor back = StaticBackground();
    m_text->SetBkColor(back.isValid() ? FromQColor(back) : BackgroundColor1());
    m_text->update();
}

QString CAboutDlg::MainText() const
{
    return m_text->WindowText();
}

// Returning true ends the handling here; other commands, keys and events go to the base class. The
// type is tested before each cast, which makes the static_cast valid.
bool CAboutDlg::event(QEvent* event)
{
    if (event->type() == CAppCommandEvent::EventType()) {
        auto* command = static_cast<CAppCommandEvent*>(event);
        if (command->Message() == kCheckForUpdatesMessage) {
            SendToMainWindow(kCommandCheckForUpdates);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        OpenHelpTopic(QStringLiteral("::/AboutKorvane.htm"));
        return true;
    }
    return CBitmapDialog::event(event);
}

// Does nothing without a parent. The parent may be a child widget, since window() finds its
// top-level window. The dialog stays open.
void CAboutDlg::SendToMainWindow(int command)
{
    if (QWidget* owner = parentWidget())
        SendAppCommand(owner->window(), kWmCommand, static_cast<quintptr>(command));
}
