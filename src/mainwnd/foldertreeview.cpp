/*
 * Shows the file system's folders as a tree and reports each valid current item through
 * FolderSelected. A click and a successful SelectPath both end in that signal, so a listener needs
 * no separate handling for moves made by code.
 */
#include "mainwnd/foldertreeview.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>

CFolderTreeView::CFolderTreeView(QWidget* parent)
    : QTreeView(parent)
    , m_model(new QFileSystemModel(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    m_model->setRootPath(QStringLiteral("/"));
    setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setUniformRowHeights(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit FolderSelected(m_model->filePath(current));
    });
}

QString CFolderTreeView::SelectPath(const QString& path)
{
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // When "/a/b/gone" does not exist, the loop tries "/a/b" next; at "/" the parent equals the
    // folder itself, which ends the climb.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return {};
        folder = parent;
    }
    const QModelIndex index = m_model->index(folder);
    if (!index.isValid())
        return {};
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    // Setting the index that is already current raises no currentChanged, so the signal is sent by
    // hand here.
    if (currentIndex() == index)
        emit FolderSelected(folder);
    else
        setCurrentIndex(index);
    scrollTo(index);
    return folder;
}

QString CFolderTreeView::SelectedFolder() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? m_model->filePath(index) : QString();
}
