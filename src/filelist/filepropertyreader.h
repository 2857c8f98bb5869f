#pragma once

#include <QString>

#include <map>
#include <vector>

/// One property of a file: its canonical name ("System.ItemDate"), its value formatted for display
/// and its display label ("Date").
struct FileProperty
{
    QString name;
    QString value;
    QString label;
};

/// The properties a file's metadata gives on this system under the canonical property names of the
/// file properties: what the file system says (name, folder, size, times, owner, attributes), the type
/// from the MIME database, and what our own readers find in pictures (EXIF) and MP3 files (ID3v1).
/// Appends them to `list` in a fixed order and indexes them by label and by name (a key met twice
/// keeps its first index). A key the file gives no value for is not listed. False, with nothing
/// added, when nothing exists at `path`. Display values hold no zero-width, direction or narrow
/// no-break space characters. Any thread.
bool EnumerateFileProperties(const QString& path, std::vector<FileProperty>& list, std::map<QString, int>& byLabel,
                             std::map<QString, int>& byName);

/// The display label of a canonical property name; false for a name this system does not give.
bool GetPropertyDisplayName(const QString& name, QString& label);

/// The "System.ItemDate" of a file: the date a picture was taken, else the last-write time; seconds
/// since 1970, 0 when nothing exists at `path`. `fileTime` (when given) tells which it was.
qint64 ItemDateOf(const QString& path, bool* fileTime = nullptr);
/// The last-write time of whatever is at `path` (seconds since 1970; 0 when nothing is there). Opens
/// nothing, so it is safe for FIFOs and devices.
qint64 LastWriteTimeOf(const QString& path);

/// Result of SetPhotoDateTaken.
enum class PhotoDateResult
{
    Written,
    InvalidArgument, ///< no path or no time
    OpenFailed,      ///< not a regular file that can be opened for writing
    NotWritable,     ///< the file holds no date-taken text to write into (only an existing one is replaced)
    WriteFailed,
};

/// Writes the date a picture was taken: the EXIF DateTimeOriginal text of a JPEG or TIFF-structured
/// file becomes `seconds` as local time ("YYYY:MM:DD HH:MM:SS"). Only the 19 characters of an existing
/// text are replaced in place; nothing else of the file changes, and a file without the tag is left
/// alone (NotWritable). Any thread.
PhotoDateResult SetPhotoDateTaken(const QString& path, qint64 seconds);
