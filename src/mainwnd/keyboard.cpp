#include "mainwnd/keyboard.h"

#include "app/ui/processingstatus.h"
#include "mainwnd/commandids.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <ctime>

namespace
{

constexpr Qt::KeyboardModifiers kTableModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier;

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

constexpr AcceleratorEntry Entry(Qt::KeyboardModifiers modifiers, Qt::Key key, int command)
{
    return {QKeyCombination(modifiers, key), command};
}

const std::array<AcceleratorEntry, 36> kAccelerators = {{
    Entry(kCtrl, Qt::Key_0, kCmdClearUnselectedItems),
    Entry(kCtrl, Qt::Key_8, kCmdRandomSort),
    Entry(kCtrl, Qt::Key_9, kCmdShowAffectedItemsOnly),
    Entry(kCtrl, Qt::Key_B, kCmdCreateUndoBatchFile),
    Entry(kCtrl, Qt::Key_E, kCmdRevertToSaved),
    Entry(kCtrl, Qt::Key_H, kCmdHighlightNameChanges),
    Entry(kCtrlAlt, Qt::Key_I, kCmdImportRenamePairs),
    Entry(kCtrl, Qt::Key_J, kCmdJumpToPath),
    Entry(kCtrl, Qt::Key_L, kCmdLogToFile),
    Entry(kCtrlAlt, Qt::Key_L, kCmdViewLogFile),
    Entry(kCtrl, Qt::Key_N, kCmdFileNew),
    Entry(kCtrl, Qt::Key_O, kCmdFileOpen),
    Entry(kCtrl, Qt::Key_P, kCmdPreview),
    Entry(kCtrl, Qt::Key_R, kCmdRename),
    Entry(kCtrl, Qt::Key_S, kCmdFileSave),
    Entry(kCtrlAlt, Qt::Key_S, kCmdSelectImportedItems),
    Entry(kCtrl, Qt::Key_T, kCmdResetAllCriteria),
    Entry(kCtrl, Qt::Key_U, kCmdUpToParentFolder),
    Entry(kCtrlAlt, Qt::Key_V, kCmdViewRenamePairs),
    Entry(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus, kCmdAutoSizeColumns),
    Entry(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Plus, kCmdFitColumnsToWindow),
    Entry(Qt::NoModifier, Qt::Key_F1, kCmdContextHelp),
    Entry(Qt::NoModifier, Qt::Key_F11, kCmdToggleFolderTree),
    Entry(kCtrl, Qt::Key_F12, kCmdPreferences),
    Entry(Qt::ShiftModifier, Qt::Key_F12, kCmdToggleLogo),
    Entry(kCtrl, Qt::Key_F3, kCmdChangeAttributes),
    Entry(kCtrl, Qt::Key_F4, kCmdChangeTimestamps),
    Entry(Qt::NoModifier, Qt::Key_F5, kCmdRefreshFiles),
    Entry(kCtrl, Qt::Key_F5, kCmdRefreshFolders),
    Entry(kCtrl, Qt::Key_F6, kCmdCharacterTranslations),
    Entry(Qt::NoModifier, Qt::Key_F7, kCmdClearList),
    Entry(kCtrl, Qt::Key_F7, kCmdJavascriptRenaming),
    Entry(Qt::NoModifier, Qt::Key_F8, kCmdZoom),
    Entry(kCtrl, Qt::Key_F8, kCmdChangeCriteriaOrder),
    Entry(kCtrl, Qt::Key_W, kCmdShowPictureViewer),
    Entry(Qt::NoModifier, Qt::Key_F12, kCmdToggleDetachedWindow),
}};

/// The keys of the file list that run a command while the list has the focus.
struct KeyCombinationCommand
{
    QKeyCombination key;
    int command;
    bool posted;
};

const KeyCombinationCommand kListKeys[] = {
    {QKeyCombination(kCtrl, Qt::Key_A), kCmdSelectAll, true},
    {QKeyCombination(kCtrl, Qt::Key_C), kCmdCopyAllColumns, true},
    {QKeyCombination(kCtrl, Qt::Key_D), kCmdSelectNone, true},
    {QKeyCombination(kCtrl, Qt::Key_I), kCmdInvertSelection, true},
    {QKeyCombination(kCtrl, Qt::Key_Z), kCmdUndoRename, true},
    {QKeyCombination(kCtrlAlt, Qt::Key_Up), kCmdMoveItemUp, false},
    {QKeyCombination(kCtrlAlt, Qt::Key_Down), kCmdMoveItemDown, false},
    {QKeyCombination(kCtrlAlt, Qt::Key_PageUp), kCmdMoveItemToTop, false},
    {QKeyCombination(kCtrlAlt, Qt::Key_PageDown), kCmdMoveItemToBottom, false},
    {QKeyCombination(Qt::NoModifier, Qt::Key_Delete), kCmdRemoveSelectedItems, false},
    {QKeyCombination(Qt::NoModifier, Qt::Key_F2), kCmdManualRename, false},
};

} // namespace

std::span<const AcceleratorEntry> MainAcceleratorTable()
{
    return kAccelerators;
}

QKeyCombination AcceleratorKeyOf(const QKeyEvent& event)
{
    return QKeyCombination(event.modifiers() & kTableModifiers, Qt::Key(event.key()));
}

int FindAcceleratorCommand(const QKeyEvent& event)
{
    const QKeyCombination key = AcceleratorKeyOf(event);
    for (const AcceleratorEntry& entry : kAccelerators)
        if (entry.key == key)
            return entry.command;
    return 0;
}

// ---- the main window's keys ----

CMainWindowKeys::CMainWindowKeys(QWidget* window, Actions actions, CEscapeWatch* escape)
    : QObject(window)
    , m_window(window)
    , m_actions(std::move(actions))
    , m_escape(escape)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

CMainWindowKeys::~CMainWindowKeys()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool CMainWindowKeys::IsInWindow(const QWidget* widget) const
{
    if (widget == nullptr)
        return false;
    const QWidget* top = widget->window();
    if (top == m_window)
        return true;
    // A window the main window owns and that has no keys of its own (the detached criteria, the
    // picture viewer) shares them; a modal dialog, a menu or another popup does not.
    const Qt::WindowType type = top->windowType();
    if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool)
        return false;
    // (The detached criteria window is owned through its native window only: its controls carry
    // the main window's ids.)
    const QWindow* native = top->windowHandle();
    const bool owned = (top->parentWidget() != nullptr && top->parentWidget()->window() == m_window) ||
                       (native != nullptr && m_window->windowHandle() != nullptr &&
                        native->transientParent() == m_window->windowHandle());
    return owned && !top->isModal();
}

QWidget* CMainWindowKeys::List() const
{
    return m_window->findChild<QWidget*>(QStringLiteral("1001"));
}

bool CMainWindowKeys::IsListEditing(const QWidget* list) const
{
    // The in-place editor is a child of the list that has the focus.
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && focus != list && list->isAncestorOf(focus);
}

bool CMainWindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A key that the focused control ignores travels on to its parents and passes here again;
    // every step below either takes the key or does something that may run twice.
    // A key that comes while a loop runs, or behind input kept from one, acts after what came
    // before it: a Ctrl+A must not run ahead of the release of the click that came first.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        (m_escape.isNull() || !m_escape->HoldsInput())) {
        auto* target = static_cast<QWidget*>(watched);
        if (IsInWindow(target) && HandleKeyPress(target, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CMainWindowKeys::HandleKeyPress(QWidget* target, QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers() & kTableModifiers;
    QWidget* list = List();

    if (key == Qt::Key_Escape) {
        // A listing is stopped; otherwise the key goes on to the focused control (the list's
        // in-place editor cancels with it) and the window never turns it into closing.
        if (m_actions.isListing && m_actions.isListing() && m_actions.stopListing)
            m_actions.stopListing();
        return false;
    }

    const bool inList = list != nullptr && (target == list || target->parentWidget() == list) && !IsListEditing(list);
    if (inList) {
        // Ctrl with a letter works on the rows (posted, as a menu command is), Ctrl+Alt with an
        // arrow or a page key moves a row, Delete takes rows out of the list, F2 edits a name.
        const KeyCombinationCommand* entry = nullptr;
        const QKeyCombination combination(modifiers & ~Qt::KeypadModifier, Qt::Key(key));
        for (const KeyCombinationCommand& candidate : kListKeys)
            if (candidate.key == combination)
                entry = &candidate;
        if (entry != nullptr && m_actions.runCommand && m_actions.runCommand(entry->command, entry->posted))
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_actions.listEnter)
                m_actions.listEnter();
            return true;
        }
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && target->objectName() == QLatin1String("1052")) {
        // Enter in the Mask edit lists the folder again. An edited mask has started that listing
        // already when the queued refresh comes; it is not started twice.
        if (m_actions.runCommand)
            QTimer::singleShot(0, this, [actions = m_actions] {
                if (!actions.isListing || !actions.isListing())
                    actions.runCommand(kCmdRefreshFiles, false);
            });
    }

    if (key == Qt::Key_F9 && (modifiers & ~Qt::ControlModifier) == Qt::NoModifier) {
        const auto& action = (modifiers & Qt::ControlModifier) ? m_actions.expandList : m_actions.maximizeList;
        if (action)
            action();
        return true;
    }

    const int command = FindAcceleratorCommand(event);
    if (command != 0 && m_actions.runCommand)
        return m_actions.runCommand(command, false);
    return false;
}
