/*
 * Draws grid texts on one line, cut in the middle or at the end depending on whether they contain
 * a slash, and supplies a line edit whose trailing icon emits a signal and leaves the browsing to
 * its receiver.
 */
#include "controls/gridcellfilename.h"

#include "app/filehelpers.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>

void CGridCellFileName::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A path keeps its start and its file name; other texts are cut at their end.
    opt.textElideMode = opt.text.contains(u'/') ? Qt::ElideMiddle : Qt::ElideRight;
    // Wrapped text would spread over several lines before being cut.
    opt.features &= ~QStyleOptionViewItem::WrapText;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

QSize CGridCellFileName::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    QString text = opt.text;
    // Measuring the shortened text keeps one very long path from stretching the column; the height
    // still comes from the base delegate.
    AbbreviatePath(text, kMaxFittedLength);
    const QFontMetrics fm(opt.font);
    return {fm.horizontalAdvance(text), QStyledItemDelegate::sizeHint(option, index).height()};
}

CKVNMainDlgEditBrowse::CKVNMainDlgEditBrowse(QWidget* parent)
    : QLineEdit(parent)
    , m_browse(addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition))
{
    m_browse->setObjectName(QStringLiteral("BrowseAction"));
    connect(m_browse, &QAction::triggered, this, [this] {
        if (parentWidget())
            emit BrowseRequested();
    });
}
