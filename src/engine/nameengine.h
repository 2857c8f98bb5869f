#pragma once

#include "engine/criteria.h"
#include "engine/engineinterfaces.h"
#include "engine/newnamecontext.h"
#include "engine/renamepairs.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <utility>

/// The renaming engine: computes the new name (and the new times, attributes and location) of every
/// selected row of the file list from the criteria, in the user's criteria order. The main dialog
/// owns one, binds its panels to `criteria` and its options to `options`, and wires the interfaces.
/// UI thread only.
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

    /// Recomputes the new names (and new times, attributes and locations) of all selected rows and
    /// writes them into the rows. The caller refreshes `criteria` from the panels first. Returns at
    /// once when another list-wide operation is running (RenameBusyGuard), while a listing runs or
    /// while Auto Refresh is off. Escape (the cancel source) stops it after the current row.
    void ComputeAllNewNames();
    /// The Numbering "Start" value that continues after the last recompute ("Retain Autonumber"):
    /// `nextNumber` without the offset that letter numbering adds to its start.
    qint64 NextNumberingStart() const;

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

    // Linked files ("Link Files by Extension").
    bool ParseLinkedExtensions();
    void ClearLinkedExtensions();

    // The criteria and options the engine reads.
    KorvaneCriteria criteria;
    EngineOptions options;
    /// Imported rename pairs.
    CRenamePairs renamePairs;

    // Recompute state kept between runs (read by the rename run and the main window).
    bool listingRunning = false;
    bool autoRefresh = true;
    bool criteriaChanged = false;
    bool autoRefreshWarned = false;
    bool recomputePending = false;
    int debugItemIndex = -1;
    int autoDigitWidth = 0;
    int anyItemChanged = 0;
    qint64 changedItemCount = 0;
    int scriptCancelled = 0;
    int scriptErrorOccurred = 0;
    qint64 nextNumber = 0;

    std::multimap<QString, std::pair<int, QString>> linkedFileRecords;
    QString mainLinkedExtension;
    QSet<QString> linkedExtensions;

private:
    // The criteria groups; each changes the working name (Extension the working extension).
    void ApplyRegEx(const NewNameContext& context, QString& name, int& pcreResult, bool segmentApplied = false);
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
