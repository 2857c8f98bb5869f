/*
 * Reads and writes renaming criteria as an INI-style favourites file in UTF-16 with a byte order
 * mark. Exchange ties sections and keys to members and runs against either a FavouriteReader or a
 * FavouriteWriter, so loading and saving share one key list. Load checks the raw file first, fills
 * local values and hands them over only when none failed; Save writes into a working copy and
 * replaces the target at the end. Reader and writer both remember their first failure and skip
 * what follows, so Exchange needs no error checks and its caller looks once afterwards.
 */
#include "engine/favouritesfile.h"

#include "app/base64.h"
#include "app/encoding.h"
#include "app/inifile.h"
#include "engine/criteriaorder.h"
#include "engine/enginetr.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace
{

using Engine::Tr;

const QByteArray kByteOrderMark("\xFF\xFE", 2);

const QString kScriptSection = QStringLiteral("JavaScript");
const QString kPairSection = QStringLiteral("Character Translation");

QString CodeKey(int piece)
{
    return QStringLiteral("Code") + QString::number(piece);
}

QString PairKey(int number)
{
    return QStringLiteral("Pair ") + QString::number(number);
}

/// What a number key may hold.
struct NumberRule
{
    // The kind only picks the wording of the reader's message; whether a value is accepted depends
    // on low and high alone.
    enum class Kind
    {
        Any,
        CheckBox,
        List,
        Range,
    };
    Kind kind = Kind::Any;
    int low = std::numeric_limits<int>::min();
    int high = std::numeric_limits<int>::max();

    static NumberRule AnyInt() { return {}; }
    static NumberRule CheckBox() { return {Kind::CheckBox, 0, 1}; }
    /// A drop-down list of `count` items; -1 is a list without a selection, which a file written
    /// after loading an index outside the list holds.
    static NumberRule List(int count) { return {Kind::List, -1, count - 1}; }
    static NumberRule Range(int low, int high) { return {Kind::Range, low, high}; }
};

/// A whole decimal number: blanks around it, an optional sign and at least one digit, nothing
/// else. False also when it does not fit 64 bits.
bool ParseWholeNumber(const QString& text, qint64& value)
{
    const QStringView number = QStringView(text).trimmed();
    qsizetype begin = 0;
    const qsizetype end = number.size();
    bool negative = false;
    if (begin < end && (number[begin] == u'+' || number[begin] == u'-')) {
        negative = number[begin] == u'-';
        ++begin;
    }
    if (begin == end)
        return false;
    quint64 magnitude = 0;
    // The largest magnitude depends on the sign: 9223372036854775807 for a positive number and one
    // more for a negative one, which lets the smallest qint64 be read.
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (qsizetype i = begin; i < end; ++i) {
        if (number[i] < u'0' || number[i] > u'9')
            return false;
        const quint64 digit = quint64(number[i].unicode() - u'0');
        // Tested before multiplying, because the product could wrap. With magnitude
        // 922337203685477580 and digit 8, a positive number is refused, since (limit - 8) / 10 is
        // 922337203685477579; a negative one passes, its limit being one higher.
        if (magnitude > (limit - digit) / 10)
            return false;
        magnitude = magnitude * 10 + digit;
    }
    // The negation is done unsigned, because the magnitude of the smallest qint64 has no positive
    // counterpart in that type.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return true;
}

/// Writes every key through CINIFile; after the first failure nothing more is written and
/// `result` holds it.
class FavouriteWriter
{
public:
    explicit FavouriteWriter(CINIFile& ini)
        : m_ini(ini)
    {}

    void Text(const QString& section, const QString& key, QString& value)
    {
        if (result)
            Keep(m_ini.WriteString(section, key, value));
    }
    // The rule is not applied on writing. The parameter is there so that the typed helpers and
    // Exchange compile with either class; it is the reader that refuses a value outside its rule.
    void Number(const QString& section, const QString& key, int& value, const NumberRule&)
    {
        if (result)
            Keep(m_ini.WriteInt(section, key, value));
    }
    void Time(const QString& section, const QString& key, qint64& value)
    {
        if (result)
            Keep(m_ini.WriteUInt(section, key, value));
    }

    /// The script as Base64 of its UTF-8 bytes in pieces "Code1", "Code2", ..., then the key of
    /// the next piece deleted, which ends the script for every reader.
    void Script(QString& script)
    {
        if (!result)
            return;
        const std::string utf8 = WideToUtf8(script);
        // Four Base64 characters carry three bytes, so a script up to this size fits into
        // kMaxScriptPieces pieces, the most that the reader visits.
        const std::size_t maxBytes =
            std::size_t(CFavouritesFile::kMaxScriptPieces) * CFavouritesFile::kScriptPieceChars / 4 * 3;
        if (utf8.size() > maxBytes) {
            // Cutting it would store a different script than the user wrote.
            result = Result<>::Fail(Tr("JavaScript 重命名脚本超过 %1 字节，无法保存。").arg(maxBytes));
            return;
        }
        const std::string text =
            Base64Encode(reinterpret_cast<const unsigned char*>(utf8.data()), std::uint32_t(utf8.size()));
        // The reader accepts only pieces whose length is a multiple of 4, so kScriptPieceChars has
        // to be one as well. As an illustration, 100 bytes encode to 136 characters, which pieces
        // of 60 would split into 60, 60 and 16.
        const std::size_t pieceChars = CFavouritesFile::kScriptPieceChars;
        int piece = 0;
        for (std::size_t at = 0; at < text.size() && result; at += pieceChars) {
            ++piece;
            Keep(m_ini.WriteString(
                kScriptSection, CodeKey(piece),
                QString::fromLatin1(text.data() + at, qsizetype(std::min(pieceChars, text.size() - at)))));
        }
        // An empty script writes no piece, so piece is still 0 and "Code1" is deleted. Later
        // pieces of a longer old script may stay in the file; the reader stops at the gap and does
        // not reach them.
        if (result)
            Keep(m_ini.DeleteKey(kScriptSection, CodeKey(piece + 1)));
    }

    /// Every pair as "Pair N" = "from=to", then every "Pair" key left from a longer list removed:
    /// all up to the last number that readers visit anyway, and above it as long as they follow on.
    void Pairs(QList<TRANSLATIONPAIR>& pairs)
    {
        const int count = int(pairs.size());
        for (int i = 0; i < count && result; ++i)
            Keep(m_ini.WriteString(kPairSection, PairKey(i + 1), TranslationPairText(pairs[i])));
        // The reader skips gaps in this range, so one leftover key would come back as a pair. With
        // 3 pairs, everything from "Pair 4" to the last visited number is deleted, whether or not
        // the keys in between exist.
        for (int number = count + 1; number <= CFavouritesFile::kPairKeysVisited && result; ++number)
            Keep(m_ini.DeleteKey(kPairSection, PairKey(number)));
        QString stale;
        // Above the visited range the reader stops at the first missing key, so the removal can
        // stop there too. After writing 600 pairs it starts at "Pair 601".
        for (int number = std::max(count + 1, CFavouritesFile::kPairKeysVisited + 1);
             result && m_ini.ReadValue(kPairSection, PairKey(number), stale); ++number)
            Keep(m_ini.DeleteKey(kPairSection, PairKey(number)));
    }

    Result<> result;

private:
    void Keep(const Result<>& written)
    {
        if (!written)
            result = written;
    }

    CINIFile& m_ini;
};

/// Reads every key through CINIFile into the members; a missing key leaves its member as it is.
/// The first value that cannot be taken is kept in `error` (later ones are not looked at).
class FavouriteReader
{
public:
    explicit FavouriteReader(const CINIFile& ini)
        : m_ini(ini)
    {}

    void Text(const QString& section, const QString& key, QString& value)
    {
        QString read;
        if (Read(section, key, read))
            value = read;
    }
    void Number(const QString& section, const QString& key, int& value, const NumberRule& rule)
    {
        QString read;
        if (!Read(section, key, read))
            return;
        qint64 number = 0;
        if (!ParseWholeNumber(read, number)) {
            // Quoting only the first 40 characters bounds the message when a damaged file holds a
            // very long value.
            Fail(Tr("“%1”/“%2”的值“%3”不是数字。").arg(section, key, read.left(40)));
            return;
        }
        // Compared in 64 bits before the cast: 4294967297 cut to 32 bits would become 1 and pass
        // as a ticked check box.
        if (number >= rule.low && number <= rule.high) {
            value = int(number);
            return;
        }
        switch (rule.kind) {
        case NumberRule::Kind::CheckBox:
            Fail(Tr("“%1”/“%2”的值为 %3，但复选框只能是 0 或 1。").arg(section, key).arg(number));
            break;
        case NumberRule::Kind::List:
            Fail(Tr("“%1”/“%2”的值 %3 不是其列表中的项目（0 到 %4）。").arg(section, key).arg(number).arg(rule.high));
            break;
        case NumberRule::Kind::Any:
        case NumberRule::Kind::Range:
            Fail(Tr("“%1”/“%2”的值 %3 超出了 %4 到 %5 的范围。")
                     .arg(section, key)
                     .arg(number)
                     .arg(rule.low)
                     .arg(rule.high));
            break;
        }
    }
    void Time(const QString& section, const QString& key, qint64& value)
    {
        QString read;
        if (!Read(section, key, read))
            return;
        qint64 number = 0;
        if (ParseWholeNumber(read, number))
            value = number;
        else
            Fail(Tr("“%1”/“%2”的值“%3”不是以秒为单位的时间。").arg(section, key, read.left(40)));
    }

    /// Pieces "Code1", "Code2", ... up to the first missing or empty one, each checked to be Base64
    /// that can continue (no padding before the last piece), decoded and joined.
    void Script(QString& script)
    {
        std::string bytes;
        bool padded = false;
        for (int piece = 1; piece <= CFavouritesFile::kMaxScriptPieces; ++piece) {
            QString text;
            if (!Read(kScriptSection, CodeKey(piece), text) || text.isEmpty())
                break;
            // A piece ending in "=" closes the data, so a further non-empty piece counts as
            // damage. When tested on the left, padded still tells about the previous piece; the
            // call on the right then overwrites it for this one.
            if (padded || !IsBase64Piece(text, padded)) {
                Fail(Tr("JavaScript 重命名脚本已损坏（“%1”/“%2”）。").arg(kScriptSection, CodeKey(piece)));
                return;
            }
            bytes += Base64Decode(text.toStdString());
        }
        // The bytes are converted only once joined, because a piece can end in the middle of a
        // multi-byte character. If a failed read ended the loop, this is just part of the script,
        // but error is then set and Load discards the loaded values.
        script = Utf8ToWide(bytes);
    }

    /// "Pair 1" to "Pair 500", each one (a missing or empty key is skipped), then on while further
    /// keys follow; a value without "=" is no pair.
    void Pairs(QList<TRANSLATIONPAIR>& pairs)
    {
        pairs.clear();
        // The loop has no bound of its own. It ends at the first key not found above
        // kPairKeysVisited; after an error Read returns false for every number, so it ends there
        // as well.
        for (int number = 1;; ++number) {
            QString value;
            if (!Read(kPairSection, PairKey(number), value)) {
                if (number > CFavouritesFile::kPairKeysVisited)
                    break;
                continue;
            }
            if (std::optional<TRANSLATIONPAIR> pair = ParseTranslationPair(value))
                pairs.append(std::move(*pair));
        }
    }

    QString error;

private:
    bool Read(const QString& section, const QString& key, QString& value)
    {
        // Once an error is kept, the rest of Exchange runs through without reading the file again,
        // and the first message survives.
        if (!error.isEmpty())
            return false;
        const bool found = m_ini.ReadValue(section, key, value);
        // A false from ReadValue alone just means that the key is missing, and the default stays.
        // Only a text in LastError makes it a failure that stops the load.
        if (!m_ini.LastError().isEmpty()) {
            error = m_ini.LastError();
            return false;
        }
        return found;
    }
    void Fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
    }

    /// A piece of standard Base64 whose length is a multiple of 4; `padded` tells whether it ends
    /// in "=" (then it must be the last piece).
    static bool IsBase64Piece(const QString& text, bool& padded)
    {
        if (text.size() % 4 != 0)
            return false;
        qsizetype end = text.size();
        // Strips at most two "=", as many as standard Base64 can end in: "QQ==" leaves "QQ" to be
        // checked and sets padded. A third "=" stays in the part that the loop checks.
        while (end > 0 && text[end - 1] == u'=' && text.size() - end < 2)
            --end;
        padded = end < text.size();
        for (qsizetype i = 0; i < end; ++i) {
            const QChar c = text[i];
            // Characters beyond ASCII are refused before the narrowing, since U+0141 cut to 8 bits
            // would become 0x41, the letter A.
            if (c.unicode() > 0x7F || !IsBase64(char(c.unicode())))
                return false;
        }
        return true;
    }

    const CINIFile& m_ini;
};

// Typed helpers: the members behind check boxes and drop-down lists may be plain ints or
// enumerations whose values are the stored numbers.

template <typename Io, typename T>
void CheckBox(Io& io, const QString& section, const QString& key, T& member)
{
    // Number works on an int reference, so a bool or enumeration member takes a detour through a
    // local. When the key is missing or its value refused, the local keeps the old number and the
    // member does not change.
    int value = static_cast<int>(member);
    io.Number(section, key, value, NumberRule::CheckBox());
    member = static_cast<T>(value);
}

// An itemCount of 6 accepts 0 to 5, plus -1 for no selection. When a list gains an entry, its
// count in Exchange has to grow with it, or Load refuses files that hold the new index.
template <typename Io, typename T>
void DropDown(Io& io, const QString& section, const QString& key, T& member, int itemCount)
{
    int value = static_cast<int>(member);
    io.Number(section, key, value, NumberRule::List(itemCount));
    member = static_cast<T>(value);
}

// Both bounds are inclusive, and unlike in DropDown there is no extra -1 for a missing selection.
template <typename Io, typename T>
void Mode(Io& io, const QString& section, const QString& key, T& member, int low, int high)
{
    int value = static_cast<int>(member);
    io.Number(section, key, value, NumberRule::Range(low, high));
    member = static_cast<T>(value);
}

/// An unsigned 32-bit member stored as the signed decimal of its bits.
template <typename Io>
void Bits(Io& io, const QString& section, const QString& key, quint32& member)
{
    // The bits survive the round trip through the sign: 4294967295 is written as -1 and read back
    // as 4294967295. The unsigned spelling itself is refused in a file, because it lies above the
    // int range.
    int value = static_cast<int>(member);
    io.Number(section, key, value, NumberRule::AnyInt());
    member = static_cast<quint32>(value);
}

/// Every key of a favourites file, in the order a new file receives them.
template <typename Io>
void Exchange(Io& io, KorvaneCriteria& c, QString& storedFolder)
{
    // Names are taken as UTF-8 because some sections and keys are not ASCII. Changing the spelling
    // of a name cuts existing files off from their value: the old key then counts as missing, and
    // the member keeps its default without a message.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };

    io.Text(s("General"), s("Path"), storedFolder);

    const QString regex = s("Regular Expressions");
    io.Text(regex, s("Match"), c.regexMatch);
    io.Text(regex, s("Replace"), c.regexReplace);
    CheckBox(io, regex, s("Include Extension"), c.regexIncludeExtension);
    CheckBox(io, regex, s("Simple"), c.regexSimple);
    CheckBox(io, regex, s("v2"), c.regexV2);

    const QString name = s("Filename");
    DropDown(io, name, s("Mode"), c.nameMode, 6);
    io.Text(name, s("Fixed"), c.nameFixed);

    const QString replace = s("Replacements");
    io.Text(replace, s("Replace"), c.replaceText);
    io.Text(replace, s("With"), c.replaceWith);
    CheckBox(io, replace, s("Match Case"), c.replaceMatchCase);
    CheckBox(io, replace, s("First Only"), c.replaceFirstOnly);

    const QString letterCase = s("Case");
    DropDown(io, letterCase, s("Change"), c.caseMode, 6);
    io.Text(letterCase, s("Exceptions"), c.caseExceptions);

    const QString remove = s("Removals");
    io.Text(remove, s("First N"), c.removeFirstN);
    io.Text(remove, s("Last N"), c.removeLastN);
    io.Text(remove, s("From"), c.removeFrom);
    io.Text(remove, s("To"), c.removeTo);
    io.Text(remove, s("Chars"), c.removeChars);
    io.Text(remove, s("Words"), c.removeWords);
    CheckBox(io, remove, s("All Digits"), c.removeDigits);
    CheckBox(io, remove, s("All Chars"), c.removeLetters);
    CheckBox(io, remove, s("All Symbols"), c.removeSymbols);
    CheckBox(io, remove, s("All High"), c.removeHigh);
    CheckBox(io, remove, s("Trim"), c.removeTrim);
    CheckBox(io, remove, s("Double Space"), c.removeDoubleSpace);
    CheckBox(io, remove, s("Accents"), c.removeAccents);
    DropDown(io, remove, s("Crop Mode"), c.removeCropMode, 3);
    io.Text(remove, s("Crop Marker"), c.removeCropText);
    DropDown(io, remove, s("Lead Dots"), c.removeLeadDots, 4);

    const QString moveCopy = s("MoveCopy");
    DropDown(io, moveCopy, s("Source"), c.moveCopySource, 7);
    io.Text(moveCopy, s("Number"), c.moveCopyNumber);
    io.Text(moveCopy, s("Range"), c.moveCopyRange);
    DropDown(io, moveCopy, s("Target"), c.moveCopyTarget, 4);
    io.Text(moveCopy, s("Target Pos"), c.moveCopyTargetPos);
    io.Text(moveCopy, s("Separator"), c.moveCopySeparator);

    const QString add = s("Additions");
    io.Text(add, s("Prefix"), c.addPrefix);
    io.Text(add, s("Text"), c.addInsert);
    io.Text(add, s("Text Pos"), c.addInsertPos);
    io.Text(add, s("Suffix"), c.addSuffix);
    CheckBox(io, add, s("WordSpace"), c.addWordSpace);

    const QString autoDate = s("Auto Date");
    DropDown(io, autoDate, s("Mode"), c.autoDateMode, 3);
    DropDown(io, autoDate, s("Type"), c.autoDateType, 12);
    DropDown(io, autoDate, s("Format"), c.autoDateFormat, 10);
    io.Text(autoDate, s("Separator"), c.autoDateSeparator);
    io.Text(autoDate, s("Segments"), c.autoDateSegments);
    io.Text(autoDate, s("Custom"), c.autoDateCustom);
    CheckBox(io, autoDate, s("Century"), c.autoDateCentury);
    io.Text(autoDate, s("Offset"), c.autoDateOffset);

    const QString folderName = s("Folder Name");
    DropDown(io, folderName, s("Mode"), c.folderNameMode, 3);
    io.Text(folderName, s("Separator"), c.folderNameSeparator);
    io.Text(folderName, s("Levels"), c.folderNameLevels);

    const QString numbering = s("Auto-Number");
    DropDown(io, numbering, s("Mode"), c.numberingMode, 5);
    io.Text(numbering, s("Start"), c.numberingStart);
    io.Text(numbering, s("Insert"), c.numberingInsert);
    io.Text(numbering, s("Increment"), c.numberingIncrement);
    io.Text(numbering, s("Pad"), c.numberingPad);
    io.Text(numbering, s("Break"), c.numberingBreak);
    io.Text(numbering, s("Separator"), c.numberingSeparator);
    DropDown(io, numbering, s("Type"), c.numberingType, 38);
    DropDown(io, numbering, s("Case"), c.numberingCase, 3);
    CheckBox(io, numbering, s("Break Folder"), c.numberingBreakFolder);

    const QString extension = s("Extension");
    DropDown(io, extension, s("Mode"), c.extensionMode, 7);
    io.Text(extension, s("Fixed"), c.extensionFixed);

    const QString filters = s("Selections");
    io.Text(filters, s("Filter"), c.filterMask);
    CheckBox(io, filters, s("Filter Match Case"), c.filterMatchCase);
    CheckBox(io, filters, s("Filter Use Regex"), c.filterUseRegex);
    CheckBox(io, filters, s("Files"), c.filterFiles);
    CheckBox(io, filters, s("Folders"), c.filterFolders);
    CheckBox(io, filters, s("Subfolders"), c.filterSubfolders);
    CheckBox(io, filters, s("Hidden"), c.filterHidden);
    Bits(io, filters, s("Subfolders Level"), c.filterSubfolderLevel);
    io.Text(filters, s("Min Name Length"), c.filterMinNameLength);
    io.Text(filters, s("Min Path Length"), c.filterMinPathLength);
    io.Text(filters, s("Max Name Length"), c.filterMaxNameLength);
    io.Text(filters, s("Max Path Length"), c.filterMaxPathLength);
    io.Text(filters, s("Condition"), c.filterCondition);

    const QString newLocation = s("New Location");
    io.Text(newLocation, s("Path"), c.newLocationPath);
    CheckBox(io, newLocation, s("Copy Not Move"), c.copyNotMove);

    const QString segment = s("名称字段");
    io.Text(segment, s("From"), c.segmentFrom);
    io.Text(segment, s("To"), c.segmentTo);

    const QString criteria = s("Criteria");
    // These switches gate nothing in here: the values of a criterion are read and written whether
    // it is on or off, so a disabled one keeps its settings in the file.
    CheckBox(io, criteria, s("RegEx"), c.regexEnabled);
    CheckBox(io, criteria, s("File"), c.nameEnabled);
    CheckBox(io, criteria, s("Replace"), c.replaceEnabled);
    CheckBox(io, criteria, s("Case"), c.caseEnabled);
    CheckBox(io, criteria, s("Removals"), c.removeEnabled);
    CheckBox(io, criteria, s("MoveCopy"), c.moveCopyEnabled);
    CheckBox(io, criteria, s("Additions"), c.addEnabled);
    CheckBox(io, criteria, s("AutoDate"), c.autoDateEnabled);
    CheckBox(io, criteria, s("Folder"), c.folderNameEnabled);
    CheckBox(io, criteria, s("AutoNumber"), c.numberingEnabled);
    CheckBox(io, criteria, s("Extension"), c.extensionEnabled);
    CheckBox(io, criteria, s("NameSegment"), c.nameSegmentEnabled);
    CheckBox(io, criteria, s("Change Renaming Criteria Order"), c.changeCriteriaOrder);
    io.Text(s("重命名标准顺序"), s("Criteria Order"), c.criteriaOrderText);
    // Any int is let through at this point; Load brings it into the range of the criteria order
    // afterwards.
    io.Number(s("Renaming Criteria Order"), s("Name Segment Order"), c.nameSegmentOrder, NumberRule::AnyInt());

    CheckBox(io, criteria, s("Change Timestamps"), c.changeTimestamps);
    const QString options = s("首选项");
    // It has to be a reference: the reader stores through it, and with a copy the loaded
    // timestamps would not reach c.
    TimestampChangeSettings& times = c.timestamps;
    Mode(io, options, s("Change Created Timestamp"), times.created.mode, 0, 5);
    Mode(io, options, s("Change Modified Timestamp"), times.modified.mode, 0, 5);
    Mode(io, options, s("Change Accessed Timestamp"), times.accessed.mode, 0, 5);
    io.Time(options, s("Created Timestamp"), times.created.fixedTime);
    io.Time(options, s("Modified Timestamp"), times.modified.fixedTime);
    io.Time(options, s("Accessed Timestamp"), times.accessed.fixedTime);
    io.Time(options, s("Created Timestamp Delta"), times.created.offset);
    io.Time(options, s("Modified Timestamp Delta"), times.modified.offset);
    io.Time(options, s("Accessed Timestamp Delta"), times.accessed.offset);
    CheckBox(io, options, s("Created Timestamp Delta Negative"), times.created.negative);
    CheckBox(io, options, s("Modified Timestamp Delta Negative"), times.modified.negative);
    CheckBox(io, options, s("Accessed Timestamp Delta Negative"), times.accessed.negative);
    Mode(io, options, s("DateTaken Change To"), times.dateTakenChangeTo, 0, 2);

    CheckBox(io, criteria, s("Change Attributes"), c.changeAttributes);
    Bits(io, options, s("更改属性"), c.attributeChangeFlags);

    CheckBox(io, criteria, s("Javascript Renaming"), c.javascriptRenaming);
    // Scripts and pairs spread over a varying number of keys, so reader and writer each bring
    // their own method for them instead of using one of the helpers above.
    io.Script(c.script);

    CheckBox(io, criteria, s("Character Translation"), c.characterTranslation);
    io.Pairs(c.translations);
}

/// True when the text's last line stops where no line can end: a section line without its "]",
/// a line without "=", or a value that opens a quote and does not close it. Every writer ends
/// each line with a line break, so only a cut file stops in such a line.
bool EndsInCutLine(const QString& text)
{
    if (text.isEmpty() || text.endsWith(u'\n') || text.endsWith(u'\r'))
        return false;
    // Without any line break both searches give -1, so start becomes 0 and the whole text counts
    // as the last line.
    const qsizetype start = std::max(text.lastIndexOf(u'\n'), text.lastIndexOf(u'\r')) + 1;
    const QString line = text.mid(start).trimmed();
    if (line.isEmpty() || line.startsWith(u';'))
        return false;
    if (line.startsWith(u'['))
        return !line.contains(u']');
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return true;
    const QString value = line.mid(equals + 1).trimmed();
    // A lone quote both starts and ends with a quote, hence the size test. A last line of
    // Match="abc counts as cut, while Match="abc" does not.
    return value.startsWith(u'"') && (value.size() == 1 || !value.endsWith(u'"'));
}

Result<> LoadFailure(const QString& path, const QString& reason)
{
    // Path and reason go in through a single arg call, so a "%1" or "%2" within a file name is not
    // taken for a placeholder.
    return Result<>::Fail(Tr("无法加载收藏文件“%1”：%2未做任何更改。").arg(path, reason), path);
}

Result<> SaveFailure(const QString& path, const QString& reason)
{
    return Result<>::Fail(Tr("收藏文件“%1”未保存：%2").arg(path, reason), path);
}

} // namespace

KorvaneCriteria CFavouritesFile::Defaults()
{
    // Load starts from the same default-constructed value, so a key missing from a file means the
    // setting that File New gives.
    return KorvaneCriteria();
}

Result<> CFavouritesFile::Load(const QString& path, KorvaneCriteria& criteria, QString& storedFolder)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Result<>::Fail(Tr("找不到收藏文件“%1”。未做任何更改。").arg(path), path);
    if (!info.isFile())
        return LoadFailure(path, Tr("它不是文件。"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadFailure(path, Tr("无法读取（%1）。").arg(file.errorString()));
    // The mark first, so that a large file of another kind is not read whole.
    const QByteArray mark = file.read(kByteOrderMark.size());
    // A failed read can leave the mark empty or short as well. Testing the error here and in the
    // next check keeps such a failure from being reported as an empty file or one of another kind.
    if (file.error() == QFileDevice::NoError && mark.isEmpty())
        return LoadFailure(path, Tr("文件为空。"));
    if (file.error() == QFileDevice::NoError && mark != kByteOrderMark)
        return LoadFailure(path, Tr("它不是收藏文件（不是带字节顺序标记的 UTF-16 文本）。"));
    const QByteArray bytes = mark + file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadFailure(path, Tr("无法读取（%1）。").arg(file.errorString()));
    file.close();
    // UTF-16 text consists of two-byte units, so an odd size means that the file stops inside one.
    // The mark is two bytes long and does not affect the result.
    if (bytes.size() % 2 != 0)
        return LoadFailure(path, Tr("文件不完整（在一个字符的中间结束）。"));
    QStringDecoder decoder(QStringConverter::Utf16LE);
    // The decoded text serves only the check for a cut last line; the values themselves are read
    // by CINIFile, which gets the path.
    const QString text = decoder.decode(QByteArrayView(bytes).sliced(kByteOrderMark.size()));
    if (EndsInCutLine(text))
        return LoadFailure(path, Tr("文件不完整（最后一行被截断）。"));

    CINIFile ini;
    ini.SetPath(path);
    ini.BeginUpdate();
    FavouriteReader reader(ini);
    KorvaneCriteria loaded;
    QString folder;
    Exchange(reader, loaded, folder);
    // Reading has changed no key, so the update is cancelled rather than ended; ending it is left
    // to Save.
    ini.CancelUpdate();
    if (!reader.error.isEmpty())
        return LoadFailure(path, reader.error);

    std::vector<quint32> order;
    // An order text that does not parse is emptied rather than failing the whole load.
    if (!ParseCriteriaOrder(loaded.criteriaOrderText, order))
        loaded.criteriaOrderText.clear();
    // A position beyond the order (or a negative one, taken as unsigned) means its end.
    const quint32 lastPosition = quint32(g_CriteriaOrder.size()) - 1;
    // If the order had 12 entries, 15 and -1 (4294967295 as unsigned) would both become 11.
    // g_CriteriaOrder must not be empty, since lastPosition would then wrap around.
    loaded.nameSegmentOrder = int(std::min(quint32(loaded.nameSegmentOrder), lastPosition));
    PrepareCharacterTranslations(loaded.translations);

    // The caller's variables are assigned only here, after the last check that can fail, so a
    // refused file leaves both as they were.
    criteria = loaded;
    storedFolder = folder;
    return {};
}

Result<> CFavouritesFile::Save(const QString& path, const KorvaneCriteria& criteria, const QString& storedFolder)
{
    if (path.isEmpty())
        return SaveFailure(path, Tr("未指定文件。"));
    const QFileInfo info(path);
    // An existing favourites file is the base, so that the keys this program does not know stay.
    QByteArray base = kByteOrderMark;
    if (info.exists()) {
        if (!info.isFile())
            return SaveFailure(path, Tr("它不是文件。"));
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly))
            return SaveFailure(path, Tr("无法读取现有文件（%1）。").arg(old.errorString()));
        const QByteArray bytes = old.readAll();
        // Content without the mark or with an odd size is not carried over: the new file then
        // starts from the mark alone and holds only the keys written below.
        if (bytes.startsWith(kByteOrderMark) && bytes.size() % 2 == 0)
            base = bytes;
    }

    // The keys go into a working copy; the file itself is replaced only once all are written.
    QTemporaryDir work;
    if (!work.isValid())
        return SaveFailure(path, Tr("没有可用的临时文件夹（%1）。").arg(work.errorString()));
    // The folder and the copy in it are removed when work goes out of scope, so work has to live
    // until the finished bytes have been read back.
    const QString workPath = work.filePath(QStringLiteral("favourite.kvn"));
    QFile copy(workPath);
    // write may only fill the buffer of QFile; the flush brings out an error such as a full disk
    // before CINIFile works on the copy.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(base) != base.size() || !copy.flush())
        return SaveFailure(path, copy.errorString());
    copy.close();

    CINIFile ini;
    ini.SetPath(workPath);
    ini.BeginUpdate();
    FavouriteWriter writer(ini);
    // Exchange takes non-const references because the reader stores through them. The local copies
    // satisfy that for the const parameters; the writer does not change them.
    KorvaneCriteria values = criteria;
    QString folder = storedFolder;
    Exchange(writer, values, folder);
    // EndUpdate is called only when every key was accepted, and its own result decides too, so a
    // failure at this last step also keeps the target from being replaced.
    if (writer.result)
        writer.result = ini.EndUpdate();
    // The message may name the working copy, a temporary path the user has not chosen, so that is
    // exchanged for the file being saved.
    if (!writer.result)
        return SaveFailure(path, writer.result.Message().replace(workPath, path));

    QFile written(workPath);
    if (!written.open(QIODevice::ReadOnly))
        return SaveFailure(path, written.errorString());
    const QByteArray bytes = written.readAll();
    QSaveFile target(path);
    // QSaveFile normally writes a temporary file beside the target and renames it in commit, so a
    // failed write leaves the old favourite in place. The fallback permits writing straight into
    // the target where its folder allows no new file; the replacement is then not atomic.
    target.setDirectWriteFallback(true);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
        return SaveFailure(path, target.errorString());
    return {};
}
