#include "filelist/ui/filelistdelegate.h"

#include "app/displayhelpers.h"
#include "app/fileiconindex.h"
#include "app/ui/fileicons.h"
#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "filelist/myersdiff.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace
{

constexpr int kToolTipLength = 75;

QColor Lighten(const QColor& colour, double amount)
{
    return QColor::fromRgbF(static_cast<float>(colour.redF() + (1.0 - colour.redF()) * amount),
                            static_cast<float>(colour.greenF() + (1.0 - colour.greenF()) * amount),
                            static_cast<float>(colour.blueF() + (1.0 - colour.blueF()) * amount));
}

bool ListHasFocus(const QStyleOptionViewItem& option)
{
    const QWidget* view = option.widget;
    return view && (view->hasFocus() || (qobject_cast<const QAbstractItemView*>(view) &&
                                         static_cast<const QAbstractItemView*>(view)->viewport()->hasFocus()));
}

} // namespace

FileListDrawOptions FileListDrawOptions::Dark()
{
    FileListDrawOptions options;
    options.darkMode = true;
    options.colourDeletedText = QColor(0xCE, 0x73, 0x41);
    options.colourInsertedText = QColor(0x3A, 0x98, 0xE9);
    options.colourDeletedBackground = QColor(0x4B, 0x18, 0x18);
    options.colourInsertedBackground = QColor(0x4B, 0x5A, 0x2A);
    return options;
}

QColor FileListCellColour(const ListItemData& item, int column, const QColor& base, const FileListDrawOptions& options)
{
    switch (column) {
    case kColumnNewName:
        if (!item.nameChanged)
            return base;
        if (item.newNameHasBackslash)
            return options.darkMode ? QColor(0x56, 0x9C, 0xD6) : QColor(0x00, 0x00, 0xFF);
        return item.newNameInvalid ? options.colourInvalid : options.colourChanged;
    case kColumnCreated:
        return item.createdChanged ? options.colourChanged : base;
    case kColumnModified:
        return item.modifiedChanged ? options.colourChanged : base;
    case kColumnAccessed:
        return item.accessedChanged ? options.colourChanged : base;
    case kColumnTimeTaken:
        return item.timeTakenSource >= 1 ? options.colourChanged : base;
    case kColumnAttributes:
        return item.attributesChanged ? options.colourChanged : base;
    case kColumnLocation:
        return options.colourChanged;
    case kColumnStatus:
        if (item.status & 2u)
            return options.colourInvalid;
        return (item.status & 1u) ? options.colourChanged : base;
    default:
        return base;
    }
}

QString FileListToolTipText(const QString& cellText)
{
    if (cellText.size() <= kToolTipLength)
        return cellText;
    return cellText.left(kToolTipLength) + QStringLiteral("...");
}

CFileListDelegate::CFileListDelegate(CFileListModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
    // Icon indexes are kept per record; a record that goes may leave its address to a new one.
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &CFileListDelegate::ForgetIcons);
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, &CFileListDelegate::ForgetIcons);
}

int CFileListDelegate::IconIndex(const ListItemData& item) const
{
    const auto found = m_iconIndexes.constFind(&item);
    if (found != m_iconIndexes.constEnd())
        return *found;
    const int index = GetFileIconIndex(item.Name(), item.isFolder ? (item.attributes | 0x10u) : item.attributes);
    m_iconIndexes.insert(&item, index);
    return index;
}

QSize CFileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const int iconSide = DpiScaleIconSize();
    return {CellTextWidth(option, index), std::max(metrics.height(), iconSide) + 4};
}

int CFileListDelegate::CellTextWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    int width = metrics.horizontalAdvance(u' ' + text + u' ');
    if (index.column() == kColumnName && m_options.showIcons && m_model.GetFillParams().showIcons)
        width += 2 * metrics.horizontalAdvance(u' ') + DpiScaleIconSize();
    return width;
}

void CFileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ListItemData* item = m_model.ItemData(index.row());
    if (!item)
        return;
    const QPalette& palette = option.palette;
    const bool selected =
        (option.state & QStyle::State_Selected) && (m_options.fullRowHighlight || index.column() == 0);
    const bool focused = ListHasFocus(option);
    QColor background;
    QColor rowColour;
    if (selected) {
        background = palette.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        rowColour = palette.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    } else {
        background = item->isFolder && m_options.folderBackground.isValid() ? m_options.folderBackground
                                                                            : palette.color(QPalette::Base);
        rowColour = palette.color(QPalette::Text);
    }
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setFont(option.font);

    QRect rect = option.rect;
    const int column = index.column();
    const QFontMetrics metrics(option.font);
    if (column == kColumnName && m_options.showIcons && m_model.GetFillParams().showIcons) {
        const int side = DpiScaleIconSize();
        rect.setLeft(rect.left() + 2 * metrics.horizontalAdvance(u' '));
        const QRect iconRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
        FileIconFromIndex(IconIndex(*item)).paint(painter, iconRect);
        rect.setLeft(rect.left() + side);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QColor cellColour = FileListCellColour(*item, column, rowColour, m_options);
        std::shared_ptr<const MyersDiff> diff;
        if (column == kColumnName || column == kColumnNewName)
            diff = const_cast<CFileListModel&>(m_model).GetItemDiff(index.row());
        if (diff && diff->SegmentCount() > 0 && (column == kColumnNewName || !m_model.GetShowChangesInNewNameOnly())) {
            DrawDiff(painter, option, rect, column, *item, cellColour, rowColour);
        } else {
            const Qt::Alignment alignment =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
            painter->setPen(cellColour);
            const QString shown = metrics.elidedText(u' ' + text + u' ', Qt::ElideRight, rect.width());
            painter->drawText(rect, int(alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                              shown);
        }
    }
    if ((option.state & QStyle::State_HasFocus) && focused && column == kColumnName) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.palette = palette;
        focus.backgroundColor = background;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->restore();
}

void CFileListDelegate::DrawDiff(QPainter* painter, const QStyleOptionViewItem& option, QRect rect, int column,
                                 const ListItemData& item, const QColor& cellColour, const QColor& rowColour) const
{
    const std::shared_ptr<const MyersDiff> diff = item.DiffCache();
    QFont normalFont = option.font;
    QFont boldFont = option.font;
    boldFont.setBold(true);
    const QFontMetrics normalMetrics(normalFont);
    const int ellipsisWidth = normalMetrics.horizontalAdvance(QStringLiteral("..."));
    const int right = rect.right() + 1;
    const bool strike = m_options.highlightStrikeThrough || m_model.GetShowChangesInNewNameOnly();
    int x = rect.left() + normalMetrics.horizontalAdvance(u' ');
    const int count = diff->SegmentCount();
    bool cut = false;
    for (int i = 0; i < count && !cut; ++i) {
        const DiffOperation operation = diff->Operation(i);
        if (operation == DiffOperation::Insert && column == kColumnName)
            continue;
        if (operation == DiffOperation::Delete && column == kColumnNewName && !m_model.GetShowChangesInNewNameOnly())
            continue;
        QFont font = normalFont;
        QColor colour = cellColour;
        QColor fill;
        if (operation != DiffOperation::Equal) {
            const bool inserted = operation == DiffOperation::Insert;
            if (m_options.highlightBold) {
                colour = inserted ? m_options.colourInsertedText : m_options.colourDeletedText;
                font = boldFont;
            }
            if (m_options.highlightBackground) {
                colour = m_options.darkMode ? Lighten(rowColour, 0.2) : rowColour;
                fill = inserted ? m_options.colourInsertedBackground : m_options.colourDeletedBackground;
            }
        }
        const QFontMetrics metrics(font);
        QString piece = diff->Text(i);
        const int width = metrics.horizontalAdvance(piece);
        // A segment may reach the cell's edge only when nothing follows it; otherwise room for "..." stays.
        const int limit = (i == count - 1 || count == 1) ? right : right - ellipsisWidth;
        if (x + width > limit) {
            cut = true;
            piece = metrics.elidedText(piece, Qt::ElideRight, std::max(0, right - x));
        }
        const int pieceWidth = metrics.horizontalAdvance(piece);
        const QRect pieceRect(x, rect.top(), pieceWidth, rect.height());
        if (fill.isValid())
            painter->fillRect(QRect(x, rect.top() + 1, pieceWidth, rect.height() - 2), fill);
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(pieceRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
        if (strike && operation == DiffOperation::Delete) {
            painter->setPen(QPen(rowColour, 1));
            const int middle = pieceRect.center().y();
            painter->drawLine(pieceRect.left(), middle, pieceRect.right(), middle);
        }
        x += pieceWidth;
    }
    painter->setFont(normalFont);
}
