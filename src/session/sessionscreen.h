#pragma once

class QString;

/// What the session's command handlers still ask of the window that shows the session: its
/// message box, its file dialog, its status text, its wait cursor, the clipboard, the new names computed as it
/// shows them, and that it follows changes of the rows it shows. The handlers read and change the rows and the
/// selection through the session itself. One window implements it for every handler. UI thread only.
class ISessionScreen
{
public:
    virtual ~ISessionScreen() = default;

    /// The window's message box, modal: (text, MessageBoxFlags) -> the button pressed.
    virtual int ShowMessage(const QString& text, unsigned flags) = 0;
    /// The file dialog for a file that must exist, starting at `initialPath`, with the name
    /// filters `filters` (";;" between them); "" when cancelled.
    virtual QString AskExistingFile(const QString& initialPath, const QString& filters) = 0;
    /// Status pane 2; `flash` shows it in the alert colour.
    virtual void SetStatusText(const QString& text, bool flash) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    /// Scrolls row `row` of the session's rows into view.
    virtual void ShowRow(int row) = 0;
    /// The number of rows or the selection changed (the status bar's counts follow).
    virtual void RowCountChanged() = 0;
    /// Computes the new names now, on the caller's stack, with what the window shows of them.
    virtual void RecomputeNow() = 0;
    /// The clipboard's text; "" when it holds none.
    virtual QString ClipboardText() const = 0;
    /// Puts `text` on the clipboard in place of what it holds; false when it could not be written.
    virtual bool SetClipboardText(const QString& text) = 0;
};
