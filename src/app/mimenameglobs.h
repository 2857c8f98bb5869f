#pragma once

#include <QString>

/// Whether the MIME database's globs can give no type to `name`, a file name without a dot: then
/// its type by name is the default type (application/octet-stream), as
/// QMimeDatabase::mimeTypeForFile(name, MatchExtension) would answer, without that look-up, which
/// tries every glob in turn for such a name and costs a fraction of a millisecond.
///
/// The globs are read once per process from the "globs2" files of the database's folders (the
/// shared "mime" folders of the data locations, which the database reads too); names are compared
/// without regard to case, so a case-sensitive glob counts as a possible match. False, and the
/// caller asks the database, whenever a glob might match, the name holds a dot, or the globs could
/// not be read (a folder without a "globs2" file, or none at all). Safe to call from any thread.
bool IsUntypedPlainName(const QString& name);
