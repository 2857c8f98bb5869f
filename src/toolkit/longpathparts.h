#pragma once

#include <QString>

// Path parts and the long-path prefix functions, read for this platform: '/' is the only separator
// ('\' is an ordinary character of a Linux name), there are no drive letters, and the Windows
// long-path prefixes do not exist, so the prefix functions are the identity. A network path is one
// of the form "//server/share/...": two slashes, then a server name.

/// A path split into its parts. The parts are texts of any length (no fixed buffers: a Linux path
/// may be longer than the Windows limits, and cutting it would name a different file).
struct LongPathParts
{
    /// The given path; a network path with at most three slashes ("//server/share") gets one more
    /// slash at its end.
    QString path;
    /// Always empty here: POSIX paths have no drive letters.
    QString drive;
    /// The folder part up to and including the last '/'; for a network path the rest after the
    /// share, from the slash that follows the share on.
    QString folder;
    /// The file name without its extension.
    QString name;
    /// The extension with its leading '.', from the last '.' of the file name on.
    QString extension;
    /// Network paths only: the share name.
    QString share;
    /// Network paths only: the server name.
    QString server;

    LongPathParts() = default;
    /// Splits `path` at once (SplitLongPath).
    explicit LongPathParts(const QString& fullPath);
};

/// Fills `parts` from `path` (every field is replaced). False for a null path (no path given),
/// which leaves `parts` cleared; true otherwise.
bool SplitLongPath(LongPathParts& parts, const QString& path);

/// True for a network path: the text begins with exactly two slashes ("//server...").
bool IsUncPathText(const QString& text);

/// Always false: the long-path prefix does not exist on this platform.
bool HasLongPathPrefix(const QString& text);
/// Always false: the long network-path prefix does not exist on this platform.
bool HasLongUncPrefix(const QString& text);
/// The identity on this platform: there is no prefix to remove.
void RemoveLongPathPrefix(QString& text);
/// The identity on this platform.
QString RemoveLongPathPrefixIfShort(const QString& text);
/// The identity on this platform.
QString RemoveUncPrefixIfShort(const QString& text);

/// Splits a path into drive (always empty here), folder, name and extension as SplitLongPath does,
/// without the network-path handling. Null output pointers are skipped.
void SplitPathParts(const QString& path, QString* drive, QString* folder, QString* name, QString* extension);
