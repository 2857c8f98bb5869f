/*
 * Renames, moves or copies one item on disk, and in a separate step changes the attributes and
 * times of an item at its given path. The first step stops at its first failure and hands it back
 * as the result. The second works through attributes and then times, collecting notes and flags in
 * an outcome, so a failed attribute change does not keep the times from being tried. The
 * predicates of the settings decide per item whether there is time work at all, and the list row
 * is refreshed from what the disk reports afterwards.
 */
#include "engine/fileoperation.h"

#include "app/filehelpers.h"
#include "app/pathhelpers.h"
#include "engine/enginetr.h"
#include "engine/newtimestamp.h"
#include "engine/renameinterfaces.h"
#include "toolkit/duplicatetags.h"

#include <cerrno>

namespace
{

using Engine::Tr;

// Every folder failure gets the code ENOENT whatever its cause, so only the message tells what
// went wrong.
Platform::FsResult FromFolderResult(const Result<>& result)
{
    if (result.Ok())
        return Platform::FsResult::Success();
    return Platform::FsResult::Failure(ENOENT, result.Message());
}

} // namespace

Platform::FsResult RenameOneFile(const QString& oldPath, const QString& newPath, const QString& newLocation,
                                 bool isFolder, bool allowFolderCreation, bool copyNotMove, bool overwrite,
                                 RenameOperation* what)
{
    // The local record gives the platform calls somewhere to report even when the caller passes no
    // `what`. Copying it out at once clears values left from an earlier call, so an early return
    // leaves a blank record.
    RenameOperation done;
    if (what != nullptr)
        *what = done;
    if (!newLocation.isEmpty()) {
        if (isFolder) {
            // Has to be asked before the creation call, after which the folder exists either way.
            // A folder that was already there still counts as success, but `folderCreated` stays
            // false.
            const bool existed = Platform::IsFolderPath(newPath);
            const Platform::FsResult created = FromFolderResult(CreateFolderPath(newPath));
            if (created.Ok() && what != nullptr)
                what->folderCreated = !existed;
            return created;
        }
        if (const Platform::FsResult folders = FromFolderResult(CreateFolderTree(newPath)); !folders.Ok())
            return folders;
    } else if (allowFolderCreation) {
        if (const Platform::FsResult folders = FromFolderResult(CreateFolderTree(newPath)); !folders.Ok())
            return folders;
    }

    // `copyNotMove` counts only together with a New Location; without one the item is moved even
    // when the flag is set.
    if (!newLocation.isEmpty() && copyNotMove) {
        Platform::FsResult copied = Platform::CopyFileTo(oldPath, newPath, overwrite, &done.replaced);
        if (copied.Ok() && what != nullptr) {
            what->copied = true;
            what->replaced = done.replaced;
        }
        return copied;
    }
    // A folder reaches this point only when there is no New Location, and masking `overwrite`
    // keeps it from replacing an existing target.
    Platform::FsResult moved =
        Platform::MoveItem(oldPath, newPath, overwrite && !isFolder, &done.method, &done.replaced);
    // Unlike the copy branch, this passes the method and the replaced flag on after a failed move
    // too.
    if (what != nullptr) {
        what->method = done.method;
        what->replaced = done.replaced;
    }
    return moved;
}

// Looks at the settings alone, before any item is known, so it can be true where TimeChange is
// false: with only a date-taken change chosen and `extractExif` 0, this returns true and
// TimeChange returns false for every item.
bool TimeAttributeSettings::Any() const
{
    const bool attributes = changeAttributes != 0 && attributeChangeFlags != 0;
    const bool times = changeTimestamps != 0 && (timestamps.created.mode != TimestampMode::NoChange ||
                                                 timestamps.modified.mode != TimestampMode::NoChange ||
                                                 timestamps.accessed.mode != TimestampMode::NoChange ||
                                                 timestamps.dateTakenChangeTo != DateTakenChange::Unchanged);
    return attributes || times;
}

// A `dateTaken` of 0 or below counts as no date. `changeTimestamps` is not checked here;
// TimeChange does that, and ApplyFileTimesAndAttributes asks it first.
bool TimeAttributeSettings::WritesDateTaken(qint64 dateTaken) const
{
    return timestamps.dateTakenChangeTo != DateTakenChange::Unchanged && dateTaken >= 1 && extractExif != 0;
}

bool TimeAttributeSettings::TimeChange(qint64 dateTaken) const
{
    return changeTimestamps != 0 &&
           (timestamps.created.mode != TimestampMode::NoChange || timestamps.modified.mode != TimestampMode::NoChange ||
            timestamps.accessed.mode != TimestampMode::NoChange || WritesDateTaken(dateTaken));
}

TimeAttributeOutcome ApplyFileTimesAndAttributes(IRenameRows& rows, int row, const QString& path, qint64 dateTaken,
                                                 const TimeAttributeSettings& settings, qint64 now,
                                                 const DateTakenWriter& writeDateTaken)
{
    TimeAttributeOutcome outcome;
    if (settings.changeAttributes != 0 && settings.attributeChangeFlags != 0) {
        // The word as the item holds it now: the hidden state follows the new name.
        const quint32 current = Platform::ReadAttributes(path);
        if (current == Platform::Attr::kNone) {
            outcome.failed = true;
            outcome.notes.append(Tr("无法读取“%1”的属性。").arg(path));
        } else {
            const quint32 wanted = ::ApplyAttributeChanges(current, settings.attributeChangeFlags);
            // XOR leaves just the bits that must change: if read-only is wanted and already set,
            // its bit is 0 and no write takes place.
            const quint32 differs = wanted ^ current;
            if (differs & Platform::Attr::kReadOnly) {
                const Platform::FsResult set = Platform::SetReadOnly(path, (wanted & Platform::Attr::kReadOnly) != 0);
                if (set.Ok()) {
                    outcome.changed = true;
                } else {
                    outcome.failed = true;
                    outcome.notes.append(Tr("无法更改只读属性：%1").arg(set.Text()));
                }
            }
            // The three notes from here on leave `failed` alone, because the system has no such
            // setting to write.
            if (differs & Platform::Attr::kHidden)
                outcome.notes.append(Tr("此处无法设置“隐藏”属性：名称以“.”开头的项目才是隐藏的。"));
            if (differs & Platform::Attr::kSystem)
                outcome.notes.append(Tr("此系统上没有“系统”属性。"));
            if (differs & Platform::Attr::kArchive)
                outcome.notes.append(Tr("此系统上没有“存档”属性。"));
            // Done even when no bit differed, since the rename alone can change the hidden state.
            // If the attributes cannot be read, the row keeps its old ones.
            const quint32 readBack = Platform::ReadAttributes(path);
            if (readBack != Platform::Attr::kNone)
                rows.SetItemAttributes(row, readBack);
        }
    }

    if (!settings.TimeChange(dateTaken))
        return outcome;
    Platform::ItemTimes read;
    // The times as read are the starting point for every mode and the value kept for NoChange, so
    // without them no time is written. The attribute results already in `outcome` are still
    // returned.
    if (!GetFileTimesByName(path, read.created, read.modified, read.accessed)) {
        outcome.failed = true;
        outcome.notes.append(Tr("无法读取“%1”的时间。").arg(path));
        return outcome;
    }
    const TimestampChangeSettings& t = settings.timestamps;
    const bool dateTakenChange = settings.WritesDateTaken(dateTaken);
    // Turns one time's mode into seconds; `copied` is the value CopyOther takes over.
    const auto byMode = [&](const TimestampChangeSettings::Time& time, qint64 asRead, qint64 copied) -> qint64 {
        switch (time.mode) {
        case TimestampMode::Now:
            return now;
        case TimestampMode::CopyOther:
            return copied;
        case TimestampMode::DateTaken:
            return dateTaken;
        case TimestampMode::Fixed:
            return time.fixedTime;
        case TimestampMode::NowWithOffset:
            // The rule the list's preview columns use, so that what is written is what was shown,
            // also across a change of daylight saving time.
            return ComputeNewTimestamp(asRead, time.mode, time.fixedTime, copied, time.offset, time.negative,
                                       dateTaken);
        case TimestampMode::NoChange:
            break;
        }
        return asRead;
    };
    // The order matters: the creation time is worked out first, and the other two copy that new
    // value, not the one on disk. With creation Fixed at 1000 and modification on CopyOther, 1000
    // is written as the modification time, although the creation time itself cannot be set.
    const qint64 created = byMode(t.created, read.created, read.modified);
    const qint64 modified = byMode(t.modified, read.modified, created);
    const qint64 accessed = byMode(t.accessed, read.accessed, created);

    if (t.created.mode != TimestampMode::NoChange)
        outcome.notes.append(Tr("此系统上无法设置创建时间。"));
    // The date taken goes in first: writing it touches the file, and the times written next put
    // its modification and access times where they belong.
    qint64 dateTakenWritten = 0;
    if (dateTakenChange) {
        // Uses the computed times, so a time on NoChange supplies the value read from the file.
        const qint64 seconds = t.dateTakenChangeTo == DateTakenChange::NewModified ? modified : created;
        QString reason;
        if (!writeDateTaken) {
            outcome.notes.append(Tr("此系统上无法写入图片的拍摄日期。"));
        } else if (writeDateTaken(path, seconds, reason)) {
            outcome.changed = true;
            dateTakenWritten = seconds;
        } else {
            outcome.failed = true;
            outcome.notes.append(Tr("无法写入拍摄日期：%1").arg(reason));
        }
    }
    // A date-taken change forces both times to be written, even on NoChange. If the file was
    // modified at 5000, writing the picture date moves that time forward, and 5000 is put back
    // here.
    const bool writeModified = t.modified.mode != TimestampMode::NoChange || dateTakenChange;
    const bool writeAccessed = t.accessed.mode != TimestampMode::NoChange || dateTakenChange;
    if (writeModified || writeAccessed) {
        // -1 stands for a time that is not to be written.
        const Platform::FsResult written =
            Platform::WriteItemTimes(path, writeModified ? modified : -1, writeAccessed ? accessed : -1);
        if (written.Ok()) {
            outcome.changed = true;
        } else {
            outcome.failed = true;
            outcome.notes.append(Tr("无法设置时间：%1").arg(written.Text()));
        }
    }
    // The row shows what the file system holds now, not what was asked for.
    if (GetFileTimesByName(path, read.created, read.modified, read.accessed)) {
        rows.SetItemCreated(row, read.created);
        rows.SetItemModified(row, read.modified);
        rows.SetItemAccessed(row, read.accessed);
    }
    // Still 0 unless the writer succeeded, so a failed or absent writer leaves the row's date
    // taken as it was.
    if (dateTakenWritten != 0)
        rows.SetItemTimeTakenSource(row, 0, dateTakenWritten);
    return outcome;
}
