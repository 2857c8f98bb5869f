#pragma once

#include <QList>
#include <QString>

class CRenamePairs;
class CRenameSession;
class ISessionScreen;

/// What the rename-pairs commands need of a window besides its screen: the pairs viewer, the
/// pairs indicator and its Show Only Affected command. UI thread only.
class IRenamePairsView
{
public:
    virtual ~IRenamePairsView() = default;

    /// Shows the pairs held (the pairs viewer).
    virtual void ShowPairs(const CRenamePairs& pairs) = 0;
    /// The pairs held, or the file they came from, changed: the indicator and the commands follow.
    virtual void PairsChanged() = 0;
    /// Keeps only the rows the criteria change (the window's command), once waiting events are in.
    virtual void ShowOnlyAffectedRows() = 0;
};

/// The commands on imported rename pairs: import a pairs file, view the pairs, select the rows the
/// pairs name, forget the pairs. The pairs live in the session's engine; the remembered file path
/// is the caller's option. The commands read and select the session's rows; Escape comes from the
/// session's cancel source. Commands that touch the rows are refused while the session is busy.
/// UI thread only.
class CRenamePairCommands
{
public:
    CRenamePairCommands(CRenameSession& session, ISessionScreen& screen, IRenamePairsView& view);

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
    /// Adds `select` to the session's selection and takes `deselect` out of it.
    void ChangeSelection(const QList<int>& select, const QList<int>& deselect);

    CRenameSession& m_session;
    ISessionScreen& m_screen;
    IRenamePairsView& m_view;
};
