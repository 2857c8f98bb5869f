#include "theme/thememanager.h"

#include "app/ui/desktopstate.h"
#include "theme/darkmode.h"
#include "theme/korvanestyle.h"
#include "theme/themecolours.h"
#include "theme/themepalette.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QLabel>
#include <QStyleFactory>
#include <QWidget>

namespace
{

/// The classes of list boxes and multi-line edits.
const char* const kSofterBoxClasses[] = {"QListWidget", "QTextEdit", "QPlainTextEdit"};
/// The editable list box (and the ordered-list editor's kind of it) answers its colours itself:
/// text on the background, as lists do. Named exactly, since the toolkit looks up the exact class
/// before the classes it inherits.
const char* const kOwnColourListClasses[] = {"CListBoxEx", "CMyListBoxEx"};

} // namespace

void ApplyThemeGlobals(bool dark)
{
    const QPalette light = BuildLightPalette(DesktopPalette());
    const auto lightRef = [&light](QPalette::ColorRole role) {
        return RefFromColor(light.color(QPalette::Active, role));
    };
    g_MenuIconColumnColour = 0xFEF4F2;
    g_MenuBackColour = 0xFFF0EA;
    g_MenuTextColour = lightRef(QPalette::WindowText);
    g_MenuHighlightColour = lightRef(QPalette::Highlight);
    g_MenuSelectionColour = 0xC8B8A0;
    g_MenuFlat = g_MenuDarkFrame = g_MenuOwnArrows = false;
    g_CaptionBarBackColour = 0xE5D6CF;
    g_CaptionBarTextColour = 0x000000;
    g_ListTextColour = lightRef(QPalette::Text);
    g_ListBackColour = lightRef(QPalette::Base);
    g_ListFolderBackColour = 0xF0F8FF;
    g_ListSelectedFocusBackColour = 0xFFE0C1;
    g_ListSelectedTextColour = 0x000000;
    g_ListSelectedBackColour = 0xFFF0EA;
    g_CheckboxDarkDefault = g_GridDarkMode = false;
    if (!dark)
        return;
    const DarkColorSet& set = GetDarkColorSet();
    const ColorRef background = set.Ref(DarkColour::Background);
    const ColorRef text = set.Ref(DarkColour::Text);
    g_MenuIconColumnColour = 0x413D3A;
    g_MenuBackColour = 0x313030;
    g_MenuTextColour = 0xCCCCCC;
    g_MenuHighlightColour = 0x413D3A;
    g_MenuSelectionColour = 0x32201A;
    g_MenuFlat = g_MenuDarkFrame = g_MenuOwnArrows = true;
    g_MenuBorderColour = 0x32201A;
    g_CaptionBarBackColour = background;
    g_CaptionBarTextColour = text;
    g_ListTextColour = text;
    g_ListBackColour = background;
    g_ListFolderBackColour = 0x32201F;
    g_ListSelectedFocusBackColour = 0x342C28;
    g_ListSelectedTextColour = text;
    g_ListSelectedBackColour = 0x342C28;
    g_CheckboxDarkDefault = g_GridDarkMode = true;
}

CThemeManager& CThemeManager::Instance()
{
    static CThemeManager manager;
    return manager;
}

void CThemeManager::CaptureDesktopPalette()
{
    if (m_captured)
        return;
    m_captured = true;
    m_desktopPalette = QGuiApplication::palette();
}

QPalette CThemeManager::DesktopPalette()
{
    // Before the theme is installed the application palette is still the desktop's.
    if (!m_captured)
        return QGuiApplication::palette();
    return m_desktopPalette;
}

void CThemeManager::SetDesktopPalette(const QPalette& palette)
{
    m_captured = true;
    m_desktopPalette = palette;
    if (m_installed)
        ApplyStyleAndPalette();
}

void CThemeManager::Install(bool visualStyles)
{
    CaptureDesktopPalette();
    m_visualStyles = visualStyles;
    m_installed = true;
    ApplyStyleAndPalette();
}

void CThemeManager::ApplyStyleAndPalette()
{
    // The classic look ("kvn.themes" 0) applies to the light theme only, as on the desktop the
    // program was designed for.
    const bool classic = !m_visualStyles && !g_DarkMode;
    QApplication::setStyle(new CKorvaneStyle(classic ? QStringLiteral("Windows") : QStringLiteral("Fusion")));
    // High contrast keeps the desktop's own colours, whether they are light or dark.
    QPalette palette = m_desktopPalette;
    if (g_DarkMode)
        palette = BuildDarkPalette(GetDarkColorSet());
    else if (!g_HighContrast)
        palette = BuildLightPalette(m_desktopPalette);
    QApplication::setPalette(palette);
    // List boxes and multi-line edits are filled with the softer background in the dark theme
    // (lists and trees keep the background); in the light theme they take the application's.
    QPalette boxes = palette;
    if (g_DarkMode)
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            boxes.setColor(group, QPalette::Base, GetDarkColorSet().Color(DarkColour::SofterBackground));
    for (const char* className : kSofterBoxClasses)
        QApplication::setPalette(boxes, className);
    for (const char* className : kOwnColourListClasses)
        QApplication::setPalette(palette, className);
    // The application hands the new palette to its widgets by posted events; deliver them now, so
    // that every window has it before anyone hears of the switch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
}

void CThemeManager::SetDarkMode(bool on)
{
    if (g_HighContrast || (m_installed && on == g_DarkMode))
        return;
    CaptureDesktopPalette();
    g_DarkMode = on;
    if (on) {
        SelectCustomDarkTone();
        g_UseDarkExplorerTheme = true;
    }
    ApplyThemeGlobals(on);
    m_installed = true;
    ApplyStyleAndPalette();
    // Rich text takes its link colour from the palette when it is laid out: lay it out again.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* label = qobject_cast<QLabel*>(widget); label && Qt::mightBeRichText(label->text())) {
            const QString text = label->text();
            label->clear();
            label->setText(text);
        }
    }
    // Windows that paint from the display values rather than the palette repaint too.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
    emit ThemeChanged(on);
}

void CThemeManager::FollowDesktop(bool on)
{
    if (on == m_following)
        return;
    m_following = on;
    if (!HasSessionBus())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
    const QString signal = QStringLiteral("SettingChanged");
    const char* slot = SLOT(OnSettingChanged(QString, QString, QDBusVariant));
    if (on)
        bus.connect(service, path, interface, signal, this, slot);
    else
        bus.disconnect(service, path, interface, signal, this, slot);
}

void CThemeManager::OnSettingChanged(const QString& ns, const QString& key, const QDBusVariant& value)
{
    if (ns != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
        return;
    const uint scheme = value.variant().toUInt();
    SetDarkMode(scheme == 1 || (scheme == 0 && IsPaletteDark(m_desktopPalette)));
}
