/*
 * Shows a viewer's rows in a read-only table that can be sorted, searched and copied, and
 * remembers column widths and window placement. The texts stay with the viewer: the model asks for
 * them by data row and keeps only a permutation, m_order, from grid rows to data rows, which
 * sorting rewrites. Showing the dialog runs InitDialog, which lets the viewer prepare its data,
 * attaches the model and then sets the widths. Find, copy and width fitting read through the model
 * and so follow the sorted order. State is saved once, on closing or at the latest in the
 * destructor.
 */
#include "dialogs/gridviewerdlg.h"

#include "app/displayhelpers.h"
#include "app/filehelpers.h"
#include "app/processglobals.h"
#include "app/syregkey.h"
#include "app/textfunctions.h"
#include "controls/gridcellfilename.h"
#include "controls/htmlcolors.h"
#include "dialogs/windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <numeric>

namespace
{

constexpr int kMinColumnWidth = 20;
// Rows measured when the grid opens, which keeps opening quick for long lists; OnResetColumns
// measures them all.
constexpr int kFirstFitRows = 50;
constexpr ColorRef kLightHeaderBack = 0xDEE6DB;
constexpr ColorRef kDarkSelectionBack = 0x32201A;
constexpr ColorRef kDarkSelectionText = 0xF3F3F3;
constexpr ColorRef kDarkHeaderText = 0xD69C56;
constexpr ColorRef kCloseFace = 0xFAF3EE;

// The role is the index into the palette of the current tone, so the order of DarkColour has to
// match the order of the colours there.
QColor Dark(DarkColour role)
{
    return ToQColor(DarkPresetColours(g_DarkTone)[static_cast<size_t>(role)]);
}

/// The two width buttons' pictures: arrows out to two bars (fit the columns to the grid) or in
/// between them (size the columns to their texts).
QIcon WidthIcon(bool fit)
{
    const int size = DpiScaleSize(16);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = g_DarkMode ? Dark(DarkColour::Text) : QColor(40, 70, 120);
    painter.setPen(QPen(ink, std::max(1.0, size / 12.0)));
    const double m = size * 0.12;
    const double mid = size / 2.0;
    painter.drawLine(QPointF(m, size * 0.2), QPointF(m, size * 0.8));
    painter.drawLine(QPointF(size - m, size * 0.2), QPointF(size - m, size * 0.8));
    painter.drawLine(QPointF(m + 2, mid), QPointF(size - m - 2, mid));
    const double head = size * 0.2;
    // `dir` is 1 for an arrow pointing right and -1 for left: the triangle's base lies `head`
    // behind the tip, against the direction.
    auto arrow = [&](double tipX, double dir) {
        QPainterPath path;
        path.moveTo(tipX, mid);
        path.lineTo(tipX - dir * head, mid - head);
        path.lineTo(tipX - dir * head, mid + head);
        path.closeSubpath();
        painter.fillPath(path, ink);
    };
    if (fit) {
        arrow(size - m - 1.5, 1);
        arrow(m + 1.5, -1);
    } else {
        arrow(mid - 1, 1);
        arrow(mid + 1, -1);
    }
    return QIcon(pixmap);
}

} // namespace

// Used by the model for the header cells and by the dark palette for the button role, so both stay
// the same colour.
QColor GridHeaderBackground()
{
    return g_DarkMode ? ToQColor(LightenColor(kDarkSelectionBack, 0.1)) : ToQColor(kLightHeaderBack);
}

QColor GridHeaderText()
{
    return g_DarkMode ? ToQColor(kDarkHeaderText) : QColor(Qt::black);
}

void ApplyDarkModeToGrid(QTableView* grid)
{
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Text, Dark(DarkColour::Text));
    palette.setColor(QPalette::WindowText, Dark(DarkColour::Text));
    palette.setColor(QPalette::Base, Dark(DarkColour::Background));
    palette.setColor(QPalette::AlternateBase, Dark(DarkColour::Background));
    palette.setColor(QPalette::Window, Dark(DarkColour::Background));
    palette.setColor(QPalette::Highlight, ToQColor(kDarkSelectionBack));
    palette.setColor(QPalette::HighlightedText, ToQColor(kDarkSelectionText));
    palette.setColor(QPalette::Button, GridHeaderBackground());
    palette.setColor(QPalette::ButtonText, GridHeaderText());
    palette.setColor(QPalette::ToolTipBase, Dark(DarkColour::SofterBackground));
    palette.setColor(QPalette::ToolTipText, Dark(DarkColour::Text));
    grid->setPalette(palette);
    grid->setFrameShape(QFrame::NoFrame);
    // Grid lines in the background colour disappear into it.
    grid->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(Dark(DarkColour::Background).name()));
}

// ---- the model ----

CGridViewerModel::CGridViewerModel(CGridViewerDlg& owner)
    : QAbstractTableModel(&owner)
    , m_owner(owner)
{}

// Once detached the model reports no rows or columns, so a late repaint or query during
// destruction does not reach the viewer.
int CGridViewerModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_detached ? 0 : m_owner.DataRowCount();
}

int CGridViewerModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_detached ? 0 : m_owner.ColumnCount();
}

// Maps a row as shown to the viewer's own row. An empty m_order means unsorted, where the two are
// equal. With m_order {2, 0, 1}, grid row 0 shows data row 2.
int CGridViewerModel::DataRow(int gridRow) const
{
    if (gridRow >= 0 && gridRow < static_cast<int>(m_order.size()))
        return m_order[static_cast<size_t>(gridRow)];
    return gridRow;
}

QString CGridViewerModel::Text(int gridRow, int column) const
{
    return m_detached ? QString() : m_owner.CellText(DataRow(gridRow), column);
}

QVariant CGridViewerModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_detached)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return Text(index.row(), index.column());
    case Qt::BackgroundRole:
        // The tint belongs to the data row, so it moves with its row when the grid is sorted.
        if (m_owner.IsRowTinted(DataRow(index.row())))
            return QBrush(g_DarkMode ? ToQColor(0x32201F) : ToQColor(0xF0F8FF));
        return {};
    default:
        return {};
    }
}

QVariant CGridViewerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || m_detached)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_owner.HeaderText(section);
    case Qt::FontRole: {
        // FittedWidth measures header texts in this same bold grid font; a different font here
        // would make the fitted widths wrong.
        QFont font = m_owner.Grid() ? m_owner.Grid()->font() : m_owner.font();
        font.setBold(true);
        return font;
    }
    case Qt::BackgroundRole:
        // Without a brush the header keeps the system's high-contrast colours.
        if (g_HighContrast)
            return {};
        return QBrush(GridHeaderBackground());
    case Qt::ForegroundRole:
        if (g_HighContrast)
            return {};
        return QBrush(GridHeaderText());
    default:
        return {};
    }
}

namespace
{

/// One row while sorting: the first code units of its text packed so that comparing the numbers
/// compares the texts' starts, its place in the grid before the sort, and its data row.
struct SortRecord
{
    std::array<quint64, 3> start;
    int position;
    int dataRow;
};

// Packs up to 12 code units, four to a number, the first in the highest bits. "AB" gives
// 0x0041004200000000 in the first number and zero in the others. Unused places stay zero, so "A"
// sorts before "AB", as in a full comparison.
std::array<quint64, 3> PackStart(const QString& text)
{
    std::array<quint64, 3> packed{};
    const qsizetype n = std::min<qsizetype>(text.size(), 12);
    for (qsizetype i = 0; i < n; ++i)
        packed[static_cast<size_t>(i / 4)] |= quint64(text[i].unicode()) << (48 - 16 * (i % 4));
    return packed;
}

} // namespace

// Rebuilds m_order for the column. A column out of range, such as the -1 of a cleared sort
// indicator, brings back the viewer's own order. The row count must not change while an order is
// in force unless Reload is called, since the old order is used to index arrays of the current
// size.
void CGridViewerModel::sort(int column, Qt::SortOrder order)
{
    const int rows = rowCount();
    if ((column < 0 || column >= columnCount()) && m_order.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The old order is needed further down, to tell which data row each persistent index stood
    // for.
    const std::vector<int> before = m_order;
    if (column < 0 || column >= columnCount()) {
        m_order.clear();
    } else {
        // Each text is asked once. The rows are then sorted as small records, so that most
        // comparisons read the packed starts in place; only rows whose starts are equal compare
        // their whole texts, and rows with equal texts keep their order.
        std::vector<QString> keys(static_cast<size_t>(rows));
        std::vector<SortRecord> records(static_cast<size_t>(rows));
        const bool lower = m_owner.SortCase() == Qt::CaseInsensitive;
        // The texts are read in the viewer's own order, which is the order its data lies in.
        std::vector<int> position(static_cast<size_t>(rows));
        // The inverse of DataRow: for each data row, its place in the grid before this sort.
        for (int r = 0; r < rows; ++r)
            position[static_cast<size_t>(DataRow(r))] = r;
        for (int data = 0; data < rows; ++data) {
            QString text = m_owner.CellText(data, column);
            QString& key = keys[static_cast<size_t>(data)];
            // Lowering each text once here is cheaper than a case-insensitive comparison for each
            // pair, and PackStart needs the lowered text too.
            key = lower ? std::move(text).toLower() : std::move(text);
            records[static_cast<size_t>(data)] = {PackStart(key), position[static_cast<size_t>(data)], data};
        }
        const bool ascending = order == Qt::AscendingOrder;
        std::sort(records.begin(), records.end(), [&keys, ascending](const SortRecord& a, const SortRecord& b) {
            for (size_t i = 0; i < a.start.size(); ++i)
                if (a.start[i] != b.start[i])
                    return ascending ? a.start[i] < b.start[i] : a.start[i] > b.start[i];
            // QStringView's compare goes code unit by code unit.
            const int c = QStringView(keys[static_cast<size_t>(a.dataRow)])
                              .compare(QStringView(keys[static_cast<size_t>(b.dataRow)]));
            if (c != 0)
                return ascending ? c < 0 : c > 0;
            // Makes std::sort, which is not stable, behave as if it were. It is ascending for both
            // directions, so sorting by one column and then another leaves ties in the order of
            // the first.
            return a.position < b.position;
        });
        m_order.resize(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            m_order[static_cast<size_t>(r)] = records[static_cast<size_t>(r)].dataRow;
    }
    // Selections and the current cell follow their rows.
    const QModelIndexList from = persistentIndexList();
    // With the old order {2, 0, 1}, an index at grid row 0 stands for data row 2; if that row is
    // now shown at grid row 1, the index is moved to row 1. An empty old order means the old grid
    // row was the data row.
    if (!from.isEmpty()) {
        std::vector<int> gridRowOf(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            gridRowOf[static_cast<size_t>(DataRow(r))] = r;
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& index : from) {
            const int oldRow = index.row();
            const int data = oldRow < static_cast<int>(before.size()) ? before[static_cast<size_t>(oldRow)] : oldRow;
            to.append(data >= 0 && data < rows ? this->index(gridRowOf[static_cast<size_t>(data)], index.column())
                                               : QModelIndex());
        }
        changePersistentIndexList(from, to);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    QApplication::restoreOverrideCursor();
}

// Drops the order along with the reset, because its row numbers may not fit the new data. Rows
// then show in the viewer's own order until the next sort.
void CGridViewerModel::Reload()
{
    beginResetModel();
    m_order.clear();
    endResetModel();
}

// ---- the dialog ----

CGridViewerDlg::CGridViewerDlg(const GridViewerSetup& setup, QWidget* parent)
    : CDialogDarkModeResizable(parent)
    , m_setup(setup)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The model is made here but attached only in InitDialog: attaching it makes the grid ask for
    // data, which the derived viewer cannot give while this constructor runs.
    m_model = new CGridViewerModel(*this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(setup.gridId);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setDragEnabled(false);
    m_grid->setWordWrap(false);
    m_grid->setCornerButtonEnabled(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setMinimumSectionSize(kMinColumnWidth);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setItemDelegate(setup.pathCells ? new CGridCellFileName(m_grid) : new QStyledItemDelegate(m_grid));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowCopyMenu(m_grid->viewport()->mapToGlobal(pos)); });
    // Limited to the grid having the focus, so Ctrl+C in the find box still copies the text of the
    // box.
    auto* copy = new QShortcut(QKeySequence::Copy, m_grid, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &CGridViewerDlg::CopySelection);

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("1337"));
    m_reset = new QToolButton(this);
    m_reset->setObjectName(QStringLiteral("1336"));
    m_reset->setToolTip(tr("重置列宽"));
    m_reset->setIcon(WidthIcon(false));
    m_fit = new QToolButton(this);
    m_fit->setObjectName(QStringLiteral("1335"));
    m_fit->setToolTip(tr("调整列宽以适合内容"));
    m_fit->setIcon(WidthIcon(true));
    for (QToolButton* button : {m_reset, m_fit}) {
        button->setAutoRaise(true);
        button->setIconSize(QSize(DpiScaleSize(16), DpiScaleSize(16)));
    }
    connect(m_fit, &QToolButton::clicked, this, &CGridViewerDlg::OnFitColumns);
    connect(m_reset, &QToolButton::clicked, this, &CGridViewerDlg::OnResetColumns);

    m_findEdit = new QLineEdit(this);
    m_findEdit->setObjectName(QStringLiteral("1347"));
    m_findEdit->setMinimumWidth(m_findEdit->fontMetrics().averageCharWidth() * 36);
    m_findButton = new QPushButton(tr("查找"), this);
    m_findButton->setObjectName(QStringLiteral("1344"));
    m_close = new QPushButton(tr("关闭"), this);
    m_close->setObjectName(setup.closeId);
    m_close->setMinimumWidth(m_close->fontMetrics().averageCharWidth() * 12);
    // Enter belongs to the find (keyPressEvent): no button is the default; a focused button takes
    // Enter itself.
    m_findButton->setDefault(false);
    m_close->setDefault(false);
    connect(m_findButton, &QPushButton::clicked, this, &CGridViewerDlg::OnFind);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(m_total, 1);
    totalRow->addWidget(m_reset);
    totalRow->addWidget(m_fit);
    m_infoLines = new QVBoxLayout;
    m_infoLines->setContentsMargins(0, 0, 0, 0);
    m_bottomRow = new QHBoxLayout;
    m_bottomRow->addWidget(m_findEdit);
    m_bottomRow->addWidget(m_findButton);
    m_bottomRow->addStretch(1);
    m_bottomRow->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totalRow);
    layout->addLayout(m_infoLines);
    layout->addLayout(m_bottomRow);

    // In dark mode the base styles the buttons, and in high contrast the system colours must stay.
    if (!g_HighContrast && !g_DarkMode) {
        QPalette palette = m_close->palette();
        palette.setColor(QPalette::Button, ToQColor(kCloseFace));
        m_close->setPalette(palette);
    }
    // The dialog base gives the buttons their dark look; the grid's colours are its own.
    if (g_DarkMode)
        ApplyDarkModeToGrid(m_grid);
    resize(700, 420);
}

CGridViewerDlg::~CGridViewerDlg()
{
    // The viewer's own part is gone by now: nothing here may ask it for data.
    m_model->Detach();
    // Covers a dialog destroyed without passing through done(); after done() it does nothing.
    SaveState();
}

bool CGridViewerDlg::IsRowTinted(int) const
{
    return false;
}

Qt::CaseSensitivity CGridViewerDlg::SortCase() const
{
    return Qt::CaseSensitive;
}

void CGridViewerDlg::AddInfoLine(QWidget* line)
{
    // The HTML label drops the runs after the first unless a whole line is left below them.
    line->setMinimumHeight(line->fontMetrics().height() + 14);
    m_infoLines->addWidget(line);
}

void CGridViewerDlg::showEvent(QShowEvent* event)
{
    // Done before the base handles the event, so the size, rows and column widths are in place
    // when the window appears.
    InitDialog();
    QDialog::showEvent(event);
}

void CGridViewerDlg::InitDialog()
{
    // Later shows keep the user's widths and sorting. The flag also tells SaveState that there is
    // something worth saving.
    if (m_initialised)
        return;
    m_initialised = true;
    RestoreWindowPlacement(this, m_setup.placementSection);
    // Every row is as high as the header. Set before the grid has rows: changing the size of a
    // million rows afterwards costs a visit of each.
    QFont bold = m_grid->font();
    bold.setBold(true);
    // Takes the higher of the bold and the normal font, plus 8 pixels of space.
    const int rowHeight = std::max(QFontMetrics(bold).height(), m_grid->fontMetrics().height()) + 8;
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Turning sorting on sorts at once by the indicated column, so the indicator is cleared first;
    // with -1 the viewer's own order stays.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_grid->setSortingEnabled(true);
    // The viewer's data is complete before the grid first counts its rows.
    InitViewer();
    m_grid->setModel(m_model);
    m_total->setText(tr("总数：%1").arg(DataRowCount()));
    // Must follow setModel: before that the grid has no columns to take a width.
    RestoreColumnWidths();
}

QString CGridViewerDlg::SettingsPath(const QString& section) const
{
    return GetProfileSectionPath(section);
}

// Width for the header and the cells of rows 0 to lastRow, inclusive, in the order shown. With a
// margin of 10, a header of 60 pixels asks for 60 + 10 + 16 = 86 and a text of 90 for 100, so the
// result is 100. With no rows the header alone decides.
int CGridViewerDlg::FittedWidth(int column, int lastRow) const
{
    QFont bold = m_grid->font();
    bold.setBold(true);
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 4;
    // The header also leaves room for the sort arrow.
    int width = QFontMetrics(bold).horizontalAdvance(HeaderText(column)) + margin + 16;
    const QFontMetrics metrics(m_grid->font());
    const int last = std::min(lastRow, DataRowCount() - 1);
    for (int r = 0; r <= last; ++r) {
        QString text = m_model->Text(r, column);
        // Measures the path as shortened here, so one very long path does not stretch the column.
        // `text` is a local copy, so the viewer's text is untouched.
        if (m_setup.pathCells)
            AbbreviatePath(text, CGridCellFileName::kMaxFittedLength);
        if (!text.isEmpty())
            width = std::max(width, metrics.horizontalAdvance(text) + margin);
    }
    return std::max(width, kMinColumnWidth);
}

void CGridViewerDlg::RestoreColumnWidths()
{
    QString stored;
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, SettingsPath(QStringLiteral("Settings"))) == kRegSuccess)
        key.ReadText(m_setup.widthsValue, stored, 10000);
    std::vector<int> widths;
    // A stored 80 with a fitted 120 gives 120, while a stored 200 stays 200. Negative entries are
    // skipped and leave the column at the grid's default width.
    if (ReadIntList(stored, m_setup.widthCount, widths)) {
        // Widths kept from an earlier list never cut the texts of this one: a column is at least as
        // wide as its first rows need.
        for (int k = 0; k < ColumnCount() && k < m_setup.widthCount; ++k)
            if (widths[static_cast<size_t>(k)] >= 0)
                m_grid->setColumnWidth(k, std::max(widths[static_cast<size_t>(k)], FittedWidth(k, kFirstFitRows - 1)));
        return;
    }
    // Without a usable stored list, the columns are sized to the header and the first rows.
    for (int k = 0; k < ColumnCount(); ++k)
        m_grid->setColumnWidth(k, FittedWidth(k, kFirstFitRows - 1));
}

void CGridViewerDlg::SaveColumnWidths()
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, SettingsPath(QStringLiteral("Settings"))) != kRegSuccess)
        return;
    QString stored;
    // The stored list is read first so that entries for columns this grid does not have survive:
    // with five entries and three columns, the last two are written back as they were. Without a
    // usable list they start at 30.
    key.ReadText(m_setup.widthsValue, stored, 10000);
    std::vector<int> widths;
    if (!ReadIntList(stored, m_setup.widthCount, widths))
        widths.assign(static_cast<size_t>(m_setup.widthCount), 30);
    // The count comes from the header, not from ColumnCount(), because this also runs from the
    // destructor, when the viewer can no longer be asked.
    for (int k = 0; k < m_grid->horizontalHeader()->count() && k < m_setup.widthCount; ++k)
        widths[static_cast<size_t>(k)] = m_grid->columnWidth(k);
    QStringList texts;
    for (int width : widths)
        texts.append(QString::number(width));
    key.WriteString(m_setup.widthsValue, texts.join(u','));
}

void CGridViewerDlg::SaveState()
{
    // A dialog that was not shown has no real widths or placement and must not overwrite the
    // stored ones. m_saved keeps the destructor from repeating what done() has saved.
    if (!m_initialised || m_saved)
        return;
    m_saved = true;
    SaveColumnWidths();
    SaveWindowPlacement(this, m_setup.placementSection);
}

void CGridViewerDlg::done(int result)
{
    // Saved before the base closes the window, while its placement is still that of the open
    // dialog.
    SaveState();
    QDialog::done(result);
}

// Makes the columns fill the visible width. Columns of 100, 120 and 80 in 400 pixels are 100
// short: the share is 33 with 1 left over, giving 134, 153 and 113.
void CGridViewerDlg::OnFitColumns()
{
    const int columns = ColumnCount();
    if (columns == 0)
        return;
    const int client = m_grid->viewport()->width();
    auto total = [&] {
        int sum = 0;
        for (int k = 0; k < columns; ++k)
            sum += m_grid->columnWidth(k);
        return sum;
    };
    // Share the difference equally among the visible columns, one more pixel to the first ones.
    std::vector<int> shown;
    for (int k = 0; k < columns; ++k)
        if (m_grid->columnWidth(k) > 0)
            shown.push_back(k);
    if (!shown.empty()) {
        const int difference = client - total();
        const int count = static_cast<int>(shown.size());
        const int share = difference / count;
        // Division rounds towards zero, so the rest has the sign of the difference. For -10 over
        // three columns the share is -3 and the rest -1: the first column loses 4 pixels, the
        // others 3.
        int rest = difference - share * count;
        for (int k : shown) {
            int step = share;
            if (rest > 0) {
                ++step;
                --rest;
            } else if (rest < 0) {
                --step;
                ++rest;
            }
            m_grid->setColumnWidth(k, std::max(0, m_grid->columnWidth(k) + step));
        }
    }
    for (int k = 0; k < columns; ++k)
        if (m_grid->columnWidth(k) < kMinColumnWidth)
            m_grid->setColumnWidth(k, kMinColumnWidth);
    // The last column is cut to the minimum before the total is taken, so `remaining` is the space
    // beyond that minimum. It absorbs what raising narrow columns has upset. If nothing remains,
    // it stays at the minimum and the grid scrolls sideways.
    m_grid->setColumnWidth(columns - 1, kMinColumnWidth);
    const int remaining = client - total();
    if (remaining > 0)
        m_grid->setColumnWidth(columns - 1, kMinColumnWidth + remaining);
}

void CGridViewerDlg::OnResetColumns()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Measures each row, unlike the opening of the grid, hence the wait cursor. Stored widths play
    // no part.
    for (int k = 0; k < ColumnCount(); ++k)
        m_grid->setColumnWidth(k, FittedWidth(k, DataRowCount() - 1));
    m_grid->viewport()->update();
    QApplication::restoreOverrideCursor();
}

// Searches row by row in the order shown. Only the first row starts at `column`; the later ones
// start at 0. On a match the cell becomes the sole selection, which is where the next OnFind
// continues.
bool CGridViewerDlg::FindFrom(int row, int column, const QString& text)
{
    const int rows = DataRowCount();
    const int columns = ColumnCount();
    for (int r = row; r < rows; ++r)
        for (int c = (r == row ? column : 0); c < columns; ++c)
            if (m_model->Text(r, c).contains(text, Qt::CaseInsensitive)) {
                const QModelIndex found = m_model->index(r, c);
                m_grid->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect);
                m_grid->scrollTo(found);
                return true;
            }
    return false;
}

void CGridViewerDlg::OnFind()
{
    const QString text = m_findEdit->text().trimmed();
    if (text.isEmpty())
        return;
    int row = 0;
    int column = 0;
    const QModelIndexList selected =
        m_grid->selectionModel() ? m_grid->selectionModel()->selectedIndexes() : QModelIndexList();
    // Continues one cell after the top left of the selection's bounds. With three columns and cell
    // (4, 2) selected, column 3 is past the end, so the search starts at (5, 0); after the last
    // row it starts at (0, 0).
    if (!selected.isEmpty()) {
        int top = INT_MAX;
        int left = INT_MAX;
        for (const QModelIndex& index : selected) {
            top = std::min(top, index.row());
            left = std::min(left, index.column());
        }
        row = top;
        column = left + 1;
        if (column >= ColumnCount()) {
            column = 0;
            ++row;
        }
        if (row >= DataRowCount())
            row = 0;
    }
    if (FindFrom(row, column, text))
        return;
    // Wraps round to the top. This pass runs over the whole grid, so a sole match that is already
    // selected is found again. A search that began at (0, 0) has seen all cells and is not
    // repeated.
    if ((row != 0 || column != 0) && FindFrom(0, 0, text))
        return;
    // A cleared selection shows that nothing matched and makes the next search start at the top.
    m_grid->clearSelection();
}

// Builds tab-separated lines over the rectangle that bounds the selection. Cells inside it that
// are not selected stay empty but keep their tab, so columns line up when pasted: with only (0, 0)
// "a" and (1, 2) "b" selected, the first line is "a" and two tabs, the second two tabs and "b".
QString CGridViewerDlg::SelectionText() const
{
    const QItemSelection selection =
        m_grid->selectionModel() ? m_grid->selectionModel()->selection() : QItemSelection();
    if (selection.isEmpty())
        return {};
    int top = INT_MAX;
    int left = INT_MAX;
    int bottom = -1;
    int right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    // A single range fills its own bounds, so the search through the ranges for each cell can be
    // skipped, which matters when a long list is selected whole.
    const bool whole = selection.size() == 1;
    QString text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += u'\t';
            if (whole || selection.contains(m_model->index(r, c)))
                text += m_model->Text(r, c);
        }
        text += u'\n';
    }
    return text;
}

void CGridViewerDlg::CopySelection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString text = SelectionText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
    QApplication::restoreOverrideCursor();
}

void CGridViewerDlg::ShowCopyMenu(const QPoint& globalPos)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("Copy Selection"));
    copy->setObjectName(QStringLiteral("1"));
    connect(copy, &QAction::triggered, this, &CGridViewerDlg::CopySelection);
    // exec() returns only after the menu has closed, so the menu can live on the stack.
    menu.exec(globalPos);
}

void CGridViewerDlg::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) && focusWidget() != m_close) {
        // Enter searches; it never ends the dialog unless the close button has the focus.
        QMetaObject::invokeMethod(m_findButton, &QPushButton::click, Qt::QueuedConnection);
        event->accept();
        return;
    }
    // Other keys get the usual dialog handling, such as Esc to close.
    QDialog::keyPressEvent(event);
}
