#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// What the renaming engine needs from the layers above it: the file list's rows, the script host,
// the clipboard, the metadata readers, the message box and the status bar. Each is a small
// interface that start-up wires to the real object and that tests fill with their own.

struct ListItemData;
struct ScriptFileInfo;

/// Metadata fields of a row that the "%a", "%r", ... tags of the Add texts read.
struct ItemTagFields
{
    QString exifAperture;
    QString exifUserComment;
    QString exifShutterSpeed;
    QString exifFocalLength;
    QString exifExposureBias;
    QString exifMake;
    QString exifModel;
    QString id3Artist;
    QString id3Album;
    QString id3Title;
    int id3Track = 0;
};

/// The values of one row that a recompute reads for every visited row, fetched in one call.
struct EngineRowValues
{
    QString name;
    QString folderPath;
    QString subFolder;
    bool isFolder = false;
    quint32 attributes = 0;
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    qint64 timeTaken = 0;
};

/// What a recompute writes into one row, in one call.
struct EngineRowResults
{
    QString newName;
    quint32 newAttributes = 0;
    qint64 newCreated = 0;
    qint64 newModified = 0;
    qint64 newAccessed = 0;
    int timeTakenSource = 0;
    QString newLocation;
    /// Only the new name is written; the row keeps its other new values (a linked file, which
    /// takes the new base name of its main file and nothing else).
    bool nameOnly = false;
};

/// The dates of a row that only some criteria read. Each may cost a metadata or time lookup, so a
/// recompute asks for those its criteria use (EngineRowDate flags) and the others stay 0.
struct EngineRowDates
{
    qint64 dateTaken = 0;     ///< what the "Date Taken" time mode copies
    qint64 exifOriginal = 0;  ///< EXIF DateTimeOriginal, Unix seconds
    qint64 exifDigitized = 0; ///< EXIF DateTimeDigitized, Unix seconds
    qint64 exifDateTime = 0;  ///< EXIF DateTime, Unix seconds
    double itemDate = 0.0;    ///< the Item Date as an OLE automation date
    int itemDateInvalid = 0;  ///< 1 when the row has no Item Date
};

/// Which EngineRowDates a call of IEngineRows::GetItemDates fills.
namespace EngineRowDate
{
constexpr quint32 kDateTaken = 0x1;
constexpr quint32 kExifOriginal = 0x2;
constexpr quint32 kExifDigitized = 0x4;
constexpr quint32 kExifDateTime = 0x8;
constexpr quint32 kItemDate = 0x10;
} // namespace EngineRowDate

/// Row access of the file list for the renaming engine, by row index: whole rows in one call each
/// (a recompute visits up to a million rows), plus the reads of the tags that an Add text may hold.
/// Reads answer an invalid index with empty values; writes ignore it (the list reports it). UI
/// thread only.
class IEngineRows
{
public:
    virtual ~IEngineRows() = default;

    virtual int GetItemCount() const = 0;
    /// The next selected row after the row "after" (-1: the first), in ascending order; -1 for none.
    virtual int GetNextSelectedItem(int after) const = 0;
    /// Every selected row in ascending order.
    virtual std::vector<int> GetSelectedItems() const
    {
        std::vector<int> rows;
        for (int row = GetNextSelectedItem(-1); row >= 0; row = GetNextSelectedItem(row))
            rows.push_back(row);
        return rows;
    }
    /// The values a recompute reads of a row (all empty or 0 for an invalid row).
    virtual void GetItemValues(int row, EngineRowValues& values) const = 0;
    /// Fills the dates named by `which` (EngineRowDate flags) and leaves the others as they are.
    virtual void GetItemDates(int row, quint32 which, EngineRowDates& dates) const = 0;
    /// Writes what a recompute computed for a row (the time-taken source with time 0); returns
    /// whether the row then differs from its item in anything a rename would change.
    virtual bool SetItemResults(int row, const EngineRowResults& results) = 0;
    /// Brackets a run of writes: the list may tell its views once, at the end, instead of per row.
    /// Calls nest; every Begin has its End.
    virtual void BeginRowUpdates() {}
    virtual void EndRowUpdates() {}

    // What the tags of an Add text read ("%z", "%a", "<(exif:Make)>", the script's record).

    /// The item's full path (the file the property tags read).
    virtual QString GetItemPath(int row) const = 0;
    /// The Size cell's text ("%z").
    virtual QString GetItemSizeText(int row) const = 0;
    /// The metadata fields of the row; all empty for a row without a record.
    virtual ItemTagFields GetItemTagFields(int row) const = 0;
    /// The row's record, borrowed for one script run; null for an invalid row.
    virtual const ListItemData* GetItemRecord(int row) const = 0;
    /// Whether the current listing reads EXIF values ("readExif" of the listing parameters).
    virtual bool GetReadExif() const = 0;
};

/// A script compiled for one recompute run by the script host.
class CompiledScript
{
public:
    virtual ~CompiledScript() = default;
};

/// The JavaScript host as the new-name computation uses it. UI thread.
class IScriptHost
{
public:
    virtual ~IScriptHost() = default;
    /// Sets up a fresh script environment for a recompute run.
    virtual void BeginRun() = 0;
    /// Leaves the environment of the run.
    virtual void EndRun() = 0;
    /// Compiles the script text in the run's environment; null with error set on failure.
    virtual std::unique_ptr<CompiledScript> CompileScript(const QString& text, QString& error) = 0;
    /// Calls `work`, which makes the run's RenameFileByScript calls, once; a host may make those
    /// calls cheaper when it knows they come together.
    virtual void RunScriptCalls(const std::function<void()>& work) { work(); }
    /// Runs the script for one file. False on a script error or a lock time-out, with error set.
    virtual bool RenameFileByScript(const QString& scriptText, const ScriptFileInfo& info, QString& newName,
                                    QString& newExtension, QString& newLocation, QString& error, bool* result,
                                    const CompiledScript* script) = 0;
};

/// The clipboard's text ("<clip>"); empty when it cannot be read or holds no text.
class IClipboardText
{
public:
    virtual ~IClipboardText() = default;
    virtual QString ClipboardText() = 0;
};

/// Metadata readers of the property tags. Each returns false (or a non-zero result) when the value
/// is absent; none shows a message.
class IMetadataSource
{
public:
    virtual ~IMetadataSource() = default;
    /// The "exif:" property map of a file.
    virtual bool ReadExifProperties(const QString& path, QHash<QString, QString>& properties) = 0;
    /// The "hash:" value of a file under the lower-case key; 0 on success.
    virtual int GetFileHashProperty(const QString& path, const QString& key, QString& value) = 0;
    /// The file's properties: by canonical name and by label, each giving the display value.
    virtual bool EnumerateFileProperties(const QString& path, QHash<QString, QString>& byCanonicalName,
                                         QHash<QString, QString>& byLabel) = 0;
};

/// Message-box flags and answers the engine uses.
namespace MessageBoxFlags
{
constexpr unsigned kOk = 0x0;
constexpr unsigned kYesNoCancel = 0x3;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconInformation = 0x40;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
} // namespace MessageBoxFlags

/// The window's side of a running recompute: its questions and its progress (status text, busy
/// background, wait cursor). What the run found comes back in its outcome instead. Every hook does
/// nothing by default, so a test overrides only what it watches. UI thread.
class IRecomputeHooks
{
public:
    virtual ~IRecomputeHooks() = default;
    /// Shows a message box; returns the button pressed (MessageBoxFlags::kId...).
    virtual int ShowAppMessageBox(const QString& text, unsigned flags)
    {
        Q_UNUSED(text);
        Q_UNUSED(flags);
        return MessageBoxFlags::kIdOk;
    }
    /// Status-bar pane 2: the progress of a long run.
    virtual void SetStatusText(const QString& text, bool flash)
    {
        Q_UNUSED(text);
        Q_UNUSED(flash);
    }
    /// Switches the status bar to its busy background (kBusyColourLight or kBusyColourDark, unless
    /// it is busy already) or back to its normal colours, clearing the busy mark (false).
    virtual void SetStatusBusy(bool busy) { Q_UNUSED(busy); }

    /// Busy background of the status bar during a long recompute, as COLORREF values (0xBBGGRR).
    static constexpr quint32 kBusyColourLight = 0xD0E5DD;
    static constexpr quint32 kBusyColourDark = 0x244E40;
    virtual void SetWaitCursor(bool on) { Q_UNUSED(on); }
};

/// The Escape key as long loops watch it. UI thread.
class ICancelSource
{
public:
    virtual ~ICancelSource() = default;
    /// True while Escape is held down.
    virtual bool IsDown() = 0;
    /// Waits (keeping the UI responsive) until Escape is released.
    virtual void WaitForRelease() = 0;
};

/// Escape watch of a cancellable loop: waits for the release when it starts and when it ends.
class KeyReleaseWatch
{
public:
    explicit KeyReleaseWatch(ICancelSource* source);
    ~KeyReleaseWatch();
    KeyReleaseWatch(const KeyReleaseWatch&) = delete;
    KeyReleaseWatch& operator=(const KeyReleaseWatch&) = delete;
    bool IsDown();

private:
    ICancelSource* m_source;
};
