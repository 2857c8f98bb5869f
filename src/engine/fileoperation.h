#pragma once

#include "engine/criteria.h"
#include "platform/fileops.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class IRenameRows;

/// Writes the date a picture was taken into the file (seconds since 1970); false with the reason
/// when it cannot. The file list's metadata side provides it; without one nothing is written.
using DateTakenWriter = std::function<bool(const QString& path, qint64 seconds, QString& reason)>;

/// What RenameOneFile did, for the undo record and the row.
struct RenameOperation
{
    bool copied = false;        ///< the item was copied, the source stays
    bool folderCreated = false; ///< a folder with a New Location was not moved: its folder was created there
    bool replaced = false;      ///< an existing item at the new path was replaced (Overwrite Target Files)
    Platform::MoveMethod method = Platform::MoveMethod::None;
};

/// Renames, moves or copies one item and creates the folders its new path needs.
///
/// With a New Location path a folder is not moved: the folder `newPath` (and every missing folder
/// above it) is created there, and nothing else happens to it. A file gets the missing folders of
/// its new path, and then is copied (`copyNotMove`) or moved. Without a New Location path the item is
/// moved (renamed), after the missing folders are created when `allowFolderCreation` is set.
/// An existing target is replaced only for a file with `overwrite`, and then in one atomic step;
/// a copy never replaces otherwise either. On failure the result tells whether the target exists.
Platform::FsResult RenameOneFile(const QString& oldPath, const QString& newPath, const QString& newLocation,
                                 bool isFolder, bool allowFolderCreation, bool copyNotMove, bool overwrite,
                                 RenameOperation* what = nullptr);

/// The Special panel's time and attribute settings and the option they depend on.
struct TimeAttributeSettings
{
    int changeAttributes = 0;
    quint32 attributeChangeFlags = 0;
    int changeTimestamps = 0;
    TimestampChangeSettings timestamps;
    int extractExif = 0;

    /// True when a run with these settings may change any time or attribute.
    bool Any() const;
    /// True when the date-taken property is to be written for an item with this date taken.
    bool WritesDateTaken(qint64 dateTaken) const;
    bool TimeChange(qint64 dateTaken) const;
};

/// What ApplyFileTimesAndAttributes did for one item.
struct TimeAttributeOutcome
{
    bool changed = false; ///< an attribute or a time was written
    bool failed = false;  ///< a write that Linux supports failed
    QStringList notes;    ///< one line per change that could not be made, and why
};

/// Applies the attribute and time changes of `settings` to the item at `path` (after its rename)
/// and writes what the file system then holds into the row (times and attributes read back).
/// Linux sets the read-only state and the modification and access times, and `writeDateTaken` the
/// picture's date taken; the creation time and the hidden, system and archive attributes cannot be
/// set here, and they and every failed write are reported in the notes instead. `now` is the
/// current time in seconds.
TimeAttributeOutcome ApplyFileTimesAndAttributes(IRenameRows& rows, int row, const QString& path, qint64 dateTaken,
                                                 const TimeAttributeSettings& settings, qint64 now,
                                                 const DateTakenWriter& writeDateTaken = {});
