/*
 * Runs an editor for an ordered list of texts on a copy of the caller's rows. Prepare() moves the
 * public fields into the controls once, the button handlers then change only the list box, and
 * accept() copies the result back into the fields. Cancel therefore leaves `rows` as the caller
 * set it. The m_adding flag links OnAdd to the end of the in-place edit, so that a new row can be
 * scrolled into view.
 */
#include "dialogs/dialoglist.h"

#include "controls/hlinkctrl.h"
#include "controls/htmlcolors.h"
#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

void CMyListBoxEx::OnEditEnded(int row)
{
    emit EditEnded(row);
}

void CMyListBoxEx::OnBrowseButton(int row)
{
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Select Korvane Favourite File (.kvn)"), ItemText(row),
                                                        tr("Korvane Favourite (*.kvn)"));
    // The file dialog runs its own event loop, so the in-place edit may have ended by the time it
    // returns. The chosen path is then dropped, as there is no editor to take it.
    if (chosen.isEmpty() || !IsEditing())
        return;
    SetEditText(chosen);
}

CDialogList::CDialogList(QWidget* parent)
    : CBitmapDialog(parent)
{
    setObjectName(QStringLiteral("223"));
    setSizeGripEnabled(true);

    m_caption = MakeCaption(this, tr("描述"));
    // Replaces the id that MakeCaption has set.
    m_caption->setObjectName(QStringLiteral("1363"));
    m_label = new CXHTMLStaticKVN(this);
    m_label->setObjectName(QStringLiteral("1371"));
    m_label->m_inset = false;
    // The HTML label paints its own background: the skin's static colour, as the other statics.
    const auto labelBack = [this] {
        const QColor back = StaticBackground();
        m_label->SetBkColor(FromQColor(back.isValid() ? back : palette().color(QPalette::Window)));
        m_label->update();
    };
    // Connected before the skin section is set, so a reading of the colours during that call would
    // reach the label too. Without a valid skin colour the label takes the palette's window
    // colour.
    connect(this, &CBitmapDialog::SkinColoursRead, m_label, labelBack);
    SetSkinSection(QStringLiteral("aboutdlg"));

    m_add = MakeIconButton(QStringLiteral("1365"), style()->standardIcon(QStyle::SP_FileDialogNewFolder), tr("添加"));
    m_editButton =
        MakeIconButton(QStringLiteral("1370"), style()->standardIcon(QStyle::SP_FileDialogContentsView), tr("编辑"));
    m_delete = MakeIconButton(QStringLiteral("1369"), style()->standardIcon(QStyle::SP_TrashIcon), tr("删除"));
    // The two move buttons need no member: Prepare() hides only the add, edit and delete buttons,
    // so rows can be reordered even when editing is not allowed.
    auto* up = MakeIconButton(QStringLiteral("1368"), style()->standardIcon(QStyle::SP_ArrowUp), tr("上移"));
    auto* down = MakeIconButton(QStringLiteral("1367"), style()->standardIcon(QStyle::SP_ArrowDown), tr("下移"));
    connect(m_add, &QToolButton::clicked, this, &CDialogList::OnAdd);
    connect(m_editButton, &QToolButton::clicked, this, &CDialogList::OnEdit);
    connect(m_delete, &QToolButton::clicked, this, &CDialogList::OnDelete);
    connect(up, &QToolButton::clicked, this, &CDialogList::OnMoveUp);
    connect(down, &QToolButton::clicked, this, &CDialogList::OnMoveDown);

    m_list = new CMyListBoxEx(this);
    m_list->setObjectName(QStringLiteral("1364"));
    m_list->setMinimumSize(fontMetrics().averageCharWidth() * 70, fontMetrics().height() * 12);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_list, &CMyListBoxEx::EditEnded, this, &CDialogList::OnEditEnded);

    m_reset = new CHLinkBtn(tr("重置"), this);
    m_reset->setObjectName(QStringLiteral("1372"));
    m_reset->SetColours(0x800000, 0x800000, 0x800000);
    connect(m_reset, &CHLinkBtn::Clicked, this, &CDialogList::OnReset);

    m_bottom = MakeBottomLabel(this, tr("文本"));
    // Not made with MakeHelpButton, which copies its topic at once: here the caller sets helpTopic
    // after construction, so the handler reads it at the click.
    m_help = new QToolButton(this);
    m_help->setObjectName(QStringLiteral("1316"));
    m_help->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    m_help->setAutoRaise(true);
    connect(m_help, &QToolButton::clicked, this, [this] {
        if (!helpTopic.isEmpty())
            OpenHelpTopic(helpTopic);
    });

    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(m_label, 1);
    for (QToolButton* button : {m_add, m_editButton, m_delete, up, down})
        labelRow->addWidget(button);
    auto* buttons = new QHBoxLayout;
    AddOkCancel(this, buttons);
    // AddOkCancel has put a stretch before OK; this second one centres the two buttons in the
    // space left of the help button.
    buttons->addStretch(1);
    buttons->addWidget(m_help);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 6);
    body->addLayout(labelRow);
    body->addWidget(m_list, 1);
    body->addWidget(m_reset, 0, Qt::AlignLeft);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addLayout(body, 1);
    layout->addWidget(m_bottom);
}

QToolButton* CDialogList::MakeIconButton(const QString& id, const QIcon& icon, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(id);
    button->setIcon(icon);
    const int size = SmallIconSize();
    button->setIconSize(QSize(size, size));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    return button;
}

void CDialogList::Prepare()
{
    // Only the first call has an effect. Fields changed after it do not reach the controls, and a
    // second exec() shows the list as the user left it.
    if (m_prepared)
        return;
    m_prepared = true;
    m_list->clear();
    for (const QString& row : rows)
        m_list->AddItem(row);
    m_list->m_editingAllowed = editingAllowed;
    m_add->setVisible(editingAllowed);
    m_editButton->setVisible(editingAllowed);
    m_delete->setVisible(editingAllowed);
    if (browseButton)
        m_list->EnableBrowseButton();
    setWindowTitle(title);
    m_caption->setText(title);
    m_label->Reset();
    m_label->SetWindowText(label);
    m_reset->SetText(resetText);
    m_reset->setVisible(!resetText.isEmpty());
    m_bottom->SetWindowText(description);
    m_help->setVisible(!helpTopic.isEmpty());
}

int CDialogList::exec()
{
    Prepare();
    return CBitmapDialog::exec();
}

void CDialogList::OnAdd()
{
    m_adding = false;
    // With a limit of 3 and three rows the message appears; a limit of 0 refuses the first row,
    // and a negative one skips the check.
    if (maximumRows >= 0 && m_list->count() >= maximumRows) {
        ShowAppMessageBox(tr("Max number of items reached: ") + QString::number(maximumRows), kMbOk);
        return;
    }
    if (!editingAllowed)
        return;
    m_adding = true;
    // Row count() is one past the last row, so the edit starts on a new row at the end. The flag
    // is set first because OnEditEnded() reads it.
    m_list->BeginEdit(m_list->count());
}

void CDialogList::OnMoveUp()
{
    m_adding = false;
    if (m_list->CurrentRow() >= 0)
        m_list->MoveItemUp(m_list->CurrentRow());
}

void CDialogList::OnMoveDown()
{
    m_adding = false;
    if (m_list->CurrentRow() >= 0)
        m_list->MoveItemDown(m_list->CurrentRow());
}

void CDialogList::OnDelete()
{
    m_adding = false;
    const int row = m_list->CurrentRow();
    if (row < 0 || row >= m_list->count())
        return;
    // takeItem() hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(row);
    // The selection stays at the same position, or moves to the new last row. Deleting row 2 of
    // three gives min(2, 1) = 1; deleting the only row gives -1, which means no row.
    m_list->SetCurrentRow(std::min(row, m_list->count() - 1));
}

void CDialogList::OnEdit()
{
    m_adding = false;
    if (m_list->CurrentRow() >= 0)
        m_list->BeginEdit(m_list->CurrentRow());
}

void CDialogList::OnReset()
{
    // An open edit is closed before clear() removes the row it belongs to.
    if (m_list->IsEditing())
        m_list->EndEdit(true);
    m_list->clear();
    m_list->SetCurrentRow(-1);
    for (const QString& row : resetRows)
        m_list->AddItem(row);
}

void CDialogList::OnEditEnded()
{
    if (m_adding && m_list->count() > 0)
        m_list->scrollToItem(m_list->item(m_list->count() - 1), QAbstractItemView::PositionAtTop);
    m_adding = false;
}

void CDialogList::accept()
{
    // The edit is closed before the rows are read below.
    if (m_list->IsEditing())
        m_list->EndEdit(false);
    // The current item may be unselected, so both are checked; otherwise a row the user never
    // picked could be reported.
    selectedRow = m_list->currentItem() && m_list->currentItem()->isSelected() ? m_list->currentRow() : -1;
    selectedText = selectedRow >= 0 ? m_list->ItemText(selectedRow) : QString();
    rows.clear();
    for (int k = 0; k < m_list->count(); ++k)
        rows.append(m_list->ItemText(k));
    CBitmapDialog::accept();
}
