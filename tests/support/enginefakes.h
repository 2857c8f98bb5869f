#pragma once

#include "engine/engineinterfaces.h"
#include "engine/nameengine.h"
#include "engine/scriptfileinfo.h"
#include "support/switchpanelsoff.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <functional>
#include <ostream>
#include <utility>
#include <vector>

/// One row of the fake file list.
struct FakeRow
{
    QString name;
    QString folder = QStringLiteral("/home/user/photos");
    QString subFolder;
    bool isFolder = false;
    bool selected = true;
    quint32 attributes = 0;
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    qint64 exifOriginal = 0;
    qint64 timeTaken = 0;
    double itemDate = 0.0;
    int itemDateInvalid = 0;
    ItemTagFields tags;
    QString sizeText;

    // Written by the engine.
    QString newName;
    quint32 newAttributes = 0;
    qint64 newCreated = 0;
    qint64 newModified = 0;
    qint64 newAccessed = 0;
    int timeTakenSource = 0;
    QString newLocation;
    int newNameWrites = 0;
};

/// The file list as the engine sees it: a vector of rows.
class FakeRows : public IEngineRows
{
public:
    std::vector<FakeRow> rows;

    FakeRows() = default;
    explicit FakeRows(const QStringList& names)
    {
        for (const QString& name : names) {
            FakeRow row;
            row.name = name;
            rows.push_back(row);
        }
    }
    QStringList NewNames() const
    {
        QStringList names;
        for (const FakeRow& row : rows)
            names.append(row.newName);
        return names;
    }

    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    int GetNextSelectedItem(int after) const override
    {
        for (int i = after + 1; i < GetItemCount(); ++i)
            if (rows[static_cast<size_t>(i)].selected)
                return i;
        return -1;
    }
    void GetItemValues(int row, EngineRowValues& values) const override
    {
        const FakeRow& r = At(row);
        values.name = r.name;
        values.folderPath = r.folder;
        values.subFolder = r.subFolder;
        values.isFolder = r.isFolder;
        values.attributes = r.attributes;
        values.created = r.created;
        values.modified = r.modified;
        values.accessed = r.accessed;
        values.timeTaken = r.timeTaken;
    }
    void GetItemDates(int row, quint32 which, EngineRowDates& dates) const override
    {
        const FakeRow& r = At(row);
        if ((which & EngineRowDate::kDateTaken) != 0)
            dates.dateTaken = r.timeTaken;
        if ((which & EngineRowDate::kExifOriginal) != 0)
            dates.exifOriginal = r.exifOriginal;
        if ((which & EngineRowDate::kExifDigitized) != 0)
            dates.exifDigitized = 0;
        if ((which & EngineRowDate::kExifDateTime) != 0)
            dates.exifDateTime = 0;
        if ((which & EngineRowDate::kItemDate) != 0) {
            dates.itemDate = r.itemDate;
            dates.itemDateInvalid = r.itemDateInvalid;
        }
    }
    bool SetItemResults(int row, const EngineRowResults& results) override
    {
        FakeRow& r = At(row);
        r.newName = results.newName;
        ++r.newNameWrites;
        if (!results.nameOnly) {
            r.newAttributes = results.newAttributes;
            r.newCreated = results.newCreated;
            r.newModified = results.newModified;
            r.newAccessed = results.newAccessed;
            r.timeTakenSource = results.timeTakenSource;
            r.newLocation = results.newLocation;
        }
        return HasItemChanges(row);
    }
    bool HasItemChanges(int row) const
    {
        const FakeRow& r = At(row);
        return !r.newName.isEmpty() && r.newName != r.name;
    }
    QString GetItemPath(int row) const override { return At(row).folder + u'/' + At(row).name; }
    QString GetItemSizeText(int row) const override { return At(row).sizeText; }
    ItemTagFields GetItemTagFields(int row) const override { return At(row).tags; }
    const ListItemData* GetItemRecord(int) const override { return nullptr; }
    bool GetReadExif() const override { return false; }

private:
    const FakeRow& At(int row) const { return rows.at(static_cast<size_t>(row)); }
    FakeRow& At(int row) { return rows.at(static_cast<size_t>(row)); }
};

/// Records what the engine shows; answers message boxes from a queue (OK when it is empty).
class FakeHooks : public IRecomputeHooks
{
public:
    QStringList messages;
    QStringList statusTexts;
    std::vector<int> answers;
    int busyOn = 0;
    int busyOff = 0;
    bool waitCursor = false;

    int ShowAppMessageBox(const QString& text, unsigned) override
    {
        messages.append(text);
        if (answers.empty())
            return MessageBoxFlags::kIdOk;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void SetStatusText(const QString& text, bool) override { statusTexts.append(text); }
    void SetStatusBusy(bool busy) override { ++(busy ? busyOn : busyOff); }
    void SetWaitCursor(bool on) override { waitCursor = on; }
};

class FakeClipboard : public IClipboardText
{
public:
    QString text;
    int reads = 0;
    QString ClipboardText() override
    {
        ++reads;
        return text;
    }
};

/// Escape goes down after a given number of polls.
class FakeCancel : public ICancelSource
{
public:
    int downAfterPolls = -1;
    int polls = 0;
    int waits = 0;
    bool IsDown() override { return downAfterPolls >= 0 && ++polls > downAfterPolls; }
    void WaitForRelease() override { ++waits; }
};

/// A script host whose "script" is a C++ function of the record.
class FakeScriptHost : public IScriptHost
{
public:
    struct Script : CompiledScript
    {};
    /// Returns false with an error to fail; sets name/ext/location otherwise.
    std::function<bool(const ScriptFileInfo&, QString&, QString&, QString&, QString&)> run;
    QString compileError;
    int runs = 0;
    int beginRuns = 0;
    int endRuns = 0;
    std::vector<ScriptFileInfo> seen;

    void BeginRun() override { ++beginRuns; }
    void EndRun() override { ++endRuns; }
    std::unique_ptr<CompiledScript> CompileScript(const QString&, QString& error) override
    {
        error = compileError;
        if (!compileError.isEmpty())
            return nullptr;
        return std::make_unique<Script>();
    }
    bool RenameFileByScript(const QString&, const ScriptFileInfo& info, QString& newName, QString& newExtension,
                            QString& newLocation, QString& error, bool*, const CompiledScript*) override
    {
        ++runs;
        seen.push_back(info);
        return run(info, newName, newExtension, newLocation, error);
    }
};

class FakeMetadata : public IMetadataSource
{
public:
    QHash<QString, QHash<QString, QString>> exif;       // path -> key -> value
    QHash<QString, QHash<QString, QString>> hashes;     // path -> key -> value
    QHash<QString, QHash<QString, QString>> properties; // path -> canonical name -> value
    int exifReads = 0;

    bool ReadExifProperties(const QString& path, QHash<QString, QString>& map) override
    {
        ++exifReads;
        if (!exif.contains(path))
            return false;
        map = exif.value(path);
        return true;
    }
    int GetFileHashProperty(const QString& path, const QString& key, QString& value) override
    {
        if (!hashes.value(path).contains(key))
            return 1;
        value = hashes.value(path).value(key);
        return 0;
    }
    bool EnumerateFileProperties(const QString& path, QHash<QString, QString>& byName,
                                 QHash<QString, QString>& byLabel) override
    {
        if (!properties.contains(path))
            return false;
        byName = properties.value(path);
        byLabel.clear();
        return true;
    }
};

/// Rename pairs read from a pairs file that holds `bytes`, as the import reads it.
inline CRenamePairs PairsFrom(const QByteArray& bytes)
{
    CRenamePairs pairs;
    QTemporaryFile file;
    if (file.open() && file.write(bytes) == bytes.size()) {
        file.close();
        (void)pairs.ReadRenamePairsFile(file.fileName());
    }
    return pairs;
}

/// Hands an engine its criteria changed by `change` (a copy of the engine's own, changed, set back).
template <typename Change>
void EditCriteria(CNameEngine& engine, Change change)
{
    KorvaneCriteria criteria = engine.Criteria();
    change(criteria);
    engine.SetCriteria(criteria);
}

/// An engine wired to fakes. A test writes the criteria and options it wants into the fixture's
/// values (every panel starts switched off); Run and Recompute hand them to the engine first.
struct EngineFixture
{
    CNameEngine engine;
    FakeRows rows;
    FakeHooks hooks;
    FakeClipboard clipboard;
    KorvaneCriteria criteria;
    EngineOptions options;
    /// The request of the next Run or Recompute.
    RecomputeRequest request;
    /// What the last Run or Recompute found.
    RecomputeOutcome outcome;

    EngineFixture()
    {
        engine.SetRows(&rows);
        engine.SetHooks(&hooks);
        engine.SetClipboard(&clipboard);
        SwitchPanelsOff(criteria);
        Apply();
    }

    /// Hands the engine the fixture's criteria and options (for a test that calls it directly).
    void Apply()
    {
        engine.SetCriteria(criteria);
        engine.SetOptions(options);
    }
    /// Recomputes the rows as they are, with the fixture's criteria, options and request.
    const RecomputeOutcome& Recompute()
    {
        Apply();
        outcome = engine.ComputeAllNewNames(request);
        return outcome;
    }
    /// Runs a recompute over the given names and returns the new names.
    QStringList Run(const QStringList& names)
    {
        rows = FakeRows(names);
        Recompute();
        return rows.NewNames();
    }
    QString RunOne(const QString& name) { return Run({name}).value(0); }
};
