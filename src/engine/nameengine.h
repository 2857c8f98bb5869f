#pragma once

#include "engine/criteria.h"
#include "engine/engineinterfaces.h"
#include "engine/newnamecontext.h"
#include "engine/recomputeoutcome.h"
#include "engine/renamepairs.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <utility>

/// The extensions of "Link Files by Extension" ("jpg>xmp,thm"): the main file's extension and the
/// extensions of the files that follow it, each in lower case with its leading dot. Match a file's
/// extension against them in lower case.
struct LinkedExtensions
{
    QString main;
    QSet<QString> linked;
    /// Reads the option text; false when either side is empty (nothing is linked then).
    bool Parse(const QString& text);
};

/// The renaming engine: computes the new name (and the new times, attributes and location) of every
/// selected row of the file list from the criteria, in the user's criteria order. The main dialog
/// owns one, hands it the criteria, the options and the rename pairs as values, and wires the
/// interfaces. A recompute takes a request and answers with an outcome; it calls out only for its
/// progress, the Escape key and its questions. UI thread only.
class CNameEngine
{
public:
    CNameEngine();
    ~CNameEngine();
    CNameEngine(const CNameEngine&) = delete;
    CNameEngine& operator=(const CNameEngine&) = delete;

    // Wiring. Interfaces are borrowed; a missing one means "nothing there" (no rows, no script
    // host, an empty clipboard, no metadata, no Escape key, no status bar).
    void SetRows(IEngineRows* rows) { m_rows = rows; }
    void SetScriptHost(IScriptHost* host) { m_script = host; }
    void SetClipboard(IClipboardText* clipboard) { m_clipboard = clipboard; }
    void SetMetadata(IMetadataSource* metadata) { m_metadata = metadata; }
    void SetHooks(IRecomputeHooks* hooks);
    void SetCancelSource(ICancelSource* cancel) { m_cancel = cancel; }

    /// The criteria the new names are computed from.
    void SetCriteria(const KorvaneCriteria& criteria) { m_criteria = criteria; }
    const KorvaneCriteria& Criteria() const { return m_criteria; }
    /// The program options the computation reads.
    void SetOptions(const EngineOptions& options) { m_options = options; }
    const EngineOptions& Options() const { return m_options; }
    /// The imported rename pairs (empty: none).
    void SetRenamePairs(CRenamePairs pairs) { m_renamePairs = std::move(pairs); }
    void ClearRenamePairs() { m_renamePairs.Clear(); }
    const CRenamePairs& RenamePairs() const { return m_renamePairs; }

    /// Recomputes the new names (and new times, attributes and locations) of all selected rows and
    /// writes them into the rows. Does nothing (Refused) while another list-wide operation runs
    /// (RenameBusyGuard), while a listing runs or without rows, and leaves the names (AutoRefreshOff)
    /// while Auto Refresh is off. Escape (the cancel source) stops it after the current row.
    RecomputeOutcome ComputeAllNewNames(const RecomputeRequest& request = {});

    /// The new name of one row from a prepared context (the context's row values must be set).
    /// newLocation receives the location the script returned; debugShown is set to 1 when the debug
    /// trace was shown; the two script flags are set on a script error and when the user cancels.
    /// Returns newName.
    const QString& ComputeNewName(QString& newName, NewNameContext& context, QString& newLocation, int& debugShown,
                                  int* scriptError, int* scriptCancel);

    /// Compiles the criteria of a run into context and sets up the script environment.
    void PrepareRun(NewNameContext& context);
    /// Releases what PrepareRun set up.
    void ReleaseRun(NewNameContext& context);

    /// Expands the tags of an Add text for a row: metadata fields, "%z", "<removed>", "<clip>" and
    /// property tags.
    QString ExpandNameTags(const QString& text, int row, const QString& removedText);
    /// Expands the property tags ("<(exif:Make)>", "<(#hash:crc32)>", ...) of a text for a row.
    QString ExpandTag(const QString& text, int row, bool readWindowsProperties, bool readExif,
                      bool replaceInvalidCharacters);
    /// Replaces "<clip>" by the clipboard text.
    void ExpandClipboardTag(QString& text);

    /// What is wrong with the RegEx (1) pattern and where, when the panel is active and its
    /// pattern does not compile; empty otherwise.
    QString RegexProblem();

private:
    // The criteria groups; each changes the working name (Extension the working extension).
    void ApplyRegEx(const NewNameContext& context, QString& name, int& pcreResult, bool segmentApplied = false);
    /// Whether the script step runs for the rows of this run.
    bool ScriptStepActive(const NewNameContext& context) const;
    /// Whether the row's extension is left out of its name (the options for files or folders).
    bool IgnoresExtension(const NewNameContext& context) const;
    /// The row's listed name cut at its last dot into `name` and `extension` (both empty before),
    /// views of the listed name; notes where the dot is (NewNameContext::listedDot).
    static void SplitListedName(NewNameContext& context, bool ignoreExtension, QString& name, QString& extension);
    /// Puts `extension` back after `name`, the new name without it (see ComputeNewName).
    static void JoinExtension(NewNameContext& context, QString& name, const QString& extension);
    void ApplyName(QString& name);
    void ApplyReplace(const NewNameContext& context, QString& name);
    void ApplyCharacterTranslations(QString& name) const;
    void ApplyCase(const NewNameContext& context, QString& name) const;
    void ApplyRemove(const NewNameContext& context, QString& name, QString& removedText) const;
    void ApplyMoveCopy(QString& name) const;
    void ApplyAdd(const NewNameContext& context, QString& name, const QString& removedText);
    void ApplyAutoDate(const NewNameContext& context, QString& name) const;
    void ApplyFolderName(const NewNameContext& context, QString& name) const;
    void ApplyNumbering(const NewNameContext& context, QString& name) const;
    void ApplyExtension(QString& extension) const;

    void PrepareRegEx(NewNameContext& context);
    void PrepareReplace(NewNameContext& context);
    void PrepareCase(NewNameContext& context) const;
    void RunScriptStep(NewNameContext& context, const QString& listedName, const QString& listedExtension,
                       QString& name, QString& extension, QString& newLocation, QString& trace, bool tracing,
                       int* scriptError, int* scriptCancel);
    int ComputeAutoDigitWidth() const;
    /// The Numbering "Start" that continues after `nextNumber` under the current criteria.
    qint64 NumberingStartAfter(qint64 nextNumber) const;

    KorvaneCriteria m_criteria;
    EngineOptions m_options;
    CRenamePairs m_renamePairs;
    /// The digit width of the Name panel's padding, found when a recompute starts.
    int m_autoDigitWidth = 0;

    IEngineRows* m_rows = nullptr;
    IScriptHost* m_script = nullptr;
    IClipboardText* m_clipboard = nullptr;
    IMetadataSource* m_metadata = nullptr;
    IRecomputeHooks* m_hooks = nullptr;
    ICancelSource* m_cancel = nullptr;
};

/// Replaces every "<removed>" by the removed text (nothing when the removed text itself holds the tag).
void ExpandRemovedTag(QString& text, const QString& removedText);

/// Replaces every "<clip>" by the clipboard's text; when that text holds "<clip>" itself, one
/// occurrence stays. A null clipboard reads as empty.
void ExpandClipboardTag(QString& text, IClipboardText* clipboard);
