/*
 * Displays a file list model as a table and stores the widths and order of its columns.
 * SetFileListModel ties model, delegate and header together and then runs RestoreColumnLayout,
 * which fills m_columns; the column picker and SaveColumnLayout work from that state. ShowColumn
 * moves a column it hides to the front of the header, and m_movingSections marks moves made by the
 * code, so that OnSectionMoved answers the user's drags alone. The rest handles input on the rows:
 * renaming in place, tool tips for cut-off text, paths for an item menu, and dropped files, which
 * go to the handlers in m_dropMode or into the model.
 */
#include "filelist/ui/shelllistctrl.h"

#include "app/displayhelpers.h"
#include "app/processglobals.h"
#include "engine/filelistcolumns.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/columnlayoutstore.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{

/// One column of the file list: the profile value of its width, its default width in 96-DPI
/// pixels (0: hidden), and what the column picker knows of it.
struct ColumnInfo
{
    // Key under which the layout store reads and writes the width; changing it loses the width a
    // user has stored.
    const char* widthValue;
    int defaultWidth;
    // What ResetColumns goes by. RestoreColumnLayout decides by the width instead: greater than 0
    // means shown.
    bool defaultVisible;
    // False makes ShowColumn refuse to hide the column and keeps it out of the header menu.
    bool hideable;
    // Width for a column that is shown again without a width of its own to return to.
    int pickerWidth;
};

// Indexed by column number, so the entries must stand in the order of the model's columns.
constexpr ColumnInfo kColumns[kFileListColumnCount] = {
    {"Col Name", 250, true, false, 250},    {"Col NewName", 200, true, false, 200},
    {"Col SubDir", 0, false, true, 80},     {"Col Type", 0, false, true, 50},
    {"Col Size", 80, true, true, 80},       {"Col Created", 0, false, true, 150},
    {"Col Modified", 150, true, true, 150}, {"Col Accessed", 0, false, true, 150},
    {"Col New Length", 0, false, true, 50}, {"Col Time Taken", 0, false, true, 150},
    {"Col Item Date", 0, false, true, 150}, {"Col Attributes", 0, false, true, 50},
    {"Col MP3 Track", 0, false, true, 50},  {"Col Location", 0, false, true, 100},
    {"Col Custom", 50, false, true, 100},   {"Col Status", 50, true, true, 50},
};

// Converts 96-DPI pixels to the current scale and drops the fraction: 50 at a scale of 1.25 gives
// 62.
int Scaled(int width)
{
    return static_cast<int>(width * GetDpiScale());
}

} // namespace

CShellListCtrl::CShellListCtrl(QWidget* parent, std::unique_ptr<IColumnLayoutStore> store)
    : QTableView(parent)
    , m_drawOptions(g_DarkMode ? FileListDrawOptions::Dark() : FileListDrawOptions())
    , m_store(store ? std::move(store) : std::make_unique<CProfileColumnLayoutStore>())
{
    setObjectName(QStringLiteral("1001"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view's own editing stays off; names are edited through EditLabel, which brings its own
    // line edit.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    // Tab moves on to the next widget instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One fixed height for the rows, taken from the taller of text and icon plus 4 pixels: a
    // 16-pixel font with a 20-pixel icon gives 24.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), DpiScaleIconSize()) + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The same lower limit of 5 pixels appears where ShowColumn, SizeColumnsToWidth and
    // ResetColumns set widths.
    horizontalHeader()->setMinimumSectionSize(5);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this, &CShellListCtrl::OnHeaderMenu);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &CShellListCtrl::OnSectionMoved);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

CShellListCtrl::~CShellListCtrl()
{
    // Before a layout was restored the header holds just its initial state, and saving that would
    // overwrite the stored one.
    if (m_layoutRestored)
        SaveColumnLayout();
}

void CShellListCtrl::setModel(QAbstractItemModel* model)
{
    // Catches callers that use the plain Qt method, so that a file list model still gets its
    // delegate and column layout.
    if (auto* rows = qobject_cast<CFileListModel*>(model)) {
        SetFileListModel(rows);
        return;
    }
    // With m_model null, the methods that need a file list model return early and the view acts as
    // an ordinary table.
    m_model = nullptr;
    QTableView::setModel(model);
}

void CShellListCtrl::SetFileListModel(CFileListModel* model)
{
    // Must come before the model is replaced: saving reads the header as the user left it under
    // the old model.
    if (m_model && m_layoutRestored)
        SaveColumnLayout();
    m_model = model;
    // The view measures every shown column title each time its geometry changes: when the model
    // comes, and again for each column the stored layout hides (it moves the column first). While
    // the list is not on screen the header is left hidden meanwhile, so that the titles are measured
    // once, for the columns that stay.
    QHeaderView* header = horizontalHeader();
    const bool measureOnce = !isVisible() && !header->isHidden();
    if (measureOnce)
        header->setHidden(true);
    QTableView::setModel(model);
    if (model) {
        // A change of header data also refreshes the sort arrow. The unique connection keeps a
        // model that is set twice from calling the slot twice.
        connect(model, &QAbstractItemModel::headerDataChanged, this, &CShellListCtrl::ShowSortIndicator,
                Qt::UniqueConnection);
        ShowSortIndicator();
        if (m_delegate)
            m_delegate->deleteLater();
        // The delegate is built on one particular model, so each new model needs a new one. It
        // starts with the options kept in m_drawOptions, which may have been set before there was
        // any delegate.
        m_delegate = new CFileListDelegate(*model, this);
        m_delegate->SetOptions(m_drawOptions);
        setItemDelegate(m_delegate);
        RestoreColumnLayout();
    }
    if (measureOnce) {
        header->setHidden(false);
        updateGeometries();
    }
}

void CShellListCtrl::SetDrawOptions(const FileListDrawOptions& options)
{
    // Kept as well as passed on, because SetFileListModel gives these options to the next delegate
    // it makes.
    m_drawOptions = options;
    if (m_delegate)
        m_delegate->SetOptions(options);
    viewport()->update();
}

const FileListDrawOptions& CShellListCtrl::DrawOptions() const
{
    return m_drawOptions;
}

void CShellListCtrl::ShowSortIndicator()
{
    if (!m_model)
        return;
    const int column = m_model->GetSortColumn();
    // A negative sort column means the list is unsorted, and the arrow goes away.
    horizontalHeader()->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        horizontalHeader()->setSortIndicator(column,
                                             m_model->IsSortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---- column layout -------------------------------------------------------------------------------

void CShellListCtrl::RestoreColumnLayout()
{
    if (!m_model)
        return;
    QHeaderView* header = horizontalHeader();
    m_columns.clear();
    m_defaultColumns.clear();
    // Keeps OnSectionMoved from correcting the moves made below while the columns are only partly
    // registered.
    m_movingSections = true;
    QStringList names;
    std::vector<int> defaults;
    for (int column = 0; column < kFileListColumnCount; ++column) {
        names.append(QLatin1String(kColumns[column].widthValue));
        defaults.push_back(Scaled(kColumns[column].defaultWidth));
    }
    // The names and defaults go in by column number, and the widths are read back by the same
    // index.
    const std::vector<int> widths = m_store->ReadInts(names, defaults);
    for (int column = 0; column < kFileListColumnCount; ++column) {
        const ColumnInfo& info = kColumns[column];
        int width = widths[static_cast<size_t>(column)];
        // The two name columns cannot be lost by a stored width: 0 or 12 becomes 20, while 21
        // stays 21.
        if (column <= kColumnNewName)
            width = width < 21 ? 20 : width;
        // A width of 0 stands for a hidden column; it is left to RegisterColumnState to hide it.
        if (width > 0)
            header->resizeSection(column, width);
        RegisterColumnState(column, width > 0 || column <= kColumnNewName, info.defaultVisible, info.hideable,
                            info.pickerWidth);
    }
    // The display order: "Column N" holds the column shown at position N; by default, the order the
    // columns stand in now.
    names.clear();
    defaults.clear();
    for (int position = 0; position < kFileListColumnCount; ++position) {
        names.append(QStringLiteral("Column %1").arg(position));
        defaults.push_back(header->logicalIndex(position));
    }
    const std::vector<int> order = m_store->ReadInts(names, defaults);
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    bool valid = true;
    // The stored order counts only if it names each column exactly once. Sorted, it must read 0,
    // 1, 2 and so on; a list with 3 twice lacks another number and fails. The columns then stay as
    // registration left them.
    for (int i = 0; i < kFileListColumnCount; ++i)
        valid = valid && sorted[static_cast<size_t>(i)] == i;
    if (valid) {
        // Filled from the left. Each move shifts the sections behind it, so the current position
        // is looked up anew each time, and the positions already filled are not disturbed.
        for (int position = 0; position < kFileListColumnCount; ++position)
            header->moveSection(header->visualIndex(order[static_cast<size_t>(position)]), position);
    }
    m_movingSections = false;
    // From here on the header is worth saving; the destructor and a change of model check this
    // flag.
    m_layoutRestored = true;
}

void CShellListCtrl::SaveColumnLayout()
{
    if (!m_model || m_columns.empty())
        return;
    const QHeaderView* header = horizontalHeader();
    // A hidden column is written as 0, which RestoreColumnLayout reads back as hidden. Its saved
    // width is not stored.
    for (int column = 0; column < kFileListColumnCount; ++column)
        m_store->WriteInt(QLatin1String(kColumns[column].widthValue),
                          IsColumnVisible(column) ? header->sectionSize(column) : 0);
    for (int position = 0; position < kFileListColumnCount; ++position)
        m_store->WriteInt(QStringLiteral("Column %1").arg(position), header->logicalIndex(position));
}

// ---- column picker -------------------------------------------------------------------------------

void CShellListCtrl::RegisterColumnState(int column, bool visible, bool defaultVisible, bool hideable, int width)
{
    // Appends to both lists, so it must be called once per column in ascending order, after both
    // were cleared; the position in the list is the column number.
    const ColumnState state{visible, width, hideable};
    m_columns.push_back(state);
    ColumnState defaults = state;
    defaults.visible = defaultVisible;
    m_defaultColumns.push_back(defaults);
    // ShowColumn refuses to hide a column that is marked hidden already, so the mark is set to
    // shown for the call. If it refuses because the column is not hideable, the requested state is
    // put back.
    if (!visible || horizontalHeader()->sectionSize(column) < 1) {
        m_columns.back().visible = true; // counts as shown until ShowColumn hides it
        m_registering = true;
        if (!ShowColumn(column, false))
            m_columns.back().visible = visible;
        m_registering = false;
    }
}

bool CShellListCtrl::IsColumnVisible(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_columns.size() &&
           m_columns[static_cast<size_t>(column)].visible;
}

bool CShellListCtrl::IsColumnHideable(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_columns.size() &&
           m_columns[static_cast<size_t>(column)].hideable;
}

int CShellListCtrl::SavedColumnWidth(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < m_columns.size()
               ? m_columns[static_cast<size_t>(column)].savedWidth
               : 0;
}

bool CShellListCtrl::ShowColumn(int column, bool show)
{
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size())
        return false;
    ColumnState& state = m_columns[static_cast<size_t>(column)];
    // The two directions answer differently: hiding a hidden column returns false, showing a shown
    // one returns true.
    if (!show && (!state.hideable || !state.visible))
        return false;
    if (show && state.visible)
        return true;
    QHeaderView* header = horizontalHeader();
    // The old value is put back at the end instead of false, since RestoreColumnLayout gets here
    // with the flag set and still has moves to make.
    const bool wasMoving = m_movingSections;
    m_movingSections = true;
    if (show) {
        // Back after the Name column, before the first shown column with a greater number.
        std::vector<int> order;
        for (int position = 0; position < header->count(); ++position) {
            const int logical = header->logicalIndex(position);
            if (logical != column)
                order.push_back(logical);
        }
        // The place is counted in a list without the column itself, which is the position
        // moveSection leaves it at. With 2 hidden in front and 0, 1, 4 shown, the list is 2, 0, 1,
        // 4; column 3 gets target 3 and the result is 2, 0, 1, 3, 4. When no greater number
        // follows the Name column, it goes to the end.
        size_t target = order.size();
        bool passedName = false;
        for (size_t i = 0; i < order.size(); ++i) {
            if (passedName && order[i] > column) {
                target = i;
                break;
            }
            passedName = passedName || order[i] == kColumnName;
        }
        header->moveSection(header->visualIndex(column), static_cast<int>(target));
        state.visible = true;
        header->showSection(column);
        header->resizeSection(column, std::max(5, state.savedWidth));
    } else {
        // Hidden columns gather at the front, which lets OnSectionMoved find the first shown
        // position by counting them.
        header->moveSection(header->visualIndex(column), 0);
        // A column being registered has no width of its own yet: it takes its default one.
        int width = (m_registering || header->isSectionHidden(column)) ? 0 : header->sectionSize(column);
        if (width == 0)
            width = m_defaultColumns[static_cast<size_t>(column)].savedWidth;
        header->hideSection(column);
        state.visible = false;
        // Remembered for the next time the column is shown. The lower limit of 10 keeps a column
        // squeezed to 5 pixels from coming back hard to see.
        state.savedWidth = std::max(10, width);
    }
    m_movingSections = wasMoving;
    viewport()->update();
    return true;
}

bool CShellListCtrl::AutoFitColumns()
{
    if (!m_pickerEnabled || !m_model)
        return false;
    for (int column = 0; column < kFileListColumnCount; ++column) {
        if (IsColumnVisible(column))
            resizeColumnToContents(column);
    }
    // The last column keeps at least 50 pixels at 96 DPI, 75 at a scale of 1.5, however short its
    // contents are.
    const int last = kFileListColumnCount - 1;
    if (IsColumnVisible(last) && columnWidth(last) < Scaled(50))
        setColumnWidth(last, Scaled(50));
    return true;
}

bool CShellListCtrl::SizeColumnsToWidth()
{
    if (!m_pickerEnabled || !m_model)
        return false;
    // Starting from the content widths makes the result independent of the widths before, so
    // repeated calls do not add up.
    AutoFitColumns();
    const QHeaderView* header = horizontalHeader();
    int sum = 0;
    int shown = 0;
    for (int position = 0; position < header->count(); ++position) {
        const int column = header->logicalIndex(position);
        if (IsColumnVisible(column)) {
            sum += columnWidth(column);
            ++shown;
        }
    }
    // Also protects the division by sum below.
    if (shown == 0 || sum == 0)
        return false;
    const double scale = GetDpiScale();
    // Room left over, negative when the columns are too wide. At a scale of 1, a viewport of 805
    // and columns totalling 500 leave 805 - 5 - 500 = 300.
    const int extra = viewport()->width() - static_cast<int>(scale * 5) - sum;
    // Extra room is shared in proportion to width: with 300 left and a sum of 500, a column of 100
    // gains 60. The 64-bit product avoids overflow, and dropping fractions keeps the total within
    // the room. A difference of up to about one pixel per shown column, either way, is left alone.
    if (static_cast<int>(shown * scale) < extra) {
        for (int position = 0; position < header->count(); ++position) {
            const int column = header->logicalIndex(position);
            if (IsColumnVisible(column)) {
                const int width = columnWidth(column);
                setColumnWidth(column, width + static_cast<int>(static_cast<qint64>(width) * extra / sum));
            }
        }
    } else if (extra < static_cast<int>(-shown * scale)) {
        // Too little room is taken from the two name columns, half each: 100 pixels too many cost
        // each of them 50. Neither goes below 5 pixels, so the list may still be wider than the
        // viewport.
        for (int column : {static_cast<int>(kColumnName), static_cast<int>(kColumnNewName)}) {
            if (IsColumnVisible(column))
                setColumnWidth(column, std::max(5, columnWidth(column) + extra / 2));
        }
    }
    return true;
}

void CShellListCtrl::ResetColumns()
{
    if (!m_pickerEnabled)
        return;
    for (size_t column = 0; column < m_columns.size(); ++column) {
        // Set before ShowColumn is called, which gives a column that comes back this width.
        m_columns[column].savedWidth = Scaled(m_defaultColumns[column].savedWidth);
        const bool visible = m_defaultColumns[column].visible;
        // Columns whose visibility already matches are resized but not moved, so their order among
        // themselves stays as the user arranged it.
        if (m_columns[column].visible != visible)
            ShowColumn(static_cast<int>(column), visible);
        else if (visible)
            setColumnWidth(static_cast<int>(column), std::max(5, Scaled(m_defaultColumns[column].savedWidth)));
    }
    emit ColumnsReset();
}

void CShellListCtrl::ShowAllColumns()
{
    if (!m_pickerEnabled)
        return;
    for (size_t column = 0; column < m_columns.size(); ++column)
        ShowColumn(static_cast<int>(column), true);
}

void CShellListCtrl::BuildHeaderMenu(QMenu& menu)
{
    const int count = static_cast<int>(m_columns.size());
    for (int column = 0; column < count; ++column) {
        // Columns that must stay are left out, so a position in the menu is not a column number;
        // the number travels in the action's data.
        if (!m_columns[static_cast<size_t>(column)].hideable)
            continue;
        QAction* action = menu.addAction(m_model ? m_model->headerData(column, Qt::Horizontal).toString() : QString());
        action->setCheckable(true);
        action->setChecked(m_columns[static_cast<size_t>(column)].visible);
        action->setData(column);
        connect(action, &QAction::triggered, this, [this, column] {
            if (m_pickerEnabled)
                ShowColumn(column, !IsColumnVisible(column));
        });
    }
    // The data of the fixed entries goes on after the column numbers: with 16 columns the
    // separator has 16, reset 17, and the last entry 21.
    menu.addSeparator()->setData(count);
    menu.addAction(QStringLiteral("重置"), this, &CShellListCtrl::ResetColumns)->setData(count + 1);
    menu.addAction(tr("Show All"), this, &CShellListCtrl::ShowAllColumns)->setData(count + 2);
    menu.addSeparator()->setData(count + 3);
    menu.addAction(tr("Autofit All Columns\tCtrl++"), this, &CShellListCtrl::AutoFitColumns)->setData(count + 4);
    menu.addAction(tr("Size All Columns to Width\tCtrl+Shift++"), this, &CShellListCtrl::SizeColumnsToWidth)
        ->setData(count + 5);
}

void CShellListCtrl::OnHeaderMenu(const QPoint& pos)
{
    // The menu lives on the stack, which is enough because exec blocks until it closes.
    QMenu menu(this);
    BuildHeaderMenu(menu);
    menu.exec(horizontalHeader()->mapToGlobal(pos));
}

void CShellListCtrl::OnSectionMoved(int logical, int /*oldVisual*/, int newVisual)
{
    if (m_movingSections)
        return;
    // A dragged column never lands in front of the hidden ones.
    QHeaderView* header = horizontalHeader();
    // The number of hidden columns is also the first position free for a shown one, as ShowColumn
    // puts those it hides in front.
    const auto hidden =
        std::count_if(m_columns.begin(), m_columns.end(), [](const ColumnState& c) { return !c.visible; });
    // With three hidden columns, one dropped at position 1 is moved on to position 3, and the
    // hidden ones close up to 0, 1, 2. The flag stops this correction from calling itself.
    if (IsColumnVisible(logical) && newVisual < hidden) {
        m_movingSections = true;
        header->moveSection(newVisual, static_cast<int>(hidden));
        m_movingSections = false;
    }
}

bool CShellListCtrl::EditLabel(int row)
{
    if (!m_model || !m_model->ItemData(row))
        return false;
    // Only one editor exists at a time; a rename still open is given up without a change.
    EndLabelEdit(false);
    const QModelIndex index = m_model->index(row, kColumnName);
    scrollTo(index);
    // A persistent index follows the row if the model moves it while the name is being typed, and
    // turns invalid if the row goes.
    m_labelIndex = index;
    m_labelEditor = m_labelEditorFactory ? m_labelEditorFactory(viewport()) : new QLineEdit(viewport());
    m_labelEditor->setObjectName(QStringLiteral("labelEditor"));
    const QString name = m_model->GetItemName(row);
    m_labelEditor->setText(name);
    // The name part is selected, as file managers do: a new name usually keeps its extension.
    const qsizetype dot = m_model->IsItemFolder(row) ? -1 : name.lastIndexOf(u'.');
    // For "a.tar.gz" the last dot is at 5, so "a.tar" is selected. A folder, a name without a dot,
    // and one like ".profile" with its only dot in front are selected whole.
    m_labelEditor->setSelection(0, static_cast<int>(dot > 0 ? dot : name.size()));
    m_labelEditor->setGeometry(visualRect(index));
    // Lets eventFilter see Escape before the line edit does.
    m_labelEditor->installEventFilter(this);
    // Enter raises both signals, and losing the focus raises the second alone. Either way the new
    // name is accepted, and a second call finds no editor and returns.
    connect(m_labelEditor, &QLineEdit::returnPressed, this, [this] { EndLabelEdit(true); });
    connect(m_labelEditor, &QLineEdit::editingFinished, this, [this] { EndLabelEdit(true); });
    m_labelEditor->show();
    m_labelEditor->setFocus();
    emit LabelEditorOpened(m_labelEditor);
    return true;
}

void CShellListCtrl::EndLabelEdit(bool accept)
{
    if (!m_labelEditor)
        return;
    QLineEdit* editor = m_labelEditor;
    // Cleared before anything else happens to the editor: hiding it takes the focus away, which
    // can raise editingFinished and lead back here.
    m_labelEditor = nullptr;
    const QString text = editor->text();
    editor->removeEventFilter(this);
    editor->hide();
    // The call may come from the editor's own signal or key event, so it has to outlive this
    // method.
    editor->deleteLater();
    const int row = m_labelIndex.isValid() ? m_labelIndex.row() : -1;
    m_labelIndex = QPersistentModelIndex();
    setFocus();
    // An empty or unchanged name is dropped silently. The list itself renames nothing; receivers
    // of LabelEdited carry it out.
    if (accept && row >= 0 && !text.isEmpty() && text != m_model->GetItemName(row))
        emit LabelEdited(row, text);
}

bool CShellListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_labelEditor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The event stops here, so that Escape ends the rename and does not reach the line edit or
        // a dialog around the list.
        EndLabelEdit(false);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void CShellListCtrl::keyPressEvent(QKeyEvent* event)
{
    // F2 counts without any modifier and needs a current row; other combinations go on to the base
    // class.
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        EditLabel(currentIndex().row());
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Only the plus of the numeric keypad is taken, with Ctrl to fit the contents and with
    // Ctrl+Shift to fill the width.
    if (event->key() == Qt::Key_Plus && (modifiers & Qt::KeypadModifier) && (modifiers & Qt::ControlModifier)) {
        if (modifiers & Qt::ShiftModifier)
            SizeColumnsToWidth();
        else
            AutoFitColumns();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- tool tips -------------------------------------------------------------------------------------

QString CShellListCtrl::CellToolTip(const QModelIndex& index) const
{
    if (!index.isValid() || !m_delegate)
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int needed = m_delegate->CellTextWidth(option, index);
    // The Name column may overrun its width slightly before a tip appears: at a scale of 1 and 250
    // pixels wide, text needing 254 gets none and text needing 255 does.
    const int margin = index.column() == kColumnName ? Scaled(4) : 0;
    if (needed <= columnWidth(index.column()) + margin)
        return {};
    return FileListToolTipText(text);
}

bool CShellListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = CellToolTip(indexAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(indexAt(help->pos())));
        // Handled here even without a tip, so the base class does not show the model's own tool
        // tip text instead.
        return true;
    }
    return QTableView::viewportEvent(event);
}

// ---- item menu -------------------------------------------------------------------------------------

QStringList CShellListCtrl::SelectedPaths() const
{
    QStringList paths;
    if (!m_model || !selectionModel())
        return paths;
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    }
    // A selection can hold the same row in several ranges, for instance one per group of columns.
    // Sorting brings these together for unique and gives the paths in list order, not in the order
    // of selection.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        const QString path = m_model->GetItemPath(row);
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

void CShellListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QStringList existing;
    for (const QString& path : SelectedPaths()) {
        if (QFileInfo::exists(path))
            existing << path;
    }
    // Sent even when the list is empty, as after a click with nothing selected, so a receiver must
    // expect no paths.
    emit ItemContextMenuRequested(existing, event->globalPos());
    event->accept();
}

// ---- dropped files ---------------------------------------------------------------------------------

bool CShellListCtrl::SetDropMode(const DropMode& mode)
{
    // Callback mode needs at least one of the two handlers. A refused mode leaves the previous one
    // in force.
    if ((mode.mask & DropMode::kCallback) && !mode.callback && !mode.dropped)
        return false;
    m_dropMode = mode;
    return true;
}

int CShellListCtrl::DropPaths(const QStringList& paths, bool ctrlHeld)
{
    // Returns -1 when the drop as a whole is refused, which differs from 0, a drop of which no
    // path passed the check.
    if (m_dropMode.accept && !m_dropMode.accept())
        return -1;
    // The wait cursor appears from 26 paths on. The override is a stack, so it must be taken off
    // again exactly once below.
    const bool busy = paths.size() > 25;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    int accepted = 0;
    QStringList droppedPaths;
    QList<int> droppedKinds;
    for (int i = 0; i < paths.size(); ++i) {
        QString path = paths[i];
        // An empty answer means there is nothing to follow, and the path is used as it was
        // dropped.
        const QString target = ExpandShortcut(path);
        if (!target.isEmpty())
            path = target;
        int kind = 0;
        if (!ValidateDroppedPath(m_dropMode, path, kind))
            continue;
        ++accepted;
        if (m_dropMode.mask & DropMode::kCallback) {
            // The batch handler wins when both are set: it gets the accepted paths in one call
            // after the loop, with the kinds at matching positions. The single callback is called
            // within the loop, and its index counts the dropped paths, so a rejected one leaves a
            // gap.
            if (m_dropMode.dropped) {
                droppedPaths << path;
                droppedKinds << kind;
            } else if (m_dropMode.callback) {
                m_dropMode.callback(path, kind, ctrlHeld, i, i == paths.size() - 1);
            }
        } else {
            AddDroppedItem(path);
        }
    }
    if ((m_dropMode.mask & DropMode::kCallback) && m_dropMode.dropped && !droppedPaths.isEmpty())
        m_dropMode.dropped(droppedPaths, droppedKinds, ctrlHeld);
    if (busy)
        QApplication::restoreOverrideCursor();
    return accepted;
}

int CShellListCtrl::AddDroppedItem(const QString& path)
{
    if (!m_model)
        return -1;
    const QFileInfo info(path);
    const QString clean = info.absoluteFilePath();
    // Compared as absolute paths, so a relative path matches a row listed in full. This walks
    // through the rows for each dropped item.
    if (!(m_dropMode.mask & DropMode::kAllowDuplicates)) {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->GetItemPath(row) == clean)
                return -1;
        }
    }
    // Whether the item was added is judged by the row count growing; if it does not, the answer is
    // -1, as for a duplicate.
    const int before = m_model->rowCount();
    m_model->FillListNow(info.absolutePath(), false, clean);
    return m_model->rowCount() > before ? m_model->rowCount() - 1 : -1;
}

void CShellListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // File URLs are enough here; the base class would ask the model whether it takes the data.
    // dragMoveEvent repeats the test because Qt asks again while the pointer moves.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CShellListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CShellListCtrl::dropEvent(QDropEvent* event)
{
    const QStringList paths = DroppedPaths(*event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // A refused drop is not taken, so that the source does not treat its items as moved here.
    if (DropPaths(paths, event->modifiers() & Qt::ControlModifier) < 0)
        event->ignore();
    else
        event->acceptProposedAction();
}
