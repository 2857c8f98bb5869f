#include "mainwnd/volumewatch.h"

#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "engine/engineinterfaces.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/windowtr.h"

#include <QFile>
#include <QSocketNotifier>
#include <QWidget>

#include <utility>

namespace
{

/// One mount point of /proc/self/mountinfo with its file-system type. The kernel writes blanks,
/// tabs, new lines and backslashes of a path as three octal digits after a backslash.
QString UnescapeMountPath(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromLocal8Bit(out);
}

} // namespace

CVolumeWatch::CVolumeWatch(QWidget& window, const CShellTreeCtrl& tree, MessageBox messageBox,
                           std::function<void()> refreshTree)
    : QObject(&window)
    , m_window(window)
    , m_tree(tree)
    , m_messageBox(std::move(messageBox))
    , m_refreshTree(std::move(refreshTree))
{
    m_mounts = VolumeMountPoints(ReadMountTable());
    // The kernel marks the mount table as changed with an exceptional condition on its file.
    auto* table = new QFile(QStringLiteral("/proc/self/mountinfo"), this);
    if (!table->open(QIODevice::ReadOnly))
        return;
    auto* notifier = new QSocketNotifier(table->handle(), QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { OnVolumesChanged(); });
}

QStringList CVolumeWatch::VolumeMountPoints(const QByteArray& mountInfo)
{
    // Volumes the user attaches (removable media, mounts under /mnt) and network shares; the
    // system's own mounts are left alone. Reading the table asks no file system anything.
    QStringList points;
    for (const QByteArray& line : mountInfo.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (fields.size() < 5 || dash < 0 || dash + 1 >= fields.size())
            continue;
        const QString point = UnescapeMountPath(fields[4]);
        const QString type = QString::fromLatin1(fields[dash + 1]);
        const bool userVolume = point.startsWith(QStringLiteral("/media/")) ||
                                point.startsWith(QStringLiteral("/mnt/")) ||
                                point.startsWith(QStringLiteral("/run/media/"));
        const bool network = type.startsWith(QStringLiteral("nfs")) || type == QStringLiteral("cifs") ||
                             type.startsWith(QStringLiteral("smb")) || type == QStringLiteral("fuse.sshfs");
        if ((userVolume || network) && !points.contains(point))
            points << point;
    }
    return points;
}

void CVolumeWatch::SetMountTableReader(std::function<QByteArray()> reader)
{
    m_mountTableReader = std::move(reader);
    m_mounts = VolumeMountPoints(ReadMountTable());
}

QByteArray CVolumeWatch::ReadMountTable() const
{
    if (m_mountTableReader)
        return m_mountTableReader();
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
}

void CVolumeWatch::OnVolumesChanged()
{
    const QStringList mounts = VolumeMountPoints(ReadMountTable());
    if (mounts == m_mounts || m_promptOpen)
        return;
    bool arrived = false;
    for (const QString& mount : mounts)
        arrived = arrived || !m_mounts.contains(mount);
    const QStringList before = std::exchange(m_mounts, mounts);
    if (!arrived) {
        // A volume went. Only when the listed folder was on it is the tree read again (the list
        // then shows the nearest folder that is still there); any other list is left as it is.
        const QString selected = m_tree.SelectedFolder();
        for (const QString& gone : before) {
            if (!mounts.contains(gone) && (selected == gone || selected.startsWith(gone + u'/'))) {
                m_refreshTree();
                break;
            }
        }
        return;
    }
    m_promptOpen = true;
    m_window.activateWindow();
    int answer = 0;
    {
        const CModalDialogGuard guard;
        answer = m_messageBox(MainWindow::Tr("已检测到新驱动器，是否要刷新文件夹树？"), kMbYesNo | kMbIconQuestion);
    }
    if (answer == MessageBoxFlags::kIdYes)
        m_refreshTree();
    m_promptOpen = false;
}
