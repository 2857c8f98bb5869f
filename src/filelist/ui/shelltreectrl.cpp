/*
 * Shows folders as a tree that loads its levels on demand, and turns a path into a selected row. A
 * path is first reduced to a folder that exists, then followed from the closest top-level row
 * downwards, with each level loaded before the next name is looked up in it. Loading is the
 * model's work and reports back through signals, so the walk waits in a local event loop.
 * Selection changes leave as FolderSelected, whether they come from the user or from a path.
 */
#include "filelist/ui/shelltreectrl.h"

#include "app/timedcall.h"
#include "filelist/ui/foldertreemodel.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

namespace
{

/// The nearest existing folder at or above `path` ("" when none).
QString NearestExistingFolder(QString path)
{
    // With only "/home" present, "/home/a/b" becomes "/home/a", then "/home". A root is its own
    // parent, which is what ends the climb when nothing exists.
    while (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

} // namespace

CShellTreeCtrl::CShellTreeCtrl(QWidget* parent, CFolderTreeModel* model)
    : CWaitingTreeCtrl(parent)
    , m_model(model ? model : new CFolderTreeModel(this))
{
    setObjectName(QStringLiteral("1000"));
    setModel(m_model);
    header()->hide();
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A model passed in keeps the roots its caller gave it; only the one made here is filled.
    if (!model)
        m_model->InsertStandardRoots();
    m_model->SetWaitText(WaitText());
    connect(m_model, &CFolderTreeModel::FolderTimedOut, this, [this](const QModelIndex& index) { collapse(index); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        const QString folder = m_model->PathOf(current);
        if (!folder.isEmpty())
            emit FolderSelected(folder);
    });
}

void CShellTreeCtrl::DropChildren(const QModelIndex& index)
{
    m_model->DropChildren(index);
}

void CShellTreeCtrl::WaitTextChanged(const QString& text)
{
    m_model->SetWaitText(text);
}

// Blocks the caller but not the UI: events are still handled while it waits, so other slots can
// run before it returns. A load already under way is joined, not started again.
bool CShellTreeCtrl::EnsureLoaded(const QModelIndex& index)
{
    if (m_model->IsLoaded(index))
        return true;
    if (!m_model->IsLoading(index)) {
        if (!m_model->canFetchMore(index))
            return false;
        m_model->fetchMore(index);
    }
    QEventLoop loop;
    bool loaded = false;
    const QPersistentModelIndex target(index);
    const auto done = connect(m_model, &CFolderTreeModel::FolderLoaded, &loop, [&](const QModelIndex& parent, bool) {
        if (parent == target) {
            loaded = true;
            loop.quit();
        }
    });
    const auto gaveUp = connect(m_model, &CFolderTreeModel::FolderTimedOut, &loop, [&](const QModelIndex& parent) {
        if (parent == target)
            loop.quit();
    });
    // The model gives up itself after its time-out; this timer only guards against a lost answer.
    QTimer::singleShot(m_model->Timeout() + 1000, &loop, &QEventLoop::quit);
    // A load that finished inside fetchMore sent its signal before the connections above existed,
    // so the state is checked before waiting.
    if (m_model->IsLoading(index) || !m_model->IsLoaded(index))
        loop.exec();
    disconnect(done);
    disconnect(gaveUp);
    return loaded || m_model->IsLoaded(index);
}

QModelIndex CShellTreeCtrl::ExpandToPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // The top-level folder that holds the path most closely.
    QModelIndex current;
    // The longest match wins: with roots "/" and "/home/user", "/home/user/docs" starts from the
    // second (10 characters against 1). The added slash keeps "/home/user2" out of "/home/user".
    int best = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex root = m_model->index(row, 0);
        const QString rootPath = m_model->PathOf(root);
        const bool holds = clean == rootPath || rootPath == QStringLiteral("/") || clean.startsWith(rootPath + u'/');
        if (holds && rootPath.size() > best) {
            best = static_cast<int>(rootPath.size());
            current = root;
        }
    }
    if (!current.isValid())
        return {};
    const QString rootPath = m_model->PathOf(current);
    const QStringList parts = clean.mid(rootPath.size()).split(u'/', Qt::SkipEmptyParts);
    // When a level cannot be loaded or a name is not found, the deepest folder reached is
    // returned. Only parents of a found child are expanded, not the result itself.
    for (const QString& part : parts) {
        if (!EnsureLoaded(current))
            break;
        const QModelIndex child = m_model->FindChild(current, part);
        if (!child.isValid())
            break;
        expand(current);
        current = child;
    }
    return current;
}

QString CShellTreeCtrl::SelectPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // Asking whether a folder exists may hang on a dead mount: asked off the UI thread.
    const QString folder =
        RunWithTimeout<QString>([absolute] { return NearestExistingFolder(absolute); }, m_model->Timeout(), QString());
    if (folder.isEmpty())
        return {};
    const QModelIndex index = ExpandToPath(folder);
    if (!index.isValid())
        return {};
    // Setting the index that is already current raises no currentChanged, so the signal is sent by
    // hand here.
    if (currentIndex() == index)
        emit FolderSelected(m_model->PathOf(index));
    else
        setCurrentIndex(index);
    scrollTo(index);
    return m_model->PathOf(index);
}

QString CShellTreeCtrl::SelectedFolder() const
{
    return m_model->PathOf(currentIndex());
}

void CShellTreeCtrl::RebuildTree()
{
    // Read before the rows go, since dropping them can take the current index along.
    const QString selected = SelectedFolder();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex root = m_model->index(row, 0);
        collapse(root);
        m_model->DropChildren(root);
    }
    if (!selected.isEmpty())
        SelectPath(selected);
}

void CShellTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // A right click asks for the folder's menu and leaves the selection alone.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    CWaitingTreeCtrl::mousePressEvent(event);
}

void CShellTreeCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is for the folder under the pointer, which need not be the selected one.
    const QString folder = m_model->PathOf(indexAt(event->pos()));
    if (!folder.isEmpty())
        emit FolderContextMenuRequested(folder, event->globalPos());
    event->accept();
}
