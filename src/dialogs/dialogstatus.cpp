#include "dialogs/dialogstatus.h"

#include "app/processglobals.h"
#include "controls/htmlcolors.h"
#include "theme/skin.h"
#include "theme/thememanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace
{

/// 32, 48 or 64 pixels by the screen's scale.
int LargeIconSize()
{
    const double scale = g_DpiScaleX > 0 ? g_DpiScaleX : 1.0;
    return scale < 1.5 ? 32 : scale < 2.0 ? 48 : 64;
}

} // namespace

CDialogStatus::CDialogStatus(QWidget* parent)
    : CStatusPopup(parent)
{
    // Not above every window: a question of the run must come in front of it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);

    const int size = LargeIconSize();
    const QIcon icon = QApplication::windowIcon().isNull() ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                                           : QApplication::windowIcon();
    m_icon->setPixmap(icon.pixmap(size, size));

    ApplyColours();
    // The popup may be up while the theme is switched.
    connect(&CThemeManager::Instance(), &CThemeManager::ThemeChanged, this, &CDialogStatus::ApplyColours);
    setContentsMargins(8, 6, 8, 6);
    setMinimumWidth(fontMetrics().averageCharWidth() * 80);
}

void CDialogStatus::ApplyColours()
{
    // A skinned window of the "aboutdlg" section: the window in its background, the texts on its
    // static colour; the dark colour set's background for both in the dark theme.
    const QString section = QStringLiteral("aboutdlg");
    QPalette colours = QApplication::palette(this);
    QPalette statics = colours;
    QPalette first = colours;
    if (g_DarkMode) {
        const DarkColourPreset& dark = DarkPresetColours(g_DarkTone);
        colours.setColor(QPalette::Window, ToQColor(dark[static_cast<int>(DarkColour::Background)]));
        colours.setColor(QPalette::WindowText, ToQColor(dark[static_cast<int>(DarkColour::Text)]));
        statics = first = colours;
        first.setColor(QPalette::WindowText, ToQColor(0xD69C56));
    } else if (!g_HighContrast) {
        colours.setColor(QPalette::Window, ToQColor(LookupSkinValue(QStringLiteral("BackgroundColor1"), section)));
        colours.setColor(QPalette::WindowText, Qt::black);
        // The lines are black on white, whatever the skin's static colour.
        statics = colours;
        statics.setColor(QPalette::Window, Qt::white);
        first = statics;
    }
    setPalette(colours);
    setAutoFillBackground(true);
    for (QLabel* label : {m_icon, m_text, m_secondLine})
        label->setAutoFillBackground(true);
    m_icon->setPalette(statics);
    m_text->setPalette(first);
    m_secondLine->setPalette(statics);
    update();
}

void CDialogStatus::Install()
{
    CStatusPopup::SetFactory([] { return std::make_unique<CDialogStatus>(); });
}

void CDialogStatus::reject() {}

void CDialogStatus::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void CDialogStatus::paintEvent(QPaintEvent* event)
{
    CStatusPopup::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
