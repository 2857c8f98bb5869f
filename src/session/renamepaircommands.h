#pragma once

#include <QList>
#include <QString>

class CRenamePairs;
class CRenameSession;
class ICancelSource;

/// What the rename-pairs commands need of a window: its dialogs and messages, its status text, and
/// the rows of its file list with their selection. UI thread only.
class IRenamePairsView
{
public:
    virtual ~IRenamePairsView() = default;

    /// The file dialog for a pairs file (it must exist), starting at `initialPath`; "" when cancelled.
    virtual QString AskPairsFile(const QString& initialPath) = 0;
    /// Shows the pairs held (the pairs viewer).
    virtual void ShowPairs(const CRenamePairs& pairs) = 0;
    /// Status pane 2; `flash` shows it in the alert colour.
    virtual void SetStatusText(const QString& text, bool flash) = 0;
    /// The window's message box: (text, MessageBoxFlags) -> the button pressed.
    virtual int ShowMessage(const QString& text, unsigned flags) = 0;
    /// The pairs held, or the file they came from, changed: the indicator and the commands follow.
    virtual void PairsChanged() = 0;
    /// Computes the new names now, on the caller's stack.
    virtual void RecomputeNow() = 0;

    /// The rows of the file list; the count may change while the commands let events through.
    virtual int RowCount() const = 0;
    virtual QString RowName(int row) const = 0;
    /// The folder of the row's item, with a trailing "/".
    virtual QString RowFolder(int row) const = 0;
    /// Adds `select` to the selection and takes `deselect` out of it (rows ascending).
    virtual void ChangeSelection(const QList<int>& select, const QList<int>& deselect) = 0;
    virtual bool HasSelection() const = 0;
    /// The Escape key of a loop over the rows (null: none).
    virtual ICancelSource* EscapeKey() const = 0;
    /// Keeps only the rows the criteria change (the window's command), once waiting events are in.
    virtual void ShowOnlyAffectedRows() = 0;
};

/// The commands on imported rename pairs: import a pairs file, view the pairs, select the rows the
/// pairs name, forget the pairs. The pairs live in the session's engine; the remembered file path
/// is the caller's option. Commands that touch the rows are refused while the session is busy.
/// UI thread only.
class CRenamePairCommands
{
public:
    CRenamePairCommands(CRenameSession& session, IRenamePairsView& view);

    /// Asks for a pairs file (starting at `rememberedPath`, forgotten first when its folder is
    /// gone), reads it in place of the pairs held and recomputes. `rememberedPath` becomes the file
    /// chosen. A file that cannot be read leaves no pairs and is reported in a message box.
    void Import(QString& rememberedPath);
    /// Shows the pairs held; nothing without pairs.
    void View();
    /// Selects every row the pairs name and deselects the others, then keeps only the rows the
    /// criteria change; Escape stops it with the selection made so far. "No item" is reported when
    /// nothing ends up selected. Refused while the session is busy.
    void SelectImportedItems();
    /// Forgets the pairs and recomputes.
    void Clear();

private:
    /// True (after telling the user) while the session is busy.
    bool RefuseWhileBusy();

    CRenameSession& m_session;
    IRenamePairsView& m_view;
};
