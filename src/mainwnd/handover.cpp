// The hand-over of "/here:" paths from a later start: the folder is listed with the filters that
// show its files; the names to select wait in the window's CHandOverSelection for its listing.
#include "mainwnd/korvanedlg.h"

#include "filelist/filelistmodel.h"
#include "filelist/ui/shelltreectrl.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/recomputescheduler.h"
#include "toolkit/pathfunctions.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>

namespace
{

/// How often a hand-over that has to wait looks again, in milliseconds.
constexpr int kHandOverRetryMs = 100;

/// A folder whose items can be listed: it exists and may be read and entered.
bool IsListableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

void CKorvaneDlg::OnHandOver(const QStringList& arguments)
{
    if (m_closing)
        return;
    {
        // A rename run or a list-wide operation lets events through while it works on the rows:
        // a hand-over that arrives then waits until it has ended, so the rows never change under it.
        const SessionBusy busy = m_session.Busy();
        if (busy == SessionBusy::Renaming || busy == SessionBusy::Recomputing) {
            QTimer::singleShot(kHandOverRetryMs, this, [this, arguments] { OnHandOver(arguments); });
            return;
        }
    }
    QString folder;
    m_handOver.Parse(arguments, folder);
    // Only the "/here:" form is acted upon: a plain path or a favourites file given to a second
    // start changes nothing here.
    const QStringList paths = ParseHereArguments(arguments);
    if (paths.isEmpty())
        return;
    // A relative path handed over by another process means nothing in this one's folder.
    if (QDir::isRelativePath(paths.first()) || !IsListableFolder(folder)) {
        // Its names must never select the items of a folder listed later.
        m_handOver.Clear();
        SetStatusText(tr("找不到文件夹：%1").arg(QDir::isRelativePath(paths.first()) ? paths.first() : folder), true);
        return;
    }
    // The tree's selection change below must not list anything: the folder is listed once, after
    // the filters are set.
    m_ready = false;
    m_tree->SelectPath(folder);
    m_pathBox->setText(folder);
    KorvaneCriteria criteria = m_session.Criteria();
    if (criteria.filterSubfolders != 0 || criteria.filterFiles == 0) {
        criteria.filterSubfolders = 0;
        criteria.filterFiles = 1;
        m_binding->SetValue(criteria);
        OnFiltersChanged();
    }
    m_ready = true;
    // Listed here and now: a listing that still runs is stopped with a wait that lets events
    // through, and events posted by its worker would not arrive inside a queued call.
    StartFolderScan(folder);
}
