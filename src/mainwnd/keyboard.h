#pragma once

#include "script/ui/escapewatch.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <span>

class QKeyEvent;

/// One entry of the main window's accelerator table: a key with its Ctrl, Shift, Alt and keypad
/// modifiers, and the command it sends to the window.
struct AcceleratorEntry
{
    QKeyCombination key;
    int command;
};

/// The main window's accelerator table (36 entries). A key matches an entry only with exactly its
/// modifiers: Ctrl+B is not Ctrl+Shift+B, and the keypad's plus is not the plus of the main keys.
std::span<const AcceleratorEntry> MainAcceleratorTable();

/// The command of a key press in the accelerator table; 0 when the key has none.
int FindAcceleratorCommand(const QKeyEvent& event);

/// The key and the modifiers that the table compares (Meta and the rest are left out).
QKeyCombination AcceleratorKeyOf(const QKeyEvent& event);

class CKorvaneDlg;

/// The main window's own key handling, run before a key reaches the focused control of the window:
/// the Escape rule, the Ctrl-letter, row-moving, Delete and Enter keys of the file list, Enter in the
/// Mask edit, F9 and Ctrl+F9, and the accelerator table. An application-wide event filter that acts
/// only on key presses meant for a widget of its window or of a modeless window it owns (the
/// detached criteria, the picture viewer); a modal dialog, a menu or a popup is left alone.
/// UI thread only.
class CMainWindowKeys final : public QObject
{
    Q_OBJECT

public:
    /// The window's services the key handling calls.
    struct Actions
    {
        std::function<bool()> isListing;
        /// Stops the listing that runs and tells the user that the list may be incomplete.
        std::function<void()> stopListing;
        /// Runs a command of the window by id, now or queued (`post`); false when the window has
        /// no such command.
        std::function<bool(int command, bool post)> runCommand;
        /// Enter in the file list (the rows are opened or renamed in place).
        std::function<void()> listEnter;
        std::function<void()> expandList;
        std::function<void()> maximizeList;
    };

    /// Watches the key presses of `window`'s widgets; its file list is the child named "1001".
    /// While `escape` (may be null) holds the user's input back for a loop, the keys are left to
    /// it: they act in their order once the loop has ended.
    CMainWindowKeys(QWidget* window, Actions actions, CEscapeWatch* escape = nullptr);
    ~CMainWindowKeys() override;

    /// Handles a key press meant for `target`; true when it was consumed.
    bool HandleKeyPress(QWidget* target, QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsInWindow(const QWidget* widget) const;
    QWidget* List() const;
    bool IsListEditing(const QWidget* list) const;

    QWidget* m_window;
    Actions m_actions;
    QPointer<CEscapeWatch> m_escape;
};
