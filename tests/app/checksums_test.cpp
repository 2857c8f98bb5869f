/*
 * Checks the running CRC-32, the number and character helpers, the list and path splitters and the
 * text log against fixed expected values. Crc32Update carries its state from one call to the next,
 * so a test that wants a fresh checksum first calls it with a null pointer. The list and path
 * functions hand results back through their reference arguments, which the tests compare after the
 * call. The log tests write real files through the fixture's folder and read the bytes back.
 */
#include "app/checksums.h"
#include "app/listfunctions.h"
#include "app/textlogfile.h"

#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Gives the checksum of one text by itself. The null call drops what earlier calls left behind;
// without it the result would depend on which checks ran before.
std::uint32_t CrcOf(const char* text)
{
    Crc32Update(nullptr, 0);
    return Crc32Update(text, std::strlen(text));
}

} // namespace

TEST(ChecksumsTest, Crc32MatchesKnownValues)
{
    struct Row
    {
        const char* text;
        std::uint32_t crc;
    };
    const Row rows[] = {
        {"", 0x00000000u},
        {"123456789", 0xCBF43926u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(CrcOf(row.text), row.crc);
    }
}

TEST(ChecksumsTest, Crc32RunsOverConsecutiveBlocks)
{
    // A null pointer restarts the checksum whatever length comes with it, so the 5 must not lead
    // to a read.
    EXPECT_EQ(Crc32Update(nullptr, 5), 0u);
    const std::uint32_t first = Crc32Update("12345", 5);
    // A block of length zero returns the value so far and leaves the state alone, so "6789" still
    // continues from "12345" and ends at the checksum of "123456789".
    EXPECT_EQ(Crc32Update("", 0), first);
    EXPECT_EQ(Crc32Update("6789", 4), 0xCBF43926u);
    EXPECT_EQ(Crc32Update("", 0), 0xCBF43926u);
}

TEST(ChecksumsTest, Crc32OfLongRunsEqualsTheByteWiseCrc)
{
    // The plain bit-at-a-time definition, as the reference for the table-driven steps.
    const auto reference = [](const unsigned char* data, std::size_t length) {
        // The register starts as all ones and is inverted at the end; for length 0 the two cancel
        // and the result is 0.
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < length; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<unsigned char> data(1000);
    // 167 * 256 is a multiple of 256, so the product alone would repeat every 256 bytes; adding i
    // >> 3 shifts each repeat by 32. Index 8 gives 1336 + 1 = 1337, stored as 57.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 167 + (i >> 3));
    // Starts and lengths that are not multiples of eight, in one piece and in uneven blocks.
    for (std::size_t start : {0u, 1u, 3u, 7u}) {
        for (std::size_t length : {0u, 5u, 8u, 9u, 63u, 500u, 993u}) {
            // The largest pair, 7 + 993, is exactly 1000, so the present values all fit; the check
            // matters once the lists or the buffer change.
            if (start + length > data.size())
                continue;
            SCOPED_TRACE(std::to_string(start) + "+" + std::to_string(length));
            const std::uint32_t expected = reference(data.data() + start, length);
            Crc32Update(nullptr, 0);
            EXPECT_EQ(Crc32Update(data.data() + start, length), expected);
            Crc32Update(nullptr, 0);
            // Gives pieces a value for length 0, where the loop below makes no call.
            std::uint32_t pieces = Crc32Update("", 0);
            // Block sizes run 1, 3, 5, 7, 9, 11, 13, 2, 4 and so on. The position moves by the old
            // step before the step changes, and std::min cuts the last block: length 5 is fed as
            // 1, 3 and 1 bytes.
            for (std::size_t at = 0, step = 1; at < length; at += step, step = step % 13 + 2)
                pieces = Crc32Update(data.data() + start + at, std::min(step, length - at));
            EXPECT_EQ(pieces, expected);
        }
    }
}

TEST(ChecksumsTest, IntegerTextsAndCharHelpers)
{
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int literal.
    EXPECT_EQ(IntToDecimalText(-2147483647 - 1), QStringLiteral("-2147483648"));
    EXPECT_EQ(UIntToDecimalText(4294967295u), QStringLiteral("4294967295"));
    EXPECT_EQ(CountCharA("a,b,c", ','), 2);
    EXPECT_EQ(CountCharA(nullptr, ','), 0);
    // The terminator is not counted as a character, yet FindCharA below does find it, as strchr
    // would.
    EXPECT_EQ(CountCharA("abc", '\0'), 0);
    const char* text = "a,b";
    EXPECT_EQ(FindCharA(text, ','), text + 1);
    EXPECT_EQ(FindCharA(text, '\0'), text + 3);
    EXPECT_EQ(FindCharA(text, 'x'), nullptr);
    EXPECT_EQ(FindCharA(nullptr, 'x'), nullptr);
}

TEST(ListFunctionsTest, TakeListItem)
{
    struct Row
    {
        const char* list;
        const char* separator;
        bool keepEmpty;
        const char* item;
        const char* rest;
    };
    const Row rows[] = {
        {",,a,b", ",", false, "a", "b"}, {",,a,b", ",", true, "", ",a,b"}, {"a; b", "; ", false, "a", "b"},
        {"; ; a", "; ", false, "a", ""}, {"a|b", "", false, "a|b", ""},    {" x ,y", "", false, " x ", "y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        QString list = QString::fromUtf8(row.list);
        // The call removes the item and its separator from list itself, so the remainder can be
        // compared only afterwards. Without keepEmpty, ",,a,b" skips both leading commas, returns
        // "a" and leaves "b".
        EXPECT_EQ(ListFunctions::TakeListItem(list, QString::fromUtf8(row.separator), row.keepEmpty),
                  QString::fromUtf8(row.item));
        EXPECT_EQ(list, QString::fromUtf8(row.rest));
    }
}

TEST(ListFunctionsTest, JoinAndSplitBySeparator)
{
    EXPECT_EQ(ListFunctions::JoinWithSeparator(QStringLiteral("; "), {"a", "b"}), QStringLiteral("a; b"));
    // A null separator stands for a comma.
    EXPECT_EQ(ListFunctions::JoinWithSeparator(QString(), {"a", "", "b"}), QStringLiteral("a,,b"));
    EXPECT_TRUE(ListFunctions::JoinWithSeparator(QString(), {}).isEmpty());

    // The entry already present shows that splitting appends to the list and does not replace it.
    QStringList pieces{"kept"};
    ListFunctions::SplitBySeparator(QStringLiteral("a,b,,c,"), QString(), pieces, false, false);
    EXPECT_EQ(pieces, (QStringList{"kept", "a", "b", "c"}));
    pieces.clear();
    // Keeping empty pieces preserves the gap between the two commas, but the comma at the very end
    // adds no fifth piece.
    ListFunctions::SplitBySeparator(QStringLiteral("a,b,,c,"), QStringLiteral(","), pieces, true, false);
    EXPECT_EQ(pieces, (QStringList{"a", "b", "", "c"}));
    pieces.clear();
    ListFunctions::SplitBySeparator(QStringLiteral("abc::de::x"), QStringLiteral("::"), pieces, false, true);
    EXPECT_EQ(pieces, (QStringList{"a", "de", "x"}));
}

TEST(ListFunctionsTest, SplitPathParts)
{
    struct Row
    {
        const char* path;
        bool folderOnly;
        const char* root;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // The extension starts at the last dot of the last path part, so "file.tar.gz" splits into
    // "file.tar" and "gz", while the dot in "my.dir" does not count. With folderOnly, everything
    // after the root belongs to the folder.
    const Row rows[] = {
        {"/dir/sub/file.txt", false, "/", "dir/sub", "file", "txt"},
        {"/my.dir/readme", false, "/", "my.dir", "readme", ""},
        {"/file.tar.gz", false, "/", "", "file.tar", "gz"},
        {"rel/dir/a.b", false, "", "rel/dir", "a", "b"},
        {"a.b", false, "", "", "a", "b"},
        {"/dir/sub/file.txt", true, "/", "dir/sub/file.txt", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // All four outputs start as "x", so one that the function forgets to set fails the
        // comparison.
        QString root = QStringLiteral("x"), folder = root, name = root, extension = root;
        ListFunctions::SplitPathParts(QString::fromUtf8(row.path), row.folderOnly, root, folder, name, extension);
        EXPECT_EQ(root, QString::fromUtf8(row.root));
        EXPECT_EQ(folder, QString::fromUtf8(row.folder));
        EXPECT_EQ(name, QString::fromUtf8(row.name));
        EXPECT_EQ(extension, QString::fromUtf8(row.extension));
    }
}

class TextLogFileTest : public TempDirTest
{};

TEST_F(TextLogFileTest, WritesLinesAndAppends)
{
    const QString path = PathOf(QStringLiteral("log.txt"));
    {
        // The inner scopes destroy each log before the file is opened again or read as a whole.
        TextLogFile log;
        ASSERT_TRUE(log.Create(path));
        // Without this the line might still sit in a buffer when the file is read below with the
        // log open.
        log.SetAutoFlush(true);
        log.WriteLine(QStringLiteral(u"first \u4E2D"));
        EXPECT_EQ(ReadFile(QStringLiteral("log.txt")), QByteArray("first \xE4\xB8\xAD\n"));
        // Write adds no line end, so the appended line starts right behind this "x".
        log.Write(QStringLiteral("x"));
    }
    {
        TextLogFile log;
        ASSERT_TRUE(log.OpenForAppend(path));
        log.WriteStampedLine(QStringLiteral("stamped"));
    }
    const QByteArray bytes = ReadFile(QStringLiteral("log.txt"));
    // The stamp in the middle varies, so only the two ends of the file are compared.
    EXPECT_TRUE(bytes.startsWith("first \xE4\xB8\xAD\nx")) << bytes.constData();
    EXPECT_TRUE(bytes.endsWith(" - stamped\n")) << bytes.constData();
}

TEST_F(TextLogFileTest, ReportsAFileThatCannotBeOpenedAndDropsWrites)
{
    TextLogFile log;
    const QString missing = PathOf(QStringLiteral("missing.txt"));
    // Opening for append does not create a missing file; the result names the path both in its
    // message and by itself.
    const Result<> opened = log.OpenForAppend(missing);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(opened.Message().contains(missing));
    EXPECT_EQ(opened.Path(), missing);
    // A write to a log that is not open is dropped and must not create the file either.
    log.WriteLine(QStringLiteral("lost"));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(log.Create(PathOf(QStringLiteral("no/such/folder/log.txt"))));
    EXPECT_FALSE(log.IsOpen());
}
