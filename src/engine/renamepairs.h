#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

/// Imported rename pairs: explicit old name (or old full path) to new name, read from a text or CSV
/// file. While pairs are held, the new-name computation gives every item whose name or full path is
/// a key the key's value before any criterion runs. UI thread.
class CRenamePairs
{
public:
    /// Key: the old name or full path, lower-cased and trimmed; value: the new name, trimmed.
    QHash<QString, QString> renamePairs;
    /// Some key is a full path (holds a "/"): items are then also looked up by their full path.
    bool fullPathKeys = false;
    /// Encoding of the last imported file: 0 ANSI, 1 UTF-16 (either byte order), 2 UTF-8.
    int renamePairsEncoding = 0;
    /// Path of the last imported file (kept in the settings INI file by the main window).
    QString renamePairsPath;

    /// Reads a rename-pairs file, replacing the pairs held (which are gone even when it fails).
    /// The file is read by CUTF16File: UTF-16 or UTF-8 by its byte-order mark; without a mark as
    /// UTF-8 when all its bytes are valid UTF-8, else each byte as the character of its value.
    /// Gives the number of pairs read, or the message to show the user (with an error icon).
    Result<int> ReadRenamePairsFile(const QString& path);
    /// Empties the pairs.
    void Clear();
    bool IsEmpty() const { return renamePairs.isEmpty(); }
    /// The new name of an item: found by its lower-cased name, else (with full-path keys) by its
    /// lower-cased full path.
    bool Lookup(const QString& itemName, const QString& folderPath, QString& newName) const;

private:
    /// Takes the pairs from the lines of a file; `mayCarryAnsiMark` for a file without a UTF-16 mark.
    void ReadRenamePairsLines(const QStringList& lines, bool mayCarryAnsiMark);
};
