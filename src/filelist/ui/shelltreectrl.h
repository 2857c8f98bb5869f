#pragma once

#include "filelist/ui/waitingtreectrl.h"

class CFolderTreeModel;

/// The folder tree of the main window (control 1000): "/", the home folder and the mounted volumes
/// at the top, folders only below them (hidden ones faded), each folder read when it is expanded.
/// A folder whose listing hangs (a dead network mount) closes again after the model's time-out and
/// the window never waits for it. UI thread only.
class CShellTreeCtrl : public CWaitingTreeCtrl
{
    Q_OBJECT
public:
    /// `model` null: the tree makes its own with the standard top-level folders.
    explicit CShellTreeCtrl(QWidget* parent = nullptr, CFolderTreeModel* model = nullptr);

    CFolderTreeModel* FolderModel() const { return m_model; }

    /// Selects `path`, or the nearest existing folder above it, expanding the tree down to it; returns
    /// the folder selected ("" when none). Each folder on the way is read off the UI thread, the
    /// window staying responsive, and a folder that does not answer within the time-out ends the walk
    /// where it stands.
    QString SelectPath(const QString& path);
    /// The item of `path` after expanding the tree down to it; invalid when the walk cannot reach it.
    QModelIndex ExpandToPath(const QString& path);
    /// The selected folder; "" when nothing is selected.
    QString SelectedFolder() const;
    /// Reads the tree anew from its top-level folders and selects the folder that was selected.
    void RebuildTree();

signals:
    /// The selection moved to `folder` (by the user or by SelectPath).
    void FolderSelected(const QString& folder);
    /// A folder was right-clicked; the selection is left as it was.
    void FolderContextMenuRequested(const QString& folder, const QPoint& globalPos);

protected:
    void DropChildren(const QModelIndex& index) override;
    void WaitTextChanged(const QString& text) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Reads the children of `index` if they are not there, waiting at most the time-out with the
    /// event loop running; false when they could not be had.
    bool EnsureLoaded(const QModelIndex& index);

    CFolderTreeModel* m_model;
};
