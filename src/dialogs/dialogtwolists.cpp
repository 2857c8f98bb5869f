/*
 * Edits one or two delimited texts as a grid with one value per row. InitDialog() splits the
 * inputs into cells at the first show, so the caller must set the public fields before that. The
 * row handlers, the paste and the cell editors then work on the grid alone, and OnOK() checks the
 * values, joins them into the outputs and closes the dialog. Splitting and joining both choose
 * their form by `tokenize` and `quote`, so a change to one side needs the matching change to the
 * other. Rows with an empty first cell are dropped on OK.
 */
#include "dialogs/dialogtwolists.h"

#include "app/displayhelpers.h"
#include "app/processglobals.h"
#include "controls/htmlcolors.h"
#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/gridviewerdlg.h"
#include "dialogs/windowplacement.h"
#include "toolkit/textpositions.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The grid starts with this many rows: three values leave seven empty rows to type in, and twelve
// values make it grow to twelve.
constexpr int kInitialRows = 10;
constexpr char kPlacementSection[] = "Two-List Window";

QToolButton* MakeButton(const QString& id, const QString& glyph, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(id);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    const int side = DpiScaleSize(20);
    button->setFixedSize(side, side);
    return button;
}

/// The grid, with what the dialog needs of its editing state.
class CValuesGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // state() is protected in the Qt view class, so this subclass is needed to make it readable
    // from the dialog.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    /// Takes the text of an open cell editor into its cell.
    void CommitOpenEditor()
    {
        if (!IsEditing())
            return;
        // The editor of the current cell comes first; if there is none, the focused widget counts
        // as the editor when it lies inside the grid.
        if (QWidget* editor = indexWidget(currentIndex()))
            commitData(editor);
        else if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
            commitData(focus);
    }
};

} // namespace

CDialogTwoLists::CDialogTwoLists(QWidget* parent)
    : CBitmapDialog(parent)
{
    SetSkinSection(QStringLiteral("aboutdlg"));
    setObjectName(QStringLiteral("241"));
    setWindowTitle(QStringLiteral("Dialog"));
    setSizeGripEnabled(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_caption = new QLabel(tr("描述"), this);
    m_caption->setObjectName(QStringLiteral("1389"));
    QFont captionFont = m_caption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.2);
    m_caption->setFont(captionFont);
    m_caption->setContentsMargins(6, 4, 6, 4);
    m_caption->setAutoFillBackground(true);
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::Window,
                            g_DarkMode ? ToQColor(DarkPresetColours(g_DarkTone)[size_t(DarkColour::SofterBackground)])
                                       : ToQColor(0xF7DFD6));
    m_caption->setPalette(captionPalette);

    auto* add = MakeButton(QStringLiteral("1391"), QStringLiteral("+"), tr("添加"), this);
    auto* edit = MakeButton(QStringLiteral("1385"), QStringLiteral("✎"), tr("编辑"), this);
    auto* remove = MakeButton(QStringLiteral("1386"), QStringLiteral("✕"), tr("删除"), this);
    auto* up = MakeButton(QStringLiteral("1387"), QStringLiteral("▲"), tr("上移"), this);
    auto* down = MakeButton(QStringLiteral("1388"), QStringLiteral("▼"), tr("下移"), this);
    connect(add, &QToolButton::clicked, this, &CDialogTwoLists::OnAddRow);
    connect(edit, &QToolButton::clicked, this, &CDialogTwoLists::OnEditRow);
    connect(remove, &QToolButton::clicked, this, &CDialogTwoLists::OnDeleteRow);
    connect(up, &QToolButton::clicked, this, &CDialogTwoLists::OnMoveRowUp);
    connect(down, &QToolButton::clicked, this, &CDialogTwoLists::OnMoveRowDown);

    // Created as a CValuesGrid, which the casts in OnOK() and eventFilter() rely on.
    m_grid = new CValuesGrid(kInitialRows, 2, this);
    m_grid->setObjectName(QStringLiteral("1390"));
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of walking through the cells.
    m_grid->setTabKeyNavigation(false);
    m_grid->setDragEnabled(false);
    m_grid->setAlternatingRowColors(true);
    // Typing on a selected cell opens its editor, so eventFilter() must take the keys with a
    // meaning of their own before the grid sees them.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->installEventFilter(this);
    QPalette gridPalette = m_grid->palette();
    if (g_DarkMode) {
        const ColorRef back = DarkPresetColours(g_DarkTone)[size_t(DarkColour::Background)];
        gridPalette.setColor(QPalette::Base, ToQColor(LightenColor(back, 0.05)));
        gridPalette.setColor(QPalette::AlternateBase, ToQColor(LightenColor(back, 0.1)));
    } else {
        gridPalette.setColor(QPalette::Base, QColor(Qt::white));
        gridPalette.setColor(QPalette::AlternateBase, ToQColor(0xF5FFFF));
        gridPalette.setColor(QPalette::Highlight, ToQColor(LightenColor(0xFFD5C4, 0.8)));
        gridPalette.setColor(QPalette::HighlightedText, QColor(Qt::black));
        gridPalette.setColor(QPalette::Button, ToQColor(0xF7DFD6));
    }
    m_grid->setPalette(gridPalette);
    if (g_DarkMode)
        ApplyDarkModeToGrid(m_grid);
    // Covers edits made by the user in a cell. Code that blocks the grid's signals or inserts and
    // removes rows has to call UpdateCount() itself where the count can change.
    connect(m_grid, &QTableWidget::itemChanged, this, [this] { UpdateCount(); });

    m_count = new CXHTMLStaticKVNBottom(this);
    m_count->setObjectName(QStringLiteral("1395"));
    m_count->setFixedHeight(m_count->fontMetrics().height() + 14);
    m_hint = new CXHTMLStaticKVNBottom(this);
    m_hint->setObjectName(QStringLiteral("1399"));
    // The HTML label drops the runs after the first unless a whole line is left below them.
    m_hint->setFixedHeight(m_hint->fontMetrics().height() + 14);
    m_hint->SetWindowText(tr("支持 <b>Ctrl+C </b>、<b>Ctrl+V </b> 复制和粘贴值"));

    // Enter ends an open cell edit; otherwise it presses OK.
    const OkCancelButtons okCancel = MakeOkCancel(this, [this] { OnOK(); });
    m_ok = okCancel.ok;
    m_cancel = okCancel.cancel;

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QToolButton* button : {add, edit, remove, up, down})
        buttons->addWidget(button);
    auto* countRow = new QHBoxLayout;
    countRow->addStretch(1);
    countRow->addWidget(m_count);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(m_ok);
    okRow->addWidget(m_cancel);
    okRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    layout->addLayout(countRow);
    layout->addLayout(okRow);
    layout->addWidget(m_hint);
    resize(DpiScaleSize(380), DpiScaleSize(420));
}

CDialogTwoLists::~CDialogTwoLists() = default;

QString CDialogTwoLists::CellText(int row, int column) const
{
    // A cell that was never filled has no item; it reads as an empty text.
    const QTableWidgetItem* item = m_grid->item(row, column);
    return item ? item->text() : QString();
}

void CDialogTwoLists::SetCellText(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = m_grid->item(row, column))
        item->setText(text);
    else
        m_grid->setItem(row, column, new QTableWidgetItem(text));
}

int CDialogTwoLists::GridRowCount() const
{
    // One more than the rows of values. The row limit is compared with this number, so a rowLimit
    // of 11 stops adding at ten value rows.
    return m_grid->rowCount() + 1;
}

QStringList CDialogTwoLists::SplitInput(const QString& input) const
{
    QStringList values;
    // Three forms: split at the whole separator text, split as a plain token list, or split as a
    // token list with quoted values. OnOK() writes the matching form for each.
    if (!tokenize)
        SplitToArray(input, values, separator); // as the engine reads it: "\" before a separator keeps it

    else if (quote.isEmpty())
        SplitList(input, separator, values);
    else
        SplitEscapedList(input, separator, quote, values);
    return values;
}

void CDialogTwoLists::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the window appears with its values. A
    // later show keeps the user's grid, because InitDialog() runs its body once.
    InitDialog();
    QDialog::showEvent(event);
}

void CDialogTwoLists::InitDialog()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // In the one-column form secondInput is never read and secondOutput stays empty.
    const int columns = oneColumn ? 1 : 2;
    m_grid->setColumnCount(columns);
    QStringList headers{firstHeader};
    if (columns == 2)
        headers << secondHeader;
    m_grid->setHorizontalHeaderLabels(headers);
    QFont bold = m_grid->font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);

    // Each cell set below would otherwise start a recount through itemChanged; the single
    // UpdateCount() further down replaces them.
    const QSignalBlocker blocker(m_grid);
    for (int column = 0; column < columns; ++column) {
        const QStringList values = SplitInput(column == 0 ? firstInput : secondInput);
        // The rows only grow, so the longer of the two lists decides the number of rows, and the
        // shorter one leaves cells empty.
        if (m_grid->rowCount() < values.size())
            m_grid->setRowCount(static_cast<int>(values.size()));
        for (int i = 0; i < values.size(); ++i)
            SetCellText(i, column, values[i]);
    }
    setWindowTitle(title);
    m_caption->setText(title);
    m_count->setFont(m_grid->font());
    m_count->SetBkColor(g_DarkMode ? DarkPresetColours(g_DarkTone)[size_t(DarkColour::Background)] : 0xFFFFFF);
    UpdateCount();
    // Must come before the placement is restored: the size at this point becomes the smallest one,
    // whereas afterwards a large saved size would become the minimum and the user could not shrink
    // the window.
    setMinimumSize(size());
    RestoreWindowPlacement(this, QString::fromLatin1(kPlacementSection));
}

QString CDialogTwoLists::CountText() const
{
    int count = 0;
    // Counts by the first column alone, the same test OnOK() uses, so the number shown matches the
    // values that would be written. A cell with only blanks counts as filled.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (!CellText(r, 0).isEmpty())
            ++count;
    return QStringLiteral("Items: ") + QString::number(count);
}

void CDialogTwoLists::UpdateCount()
{
    m_count->SetWindowText(CountText());
    m_count->updateGeometry();
}

void CDialogTwoLists::OnAddRow()
{
    // The new row goes to the end and needs no current cell, unlike OnInsertRow().
    if (GridRowCount() >= rowLimit)
        return;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    UpdateCount();
    m_grid->setCurrentCell(row, 0);
    m_grid->scrollTo(m_grid->model()->index(row, 0));
    m_grid->setFocus();
}

void CDialogTwoLists::OnInsertRow()
{
    const int row = m_grid->currentRow();
    if (row < 0 || GridRowCount() >= rowLimit)
        return;
    // The new row takes the place of the current one, which moves down with all rows below it.
    m_grid->insertRow(row);
    UpdateCount();
    m_grid->setCurrentCell(row, std::max(0, m_grid->currentColumn()));
}

void CDialogTwoLists::OnEditRow()
{
    m_grid->setFocus();
    if (m_grid->currentIndex().isValid())
        m_grid->edit(m_grid->currentIndex());
}

void CDialogTwoLists::OnDeleteRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // Read before the row goes, since removing it can move the current cell.
    const int column = std::max(0, m_grid->currentColumn());
    m_grid->removeRow(row);
    UpdateCount();
    // The row above becomes current: deleting row 4 selects row 3, and deleting row 0 stays at row
    // 0. An emptied grid gets no current cell.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(std::max(0, row - 1), column);
    m_grid->setFocus();
}

void CDialogTwoLists::OnMoveRowUp()
{
    const int row = m_grid->currentRow();
    if (row < 1)
        return;
    const int column = std::max(0, m_grid->currentColumn());
    // Swapping two rows does not change the count, so the recounts that itemChanged would start
    // are held back.
    const QSignalBlocker blocker(m_grid);
    // The texts are exchanged, column by column, and the items stay where they are. Both columns
    // move together, so each second value stays with its first.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QString above = CellText(row - 1, c);
        SetCellText(row - 1, c, CellText(row, c));
        SetCellText(row, c, above);
    }
    m_grid->setCurrentCell(row - 1, column);
    m_grid->viewport()->update();
}

void CDialogTwoLists::OnMoveRowDown()
{
    const int row = m_grid->currentRow();
    // The last row has nothing below it to change places with.
    if (row < 0 || row + 1 >= m_grid->rowCount())
        return;
    const int column = std::max(0, m_grid->currentColumn());
    const QSignalBlocker blocker(m_grid);
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QString below = CellText(row + 1, c);
        SetCellText(row + 1, c, CellText(row, c));
        SetCellText(row, c, below);
    }
    // The current cell follows the moved text, so repeated clicks carry the same row further down.
    m_grid->setCurrentCell(row + 1, column);
    m_grid->viewport()->update();
}

void CDialogTwoLists::OnOK()
{
    // An edit still open counts.
    static_cast<CValuesGrid*>(m_grid)->CommitOpenEditor();
    const bool two = m_grid->columnCount() == 2;
    struct Joined
    {
        // The row in the grid, which differs from the position in `rows` once an empty row was
        // skipped. With values in grid rows 0 and 2, the second entry has row 2 and a message
        // names it as row 3.
        int row;
        QString first;
        QString second;
    };
    // Works on copies of the cell texts. The escaping below therefore never shows in the grid, and
    // a refusal leaves the user's values and the outputs as they were.
    std::vector<Joined> rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString first = CellText(r, 0);
        if (!first.isEmpty())
            rows.push_back({r, first, two ? CellText(r, 1) : QString()});
    }

    // Each value must come back as it was saved. The lists split at their separator text take
    // "\" before a separator as part of the value (that is how the engine reads them), so the
    // separator is written that way; a value that ends in "\" would swallow the separator after it.
    // The case exceptions are split at every ":" with no way around it, so a value with one is refused.
    const auto refuse = [&](int row, const QString& text) {
        m_grid->setCurrentCell(row, 0);
        ShowAppMessageBox(text, kMbOk | kMbIconWarning);
    };
    const QString escapedSeparator = QStringLiteral("\\") + separator;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Joined& joined = rows[i];
        // A backslash at the end matters only when a separator comes after it, so the last value
        // may end in one.
        const bool separatorFollows = i + 1 < rows.size();
        if (!tokenize) {
            for (QString* value : {&joined.first, &joined.second}) {
                if (separatorFollows && value->endsWith(u'\\')) {
                    refuse(joined.row, tr("第 %1 行的值“%2”以反斜杠结尾，保存后会与下一个值连在一起。请修改该值。")
                                           .arg(joined.row + 1)
                                           .arg(*value));
                    return;
                }
                // With the separator ";" the value "a;b" becomes "a\;b". The check for a final
                // backslash comes first and looks at the text as typed.
                value->replace(separator, escapedSeparator);
            }
        } else if (quote.isEmpty()) {
            // Every character of the separator is looked for by itself, so with a separator of two
            // characters either one alone is refused.
            for (const QChar c : separator) {
                if (joined.first.contains(c)) {
                    refuse(joined.row, tr("第 %1 行的值“%2”含有分隔符“%3”，无法保存。请删除该字符。")
                                           .arg(joined.row + 1)
                                           .arg(joined.first, QString(c)));
                    return;
                }
            }
        } else {
            joined.first = QuoteListValue(joined.first, separator, quote);
        }
    }

    firstOutput.clear();
    secondOutput.clear();
    valueCount = 0;
    for (const Joined& joined : rows) {
        // The separator goes in front of each value but the first, so there is none at the end.
        // The first values a, b, c with the second values x, empty, z give "a;b;c" and "x;;z" for
        // the separator ";", and valueCount is 3.
        if (valueCount > 0) {
            firstOutput += separator;
            // The second values keep their positions even when empty.
            if (two)
                secondOutput += separator;
        }
        firstOutput += joined.first;
        if (two)
            secondOutput += joined.second;
        ++valueCount;
    }
    // Reached only when no value was refused; each refusal above returns with the dialog still
    // open.
    accept();
}

void CDialogTwoLists::PasteText(const QString& text)
{
    // Pasting starts at the current cell, or at the first one when none is current, and overwrites
    // the cells it covers.
    int row = std::max(0, m_grid->currentRow());
    const int column = std::max(0, m_grid->currentColumn());
    QStringList lines = text.split(u'\n');
    // Text copied from a spreadsheet ends with a line break, which would leave one empty line and
    // clear a cell below the pasted ones. An empty clipboard text leaves no lines at all, so
    // nothing changes.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString line : lines) {
        // Splitting at the line feed leaves the carriage return of a Windows line end on the
        // value.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (row >= m_grid->rowCount()) {
            // Lines that would need rows beyond the limit are dropped; those already written stay.
            if (GridRowCount() >= rowLimit)
                break;
            m_grid->insertRow(m_grid->rowCount());
        }
        // Tabs separate the columns. With the second column current, "a\tb" writes only "a", as
        // the rest falls outside the grid.
        const QStringList cells = line.split(u'\t');
        for (int k = 0; k < cells.size() && column + k < m_grid->columnCount(); ++k)
            SetCellText(row, column + k, cells[k]);
        ++row;
    }
    UpdateCount();
}

bool CDialogTwoLists::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell editor is open the keys are left alone, so that a paste goes into the text
    // being edited and not over the cells.
    if (watched == m_grid && event->type() == QEvent::KeyPress && !static_cast<CValuesGrid*>(m_grid)->IsEditing()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            OnInsertRow();
            // Returning true keeps the key from the grid, which could otherwise act on it as well.
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            PasteText(QApplication::clipboard()->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDialogTwoLists::done(int result)
{
    // OK and Cancel both end here, so the window's place is saved either way. A dialog that was
    // never shown has no placement worth saving and would overwrite the stored one.
    if (m_initialised)
        SaveWindowPlacement(this, QString::fromLatin1(kPlacementSection));
    QDialog::done(result);
}
