#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

/// One program that the desktop offers to open a type of file with (a desktop entry).
struct DesktopApplication
{
    QString id;   ///< the entry's file name, "org.example.Viewer.desktop"
    QString name; ///< the name shown in menus
    QString exec; ///< the entry's command line with its field codes
};

/// How the item menu reaches the desktop: opening URLs and starting programs. The default opens
/// through the desktop's URL handler and starts programs detached; tests put a recorder in its place.
class IDesktopLauncher
{
public:
    virtual ~IDesktopLauncher() = default;
    virtual bool OpenUrl(const QUrl& url) = 0;
    /// Starts `program` with `arguments` (no shell in between).
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

class CDesktopLauncher final : public IDesktopLauncher
{
public:
    bool OpenUrl(const QUrl& url) override;
    bool StartDetached(const QString& program, const QStringList& arguments) override;
};

/// The value of `key` in the main group ("[Desktop Entry]") of a desktop entry file; "" when absent
/// or unreadable. Localised keys ("Name[de]") are not `key`.
QString DesktopEntryValue(const QString& file, const QString& key);

/// The programs that the desktop's MIME caches (applications/mimeinfo.cache under the XDG data
/// folders) name for `mimeType`, without repeats and in the order found.
std::vector<DesktopApplication> ApplicationsForMimeType(const QString& mimeType);

/// The program and arguments of a desktop entry's command line for `paths`: the line is split as the
/// desktop entry format quotes it, %f/%u take the first path, %F/%U all of them (a line with none of
/// the four gets the paths appended), the other field codes go. Empty for an empty line.
QStringList ExpandExecLine(const QString& exec, const QStringList& paths);
