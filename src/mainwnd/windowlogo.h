#pragma once

#include "theme/wndimage.h"

/// The logo of the main window's bottom row (control 1267): the built-in banner or the picture of
/// the program's folder, shown as the logo preferences say and stepped through by Shift+F12, and
/// only while the window is wide enough for it. UI thread only.
class CWindowLogo final : public CWndImage
{
    Q_OBJECT

public:
    explicit CWindowLogo(QWidget* parent);

    /// The folder the custom logo files are looked for in (tests); default the program's folder.
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
    /// Shows the built-in logo or the picture the logo preferences ask for, or hides the logo;
    /// then FollowWindowWidth decides whether it fits.
    void ApplySettings();
    /// Loads the logo picture: the program folder's kvn.bmp, kvn.png or kvn.svg with the custom logo
    /// preference, else the built-in one; false when none loads (the logo is left empty).
    bool LoadLogoImage();
    /// One step of hidden -> the built-in banner -> the logo picture -> the picture placed wide ->
    /// hidden; a logo the window is too narrow for counts as hidden. FollowWindowWidth shows it.
    void Step();
    /// Shows the logo when it is on and the window is `windowWidth` wide at least what it needs
    /// at the font zoom step `fontZoom`.
    void FollowWindowWidth(int windowWidth, int fontZoom);

private:
    /// The program's name on a soft band, in the window's colours.
    QImage BuiltInLogo() const;

    QString m_programFolder;
    bool m_shown = false;
    bool m_picture = false;
    bool m_wide = false;
};
