// The favourites file: every key written and read back, files in the Windows edition's bytes,
// and bad input that must leave the criteria as they were.
#include "engine/favouritesfile.h"

#include "app/inifile.h"
#include "modenumbers.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <vector>

namespace
{

// Decodes a literal as UTF-8, so the Chinese section names and values in the tables compare as
// characters, not bytes. The text ends at its first NUL, so a sample with zero bytes inside needs
// QByteArray with a length instead.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

/// A sample file of tests/data/engine, written by hand in the Windows edition's byte layout.
QByteArray Sample(const char* name)
{
    // KORVANE_TEST_DATA_DIR must be a string literal, as it is joined to "/engine/" before
    // QStringLiteral sees it.
    QFile file(QStringLiteral(KORVANE_TEST_DATA_DIR "/engine/") + S(name));
    // An ASSERT_ macro cannot stand here, since it returns without a value and this function
    // returns bytes. A sample that cannot be opened marks the test as failed, and the caller goes
    // on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Encodes text as the format wants it: the mark FF FE, then each UTF-16 unit with its low byte
// first, so 'A' becomes 41 00. A character outside the basic plane is two units in QString and is
// written as two units. Nothing is added at the end, so a test can leave out the last line break
// on purpose.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// The reverse of Utf16. The first two bytes are skipped without a look at them, so the array must
// hold at least the mark. The rest is read in the memory order of the machine, which has to be
// little-endian.
QString TextOf(const QByteArray& utf16WithMark)
{
    // Twelve bytes give (12 - 2) / 2 = 5 characters; an odd byte at the end is dropped by the
    // division.
    return QString(reinterpret_cast<const QChar*>(utf16WithMark.constData() + 2), (utf16WithMark.size() - 2) / 2);
}

/// Criteria away from the defaults in many places, to see that a failed load leaves them alone.
KorvaneCriteria Distinct()
{
    // Each call builds an equal value, so a test can compare what a failed load left behind with a
    // new Distinct() and needs no copy.
    KorvaneCriteria c;
    c.regexMatch = QStringLiteral("keep me");
    SetMode(c.nameMode, 3);
    SetMode(c.numberingType, 20);
    c.filterFiles = 0;
    c.timestamps.created.fixedTime = 42;
    c.script = QStringLiteral("newName = 'x';");
    // Only the two texts of the pair are set. The other members stay empty or 0, as they are
    // before PrepareCharacterTranslations has run.
    c.translations.append({QStringLiteral("a"), QStringLiteral("b"), {}, {}, 0});
    return c;
}

// Turns expected criteria into what a load gives. Load hands back translation pairs that are
// already prepared, while the tests append pairs with nothing but their two texts, so a direct
// comparison would fail on the derived members. The argument is a copy; the caller's criteria stay
// unprepared and can still be changed and saved.
KorvaneCriteria Prepared(KorvaneCriteria c)
{
    PrepareCharacterTranslations(c.translations);
    return c;
}

// Each test works in the temporary folder of TempDirTest. Path() and ReadFile or WriteFile with
// "set.kvn" mean the same file, so one test can save through the class and then look at the raw
// bytes.
class FavouritesFileTest : public TempDirTest
{
protected:
    QString Path() const { return PathOf(QStringLiteral("set.kvn")); }

    /// Loads `path` into a fresh value; fails the test when the load fails.
    KorvaneCriteria LoadOk(const QString& path, QString* folder = nullptr)
    {
        // The value is returned even after a failed load, because EXPECT_ does not stop the
        // function; the checks that follow in the caller may then fail as well.
        KorvaneCriteria c;
        QString stored;
        const Result<> result = CFavouritesFile::Load(path, c, stored);
        EXPECT_TRUE(result) << result.Message().toStdString();
        if (folder)
            *folder = stored;
        return c;
    }
    // Reads one value from set.kvn through CINIFile and not through CFavouritesFile, so a mistake
    // that Load and Save share still shows. A key that is absent gives "<missing>", which keeps it
    // apart from a key with an empty value.
    QString Stored(const QString& section, const QString& key) const
    {
        CINIFile ini;
        ini.SetPath(Path());
        QString value;
        return ini.ReadValue(section, key, value) ? value : QStringLiteral("<missing>");
    }
};

/// One key of the file: a change away from its default and the text the file then holds.
struct KeyCase
{
    const char* section;
    const char* key;
    // One test applies this to fresh defaults, the other applies all rows to the same criteria.
    // Two rows must therefore not touch the same setting, and the row for "Pair 1" relies on a
    // list that is still empty.
    std::function<void(KorvaneCriteria&)> change;
    // The value without its enclosing quotes. Unsigned 32-bit settings appear as signed numbers:
    // 4294967295 is stored as "-1", and 0x80000001, which is 2147483649, as 2147483649 -
    // 4294967296 = "-2147483647".
    const char* stored;
};

// The table behind both tests of single keys. A new key needs a row here, or
// EveryKeyIsWrittenAndReadBack fails on its line. The new value must differ from the default,
// since a key that is ignored would otherwise pass.
const std::vector<KeyCase>& KeyCases()
{
    // Built once, on the first call. Several texts are chosen for what could break them in an INI
    // line: quotes inside a value, blanks at its ends, a lone apostrophe, and '=' in "a=b", which
    // must not be taken for the end of the key.
    static const std::vector<KeyCase> cases = {
        {"Regular Expressions", "Match", [](KorvaneCriteria& c) { c.regexMatch = S("^(\\d+) \"x\"$"); },
         "^(\\d+) \"x\"$"},
        {"Regular Expressions", "Replace", [](KorvaneCriteria& c) { c.regexReplace = S("  \\1 "); }, "  \\1 "},
        {"Regular Expressions", "Include Extension", [](KorvaneCriteria& c) { c.regexIncludeExtension = 1; }, "1"},
        {"Regular Expressions", "Simple", [](KorvaneCriteria& c) { c.regexSimple = 1; }, "1"},
        {"Regular Expressions", "v2", [](KorvaneCriteria& c) { c.regexV2 = 0; }, "0"},
        {"Filename", "Mode", [](KorvaneCriteria& c) { SetMode(c.nameMode, 5); }, "5"},
        {"Filename", "Fixed", [](KorvaneCriteria& c) { c.nameFixed = S("假期"); }, "假期"},
        {"Replacements", "Replace", [](KorvaneCriteria& c) { c.replaceText = S("a=b"); }, "a=b"},
        {"Replacements", "With", [](KorvaneCriteria& c) { c.replaceWith = S("'"); }, "'"},
        {"Replacements", "Match Case", [](KorvaneCriteria& c) { c.replaceMatchCase = 1; }, "1"},
        {"Replacements", "First Only", [](KorvaneCriteria& c) { c.replaceFirstOnly = 1; }, "1"},
        {"Case", "Change", [](KorvaneCriteria& c) { SetMode(c.caseMode, 5); }, "5"},
        {"Case", "Exceptions", [](KorvaneCriteria& c) { c.caseExceptions = S("of;the"); }, "of;the"},
        {"Removals", "First N", [](KorvaneCriteria& c) { c.removeFirstN = S("3"); }, "3"},
        {"Removals", "Last N", [](KorvaneCriteria& c) { c.removeLastN = S("4"); }, "4"},
        {"Removals", "From", [](KorvaneCriteria& c) { c.removeFrom = S("-2"); }, "-2"},
        {"Removals", "To", [](KorvaneCriteria& c) { c.removeTo = S("7"); }, "7"},
        {"Removals", "Chars", [](KorvaneCriteria& c) { c.removeChars = S("_-"); }, "_-"},
        {"Removals", "Words", [](KorvaneCriteria& c) { c.removeWords = S("copy"); }, "copy"},
        {"Removals", "All Digits", [](KorvaneCriteria& c) { c.removeDigits = 1; }, "1"},
        {"Removals", "All Chars", [](KorvaneCriteria& c) { c.removeLetters = 1; }, "1"},
        {"Removals", "All Symbols", [](KorvaneCriteria& c) { c.removeSymbols = 1; }, "1"},
        {"Removals", "All High", [](KorvaneCriteria& c) { c.removeHigh = 1; }, "1"},
        {"Removals", "Trim", [](KorvaneCriteria& c) { c.removeTrim = 1; }, "1"},
        {"Removals", "Double Space", [](KorvaneCriteria& c) { c.removeDoubleSpace = 1; }, "1"},
        {"Removals", "Accents", [](KorvaneCriteria& c) { c.removeAccents = 1; }, "1"},
        {"Removals", "Crop Mode", [](KorvaneCriteria& c) { SetMode(c.removeCropMode, 2); }, "2"},
        {"Removals", "Crop Marker", [](KorvaneCriteria& c) { c.removeCropText = S("-"); }, "-"},
        {"Removals", "Lead Dots", [](KorvaneCriteria& c) { SetMode(c.removeLeadDots, 3); }, "3"},
        {"MoveCopy", "Source", [](KorvaneCriteria& c) { SetMode(c.moveCopySource, 6); }, "6"},
        {"MoveCopy", "Number", [](KorvaneCriteria& c) { c.moveCopyNumber = S("2"); }, "2"},
        {"MoveCopy", "Range", [](KorvaneCriteria& c) { c.moveCopyRange = S("5"); }, "5"},
        {"MoveCopy", "Target", [](KorvaneCriteria& c) { SetMode(c.moveCopyTarget, 3); }, "3"},
        {"MoveCopy", "Target Pos", [](KorvaneCriteria& c) { c.moveCopyTargetPos = S("4"); }, "4"},
        {"MoveCopy", "Separator", [](KorvaneCriteria& c) { c.moveCopySeparator = S(" - "); }, " - "},
        {"Additions", "Prefix", [](KorvaneCriteria& c) { c.addPrefix = S("IMG_"); }, "IMG_"},
        {"Additions", "Text", [](KorvaneCriteria& c) { c.addInsert = S("x"); }, "x"},
        {"Additions", "Text Pos", [](KorvaneCriteria& c) { c.addInsertPos = S("3"); }, "3"},
        {"Additions", "Suffix", [](KorvaneCriteria& c) { c.addSuffix = S("_备份"); }, "_备份"},
        {"Additions", "WordSpace", [](KorvaneCriteria& c) { c.addWordSpace = 1; }, "1"},
        {"Auto Date", "Mode", [](KorvaneCriteria& c) { SetMode(c.autoDateMode, 2); }, "2"},
        {"Auto Date", "Type", [](KorvaneCriteria& c) { SetMode(c.autoDateType, 11); }, "11"},
        {"Auto Date", "Format", [](KorvaneCriteria& c) { SetMode(c.autoDateFormat, 9); }, "9"},
        {"Auto Date", "Separator", [](KorvaneCriteria& c) { c.autoDateSeparator = S("."); }, "."},
        {"Auto Date", "Segments", [](KorvaneCriteria& c) { c.autoDateSegments = S("_"); }, "_"},
        {"Auto Date", "Custom", [](KorvaneCriteria& c) { c.autoDateCustom = S("%Y年"); }, "%Y年"},
        {"Auto Date", "Century", [](KorvaneCriteria& c) { c.autoDateCentury = 1; }, "1"},
        {"Auto Date", "Offset", [](KorvaneCriteria& c) { c.autoDateOffset = S("-5"); }, "-5"},
        {"Folder Name", "Mode", [](KorvaneCriteria& c) { SetMode(c.folderNameMode, 1); }, "1"},
        {"Folder Name", "Separator", [](KorvaneCriteria& c) { c.folderNameSeparator = S("+"); }, "+"},
        {"Folder Name", "Levels", [](KorvaneCriteria& c) { c.folderNameLevels = S("-2"); }, "-2"},
        {"Auto-Number", "Mode", [](KorvaneCriteria& c) { SetMode(c.numberingMode, 4); }, "4"},
        {"Auto-Number", "Start", [](KorvaneCriteria& c) { c.numberingStart = S("100"); }, "100"},
        {"Auto-Number", "Insert", [](KorvaneCriteria& c) { c.numberingInsert = S("2"); }, "2"},
        {"Auto-Number", "Increment", [](KorvaneCriteria& c) { c.numberingIncrement = S("-1"); }, "-1"},
        {"Auto-Number", "Pad", [](KorvaneCriteria& c) { c.numberingPad = S("4"); }, "4"},
        {"Auto-Number", "Break", [](KorvaneCriteria& c) { c.numberingBreak = S("10"); }, "10"},
        {"Auto-Number", "Separator", [](KorvaneCriteria& c) { c.numberingSeparator = S("#"); }, "#"},
        {"Auto-Number", "Type", [](KorvaneCriteria& c) { SetMode(c.numberingType, 37); }, "37"},
        {"Auto-Number", "Case", [](KorvaneCriteria& c) { SetMode(c.numberingCase, 2); }, "2"},
        {"Auto-Number", "Break Folder", [](KorvaneCriteria& c) { c.numberingBreakFolder = 1; }, "1"},
        {"Extension", "Mode", [](KorvaneCriteria& c) { SetMode(c.extensionMode, 6); }, "6"},
        {"Extension", "Fixed", [](KorvaneCriteria& c) { c.extensionFixed = S("jpeg"); }, "jpeg"},
        {"Selections", "Filter", [](KorvaneCriteria& c) { c.filterMask = S("*.jpg"); }, "*.jpg"},
        {"Selections", "Filter Match Case", [](KorvaneCriteria& c) { c.filterMatchCase = 1; }, "1"},
        {"Selections", "Filter Use Regex", [](KorvaneCriteria& c) { c.filterUseRegex = 1; }, "1"},
        {"Selections", "Files", [](KorvaneCriteria& c) { c.filterFiles = 0; }, "0"},
        {"Selections", "Folders", [](KorvaneCriteria& c) { c.filterFolders = 0; }, "0"},
        {"Selections", "Subfolders", [](KorvaneCriteria& c) { c.filterSubfolders = 1; }, "1"},
        {"Selections", "Hidden", [](KorvaneCriteria& c) { c.filterHidden = 1; }, "1"},
        {"Selections", "Subfolders Level", [](KorvaneCriteria& c) { c.filterSubfolderLevel = 4294967295u; }, "-1"},
        {"Selections", "Min Name Length", [](KorvaneCriteria& c) { c.filterMinNameLength = S("2"); }, "2"},
        {"Selections", "Min Path Length", [](KorvaneCriteria& c) { c.filterMinPathLength = S("3"); }, "3"},
        {"Selections", "Max Name Length", [](KorvaneCriteria& c) { c.filterMaxNameLength = S("40"); }, "40"},
        {"Selections", "Max Path Length", [](KorvaneCriteria& c) { c.filterMaxPathLength = S("200"); }, "200"},
        {"Selections", "Condition", [](KorvaneCriteria& c) { c.filterCondition = S("size > 10"); }, "size > 10"},
        {"New Location", "Path", [](KorvaneCriteria& c) { c.newLocationPath = S("/media/备份"); }, "/media/备份"},
        {"New Location", "Copy Not Move", [](KorvaneCriteria& c) { c.copyNotMove = 0; }, "0"},
        {"名称字段", "From", [](KorvaneCriteria& c) { c.segmentFrom = S("2"); }, "2"},
        {"名称字段", "To", [](KorvaneCriteria& c) { c.segmentTo = S("-1"); }, "-1"},
        {"Criteria", "RegEx", [](KorvaneCriteria& c) { c.regexEnabled = 0; }, "0"},
        {"Criteria", "File", [](KorvaneCriteria& c) { c.nameEnabled = 0; }, "0"},
        {"Criteria", "Replace", [](KorvaneCriteria& c) { c.replaceEnabled = 0; }, "0"},
        {"Criteria", "Case", [](KorvaneCriteria& c) { c.caseEnabled = 0; }, "0"},
        {"Criteria", "Removals", [](KorvaneCriteria& c) { c.removeEnabled = 0; }, "0"},
        {"Criteria", "MoveCopy", [](KorvaneCriteria& c) { c.moveCopyEnabled = 0; }, "0"},
        {"Criteria", "Additions", [](KorvaneCriteria& c) { c.addEnabled = 0; }, "0"},
        {"Criteria", "AutoDate", [](KorvaneCriteria& c) { c.autoDateEnabled = 0; }, "0"},
        {"Criteria", "Folder", [](KorvaneCriteria& c) { c.folderNameEnabled = 0; }, "0"},
        {"Criteria", "AutoNumber", [](KorvaneCriteria& c) { c.numberingEnabled = 0; }, "0"},
        {"Criteria", "Extension", [](KorvaneCriteria& c) { c.extensionEnabled = 0; }, "0"},
        {"Criteria", "NameSegment", [](KorvaneCriteria& c) { c.nameSegmentEnabled = 0; }, "0"},
        {"Criteria", "Change Renaming Criteria Order", [](KorvaneCriteria& c) { c.changeCriteriaOrder = 1; }, "1"},
        {"重命名标准顺序", "Criteria Order",
         [](KorvaneCriteria& c) { c.criteriaOrderText = S("11,10,9,8,7,6,5,4,3,2,1"); }, "11,10,9,8,7,6,5,4,3,2,1"},
        {"Renaming Criteria Order", "Name Segment Order", [](KorvaneCriteria& c) { c.nameSegmentOrder = 10; }, "10"},
        {"Criteria", "Change Timestamps", [](KorvaneCriteria& c) { c.changeTimestamps = 1; }, "1"},
        {"首选项", "Change Created Timestamp", [](KorvaneCriteria& c) { SetMode(c.timestamps.created.mode, 5); }, "5"},
        {"首选项", "Change Modified Timestamp", [](KorvaneCriteria& c) { SetMode(c.timestamps.modified.mode, 4); },
         "4"},
        {"首选项", "Change Accessed Timestamp", [](KorvaneCriteria& c) { SetMode(c.timestamps.accessed.mode, 1); },
         "1"},
        // Times after 2038 and far beyond 32 bits keep every digit.
        {"首选项", "Created Timestamp", [](KorvaneCriteria& c) { c.timestamps.created.fixedTime = 4102444800; },
         "4102444800"},
        {"首选项", "Modified Timestamp", [](KorvaneCriteria& c) { c.timestamps.modified.fixedTime = 253402300799; },
         "253402300799"},
        {"首选项", "Accessed Timestamp", [](KorvaneCriteria& c) { c.timestamps.accessed.fixedTime = 1700000000; },
         "1700000000"},
        {"首选项", "Created Timestamp Delta", [](KorvaneCriteria& c) { c.timestamps.created.offset = 3600; }, "3600"},
        {"首选项", "Modified Timestamp Delta", [](KorvaneCriteria& c) { c.timestamps.modified.offset = 5000000000; },
         "5000000000"},
        {"首选项", "Accessed Timestamp Delta", [](KorvaneCriteria& c) { c.timestamps.accessed.offset = 60; }, "60"},
        {"首选项", "Created Timestamp Delta Negative", [](KorvaneCriteria& c) { c.timestamps.created.negative = 1; },
         "1"},
        {"首选项", "Modified Timestamp Delta Negative", [](KorvaneCriteria& c) { c.timestamps.modified.negative = 1; },
         "1"},
        {"首选项", "Accessed Timestamp Delta Negative", [](KorvaneCriteria& c) { c.timestamps.accessed.negative = 1; },
         "1"},
        {"首选项", "DateTaken Change To", [](KorvaneCriteria& c) { SetMode(c.timestamps.dateTakenChangeTo, 2); }, "2"},
        {"Criteria", "Change Attributes", [](KorvaneCriteria& c) { c.changeAttributes = 1; }, "1"},
        {"首选项", "更改属性", [](KorvaneCriteria& c) { c.attributeChangeFlags = 0x80000001u; }, "-2147483647"},
        {"Criteria", "Javascript Renaming", [](KorvaneCriteria& c) { c.javascriptRenaming = 1; }, "1"},
        // "newName = '名';" as UTF-8, in Base64.
        {"JavaScript", "Code1", [](KorvaneCriteria& c) { c.script = S("newName = '名';"); },
         "bmV3TmFtZSA9ICflkI0nOw=="},
        {"Criteria", "Character Translation", [](KorvaneCriteria& c) { c.characterTranslation = 1; }, "1"},
        {"Character Translation", "Pair 1",
         [](KorvaneCriteria& c) { c.translations.append({S("ä,ö"), S("ae,oe"), {}, {}, 0}); }, "ä,ö=ae,oe"},
    };
    return cases;
}

} // namespace

// Writes a file with a single key for every row and compares the whole criteria, not just the one
// setting. That also catches a key that changes a second setting, and shows that each absent key
// falls back to its default.
TEST_F(FavouritesFileTest, EveryKeyReadsIntoItsOwnSetting)
{
    // Reading and writing walk the same key list, so a key read into the wrong setting would be
    // written from it too; one key per file shows where each one goes.
    for (const KeyCase& row : KeyCases()) {
        // The checks in the loop all report the same line, so the trace is what names the failing
        // key.
        SCOPED_TRACE(std::string(row.section) + " / " + row.key);
        // Starts from Defaults() because that is what Load must give for every key the file leaves
        // out.
        KorvaneCriteria changed = CFavouritesFile::Defaults();
        row.change(changed);
        // The value is always put in quotes, numbers too. For "Match" the line is Match="^(\d+)
        // "x"$", so only the outer pair may be taken off; for "Replace" the quotes are what keeps
        // the blanks at both ends.
        const QString path = WriteFile(QStringLiteral("one.kvn"),
                                       Utf16(u'[' + S(row.section) + QStringLiteral("]\r\n") + S(row.key) +
                                             QStringLiteral("=\"") + S(row.stored) + QStringLiteral("\"\r\n")));
        // Prepared matters for the row with "Pair 1"; the other rows have no pairs to prepare.
        EXPECT_TRUE(LoadOk(path) == Prepared(changed));
    }
}

// Saves all changes in one file and checks it in three ways: each value through CINIFile, the
// whole criteria through Load, and every key line against the table. The last check runs from file
// to table, so it finds keys that are written but have no row.
TEST_F(FavouritesFileTest, EveryKeyIsWrittenAndReadBack)
{
    KorvaneCriteria changed = CFavouritesFile::Defaults();
    // The folder is an argument of Save and not part of the criteria, so its key has no row and is
    // entered by hand.
    QSet<QString> named = {QStringLiteral("General/Path")};
    for (const KeyCase& row : KeyCases()) {
        // The changes pile up in one object. Settings that overwrote each other, in memory or in
        // the file, would show as a wrong value below.
        row.change(changed);
        named.insert(S(row.section) + u'/' + S(row.key));
    }
    ASSERT_TRUE(CFavouritesFile::Save(Path(), changed, QStringLiteral("/home/user/照片")));
    for (const KeyCase& row : KeyCases())
        EXPECT_EQ(Stored(S(row.section), S(row.key)), S(row.stored)) << row.section << " / " << row.key;
    QString folder;
    EXPECT_TRUE(LoadOk(Path(), &folder) == Prepared(changed));
    EXPECT_EQ(folder, QStringLiteral("/home/user/照片"));

    // Every key line of the written file is one the table above changes.
    QString section;
    // The text after the last line break, and any blank line between sections, comes out as an
    // empty piece and is skipped.
    for (const QString& line : TextOf(ReadFile(QStringLiteral("set.kvn"))).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) {
            // Takes off both brackets: "[Case]" has 6 characters, and mid(1, 4) leaves "Case".
            section = line.mid(1, line.size() - 2);
        } else if (!line.isEmpty()) {
            // The key ends at the first '=', so a line such as Replace="a=b" still gives
            // "Replace". The section is part of the name because "Mode", "Separator" and others
            // occur in more than one section.
            EXPECT_TRUE(named.contains(section + u'/' + line.section(u'=', 0, 0))) << line.toStdString();
        }
    }
}

// Compares a new file byte for byte with the sample, which fixes the order of sections and keys,
// the quoting and the line breaks, and then checks the defaults from the reading side.
TEST_F(FavouritesFileTest, NewFileHasTheWindowsLayoutAndReadsBackAsTheDefaults)
{
    ASSERT_TRUE(CFavouritesFile::Save(Path(), CFavouritesFile::Defaults(), QString()));
    EXPECT_EQ(ReadFile(QStringLiteral("set.kvn")), Sample("favourite_defaults.kvn"));
    // No Prepared is needed here, as the defaults hold no translation pairs.
    EXPECT_TRUE(LoadOk(Path()) == CFavouritesFile::Defaults());

    // A file that names nothing but the folder gives every default of File New.
    WriteFile(QStringLiteral("bare.kvn"), Utf16(QStringLiteral("[General]\r\nPath=\"\"\r\n")));
    const KorvaneCriteria bare = LoadOk(PathOf(QStringLiteral("bare.kvn")));
    EXPECT_TRUE(bare == CFavouritesFile::Defaults());
    // The checks from here on name the defaults as numbers. Comparing with Defaults() alone would
    // still pass if a wrong default were used on both sides. Each of these flags must be 1 for the
    // sum to be 3.
    EXPECT_EQ(bare.regexEnabled + bare.extensionEnabled + bare.nameSegmentEnabled, 3);
    EXPECT_EQ(bare.filterMask, QStringLiteral("*"));
    EXPECT_EQ(bare.filterFiles + bare.filterFolders + bare.copyNotMove + bare.regexV2, 4);
    EXPECT_EQ(ModeNumber(bare.numberingType), 8);
    // Both are texts, so this joins "1" and "1" to "11"; it is not a sum.
    EXPECT_EQ(bare.numberingStart + bare.numberingIncrement, QStringLiteral("11"));
    EXPECT_TRUE(bare.script.isEmpty() && bare.translations.isEmpty());
}

// Loads a sample with many settings, checks the values one by one and saves them over the same
// file. Checking the values first matters: a round trip alone would also pass if two settings were
// swapped in both directions.
TEST_F(FavouritesFileTest, WindowsFileLoadsAndSavesBackUnchanged)
{
    const QByteArray windows = Sample("favourite_windows.kvn");
    const QString path = WriteFile(QStringLiteral("set.kvn"), windows);
    QString folder;
    const KorvaneCriteria c = LoadOk(path, &folder);

    // The folder comes back just as stored, with its drive letter and backslashes; it is not
    // turned into a path of the running system.
    EXPECT_EQ(folder, S("D:\\Sets\\照片"));
    EXPECT_EQ(c.regexMatch, S("^(\\d+)_(.*)$"));
    EXPECT_EQ(c.regexReplace, S("\\2 \\1"));
    EXPECT_EQ(c.regexV2, 0);
    EXPECT_EQ(ModeNumber(c.nameMode), 2);
    // The quotes in the file protect the blanks at both ends, and they must not be trimmed.
    EXPECT_EQ(c.nameFixed, S("  假期 "));
    EXPECT_EQ(c.replaceText, S("say \"hi\""));
    EXPECT_EQ(c.replaceWith, S("'"));
    EXPECT_EQ(ModeNumber(c.caseMode), 5);
    // A group that is switched off keeps its settings: the case mode above is still 5 although the
    // group is disabled.
    EXPECT_EQ(c.caseEnabled, 0);
    EXPECT_EQ(c.caseExceptions, S("of;the;和"));
    EXPECT_EQ(c.removeFirstN, S("2"));
    EXPECT_EQ(ModeNumber(c.removeLeadDots), 3);
    EXPECT_EQ(ModeNumber(c.autoDateType), 11);
    EXPECT_EQ(c.autoDateCustom, S("%Y年%m月"));
    EXPECT_EQ(ModeNumber(c.numberingType), 37);
    EXPECT_EQ(c.filterMask, S("*.jpg;*.png"));
    EXPECT_EQ(c.filterFolders, 0);
    EXPECT_EQ(c.filterSubfolderLevel, 3u);
    EXPECT_EQ(c.copyNotMove, 0);
    EXPECT_EQ(c.segmentTo, S("-1"));
    // Eleven different numbers are a full order and are kept as text. A shorter list, or one with
    // a number twice, reads as empty, as the next test shows.
    EXPECT_EQ(c.criteriaOrderText, S("3,1,2,4,5,6,7,8,9,10,11"));
    EXPECT_EQ(c.nameSegmentOrder, 4);
    // Written by the 32-bit "%u" of older editions: the value itself, not 2147483647.
    EXPECT_EQ(c.timestamps.created.fixedTime, 3000000000);
    EXPECT_EQ(ModeNumber(c.timestamps.created.mode), 4);
    // The shift is stored as a size and a separate sign, so one hour back is 3600 here together
    // with negative = 1 below.
    EXPECT_EQ(c.timestamps.accessed.offset, 3600);
    EXPECT_EQ(c.timestamps.accessed.negative, 1);
    EXPECT_EQ(ModeNumber(c.timestamps.dateTakenChangeTo), 2);
    EXPECT_EQ(c.attributeChangeFlags, 0x80000001u);
    // The script's UTF-8 bytes straddle the border of its two Base64 pieces.
    EXPECT_EQ(c.script, S("// 文件名\r\nnewName = name;\r\n") + QString(643, u'x') + S("重命名").repeated(10));
    // Fatal on purpose, since the lines below index the list.
    ASSERT_EQ(c.translations.size(), 3);
    EXPECT_EQ(c.translations[0].from + u'|' + c.translations[0].to, S("ä|ae"));
    EXPECT_EQ(c.translations[1].from + u'|' + c.translations[1].to, S("ß,223|ss"));
    // The right side of a pair may be empty, and such a pair is kept.
    EXPECT_EQ(c.translations[2].from + u'|' + c.translations[2].to, S("&|"));
    // These two members are not in the file, which stores only "from=to". Load has to fill them by
    // preparing the pairs.
    EXPECT_EQ(c.translations[0].usable, 1);
    EXPECT_EQ(c.translations[0].fromMatched, S("ä"));

    // Saving the same values back changes no byte, and keeps the keys this program does not know.
    ASSERT_TRUE(CFavouritesFile::Save(path, c, folder));
    // This holds only if the folder that was read is passed back as well. It also means that Save
    // builds on the content of the file that is there and does not write it anew from its own
    // keys.
    EXPECT_EQ(ReadFile(QStringLiteral("set.kvn")), windows);
}

// Input that is unusual but must load. It marks the border to the next test: a list index of -1 is
// accepted while 9 is refused there, and a segment position of 25 or -1 becomes 10 while one
// beyond 32 bits is an error.
TEST_F(FavouritesFileTest, ValuesThatReadAsTheFileMeantThem)
{
    const struct
    {
        const char* label;
        // The full text of the file without its mark. The line breaks are part of it, so a case
        // can leave out the last one.
        QString lines;
        std::function<bool(const KorvaneCriteria&)> check;
    } cases[] = {
        {"blanks around a number", S("[Selections]\r\nFiles= 1 \r\n"),
         [](const auto& c) { return c.filterFiles == 1; }},
        // Written after a list showed no selection.
        {"a list without a selection", S("[Filename]\r\nMode=-1\r\n"),
         [](const auto& c) { return ModeNumber(c.nameMode) == -1; }},
        {"a quoted number", S("[Auto-Number]\r\nType=\"10\"\r\n"),
         [](const auto& c) { return ModeNumber(c.numberingType) == 10; }},
        {"an order of ten numbers", S("[重命名标准顺序]\r\nCriteria Order=\"1,2,3,4,5,6,7,8,9,10\"\r\n"),
         [](const auto& c) { return c.criteriaOrderText.isEmpty(); }},
        {"an order with a number twice", S("[重命名标准顺序]\r\nCriteria Order=\"1,1,3,4,5,6,7,8,9,10,11\"\r\n"),
         [](const auto& c) { return c.criteriaOrderText.isEmpty(); }},
        {"a segment position beyond the order", S("[Renaming Criteria Order]\r\nName Segment Order=25\r\n"),
         [](const auto& c) { return c.nameSegmentOrder == 10; }},
        {"a negative segment position", S("[Renaming Criteria Order]\r\nName Segment Order=-1\r\n"),
         [](const auto& c) { return c.nameSegmentOrder == 10; }},
        {"pairs with a gap and a value without '='",
         S("[Character Translation]\r\nPair 1=\"a=b\"\r\nPair 2=\"x\"\r\nPair 4=\"c=d=e\"\r\nPair 5=\"\"\r\n"),
         [](const auto& c) {
             // Five keys are tried. "Pair 2" has no '=' and "Pair 5" is empty, so both are passed
             // over, and the absent "Pair 3" does not end the list. "Pair 4" is split at its first
             // '=', so "c=d=e" becomes "c" and "d=e".
             return c.translations.size() == 2 && c.translations[1].from == u"c" && c.translations[1].to == u"d=e";
         }},
        {"a text longer than 4999 characters",
         S("[Regular Expressions]\r\nMatch=\"") + QString(7000, u'm') + S("\"\r\n"),
         [](const auto& c) { return c.regexMatch == QString(7000, u'm'); }},
        {"a last line without a line break", S("[Case]\r\nChange=3"),
         [](const auto& c) { return ModeNumber(c.caseMode) == 3; }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const QString path = WriteFile(QStringLiteral("set.kvn"), Utf16(row.lines));
        // LoadOk already fails the test when the load is refused; the check then looks at the
        // value.
        EXPECT_TRUE(row.check(LoadOk(path)));
    }
}

// Each row damages a good file in one way. Load must then fail, name the file and the cause, and
// leave both output arguments as they were, so a caller may pass its live criteria.
TEST_F(FavouritesFileTest, BadInputIsReportedAndChangesNothing)
{
    const QByteArray good = Sample("favourite_defaults.kvn");
    // Edits a decoded copy and encodes it again; `good` is not changed. Every match is replaced,
    // so a pattern has to be narrow: the leading "\r\n" in "\r\nCreated Timestamp=0" keeps "Change
    // Created Timestamp=0" out, and "[Filename]\r\n" picks one "Mode" among several. A pattern
    // that matches nothing leaves a good file, which loads and so fails the row.
    const auto replaced = [&good](const char* from, const char* to) {
        return Utf16(TextOf(good).replace(S(from), S(to)));
    };
    const struct
    {
        const char* label;
        // Cuts are counted in bytes, two for each character. Removing 1 byte leaves half a
        // character and removing 12 drops the last six. The 14 added to the place of "Match"
        // covers its five letters, '=' and the opening quote. The picture shares its first byte
        // with the mark, so both bytes have to be compared, and its length is given because it
        // holds a zero byte.
        QByteArray bytes;
        // Only a part of the expected message, enough to tell the causes apart. It names the
        // section, key or value where that is what the user needs to find the line.
        const char* message;
    } cases[] = {
        {"an empty file", QByteArray(), "文件为空"},
        {"UTF-8 text", TextOf(good).toUtf8(), "不是带字节顺序标记的 UTF-16 文本"},
        {"UTF-16 big-endian",
         [&good] {
             // Swapping the two bytes of each unit also turns the mark FF FE into FE FF, so the
             // text stays valid UTF-16 in the other byte order and has to be refused for its mark.
             QByteArray swapped = good;
             for (qsizetype i = 0; i + 1 < swapped.size(); i += 2)
                 std::swap(swapped[i], swapped[i + 1]);
             return swapped;
         }(),
         "不是带字节顺序标记的 UTF-16 文本"},
        {"a picture", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "不是带字节顺序标记的 UTF-16 文本"},
        {"cut inside a character", good.left(good.size() - 1), "在一个字符的中间结束"},
        {"cut inside a quoted text", good.left(good.indexOf(QByteArray("M\0a\0t\0c\0h\0", 10)) + 14), "最后一行被截断"},
        {"cut inside a key", good.left(good.size() - 12), "最后一行被截断"},
        {"a word for a number", replaced("Files=1", "Files=yes"), "“Selections”/“Files”的值“yes”不是数字"},
        {"an empty number", replaced("Hidden=0", "Hidden="), "“Hidden”的值“”不是数字"},
        {"a check box of 2", replaced("Simple=0", "Simple=2"), "“Simple”的值为 2，但复选框只能是 0 或 1"},
        {"an index beyond its list", replaced("[Filename]\r\nMode=0", "[Filename]\r\nMode=9"),
         "“Filename”/“Mode”的值 9 不是其列表中的项目（0 到 5）"},
        {"the 39th numbering type", replaced("Type=8", "Type=38"), "不是其列表中的项目（0 到 37）"},
        {"a time-stamp mode of 6", replaced("Change Created Timestamp=0", "Change Created Timestamp=6"),
         "超出了 0 到 5 的范围"},
        {"a number beyond 32 bits", replaced("Name Segment Order=0", "Name Segment Order=99999999999"), "99999999999"},
        {"a time that is no number", replaced("\r\nCreated Timestamp=0", "\r\nCreated Timestamp=12:00"),
         "不是以秒为单位的时间"},
        {"a time beyond 64 bits", replaced("\r\nCreated Timestamp=0", "\r\nCreated Timestamp=99999999999999999999"),
         "不是以秒为单位的时间"},
        {"a damaged script",
         replaced("Javascript Renaming=0", "Javascript Renaming=0\r\n[JavaScript]\r\nCode1=\"a!b=\""),
         "重命名脚本已损坏"},
        {"script padding before the last piece",
         replaced("Javascript Renaming=0", "Javascript Renaming=0\r\n[JavaScript]\r\nCode1=\"YQ==\"\r\nCode2=\"YQ==\""),
         "Code2"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const QString path = WriteFile(QStringLiteral("bad.kvn"), row.bytes);
        // Made anew for each row, so a change left by one bad file cannot hide in the next.
        KorvaneCriteria c = Distinct();
        QString folder = QStringLiteral("/kept");
        const Result<> result = CFavouritesFile::Load(path, c, folder);
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.Message().contains(S(row.message))) << result.Message().toStdString();
        EXPECT_TRUE(result.Message().contains(path));
        EXPECT_EQ(result.Path(), path);
        // Many of the bad values stand after keys that read well. Load can pass this only if it
        // hands over its result after the whole file has been accepted.
        EXPECT_TRUE(c == Distinct());
        EXPECT_EQ(folder, QStringLiteral("/kept"));
    }

    // The last two cases have no bytes to write and so stand outside the table: a path with
    // nothing there, and a folder that bears the name of a file. Each has its own message.
    KorvaneCriteria c = Distinct();
    QString folder;
    EXPECT_TRUE(CFavouritesFile::Load(PathOf(QStringLiteral("missing.kvn")), c, folder)
                    .Message()
                    .contains(QStringLiteral("找不到收藏文件")));
    EXPECT_TRUE(CFavouritesFile::Load(MakeDir(QStringLiteral("folder.kvn")), c, folder)
                    .Message()
                    .contains(QStringLiteral("不是文件")));
    EXPECT_TRUE(c == Distinct());
}

// Covers the border between script pieces, and a short script saved over a longer one. The key
// after the last piece must be gone, as it marks the end; otherwise the tail of the old script
// would be read on.
TEST_F(FavouritesFileTest, ScriptPiecesEndWithADeletedKey)
{
    // 's' is one byte in UTF-8, so the number of characters is also the number of bytes that
    // Base64 gets.
    const auto script = [](int bytes) { return QString(bytes, u's'); };
    // 675 bytes are exactly 900 Base64 characters: one piece, and Code2 is deleted.
    const struct
    {
        int bytes;
        // One piece for each 675 bytes begun: 676 needs a second one, 2000 lies between 2 * 675 =
        // 1350 and 3 * 675 = 2025 and needs three, and an empty script has none.
        int pieces;
    } cases[] = {{675, 1}, {676, 2}, {2000, 3}, {0, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.bytes);
        // A longer script saved first leaves pieces beyond the new end.
        KorvaneCriteria c;
        // 3000 bytes fill five pieces, more than any row needs, so every second save has old ones
        // to deal with.
        c.script = script(3000);
        ASSERT_TRUE(CFavouritesFile::Save(Path(), c, QString()));
        c.script = script(row.bytes);
        ASSERT_TRUE(CFavouritesFile::Save(Path(), c, QString()));
        for (int piece = 1; piece <= row.pieces; ++piece)
            EXPECT_NE(Stored(QStringLiteral("JavaScript"), QStringLiteral("Code%1").arg(piece)), u"<missing>");
        // Only the first key past the end is looked up; for the empty script that is Code1. The
        // load below shows that nothing beyond it is read.
        EXPECT_EQ(Stored(QStringLiteral("JavaScript"), QStringLiteral("Code%1").arg(row.pieces + 1)), u"<missing>");
        EXPECT_EQ(LoadOk(Path()).script, script(row.bytes));
    }
}

// Shrinks a list of pairs in the same file from 600 to 3 and then to none. Loading goes on past
// missing numbers, so, unlike with script pieces, one deleted key is no end mark and every stale
// pair has to be removed.
TEST_F(FavouritesFileTest, MoreThanFiveHundredPairsReadBackAndStalePairsGo)
{
    KorvaneCriteria c;
    for (int i = 0; i < 600; ++i)
        c.translations.append({QString::number(i), QStringLiteral("t%1").arg(i), {}, {}, 0});
    ASSERT_TRUE(CFavouritesFile::Save(Path(), c, QString()));
    // Keys count from 1 and the loop from 0, so the last pair, 599, is stored as "Pair 600".
    EXPECT_EQ(Stored(QStringLiteral("Character Translation"), QStringLiteral("Pair 600")), u"599=t599");
    EXPECT_TRUE(LoadOk(Path()) == Prepared(c));

    c.translations.resize(3);
    ASSERT_TRUE(CFavouritesFile::Save(Path(), c, QString()));
    const QString text = TextOf(ReadFile(QStringLiteral("set.kvn")));
    // The line break in front ties the match to the start of a line. The first pair is counted
    // too, as it follows the line of its section.
    EXPECT_EQ(text.count(QStringLiteral("\r\nPair ")), 3);
    EXPECT_TRUE(LoadOk(Path()) == Prepared(c));

    c.translations.clear();
    ASSERT_TRUE(CFavouritesFile::Save(Path(), c, QString()));
    EXPECT_FALSE(TextOf(ReadFile(QStringLiteral("set.kvn"))).contains(QStringLiteral("Pair ")));
}

// Goes through the ways a save can fail. Apart from the returned message, what counts is the disk:
// no file appears where none was, and an existing one is neither emptied nor half written.
TEST_F(FavouritesFileTest, FailedSaveIsReportedAndLeavesTheOldFileWhole)
{
    // A folder that does not exist.
    const QString nowhere = PathOf(QStringLiteral("gone/set.kvn"));
    Result<> result = CFavouritesFile::Save(nowhere, Distinct(), QString());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Message().contains(nowhere)) << result.Message().toStdString();
    // Save does not create the absent folder to make the path work.
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A value the format cannot hold, met half-way through the keys: the old file keeps every byte.
    const QByteArray windows = Sample("favourite_windows.kvn");
    const QString path = WriteFile(QStringLiteral("set.kvn"), windows);
    KorvaneCriteria c = Distinct();
    // A value takes a single line in the file, so a line break in it cannot be stored.
    c.filterCondition = QStringLiteral("a\nb");
    result = CFavouritesFile::Save(path, c, QString());
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.Message().contains(path)) << result.Message().toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("set.kvn")), windows);
    // set.kvn must be the only file in the folder, so a save that fails may not leave a temporary
    // file beside it.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);

    // A folder where the file should be.
    EXPECT_FALSE(CFavouritesFile::Save(MakeDir(QStringLiteral("folder.kvn")), c, QString()));

    // A script beyond the 10,000 pieces any reader takes is refused, not stored cut short.
    c = Distinct();
    // 10,000 pieces of 675 bytes are 6,750,000 bytes, and this script is one byte longer. Starting
    // again from Distinct() above matters: the line break in the condition would otherwise be a
    // second cause for failure.
    c.script = QString(6750001, u'a');
    result = CFavouritesFile::Save(path, c, QString());
    EXPECT_TRUE(result.Message().contains(QStringLiteral("超过 6750000 字节"))) << result.Message().toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("set.kvn")), windows);
}

// The old file is 8-bit text without a mark. Its content is not merged: "Other=1" is gone
// afterwards, while unknown keys of a proper favourites file are kept. The result has the same
// bytes as a save to a new path.
TEST_F(FavouritesFileTest, SavingOverAFileOfAnotherKindReplacesIt)
{
    const QString path = WriteFile(QStringLiteral("set.kvn"), QByteArray("[General]\nPath=x\nOther=1\n"));
    ASSERT_TRUE(CFavouritesFile::Save(path, CFavouritesFile::Defaults(), QString()));
    EXPECT_EQ(ReadFile(QStringLiteral("set.kvn")), Sample("favourite_defaults.kvn"));
}

// Saves through a symbolic link and then looks at both ends. Putting a new file in place of the
// link would leave the real file with its old content.
TEST_F(FavouritesFileTest, SavingThroughALinkUpdatesTheFileItNames)
{
    const QString target = WriteFile(QStringLiteral("real/set.kvn"), Sample("favourite_windows.kvn"));
    const QString link = PathOf(QStringLiteral("link.kvn"));
    ASSERT_TRUE(QFile::link(target, link));
    KorvaneCriteria c;
    QString folder;
    ASSERT_TRUE(CFavouritesFile::Load(link, c, folder));
    c.addPrefix = QStringLiteral("linked");
    ASSERT_TRUE(CFavouritesFile::Save(link, c, folder));
    // The link must still be one; had it been replaced by a plain file, loading through it would
    // look right all the same.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    KorvaneCriteria again;
    // Loads by the real path, not through the link, to prove that the change reached the file
    // itself.
    ASSERT_TRUE(CFavouritesFile::Load(target, again, folder));
    EXPECT_EQ(again.addPrefix, QStringLiteral("linked"));
}
