/*
 * Shows the preference questions as a two-column grid and moves choices between the grid and the
 * settings store. Row i of the grid is question i of m_questions, and the lookups by row rely on
 * that order. The constructor builds the cells, colours them, then loads the stored values into
 * them. The delegate opens a drop-down list in a value cell and writes the chosen text back, so
 * the cell text is the record of a choice until saving turns it into a number or deletes the
 * stored value. Loading and saving share one visitor that opens the key and skips section headers.
 */
#include "app/ui/griddialogquestions.h"

#include "app/displayhelpers.h"
#include "app/syregkey.h"
#include "app/ui/appmessagebox.h"
#include "app/ui/helppages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// A ColorRef holds red in its lowest byte, then green, then blue, the reverse of the usual RRGGBB
// notation. kLabelBack, 0x94EBF8, gives red 0xF8, green 0xEB and blue 0x94: a light yellow.
QColor FromColorRef(ColorRef colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Looks the tone up on each call, so a change of g_DarkTone shows the next time the colours are
// applied.
ColorRef DarkBackground()
{
    return DarkPresetColours(g_DarkTone)[std::size_t(DarkColour::Background)];
}

// These constants are in ColorRef byte order and must pass through FromColorRef before Qt sees
// them.
constexpr ColorRef kLabelBack = 0x94EBF8;
constexpr ColorRef kQuestionBack = 0xFFFFFF;
constexpr ColorRef kHeaderBack = 0xE8F2F2;
constexpr ColorRef kGridHeaderBack = 0xF7DFD6;
constexpr ColorRef kChangedText = 0xFF3A3A;
constexpr ColorRef kChangedTextDark = 0xD69C56;

/// Opens (or creates) the settings key's "Preferences" sub-key.
void OpenPreferences(CSYRegKey& key)
{
    key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences"));
}

/// A question with a value of its own in the store (not a section header).
bool HasStoredValue(const CSYQuestion& question)
{
    // The test for value texts lets the visitors take valueTexts.first() as the default without
    // checking for an empty list.
    return !question.header && !question.key.isEmpty() && !question.valueTexts.isEmpty();
}

/// The value column: a drop-down list of the question's value texts (only those can be chosen),
/// and the text colour that tells a changed value from the default.
class ValueDelegate : public QStyledItemDelegate
{
public:
    // The dialog becomes the parent because a view does not take ownership of a delegate set for a
    // column. Both pointers are borrowed from that dialog.
    ValueDelegate(const CGridDialogQuestions* dialog, const std::vector<CSYQuestion>* questions)
        : QStyledItemDelegate(const_cast<CGridDialogQuestions*>(dialog))
        , m_dialog(dialog)
        , m_questions(questions)
    {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const auto row = std::size_t(index.row());
        // A null editor keeps section headers from being edited, in addition to their missing
        // editable flag.
        if (row >= m_questions->size() || (*m_questions)[row].header)
            return nullptr;
        auto* combo = new QComboBox(parent);
        combo->addItems((*m_questions)[row].valueTexts);
        // A choice counts at once, not only when the list loses the focus.
        auto* self = const_cast<ValueDelegate*>(this);
        // The view answers commitData by calling setModelData, which puts the text into the cell
        // while the list is still open. The signal is not const, hence the cast above.
        connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // A text that is not in the list, such as the empty one left by an unknown stored number,
        // gives index -1 and the list shows no choice.
        combo->setCurrentIndex(combo->findText(index.data().toString()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* combo = static_cast<QComboBox*>(editor);
        // With no choice made the cell keeps its text, so merely opening and closing the list does
        // not replace an unknown stored number by the default.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText());
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The colour follows the text now in the cell, not the stored value, so a choice changes
        // colour before it is saved. An invalid colour leaves the style's own text colour in
        // place.
        const QColor colour = m_dialog->ValueTextColour(index.row(), index.data().toString());
        if (colour.isValid())
            option->palette.setColor(QPalette::Text, colour);
    }

private:
    const CGridDialogQuestions* m_dialog;
    const std::vector<CSYQuestion>* m_questions;
};

} // namespace

CGridDialogQuestions::CGridDialogQuestions(QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(tr("管理 Korvane 常规程序偏好设置"), this))
    , m_grid(new QTableWidget(this))
    , m_reset(new QPushButton(tr("全部重置为默认设置"), this))
    , m_ok(new QPushButton(tr("确定"), this))
    , m_help(new QToolButton(this))
    , m_questions(PreferenceTable)
{
    setObjectName(QStringLiteral("1380"));
    setWindowTitle(tr("首选项"));
    m_label->setObjectName(QStringLiteral("1383"));
    m_grid->setObjectName(QStringLiteral("1381"));
    m_reset->setObjectName(QStringLiteral("1382"));
    m_ok->setObjectName(QStringLiteral("1"));
    m_help->setObjectName(QStringLiteral("1316"));

    m_label->setTextFormat(Qt::RichText);
    m_label->setContentsMargins(0, 0, 0, 0);
    m_label->setAutoFillBackground(true);

    m_reset->setFlat(true);
    m_ok->setDefault(true);
    // The scale picks one of three sizes: 1.25 gives 16 pixels, 1.5 gives 24, and 2.0 or more
    // gives 32.
    const int iconSize = g_DpiScaleX < 1.5 ? 16 : g_DpiScaleX < 2.0 ? 24 : 32;
    m_help->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this));
    m_help->setIconSize(QSize(iconSize, iconSize));
    m_help->setToolTip(tr("帮助"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reset);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    buttons->addWidget(m_help);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(m_label);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    // Item 2 is the button row, so this depends on the order of the three additions above. The
    // outer layout has no side margins, which lets the label and grid reach the edges; only the
    // buttons are set in by 6 pixels.
    layout->itemAt(2)->layout()->setContentsMargins(6, 0, 6, 0);

    // The template is 445 × 202 dialog units.
    const QFontMetrics metrics = fontMetrics();
    // A horizontal dialog unit is a quarter of the average character width and a vertical one an
    // eighth of the character height. With characters 7 wide and 16 high the size is 778 × 404
    // pixels.
    resize(445 * metrics.averageCharWidth() / 4, 202 * metrics.height() / 8);

    connect(m_ok, &QPushButton::clicked, this, &CGridDialogQuestions::OnOk);
    connect(m_reset, &QPushButton::clicked, this, &CGridDialogQuestions::OnResetAll);
    connect(m_help, &QToolButton::clicked, this, &CGridDialogQuestions::OnHelpButton);

    // The order matters: colouring skips cells that do not exist, and loading writes into them
    // without a null test.
    FillGrid();
    ApplyThemeColours();
    LoadValues();
    // No cell stands out as current until the user picks one.
    m_grid->setCurrentIndex(QModelIndex());
    m_ok->setFocus();
}

// Creates one row per question with both of its cells. The value cells start empty and get their
// text from LoadValues; those of section headers stay empty.
void CGridDialogQuestions::FillGrid()
{
    m_grid->setColumnCount(2);
    m_grid->setRowCount(int(m_questions.size()));
    m_grid->setHorizontalHeaderLabels({tr("选项"), tr("值")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->setDragEnabled(false);
    // Any edit trigger, a single click included, opens the list. Only cells flagged ItemIsEditable
    // respond, which are the value cells of real questions.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setItemDelegateForColumn(1, new ValueDelegate(this, &m_questions));

    QFont bold = font();
    bold.setBold(true);
    m_grid->horizontalHeader()->setFont(bold);

    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const CSYQuestion& question = m_questions[i];
        const int row = int(i);
        auto* text = new QTableWidgetItem(question.text);
        text->setFlags(Qt::ItemIsEnabled);
        auto* value = new QTableWidgetItem;
        if (question.header) {
            text->setFont(bold);
            value->setFlags(Qt::ItemIsEnabled);
        } else {
            value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsEditable);
        }
        m_grid->setItem(row, 0, text);
        m_grid->setItem(row, 1, value);
    }
}

void CGridDialogQuestions::ApplyThemeColours()
{
    // The dialog sits below the theme: it reads the dark-mode flag here, at its start and again
    // whenever the theme hands it a new palette.
    m_appliedDark = g_DarkMode;
    QPalette labelPalette = m_label->palette();
    // The palette starts from the label's current one, so both roles are set in either mode;
    // otherwise a switch of theme would keep a colour from the previous one. The light text colour
    // comes from the dialog's palette for the same reason.
    labelPalette.setColor(QPalette::Window, FromColorRef(g_DarkMode ? DarkenColor(kLabelBack, 0.35) : kLabelBack));
    // The darkened yellow is too bright for the dark theme's light text (about 2:1): the label
    // writes near-black on it, as the dark theme does on every bright fill.
    labelPalette.setColor(QPalette::WindowText, g_DarkMode ? FromColorRef(LightenColor(0x000000, 0.1))
                                                           : palette().color(QPalette::WindowText));
    m_label->setPalette(labelPalette);
    m_help->setAutoRaise(g_DarkMode);
    QHeaderView* header = m_grid->horizontalHeader();
    if (g_DarkMode) {
        // An empty palette drops the light colours set earlier and lets the header inherit the
        // theme's again.
        header->setPalette(QPalette());
    } else {
        QPalette headerPalette = header->palette();
        headerPalette.setColor(QPalette::Button, FromColorRef(kGridHeaderBack));
        headerPalette.setColor(QPalette::Window, FromColorRef(kGridHeaderBack));
        header->setPalette(headerPalette);
    }
    const ColorRef questionBack = g_DarkMode ? LightenColor(DarkBackground(), 0.05) : kQuestionBack;
    const ColorRef headerBack = g_DarkMode ? LightenColor(DarkBackground(), 0.1) : kHeaderBack;
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const QColor back = FromColorRef(m_questions[i].header ? headerBack : questionBack);
        for (int column = 0; column < 2; ++column)
            if (QTableWidgetItem* item = m_grid->item(int(i), column))
                item->setBackground(back);
    }
    m_grid->viewport()->update();
}

void CGridDialogQuestions::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Palette changes within the same mode are ignored; the colours are redone only when the dark
    // flag differs from the one last applied.
    if (event->type() == QEvent::PaletteChange && m_appliedDark != g_DarkMode)
        ApplyThemeColours();
}

// An invalid colour means no special colour: it is returned for a row out of range, a header, a
// question without texts and a cell showing the default.
QColor CGridDialogQuestions::ValueTextColour(int row, const QString& text) const
{
    if (row < 0 || std::size_t(row) >= m_questions.size())
        return QColor();
    const CSYQuestion& question = m_questions[std::size_t(row)];
    if (question.header || question.valueTexts.isEmpty() || text == question.valueTexts.first())
        return QColor();
    return FromColorRef(g_DarkMode ? kChangedTextDark : kChangedText);
}

template <typename Visit>
bool CGridDialogQuestions::VisitStoredQuestions(Visit&& visit)
{
    // A key that could not be opened does not stop the walk. Each visitor tests IsOpen itself,
    // since loading can still show defaults while saving has to report the failure.
    CSYRegKey key;
    OpenPreferences(key);
    for (std::size_t i = 0; i < m_questions.size(); ++i) {
        const CSYQuestion& question = m_questions[i];
        if (HasStoredValue(question) && !visit(key, question, m_grid->item(int(i), 1)))
            return false;
    }
    return true;
}

void CGridDialogQuestions::LoadValues()
{
    VisitStoredQuestions([](CSYRegKey& key, const CSYQuestion& question, QTableWidgetItem* cell) {
        int stored = 0;
        // An unopened key and a failed read both count as nothing stored, so the default is shown.
        if (!key.IsOpen() || key.ReadDword(question.key, stored) != kRegSuccess) {
            cell->setText(question.valueTexts.first());
            return true;
        }
        // The two lists are paired by position and may differ in length, so the loop ends with the
        // shorter. If a number occurs twice, the last match stands.
        for (std::size_t k = 0; k < question.values.size() && k < std::size_t(question.valueTexts.size()); ++k)
            if (question.values[k] == stored)
                cell->setText(question.valueTexts.at(qsizetype(k)));
        return true;
    });
}

bool CGridDialogQuestions::SaveValues()
{
    return VisitStoredQuestions([this](CSYRegKey& key, const CSYQuestion& question, const QTableWidgetItem* cell) {
        const QString text = cell ? cell->text() : QString();
        // Storing nothing for the default keeps the key free of unchanged preferences. The result
        // of the deletion is not examined, and an unopened key is no error here because there is
        // nothing to write.
        if (text == question.valueTexts.first()) {
            if (key.IsOpen())
                key.DeleteValue(question.key);
            return true;
        }
        // The search starts at 1 because the default was handled above. With texts A, B, C and
        // values 0, 5, 9, a cell showing C gives k = 2 and stores 9.
        const qsizetype k = question.valueTexts.indexOf(text, 1);
        // A text not found (k = -1) or without a paired number is passed over, which leaves an
        // unknown stored number untouched.
        if (k < 1 || std::size_t(k) >= question.values.size())
            return true;
        // Ending at the first failure does not undo anything: questions earlier in the table stay
        // written, later ones keep their old stored values.
        if (!key.IsOpen() || key.WriteDword(question.key, question.values[std::size_t(k)]) != kRegSuccess) {
            ShowMessage(tr("Error writing value to registry : ") + question.key, QMessageBox::Warning);
            return false;
        }
        return true;
    });
}

void CGridDialogQuestions::OnOk()
{
    // An editor still open holds the last choice: commit it first.
    if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex()))
        emit m_grid->itemDelegateForColumn(1)->commitData(editor);
    SaveValues();
    accept();
}

void CGridDialogQuestions::OnResetAll()
{
    const long result =
        CSYRegKey::DeleteKeyTree(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences"));
    // Reloading from the store, rather than filling in defaults, shows what is really left if the
    // deletion failed.
    LoadValues();
    m_grid->viewport()->update();
    // A missing key means no preference was stored, which is the state a reset aims for, so it
    // counts as success.
    if (result == kRegSuccess || result == kRegFileNotFound)
        ShowMessage(tr("完成!"), QMessageBox::Information);
    else
        ShowMessage(tr("Error deleting all preferences from the Windows Registry."), QMessageBox::Critical);
}

void CGridDialogQuestions::ShowMessage(const QString& text, QMessageBox::Icon icon)
{
    const unsigned type = icon == QMessageBox::Critical      ? AppMessageBox::kIconError
                          : icon == QMessageBox::Warning     ? AppMessageBox::kIconWarning
                          : icon == QMessageBox::Information ? AppMessageBox::kIconInformation
                                                             : AppMessageBox::kOk;
    AppMessageBox::Show(this, text, type);
}

void CGridDialogQuestions::OnHelpButton()
{
    if (const Result<> opened = OpenHelpPage(QStringLiteral("::/general_program_preferences.htm")); !opened)
        ShowMessage(opened.Message(), QMessageBox::Warning);
}

void CGridDialogQuestions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitColumns();
}

void CGridDialogQuestions::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

// Runs on show and on every resize, because the spare width depends on the viewport. Each run
// starts from the content widths, so columns can shrink again, and a width the user dragged is
// lost at the next resize.
void CGridDialogQuestions::FitColumns()
{
    m_grid->resizeColumnsToContents();
    const int columns = m_grid->columnCount();
    if (columns == 0)
        return;
    int used = 0;
    for (int c = 0; c < columns; ++c)
        used += m_grid->columnWidth(c);
    const int spare = m_grid->viewport()->width() - used;
    // Without spare width the columns keep their content widths rather than being squeezed.
    if (spare <= 0)
        return;
    // The spare width is shared evenly; the first columns take one pixel more each for the rest.
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnWidth(c, m_grid->columnWidth(c) + spare / columns + (c < spare % columns ? 1 : 0));
}
