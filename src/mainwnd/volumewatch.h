#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class CShellTreeCtrl;
class QWidget;

/// Watches the mount table for the volumes the user attaches. A new volume asks (once at a time)
/// whether to read the folder tree again; a volume that goes reads it again only when the listed
/// folder was on it. A child of `window`. UI thread only.
class CVolumeWatch final : public QObject
{
public:
    /// The window's message box: (text, MessageBoxFlags) -> the button pressed.
    using MessageBox = std::function<int(const QString& text, unsigned flags)>;

    /// `refreshTree` reads the folder tree anew and lists its selected folder.
    CVolumeWatch(QWidget& window, const CShellTreeCtrl& tree, MessageBox messageBox, std::function<void()> refreshTree);

    /// The volumes of a mount table (the text of /proc/self/mountinfo) that the user attaches:
    /// removable media, mounts under /mnt and network shares.
    static QStringList VolumeMountPoints(const QByteArray& mountInfo);
    /// Where the mount table is read from (tests; default /proc/self/mountinfo); the volumes it
    /// names now are the known ones.
    void SetMountTableReader(std::function<QByteArray()> reader);
    /// The mounted volumes changed: asks (once at a time) whether to read the folder tree again.
    void OnVolumesChanged();

private:
    QByteArray ReadMountTable() const;

    QWidget& m_window;
    const CShellTreeCtrl& m_tree;
    MessageBox m_messageBox;
    std::function<void()> m_refreshTree;
    QStringList m_mounts;
    bool m_promptOpen = false;
    std::function<QByteArray()> m_mountTableReader;
};
