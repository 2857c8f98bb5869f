#pragma once

#include "base/result.h"
#include "engine/criteria.h"

#include <QString>

/// The favourites file (".kvn"): one complete criteria set as a UTF-16 LE INI file with a
/// byte-order mark, so that files move freely between this program and its Windows edition.
///
/// Reading and writing walk one list of sections and keys in one order (the order in which a new
/// file receives them); every value is exchanged through CINIFile, so texts are quoted, numbers
/// are decimal and keys that this list does not name stay in the file untouched. A key that is
/// missing reads as the matching default of KorvaneCriteria.
///
/// Beyond what older files needed: times and offsets are full 64-bit decimals (values up to
/// 2147483647 are written as ever, and the unsigned 32-bit texts of older files read back as
/// their value); texts are never cut; more than 500 translation pairs read back whole, and stale
/// "Pair N" keys of a longer earlier list are removed. UI thread only.
class CFavouritesFile
{
public:
    /// Writes `criteria` and the tree folder `storedFolder` ("General"/"Path"; pass an empty text
    /// when folders are not stored) to `path`. An existing favourites file is updated key by key, so
    /// its other keys remain; any other existing file is replaced. The new file takes the place of
    /// the old one in one step only when every key was written, so a failure leaves the old file as
    /// it was and comes back with the reason.
    static Result<> Save(const QString& path, const KorvaneCriteria& criteria, const QString& storedFolder);

    /// Reads the favourites file `path` into `criteria` and `storedFolder`, which change only on
    /// success. Fails with the reason when the file does not exist, cannot be read, is not UTF-16
    /// text with the mark, is truncated, or holds a value that is not a number where a number
    /// belongs, a number outside its range, a drop-down index outside its list (-1, a list without
    /// a selection, is taken as it is) or a damaged script. On success the criteria-order text is
    /// emptied when it is not a valid order, the name-segment position is limited to the last
    /// position of the order, and the character translations are prepared.
    static Result<> Load(const QString& path, KorvaneCriteria& criteria, QString& storedFolder);

    /// The criteria of File New: every key at its default.
    static KorvaneCriteria Defaults();

    /// Base64 characters per "Code" key of the script.
    static constexpr int kScriptPieceChars = 900;
    /// Most "Code" keys written and read.
    static constexpr int kMaxScriptPieces = 10000;
    /// "Pair N" keys up to this number are all visited when reading, gaps skipped; above it, reading
    /// stops at the first missing key.
    static constexpr int kPairKeysVisited = 500;
};
