#pragma once

#include <QTreeView>

class QFileSystemModel;

/// The folder tree of the main window (control 1000): the file system's folders from "/", with the
/// folder the file list shows selected. A plain view over the file system until the program's own
/// folder tree takes its place behind the same few calls. UI thread only.
class CFolderTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit CFolderTreeView(QWidget* parent = nullptr);

    /// Selects `path`, or the nearest existing folder above it, expanding the tree down to it;
    /// returns the folder selected ("" when none).
    QString SelectPath(const QString& path);
    /// The selected folder; "" when nothing is selected.
    QString SelectedFolder() const;

signals:
    /// The selection moved to `folder` (by the user or by SelectPath).
    void FolderSelected(const QString& folder);

private:
    QFileSystemModel* m_model;
};
