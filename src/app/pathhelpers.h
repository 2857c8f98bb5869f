#pragma once

#include <QString>
#include <QtGlobal>

// Path and file helpers of the file-helper family that the rename run and its undo use: trailing
// separators, full and canonical paths, path comparison and file times by name; and the smaller
// helpers of the same family (extension, path token, text equality).
// Paths use '/'; names on Linux file systems are compared exactly (letter case counts).

/// A copy of `path` with '/' appended when it is not empty and does not end with one.
QString AddTrailingSlash(const QString& path);

/// `path` without the run of '/' at its end; "/" itself stays "/".
QString RemoveTrailingSlashes(const QString& path);

/// The absolute form of `path` (relative paths are taken from the current folder), with "." and
/// ".." resolved as text; empty stays empty.
QString GetFullPath(const QString& path);

/// The full path with every symbolic link resolved when the item exists; otherwise GetFullPath.
QString GetCanonicalPath(const QString& path);

/// The form two paths are compared in: canonical, full, without trailing '/'.
QString GetPathComparisonForm(const QString& path);

/// True when both paths name the same place (their comparison forms are equal).
bool PathsEqual(const QString& first, const QString& second);

/// The creation, modification and access times of a file or folder, in seconds since 1970 UTC
/// (creation 0 where the file system keeps none). False when the item cannot be read.
bool GetFileTimesByName(const QString& path, qint64& created, qint64& modified, qint64& accessed);

/// The text from the last '.' on, dot included, when that dot lies in the last part of the path
/// (after its last '/'); empty otherwise: "/a/b.tar.gz" gives ".gz", "/a.b/c" gives "".
QString GetExtensionWithDot(const QString& path);

/// The first path in a text of several parts: the text is split at apostrophes, tabs, CRs and LFs,
/// and the first part that holds a '/' is taken, without the double quotes and apostrophes at
/// its end and start. Empty when no part holds a '/'.
QString FindPathToken(const QString& text);

/// True when both texts have the same length and the same UTF-16 units.
bool TextsEqual(QStringView first, QStringView second);
/// True when both texts have the same length and the same UTF-16 units after each is lower-cased
/// on its own ("É" equals "é"; "ß" does not equal "SS").
bool TextsEqualNoCase(QStringView first, QStringView second);
