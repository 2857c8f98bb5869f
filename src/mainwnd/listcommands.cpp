// The file list's context menu, its clipboard commands, the dragging of one row to another place, the
// window's view for the list-wide commands, and the tip and help-index entries of the Help menu.

#include "mainwnd/korvanedlg.h"

#include "app/ui/clipboardhelper.h"
#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "dialogs/tipdlg.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shellcontextmenu.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/commandids.h"
#include "mainwnd/recomputescheduler.h"
#include "session/listclipboardcommands.h"
#include "session/listcommands.h"
#include "toolkit/pathfunctions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

} // namespace

void CKorvaneDlg::AddListCommands(QMenu* help)
{
    // The copy menu of the list's context menu; Ctrl+C on the list runs its last command.
    m_copyMenu = new QMenu(Tr("剪贴板复制"), this);
    m_copyMenu->setObjectName(QStringLiteral("155"));
    static const struct
    {
        int id;
        const char* text;
        bool separatorAfter;
    } copies[] = {
        {kCmdCopyPathname, "路径名(&P)", false},
        {kCmdCopyPathnameWithExtension, "路径名+扩展名(&E)", true},
        {kCmdCopyFilename, "文件名(&N)", false},
        {kCmdCopyFilenameWithExtension, "文件名 + 扩展名(&X)", true},
        {kCmdCopyNewFilename, "新文件名(&N)", false},
        {kCmdCopyNewFilenameWithExtension, "新建文件名 + 扩展名", true},
        {kCmdCopyFilenameAndNewFilename, "文件名+新文件名(&W)", false},
        {kCmdCopyFilenameAndNewFilenameWithExtension, "文件名+新文件名+扩展名(&A)", true},
        {kCmdCopyAllColumns, "全部(&B)\tCtrl+C", false},
    };
    int format = 1;
    for (const auto& copy : copies) {
        AddCommand(m_copyMenu, copy.id, Tr(copy.text), {}, [this, format] { CopyListToClipboard(format); });
        if (copy.separatorAfter)
            m_copyMenu->addSeparator();
        ++format;
    }

    if (help) {
        AddCommand(help, kCmdTipOfTheDay, Tr("每日提示(&T)"), {}, [this] {
            CTipDlg dialog(this);
            RunDialog(dialog);
        });
        // The help's index and search are its contents page here: the browser searches the pages.
        const auto contents = [this] {
            if (QAction* command = Command(kCmdHelpContents))
                command->trigger();
        };
        AddCommand(help, kCmdHelpIndex, Tr("索引(&I)"), {}, contents);
        AddCommand(help, kCmdHelpSearch, Tr("搜索(&S)"), {}, contents);
    }
}

void CKorvaneDlg::RecomputeNow()
{
    m_recompute->RunNow();
}

QString CKorvaneDlg::AskExistingFile(const QString& initialPath, const QString& filters)
{
    QFileDialog dialog(this, QString(), initialPath, filters);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString CKorvaneDlg::ClipboardText() const
{
    return QGuiApplication::clipboard()->text();
}

bool CKorvaneDlg::SetClipboardText(const QString& text)
{
    return PutClipboardText(text, this);
}

void CKorvaneDlg::OnClearList()
{
    CListCommands(m_session, *this).Clear();
}

void CKorvaneDlg::OnClearUnselected()
{
    CListCommands(m_session, *this).ClearUnselected();
}

void CKorvaneDlg::OnShowOnlyAffected()
{
    CListCommands(m_session, *this).ShowOnlyAffected();
}

void CKorvaneDlg::OnRandomOrder()
{
    CListCommands(m_session, *this).RandomOrder();
}

QList<int> CKorvaneDlg::SelectedRowsInOrder() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : m_list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QString CKorvaneDlg::ListClipboardText(int format)
{
    return CListClipboardCommands(m_session, *this).CopyText(format);
}

bool CKorvaneDlg::CopyListToClipboard(int format)
{
    return CListClipboardCommands(m_session, *this).Copy(format);
}

void CKorvaneDlg::OnSelectFromClipboard()
{
    CListClipboardCommands(m_session, *this).SelectFromClipboard();
}

void CKorvaneDlg::OnListContextMenu(const QStringList& paths, const QPoint& globalPos)
{
    // Not while a run or a list-wide operation holds the rows either: the desktop's trash entry
    // takes the trashed items' rows out of the list.
    if (m_session.IsBusy() || !m_list->selectionModel()->hasSelection())
        return;
    if (paths.isEmpty()) {
        // Every selected item is gone from the disk: only their names can still be copied.
        m_copyMenu->exec(globalPos);
        return;
    }
    CShellContextMenu menu(this);
    menu.SetMessageSink([this](const QString& text) { ShowAppMessageBox(text, MessageBoxFlags::kOk); });
    menu.SetObjects(paths);
    QMenu* own = menu.GetPopupMenu();
    own->addMenu(m_copyMenu);
    for (const int id : {kCmdOpenContainingFolder, kCmdShowFileProperties, kCmdShowExifInfo})
        if (QAction* command = Command(id))
            own->addAction(command);
    own->addSeparator();
    // Items the desktop moved to the trash leave the list; the others stay and are reported.
    connect(&menu, &CShellContextMenu::ItemsTrashed, this, [this](const QStringList& trashed) {
        for (int row = Model().rowCount() - 1; row >= 0; --row)
            if (trashed.contains(Model().GetItemPath(row)))
                Model().DeleteItem(row);
        UpdateItemCounts();
    });
    menu.ShowContextMenu(globalPos);
}

void CKorvaneDlg::MoveListRow(int from, int to)
{
    const int count = Model().rowCount();
    if (from < 0 || from >= count || to < 0 || to > count || to == from)
        return;
    if (!Model().InsertItemCopy(from, to))
        return;
    // The copy went in before the old place: the old row moved down by one.
    const int old = to < from ? from + 1 : from;
    Model().DeleteItem(old);
    const int moved = to < from ? to : to - 1;
    m_list->selectionModel()->select(Model().index(moved, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_list->selectionModel()->setCurrentIndex(Model().index(moved, 0), QItemSelectionModel::NoUpdate);
    m_recompute->Request();
}

bool CKorvaneDlg::AcceptListDrop()
{
    if (m_session.AcceptsDrop())
        return true;
    // Told after the drop has returned: a message box inside it would hold the file manager's drag
    // until the box is closed.
    QMetaObject::invokeMethod(
        this, [this] { ShowAppMessageBox(CRenameSession::BusyText(), MessageBoxFlags::kOk); }, Qt::QueuedConnection);
    return false;
}

bool CKorvaneDlg::ListDragEvent(QEvent* event)
{
    // One row is dragged to another place in the list: the press picks it, a move beyond the drag
    // distance starts the drag, and the release over a row puts it there (below the last row: at
    // the end). A release outside the list moves nothing.
    QWidget* viewport = m_list->viewport();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_dragRow = -1;
        if (mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier && !m_session.IsBusy()) {
            m_dragStart = mouse->position().toPoint();
            m_dragRow = m_list->indexAt(m_dragStart).row();
        }
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint point = mouse->position().toPoint();
        if (!m_dragging) {
            if (m_dragRow < 0 || !(mouse->buttons() & Qt::LeftButton) ||
                (point - m_dragStart).manhattanLength() < QApplication::startDragDistance())
                return false;
            if (SelectedRowsInOrder().size() > 1) {
                m_dragRow = -1;
                ShowAppMessageBox(Tr("您只能拖放单个项目。"), MessageBoxFlags::kOk);
                return true;
            }
            m_dragging = true;
            QApplication::setOverrideCursor(Qt::DragMoveCursor);
            return true;
        }
        // At the first or the last row shown, the list scrolls by one row per move.
        const int hit = m_list->indexAt(point).row();
        // A line shows where the row goes: before the row under the pointer, else after the last.
        if (!m_dropMark)
            m_dropMark = new QRubberBand(QRubberBand::Line, viewport);
        const int lastRow = Model().rowCount() - 1;
        const int markY = hit >= 0 ? m_list->visualRect(Model().index(hit, 0)).top()
                                   : (lastRow >= 0 ? m_list->visualRect(Model().index(lastRow, 0)).bottom() + 1 : 0);
        m_dropMark->setGeometry(0, std::max(0, markY - 1), viewport->width(), 2);
        m_dropMark->setVisible(viewport->rect().contains(point));
        const int top = m_list->rowAt(0);
        const int bottom = m_list->rowAt(viewport->height() - 1);
        if (hit >= 0 && hit == top && top > 0)
            m_list->scrollTo(Model().index(hit - 1, 0));
        else if (hit >= 0 && hit == bottom && hit + 1 < Model().rowCount())
            m_list->scrollTo(Model().index(hit + 1, 0));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragging) {
            m_dragRow = -1;
            return false;
        }
        m_dragging = false;
        QApplication::restoreOverrideCursor();
        if (m_dropMark)
            m_dropMark->hide();
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const int from = m_dragRow;
        m_dragRow = -1;
        // A run or a list-wide operation that began during the drag holds the rows.
        if (viewport->rect().contains(point) && !RefuseWhileListing()) {
            int to = m_list->indexAt(point).row();
            if (to < 0)
                to = Model().rowCount();
            MoveListRow(from, to);
        }
        return true;
    }
    default:
        return false;
    }
}
