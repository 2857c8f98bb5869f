#pragma once

#include "base/result.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The program's own folder in the user's documents folder ("…/Documents/Korvane/"), created when
/// missing; the default home of favourites files and of the activity log. When that folder cannot
/// be created, "Korvane/" in the home folder is returned instead (created when possible). The
/// result always ends with '/'.
QString GetDocumentsFolder();

/// Creates every missing folder of the folder part of `path` (everything before its last '/'), from
/// the top down, so that an item can then be created at `path`; a path ending in '/' therefore
/// names the folder itself. Succeeds at once when the folder exists (a symbolic link to a folder
/// counts). Fails with a message and the offending path when `path` holds no '/', when a part of
/// the chain is a file, when a link in the chain loops, or when the system refuses to create a
/// folder; folders created before the failure stay.
Result<> CreateFolderTree(const QString& path);

/// Creates the folder `path` and every missing folder above it; the same rules as CreateFolderTree.
Result<> CreateFolderPath(const QString& path);

/// Copies the file `source` to `target`, creating the missing folders of `target` first. An
/// existing target is kept (and the copy fails) unless `overwrite` is set; then the copy is made
/// beside it and takes its place in one step, so the target is never left half written. A folder
/// is never overwritten.
Result<> CopyFileCreatingFolders(const QString& source, const QString& target, bool overwrite);

/// Sets the last-modification time of the existing file `path` to now; fails for a missing file or
/// a folder.
Result<> TouchFile(const QString& path);

/// Result of DeleteToRecycleBin: one outcome per item, and a summary code that the callers read.
struct RecycleResult
{
    static constexpr int kOk = 0;           ///< every item went to the trash
    static constexpr int kCancelled = 1223; ///< the user cancelled (kept for the callers; not produced here)
    static constexpr int kFailed = 1;       ///< at least one item is still where it was

    int code = kOk;
    QStringList trashed;     ///< the paths that went to the trash, in the given order
    QList<Failure> failures; ///< one entry per path that did not, with the reason
};

/// Moves the given files and folders to the user's trash (the freedesktop trash), in order. Every
/// item is tried; an item that cannot be moved stays where it is and is reported in `failures`,
/// and then the code is kFailed. Nothing is ever deleted outright. An empty list gives kOk. A path
/// named twice is moved once. A symbolic link is trashed as the link, not its target.
RecycleResult DeleteToRecycleBin(const QStringList& paths);

/// Shortens `path` in place to at most `maxLength` characters for display, replacing folders in the
/// middle by "/...": "/home/aaaa/bbbb/c/file.txt" with 21 becomes "/home/.../c/file.txt". The root
/// with the first folder ("//server/share" for a network path) and the file name are kept; when
/// they do not fit, the file name alone is kept, even when that is still longer. A path that fits
/// is left alone.
void AbbreviatePath(QString& path, int maxLength);

/// True when `path` is not empty and names an existing folder (a link to a folder counts).
bool IsFolder(const QString& path);

/// True when `path` is a network path: it begins with exactly two slashes followed by a server
/// name ("//server/share/..."). Everything else, "/" and "///x" included, is local.
bool IsUncPath(const QString& path);

/// The size in bytes of the file `path` into `size`; fails (size 0) when the path does not exist,
/// names a folder or cannot be read.
Result<> GetFileSizeByName(const QString& path, qint64& size);

/// The size in bytes of the open file `descriptor` into `size`; fails (size 0) for a descriptor
/// that is not open, and for a folder, pipe or device, which have no file size.
Result<> GetFileSizeByHandle(int descriptor, qint64& size);

/// The product version of the program file `path`: the program's own version when `path` names the
/// running program, else empty (programs on this system carry no version record of their own).
QString GetVersionString(const QString& path);
/// The copyright line of the running program.
QString GetLegalCopyrightString();
