/*
 * Paints the cells of the file list and measures them. For a cell, paint settles the row's
 * background and text colour, draws the icon, then picks the cell's colour by what changed and
 * draws either plain elided text or, in the two name columns, the segments of the name's diff
 * through DrawDiff. The free functions choose colours without a painter, and text colours go
 * through ReadableOn, so that they stand out from what lies behind them. Icon indexes and elided
 * texts are cached in the delegate between paints.
 */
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

#include <cmath>

namespace
{

constexpr int kToolTipLength = 75;

// Moves each channel the given share of its distance to full: 0.5 lightened by 0.2 becomes 0.6.
// The alpha is not carried over.
QColor Lighten(const QColor& colour, double amount)
{
    return QColor::fromRgbF(static_cast<float>(colour.redF() + (1.0 - colour.redF()) * amount),
                            static_cast<float>(colour.greenF() + (1.0 - colour.greenF()) * amount),
                            static_cast<float>(colour.blueF() + (1.0 - colour.blueF()) * amount));
}

// Undoes the sRGB curve for a channel from 0 to 1. Luminance needs this, because the weighted sum
// of the three channels is right only for linear light.
double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

/// `amount` of the way from `from` to `to`, in the eight bits a channel is drawn with (so that the
/// contrast measured is the contrast shown).
QColor Blend(const QColor& from, const QColor& to, double amount)
{
    // Rounded, not cut off, so that an amount of 0 gives exactly the first colour and 1 exactly
    // the second, also where a channel falls.
    const auto mix = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

bool ListHasFocus(const QStyleOptionViewItem& option)
{
    // Either the view or its viewport may hold the keyboard focus, so both are asked. An option
    // without a widget counts as not focused.
    const QWidget* view = option.widget;
    return view && (view->hasFocus() || (qobject_cast<const QAbstractItemView*>(view) &&
                                         static_cast<const QAbstractItemView*>(view)->viewport()->hasFocus()));
}

} // namespace

FileListDrawOptions FileListDrawOptions::Dark()
{
    // Colours not set here keep the defaults of the struct, among them those for changed and
    // invalid cells.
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
        // A name the file system will refuse, or that another row ends at too, shows as invalid
        // even where it asks for sub-folders.
        if (item.newNameTooLong || item.newNameDuplicate)
            return options.colourInvalid;
        // Tested before newNameInvalid, so a name with both flags takes the blue of a sub-folder
        // name, not the invalid colour.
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
        // This bit is tested first: a status of 3 has both bits set and shows as invalid, not as
        // changed.
        if (item.status & 2u)
            return options.colourInvalid;
        return (item.status & 1u) ? options.colourChanged : base;
    default:
        return base;
    }
}

// Ranges from 1 for equal luminance to 21 for black on white (1.05 / 0.05), whichever colour comes
// first. The 0.05 also keeps the division defined for black.
double ColourContrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns the colour itself when it already has enough contrast, else the nearest blend towards
// black or white that has. The two ends are about equal at a background luminance of 0.18: black
// gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23 = 4.57. A required contrast above that could not
// be met on every background, and the search would then end at plain black or white.
QColor ReadableOn(const QColor& colour, const QColor& background)
{
    const QColor text(colour.rgb());
    if (ColourContrast(text, background) >= kReadableTextContrast)
        return text;
    // Towards black on a light background, towards white on a dark one: the side with more room.
    const QColor end = Luminance(background) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
    // The smallest step towards that end that reaches the contrast keeps as much of the hue as can be.
    double low = 0.0;
    double high = 1.0;
    // Halving works because the blend gains contrast steadily once it is past the background's own
    // luminance. Sixteen rounds narrow the range to 1/65536, finer than one step of an 8-bit
    // channel.
    for (int i = 0; i < 16; ++i) {
        const double middle = (low + high) / 2;
        if (ColourContrast(Blend(text, end, middle), background) >= kReadableTextContrast)
            high = middle;
        else
            low = middle;
    }
    // The upper bound is the last amount that passed the test; the lower one failed it.
    return Blend(text, end, high);
}

FileListRowColours FileListRowColoursFor(const QPalette& palette, bool selected, bool focused, bool folder,
                                         const FileListDrawOptions& options)
{
    FileListRowColours row;
    const QColor base =
        folder && options.folderBackground.isValid() ? options.folderBackground : palette.color(QPalette::Base);
    // A selected row ignores the folder background: its blend starts from the palette's own base
    // colour.
    if (selected) {
        // The selection colour itself is often too bright for white and too dark for black text,
        // and never leaves room for the changed and invalid colours: a blend of it with the
        // background, lighter in a light theme and darker in a dark one, does.
        const QColor highlight = palette.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        const bool light = Luminance(palette.color(QPalette::Base)) > 0.18;
        // The share of the base colour in the blend. In a light theme a highlight channel of 0
        // over a base of 255 becomes 184 in a focused list and 219 in an unfocused one, so the
        // selection fades when the focus leaves.
        const double towardsBase = light ? (focused ? 0.72 : 0.86) : (focused ? 0.45 : 0.65);
        row.background = Blend(highlight, palette.color(QPalette::Base), towardsBase);
    } else {
        row.background = base;
    }
    row.text = ReadableOn(palette.color(QPalette::Text), row.background);
    return row;
}

FileListDiffColours FileListDiffColoursFor(const FileListDrawOptions& options, const FileListRowColours& row,
                                           const QColor& cellText)
{
    FileListDiffColours colours;
    colours.insertedText = colours.deletedText = cellText;
    // The order of the two blocks matters. With both options on, the fills below replace the text
    // colours set here, since the text then stands on the fill and not on the row; the bold font
    // itself is chosen in DrawDiff and stays.
    if (options.highlightBold) {
        colours.insertedText = ReadableOn(options.colourInsertedText, row.background);
        colours.deletedText = ReadableOn(options.colourDeletedText, row.background);
    }
    if (options.highlightBackground) {
        colours.insertedFill = options.colourInsertedBackground;
        colours.deletedFill = options.colourDeletedBackground;
        const QColor text = options.darkMode ? Lighten(row.text, 0.2) : row.text;
        colours.insertedText = ReadableOn(text, colours.insertedFill);
        colours.deletedText = ReadableOn(text, colours.deletedFill);
    }
    return colours;
}

QString FileListToolTipText(const QString& cellText)
{
    // The limit does not include the dots: a text of 75 characters is shown whole, while one of 76
    // becomes 75 and three dots.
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

// Looks the icon up once per record and keeps the index under the record's address. That is valid
// only as long as the record lives, hence the ForgetIcons connections in the constructor.
int CFileListDelegate::IconIndex(const ListItemData& item) const
{
    const auto found = m_iconIndexes.constFind(&item);
    if (found != m_iconIndexes.constEnd())
        return *found;
    // A folder row gets bit 0x10 whether or not its stored attributes carry it, so that the lookup
    // goes by isFolder.
    const int index = GetFileIconIndex(item.Name(), item.isFolder ? (item.attributes | 0x10u) : item.attributes);
    m_iconIndexes.insert(&item, index);
    return index;
}

QSize CFileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const int iconSide = DpiScaleIconSize();
    // The taller of text and icon decides, plus 4 pixels so that neither touches the row's edges.
    return {CellTextWidth(option, index), std::max(metrics.height(), iconSide) + 4};
}

int CFileListDelegate::CellTextWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QFontMetrics metrics(option.font);
    const QString text = index.data(Qt::DisplayRole).toString();
    // The blanks on both sides and the icon's share below mirror what paint draws; a change in one
    // needs the same in the other, or fitted columns cut their text. With blanks 4 pixels wide and
    // an icon of 16, the icon adds 2 * 4 + 16 = 24.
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
    // Without full-row highlighting only the first column shows the selection; the other cells of
    // a selected row are painted as unselected.
    const bool selected =
        (option.state & QStyle::State_Selected) && (m_options.fullRowHighlight || index.column() == 0);
    const bool focused = ListHasFocus(option);
    const FileListRowColours row = FileListRowColoursFor(palette, selected, focused, item->isFolder, m_options);
    const QColor& background = row.background;
    // Pen and font change from here on. Nothing may return before the restore at the end, or the
    // next cell would inherit them.
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setFont(option.font);

    QRect rect = option.rect;
    const int column = index.column();
    const QFontMetrics metrics(option.font);
    if (column == kColumnName && m_options.showIcons && m_model.GetFillParams().showIcons) {
        const int side = DpiScaleIconSize();
        // Two blanks before the icon. The text rectangle then starts at the icon's right edge, and
        // the text brings its own leading blank.
        rect.setLeft(rect.left() + 2 * metrics.horizontalAdvance(u' '));
        const QRect iconRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
        FileIconFromIndex(IconIndex(*item)).paint(painter, iconRect);
        rect.setLeft(rect.left() + side);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        // Adjusted to the row's background, as the changed and invalid colours are fixed and may
        // not show on a selection or a folder's colour.
        const QColor cellColour = ReadableOn(FileListCellColour(*item, column, row.text, m_options), background);
        std::shared_ptr<const MyersDiff> diff;
        if (column == kColumnName || column == kColumnNewName)
            diff = const_cast<CFileListModel&>(m_model).GetItemDiff(index.row());
        // The Name column shows its diff only when changes are not confined to the New Name
        // column. Without a diff, or with an empty one, the cell falls back to plain text.
        if (diff && diff->SegmentCount() > 0 && (column == kColumnNewName || !m_model.GetShowChangesInNewNameOnly())) {
            DrawDiff(painter, option, rect, column, *item, cellColour, row);
        } else {
            // Only the horizontal part of the model's alignment is used; a column that gives none
            // is drawn from the left, and text is centred vertically in any case.
            const Qt::Alignment alignment =
                Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
            painter->setPen(cellColour);
            painter->drawText(rect, int(alignment ? alignment : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine,
                              ElidedText(option.font, u' ' + text + u' ', rect.width()));
        }
    }
    // The current row is marked in its Name cell alone, and only while the list has the focus.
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

// Keeps the cut texts, because eliding measures the text anew and painting asks for the same ones
// again and again. The reference points into the cache and may not outlive the next call, which
// can insert or clear; paint hands it straight to drawText.
const QString& CFileListDelegate::ElidedText(const QFont& font, const QString& text, int width) const
{
    // A font's metrics change the cut; a list of many distinct texts is forgotten now and then
    // rather than kept whole.
    constexpr qsizetype kMostKept = 4096;
    if (font != m_elidedFont || m_elided.size() >= kMostKept) {
        m_elided.clear();
        m_elidedFont = font;
    }
    // The width belongs to the key, so a resized column gets fresh cuts and two columns with the
    // same text do not share one.
    ElidedKey key{text, width};
    auto found = m_elided.constFind(key);
    if (found == m_elided.constEnd())
        found = m_elided.insert(key, QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    return *found;
}

// Draws the diff's segments side by side from left to right, each in its own font and colour,
// until they end or the cell is full. The diff comes from the item's cache and is used without a
// null check, so paint calls this only after GetItemDiff has returned one with segments.
void CFileListDelegate::DrawDiff(QPainter* painter, const QStyleOptionViewItem& option, QRect rect, int column,
                                 const ListItemData& item, const QColor& cellColour,
                                 const FileListRowColours& row) const
{
    const FileListDiffColours colours = FileListDiffColoursFor(m_options, row, cellColour);
    const std::shared_ptr<const MyersDiff> diff = item.DiffCache();
    QFont normalFont = option.font;
    QFont boldFont = option.font;
    boldFont.setBold(true);
    const QFontMetrics normalMetrics(normalFont);
    const int ellipsisWidth = normalMetrics.horizontalAdvance(QStringLiteral("..."));
    // QRect::right() is the last pixel inside, so the edge is one further: a cell from 10 with
    // width 100 gives 109 + 1 = 110.
    const int right = rect.right() + 1;
    // When the New Name column alone shows the changes, it holds deleted and inserted text
    // together, and the line through the deleted part is drawn whatever the option says.
    const bool strike = m_options.highlightStrikeThrough || m_model.GetShowChangesInNewNameOnly();
    // One blank in, where plain text starts too, so that rows with and without a diff line up.
    int x = rect.left() + normalMetrics.horizontalAdvance(u' ');
    const int count = diff->SegmentCount();
    bool cut = false;
    for (int i = 0; i < count && !cut; ++i) {
        const DiffOperation operation = diff->Operation(i);
        // The Name column shows the old name, in which inserted text has no place; the next test
        // keeps deleted text out of the new name, unless that column shows both.
        if (operation == DiffOperation::Insert && column == kColumnName)
            continue;
        if (operation == DiffOperation::Delete && column == kColumnNewName && !m_model.GetShowChangesInNewNameOnly())
            continue;
        QFont font = normalFont;
        QColor colour = cellColour;
        QColor fill;
        if (operation != DiffOperation::Equal) {
            const bool inserted = operation == DiffOperation::Insert;
            colour = inserted ? colours.insertedText : colours.deletedText;
            fill = inserted ? colours.insertedFill : colours.deletedFill;
            if (m_options.highlightBold)
                font = boldFont;
        }
        // Measured in the segment's own font: bold text is wider, and the normal metrics would let
        // the next segment overlap it.
        const QFontMetrics metrics(font);
        QString piece = diff->Text(i);
        const int width = metrics.horizontalAdvance(piece);
        // A segment may reach the cell's edge only when nothing follows it; otherwise room for "..." stays.
        const int limit = (i == count - 1 || count == 1) ? right : right - ellipsisWidth;
        if (x + width > limit) {
            cut = true;
            // The cut piece may use the space up to the edge: from 60 with the edge at 110, a last
            // piece 70 wide is elided to 50. The lower bound of 0 covers a start already past the
            // edge of a narrow column.
            piece = metrics.elidedText(piece, Qt::ElideRight, std::max(0, right - x));
        }
        // Measured again, since eliding changes the width; the fill, the strike line and the start
        // of the next segment go by what is really drawn.
        const int pieceWidth = metrics.horizontalAdvance(piece);
        const QRect pieceRect(x, rect.top(), pieceWidth, rect.height());
        // One pixel stays free above and below, so that the fills of neighbouring rows do not run
        // together. Equal segments have no fill.
        if (fill.isValid())
            painter->fillRect(QRect(x, rect.top() + 1, pieceWidth, rect.height() - 2), fill);
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(pieceRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, piece);
        if (strike && operation == DiffOperation::Delete) {
            // In the run's own colour: on a fill the row's colour may not show.
            painter->setPen(QPen(colour, 1));
            const int middle = pieceRect.center().y();
            painter->drawLine(pieceRect.left(), middle, pieceRect.right(), middle);
        }
        x += pieceWidth;
    }
    painter->setFont(normalFont);
}
