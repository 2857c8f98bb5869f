#pragma once

#include "base/result.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

// The duplicate-name format of the rename run, attribute letters and the comparisons used for
// sorting and duplicate checks. Pure functions; any thread.

/// Attribute bits of an item as the file list and the rename run keep them.
enum FileAttributeBits : std::uint32_t
{
    kAttributeReadOnly = 0x1,
    kAttributeHidden = 0x2,
    kAttributeSystem = 0x4,
    kAttributeDirectory = 0x10,
    kAttributeArchive = 0x20,
    /// All bits set: no attributes were read or saved.
    kAttributesNone = 0xFFFFFFFF,
};

/// Request bits of the attribute-change options: set or clear one attribute.
enum AttributeRequestBits : std::uint32_t
{
    kRequestSetReadOnly = 0x1,
    kRequestClearReadOnly = 0x2,
    kRequestSetArchive = 0x10,
    kRequestClearArchive = 0x20,
    kRequestSetHidden = 0x100,
    kRequestClearHidden = 0x200,
    kRequestSetSystem = 0x1000,
    kRequestClearSystem = 0x2000,
};

/// Expands the duplicate-name format for the `counter`-th duplicate of `name`: "%count%" and
/// "%count0%" give the counter, "%count00%" to "%count0000%" the counter padded with zeros to 2
/// to 4 digits, "%counta%" and "%countA%" the counter as letters (1 = a, 26 = z, 27 = aa, ...;
/// nothing for 0) and "%name%" the name. Tags are case-sensitive; tags inside the name are not
/// expanded.
QString ApplyDuplicateTags(const QString& name, std::uint32_t counter, const QString& format);

/// Succeeds when the format holds "%name%" and at least one counter tag; otherwise the message
/// says which tag is missing.
Result<> CheckDuplicateFormat(const QString& format);

/// The letters R, A, S, H (in this order) of the read-only, archive, system and hidden bits;
/// empty for kAttributesNone.
QString FormatAttributes(std::uint32_t attributes);

/// The letters R, A, H of the set requests for read-only, archive and hidden (no S).
QString FormatAttributeRequestLetters(std::uint32_t requests);

/// The attributes after the set and clear requests, R, A, S, H in turn; when both are asked for
/// one attribute, it ends up clear. Other bits stay.
std::uint32_t ApplyAttributeChanges(std::uint32_t attributes, std::uint32_t requests);

/// Ordinal comparison with A-Z folded onto a-z: the difference of the first two differing folded
/// code units; a text that is a prefix of the other sorts first.
int CompareNoCase(QStringView first, QStringView second);

/// Natural order: runs of digits compare by their numeric value ("file2" before "file10",
/// "007" equal to "7"), digits sort before other characters, and other characters compare by
/// the user's locale without regard to case. -1, 0 or 1; 0 when either text is null.
int NaturalCompare(const QString* first, const QString* second);
/// Natural order of two texts that are never null.
int NaturalCompare(QStringView first, QStringView second);

/// Appends to `key` the bytes whose plain byte order (memcmp, a shorter key first) is the natural
/// order of NaturalCompare, so that a long sort compares bytes instead of characters. Only for texts
/// of ASCII characters: false (and `key` in an unspecified state) for any other text.
bool AppendNaturalSortKey(QStringView text, std::string& key);

/// Compares two characters by the user's locale without regard to case; -1, 0 or 1.
int CompareCharsNoCase(QChar first, QChar second);

/// True when `text` matches `pattern` in which "*" stands for any run of characters and "?" for
/// any one character; case-sensitive.
bool WildcardMatch(QStringView text, QStringView pattern);
/// The same for 8-bit texts.
bool WildcardMatch(std::string_view text, std::string_view pattern);

/// The number of leading code units the two texts share.
qsizetype CommonPrefixLength(QStringView first, QStringView second);

/// True when every character lies from U+0020 to U+007E.
bool IsPrintableAscii(QStringView text);

/// Whether `text` begins with `prefix`, case-sensitive.
bool StartsWith(QStringView text, QStringView prefix);
/// Whether `text` begins with the character `prefix`.
bool StartsWith(QStringView text, QChar prefix);
/// Whether the 8-bit `text` begins with `prefix`.
bool StartsWithAnsi(std::string_view text, std::string_view prefix);
/// Whether `text` begins with `prefix`, A-Z and a-z compared without case.
bool StartsWithNoCase(QStringView text, QStringView prefix);
/// Whether `text` ends with `suffix`, case-sensitive.
bool EndsWith(QStringView text, QStringView suffix);
/// Whether `text` ends with the character `suffix`.
bool EndsWithChar(QStringView text, QChar suffix);

/// True when a text longer than 3 characters ends in ".png", ASCII case ignored.
bool HasPngExtension(QStringView text);

/// Sets the character to U+0000 when it is "|".
void ClearIfBar(QChar& c);
