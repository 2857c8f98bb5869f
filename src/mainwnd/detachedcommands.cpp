// The main window's side of the detached criteria window: its command, opening and closing it, and
// keeping its open state for the next run.

#include "mainwnd/korvanedlg.h"

#include "app/counters.h"
#include "app/syregkey.h"
#include "app/ui/windowfunctions.h"
#include "mainwnd/commandids.h"
#include "mainwnd/detachedcriteriawnd.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace
{

// The window's own texts, in its translation context.
QString Tr(const char* text)
{
    return QCoreApplication::translate("CDetachedDialogMain", text);
}

} // namespace

// The menu is found by its translated title, so the menus must exist before this runs. If none
// matches, the command is still set up but joins no menu here.
void CKorvaneDlg::BuildDetachedCommand()
{
    // F12 reaches the command through the window's accelerator table.
    QAction* command = Command(kCmdToggleDetachedWindow);
    // A command already registered under this id is reused, keeping one action and one check mark.
    if (command == nullptr)
        command = AddCommand(nullptr, kCmdToggleDetachedWindow, Tr("分离重命名条件(&D)\tF12"), {},
                             [this] { ToggleDetachedWindow(); });
    for (QMenu* menu : findChildren<QMenu*>()) {
        if (menu->title() == Tr("显示选项(&D)")) {
            menu->addSeparator();
            menu->addAction(command);
            break;
        }
    }
    command->setCheckable(true);
    command->setChecked(false);
}

void CKorvaneDlg::ToggleDetachedWindow()
{
    if (m_detached && m_detached->isVisible()) {
        m_detached->hide();
        return;
    }
    if (m_detached) {
        // While hidden, the window ignores criteria changes, so its tabs, marks and highlights
        // catch up here before it shows.
        m_detached->RefreshPanels();
    } else {
        m_detached =
            std::make_unique<CDetachedDialogMain>(*this, static_cast<IDetachedHost&>(*this), m_session, *m_binding);
        SetUpDetachedControls();
        // Connected before the first show, so that show already ticks the command; later hides
        // untick it, whatever caused them.
        connect(m_detached.get(), &CDetachedDialogMain::VisibilityChanged, this, [this](bool visible) {
            if (QAction* command = Command(kCmdToggleDetachedWindow))
                command->setChecked(visible);
        });
    }
    m_detached->show();
    KeepWindowOnScreen(m_detached.get());
}

void CKorvaneDlg::RestoreDetachedWindow()
{
    CSYRegKey key;
    // Stays 0 if the key cannot be opened, which leaves the window closed.
    int open = 0;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(CDetachedDialogMain::ProfileSection())) == kRegSuccess)
        key.ReadDword(QStringLiteral("Open"), open);
    // Toggling a visible window would hide it, hence the check.
    if (open == 1 && !(m_detached && m_detached->isVisible()))
        ToggleDetachedWindow();
}

void CKorvaneDlg::CloseDetachedAtExit()
{
    if (!m_detached)
        return;
    CSYRegKey key;
    // Visibility is stored before the hide below; read afterwards, it would be 0 on every exit.
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(CDetachedDialogMain::ProfileSection())) == kRegSuccess)
        key.WriteDword(QStringLiteral("Open"), m_detached->isVisible() ? 1 : 0);
    m_detached->SaveState();
    m_detached->hide();
}

void CKorvaneDlg::OpenDetachedOnFirstMaximise()
{
    const QString counter = QStringLiteral("kvn.detached_opened_once");
    if (ReadCounter(counter) != 0)
        return;
    // A window that already exists, even hidden, is left as it is, yet the counter is still set.
    if (!m_detached)
        ToggleDetachedWindow();
    WriteCounter(counter, 1);
}
