/*
 * Provides a list whose rows can be edited in place, swapped with Alt and the arrows, dragged and
 * deleted. BeginEdit lays the edit and, by style, the browse button over a row; their notices come
 * back through OnInPlaceCtrlNotify, which asks AcceptEdit and closes the edit with EndEdit.
 * m_currentRow is kept beside Qt's own current row and may lie outside the list, so the key and
 * drop handlers bring it up to date after Qt has done its part.
 */
#include "controls/listboxex.h"

#include "controls/htmlcolors.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace
{

// Draws a row: its text 8 pixels in, vertically centred, in the list's colours; the end marker
// row as "--- Last Item".
class CListBoxExDelegate : public QStyledItemDelegate
{
public:
    explicit CListBoxExDelegate(CListBoxEx* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        const QFontMetrics fm(option.font);
        // A scale that is not positive counts as 1. A font 16 high without leading at a scale of
        // 1.5 gives rows of 16 + 3 = 19 pixels.
        const double scale = g_DpiScaleY > 0 ? g_DpiScaleY : 1.0;
        return {option.rect.width(), fm.height() + fm.leading() + int(2 * scale)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        QColor back = pal.color(QPalette::Base);
        // A negative colour means the list sets none, and the palette's is used.
        QColor text = m_list->m_textColor >= 0 ? ToQColor(ColorRef(m_list->m_textColor)) : pal.color(QPalette::Text);
        if (selected) {
            back = m_list->m_selectedBackColor >= 0 ? ToQColor(ColorRef(m_list->m_selectedBackColor))
                                                    : pal.color(QPalette::Highlight);
            text = m_list->m_selectedTextColor >= 0 ? ToQColor(ColorRef(m_list->m_selectedTextColor))
                                                    : pal.color(QPalette::HighlightedText);
        }
        painter->fillRect(option.rect, back);
        // The marker row is known by its data, so its stored text is not shown.
        const bool marker = index.data(Qt::UserRole).value<quintptr>() == CListBoxEx::kEndMarker;
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          marker ? QStringLiteral("--- Last Item") : index.data(Qt::DisplayRole).toString());
    }

private:
    CListBoxEx* m_list;
};

} // namespace

CListBoxEx::CListBoxEx(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new CListBoxExDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    CreateInPlaceControls();
}

CListBoxEx::~CListBoxEx() = default;

void CListBoxEx::CreateInPlaceControls()
{
    // As children of the viewport the controls can take rectangles derived from visualItemRect as
    // they are.
    m_edit = new CInPlaceEdit(viewport(), this);
    m_edit->setFont(font());
    m_button = new CInPlaceButton(viewport(), this, 2);
    // Focus returns to the list itself, not to its viewport.
    m_edit->setFocusProxy(nullptr);
}

bool CListBoxEx::CanEditItem(int)
{
    return true;
}

// A false answer from an override turns an accepted edit into a cancelled one; when the edit is
// already being cancelled the answer is not used.
bool CListBoxEx::AcceptEdit(int, bool)
{
    return true;
}

void CListBoxEx::OnEditEnded(int) {}

void CListBoxEx::OnBrowseButton(int) {}

void CListBoxEx::SetCurrentRow(int row)
{
    // The row is stored even when the list does not reach it: BeginEdit with a negative row falls
    // back to it, and appends a row if it is past the end.
    m_currentRow = row;
    if (row >= 0 && row < count())
        setCurrentRow(row);
}

void CListBoxEx::AddItem(const QString& text, quintptr value)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, QVariant::fromValue(value));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    addItem(item);
}

QString CListBoxEx::ItemText(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->text() : QString();
}

quintptr CListBoxEx::ItemData(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(Qt::UserRole).value<quintptr>() : 0;
}

void CListBoxEx::ReplaceItem(int row, const QString& text, quintptr value)
{
    QListWidgetItem* it = item(row);
    if (!it)
        return;
    it->setText(text);
    it->setData(Qt::UserRole, QVariant::fromValue(value));
}

void CListBoxEx::ReplaceItem(int row, const QString& text)
{
    ReplaceItem(row, text, ItemData(row));
}

void CListBoxEx::SwapItems(int a, int b)
{
    if (a == b || !item(a) || !item(b))
        return;
    const QString textA = ItemText(a);
    const quintptr dataA = ItemData(a);
    // Only text and data change places; the item objects stay. The lower row's values are taken
    // out first, since writing that row overwrites them.
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    const QString lowText = low == a ? textA : ItemText(b);
    const quintptr lowData = low == a ? dataA : ItemData(b);
    ReplaceItem(low, ItemText(high), ItemData(high));
    ReplaceItem(high, lowText, lowData);
}

void CListBoxEx::MoveItemUp(int row)
{
    if (row <= 0 || row >= count())
        return;
    SwapItems(row, row - 1);
    SetCurrentRow(row - 1);
}

void CListBoxEx::MoveItemDown(int row)
{
    if (row < 0 || row >= count() - 1)
        return;
    SwapItems(row, row + 1);
    SetCurrentRow(row + 1);
}

// CanEditItem is not asked here; the double-click and F2 handlers ask it before calling.
void CListBoxEx::BeginEdit(int row)
{
    if (!m_editingAllowed || IsEditing())
        return;
    if (row < 0)
        row = m_currentRow;
    if (row < 0)
        return;
    if (row >= count()) {
        AddItem(QString());
        row = count() - 1;
        scrollToItem(item(row), QAbstractItemView::PositionAtTop);
    }
    SetCurrentRow(row);
    m_editedRow = row;
    // EndEdit needs the original to tell a cancelled new row, which started empty, from an
    // existing one.
    m_editOriginal = ItemText(row);
    const QRect rowRect = visualItemRect(item(row));
    const bool withButton = (m_editStyle & kBrowseButtonStyle) != 0;
    // For a row from left 0 to right 199 and top 40 to bottom 55, the edit spans 5 to 194 across
    // and 38 to 57 down. With the button it ends at 169 and the button takes 170 to 194.
    const QRect editRect(QPoint(rowRect.left() + 5, rowRect.top() - 2),
                         QPoint(rowRect.right() - (withButton ? 30 : 5), rowRect.bottom() + 2));
    m_edit->setText(m_editOriginal);
    m_edit->Show(editRect);
    if (withButton)
        m_button->Show(
            QRect(QPoint(editRect.right() + 1, rowRect.top() - 2), QPoint(rowRect.right() - 5, rowRect.bottom() + 2)));
}

void CListBoxEx::AddNewItem()
{
    // The row one past the end makes BeginEdit append an empty item first.
    BeginEdit(count());
}

void CListBoxEx::SetEditText(const QString& text)
{
    if (!m_edit->isVisible())
        return;
    m_edit->setText(text);
    m_edit->setFocus();
}

void CListBoxEx::EndEdit(bool cancel)
{
    const int row = m_editedRow;
    m_edit->Hide();
    m_button->Hide();
    if (row < 0 || row >= count()) {
        m_editedRow = -1;
        return;
    }
    const QString text = m_edit->text();
    if (text.isEmpty() && (!cancel || m_editOriginal.isEmpty())) {
        // An empty row cannot be kept: taking an emptied edit, or cancelling a new row, removes it.
        delete takeItem(row);
        // Removing the last of five rows makes row 3 current; removing the only row gives -1.
        m_currentRow = std::min(row, count() - 1);
    } else if (!cancel) {
        ReplaceItem(row, text);
        SetCurrentRow(row);
    }
    // A cancelled edit of an existing row leaves the row as it was, even when its text was cleared.
    m_editedRow = -1;
    // m_editedRow is already cleared here. After a removal the number passed names the following
    // item or lies past the end.
    OnEditEnded(row);
    viewport()->update();
}

int CListBoxEx::OnInPlaceCtrlNotify(const InPlaceCtrlNotify& n)
{
    switch (n.code) {
    case InPlaceCtrlNotify::Key:
        if (n.value == 27) {
            // On Escape AcceptEdit is only told of the end; its answer cannot stop it.
            AcceptEdit(m_editedRow, true);
            EndEdit(true);
        } else
            EndEdit(!AcceptEdit(m_editedRow, false));
        return 1;
    case InPlaceCtrlNotify::ButtonClick:
        OnBrowseButton(m_editedRow);
        // Zero leaves the edit open, so browsing does not end it.
        return 0;
    case InPlaceCtrlNotify::FocusLost:
        // Focus passing between the edit and its button does not end the edit; any other target
        // does, as does none at all.
        if (n.focusTo == m_edit || n.focusTo == m_button || !IsEditing())
            return 0;
        EndEdit(!AcceptEdit(m_editedRow, false));
        return 1;
    default:
        return 1;
    }
}

void CListBoxEx::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        m_currentRow = index.row();
    QListWidget::mousePressEvent(event);
}

void CListBoxEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_editingAllowed && CanEditItem(index.row())) {
        BeginEdit(index.row());
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void CListBoxEx::keyPressEvent(QKeyEvent* event)
{
    // Handled before Qt sees the keys, so that the arrows move the item and not the selection.
    if (event->modifiers() & Qt::AltModifier) {
        const int key = event->key();
        if (m_movingAllowed && !IsEditing()) {
            if (key == Qt::Key_Up || key == Qt::Key_Left) {
                MoveItemUp(m_currentRow);
                return;
            }
            if (key == Qt::Key_Down || key == Qt::Key_Right) {
                MoveItemDown(m_currentRow);
                return;
            }
        }
    }
    QListWidget::keyPressEvent(event);
    // Qt may just have moved the current row, and F2 and Delete must act on the new one.
    if (currentRow() >= 0)
        m_currentRow = currentRow();
    if (event->key() == Qt::Key_F2) {
        if (m_currentRow >= 0 && m_editingAllowed && CanEditItem(m_currentRow))
            BeginEdit(m_currentRow);
    } else if (event->key() == Qt::Key_Delete && m_currentRow >= 0 && m_currentRow < count() && !IsEditing()) {
        const int row = m_currentRow;
        delete takeItem(row);
        // The row after the deleted one takes over its number and becomes current; if there is
        // none, the new last row does.
        SetCurrentRow(std::min(row, count() - 1));
    }
}

void CListBoxEx::startDrag(Qt::DropActions supportedActions)
{
    if (IsEditing() || !m_movingAllowed)
        return;
    QListWidget::startDrag(supportedActions);
}

void CListBoxEx::dropEvent(QDropEvent* event)
{
    if (IsEditing() || !m_movingAllowed) {
        event->ignore();
        return;
    }
    QListWidget::dropEvent(event);
    // The drop may have reordered the items, so the remembered row is read again.
    m_currentRow = currentRow();
}
