// The hand-over of "/here:" paths, from the program's own command line or from a later start: the
// folder to show, and the names selected once that folder's listing has finished.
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

/// Whether two texts name one folder (links and "." or ".." parts resolved where the folder exists).
bool SameFolder(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QString a = QFileInfo(first).canonicalFilePath();
    const QString b = QFileInfo(second).canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return QDir::cleanPath(first) == QDir::cleanPath(second);
}

/// A folder whose items can be listed: it exists and may be read and entered.
bool IsListableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

void CKorvaneDlg::ParseHandOverPaths(const QStringList& arguments, QString& folder)
{
    ClearHandOverList();
    const QStringList paths = ParseHereArguments(arguments);
    if (paths.isEmpty())
        return;
    const QFileInfo first(paths.first());
    // One folder is shown itself; its own name is no item of it, so nothing waits to be selected.
    if (paths.size() == 1 && first.isDir()) {
        folder = first.absoluteFilePath();
        return;
    }
    folder = first.absolutePath();
    m_handOverFolder = folder;
    for (const QString& path : paths)
        m_handOverNames << QFileInfo(path).fileName();
}

void CKorvaneDlg::ClearHandOverList()
{
    m_handOverNames.clear();
    m_handOverFolder.clear();
}

void CKorvaneDlg::OnListingStarts(const QString& folder)
{
    if (!m_handOverNames.isEmpty() && !SameFolder(folder, m_handOverFolder))
        ClearHandOverList();
}

void CKorvaneDlg::SelectHandOverItems()
{
    // A listing of another folder that ends (one stopped for the hand-over's own) leaves the names
    // waiting for their folder.
    if (m_handOverNames.isEmpty() || !SameFolder(m_session.CurrentFolder(), m_handOverFolder))
        return;
    const QList<int> rows = Model().FindItemsByName(m_handOverNames, false, false);
    ClearHandOverList();
    QItemSelection selection;
    for (const int row : rows)
        selection.select(Model().index(row, 0), Model().index(row, Model().columnCount() - 1));
    m_list->selectionModel()->select(selection, QItemSelectionModel::Select);
    m_list->setFocus();
}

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
    ParseHandOverPaths(arguments, folder);
    // Only the "/here:" form is acted upon: a plain path or a favourites file given to a second
    // start changes nothing here.
    const QStringList paths = ParseHereArguments(arguments);
    if (paths.isEmpty())
        return;
    // A relative path handed over by another process means nothing in this one's folder.
    if (QDir::isRelativePath(paths.first()) || !IsListableFolder(folder)) {
        // Its names must never select the items of a folder listed later.
        ClearHandOverList();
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
