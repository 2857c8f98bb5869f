#pragma once

// Separated lists and the parts of a path, kept in their own namespace: the toolkit has its own
// SplitPathParts (drive, folder, name, extension of a long path) with other rules.

#include <QString>
#include <QStringList>

namespace ListFunctions
{

/// Takes the first item off `list` at `separator` ("," when empty). Without `keepEmpty` leading
/// separators are skipped first. The item is not trimmed; `list` keeps the rest.
QString TakeListItem(QString& list, const QString& separator, bool keepEmpty);
/// The elements with `separator` ("," when empty) between them, empty ones included.
QString JoinWithSeparator(const QString& separator, const QStringList& array);
/// Appends the pieces of `text` between `separator`s ("," when empty) to `array` (not emptied
/// first); empty pieces only with `keepEmpty`, a trailing empty piece never. With `cut` a piece
/// longer than the separator loses as many characters as the separator has from its end.
void SplitBySeparator(const QString& text, const QString& separator, QStringList& array, bool keepEmpty, bool cut);
/// Splits a '/'-separated path into its root ("/" for an absolute path, empty for a relative
/// one), the folder between the root and the last separator, and the name and extension after
/// it (the extension follows the last full stop of the name, without it). With `folderOnly`
/// the whole path after the root is the folder, and name and extension are empty.
void SplitPathParts(const QString& path, bool folderOnly, QString& root, QString& folder, QString& name,
                    QString& extension);

} // namespace ListFunctions
