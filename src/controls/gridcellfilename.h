#pragma once

#include <QLineEdit>
#include <QStyledItemDelegate>

/// The cell look of the grids for paths and names: one line, a path that does not fit loses its
/// middle ("/home/.../file.jpg"), any other text its end; a column fitted to its contents is as
/// wide as the path shortened to 200 characters. UI thread.
class CGridCellFileName : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kMaxFittedLength = 200;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// An edit with a browse button whose click only tells the parent (BrowseRequested).
class CKVNMainDlgEditBrowse : public QLineEdit
{
    Q_OBJECT

public:
    explicit CKVNMainDlgEditBrowse(QWidget* parent = nullptr);
    QAction* BrowseAction() const { return m_browse; }

signals:
    void BrowseRequested();

private:
    QAction* m_browse;
};
