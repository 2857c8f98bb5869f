/*
 * Checks how CRenamePairs turns the bytes of a pairs file into old-to-new names, and what it does
 * with files it cannot use. Tests write their bytes into a temporary folder, hand the path to
 * ReadRenamePairsFile, and compare both the returned Result and the object's public fields with
 * the expected outcome. A read replaces what the object held before, and a failed read leaves it
 * empty. For that reason the failure tests first load a good pair into the same object.
 */
#include "engine/renamepairs.h"

#include "support/enginefakes.h"
#include "support/tempdirtest.h"

#include <QFile>
#include <QStringEncoder>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace
{
// The encoder writes no byte order mark unless told to, so the mark is put in front by hand. The
// length 2 is given because these are raw bytes, not text.
QByteArray Utf16Le(const QString& text, bool mark = true)
{
    QByteArray bytes = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    return bytes + QStringEncoder(QStringEncoder::Utf16LE).encode(text);
}
QByteArray Utf16Be(const QString& text)
{
    return QByteArray("\xFE\xFF", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(text);
}
} // namespace

class RenamePairsTest : public TempDirTest
{};

TEST_F(RenamePairsTest, ReadsEveryEncodingByItsMark)
{
    struct Case
    {
        const char* label;
        QByteArray bytes;
        // Expected renamePairsEncoding: 2 for a UTF-8 mark, 1 for UTF-16 in either byte order, 0
        // when there is no mark.
        int encoding;
    };
    // The blank line and the mix of CRLF and LF must not add entries, so the count is 2. The
    // Chinese name would come out garbled if the wrong decoding were chosen.
    const QString lines = QStringLiteral("Photo 1.JPG|Holiday 1.jpg\r\n\r\nIMG_2.jpg|海滩.jpg\n");
    const Case cases[] = {
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + lines.toUtf8(), 2},
        {"utf-16 le", Utf16Le(lines), 1},
        {"utf-16 be", Utf16Be(lines), 1},
        {"ansi (utf-8 without mark)", lines.toUtf8(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CRenamePairs pairs;
        const Result<int> result = pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("pairs.txt"), c.bytes));
        EXPECT_TRUE(result.Ok());
        EXPECT_EQ(result.Value(), 2);
        EXPECT_EQ(pairs.renamePairsEncoding, c.encoding);
        // Keys are stored in lower case, so "Photo 1.JPG" is found as "photo 1.jpg"; the new name
        // keeps its case.
        EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("photo 1.jpg")), QStringLiteral("Holiday 1.jpg"));
        EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("img_2.jpg")), QStringLiteral("海滩.jpg"));
        EXPECT_FALSE(pairs.fullPathKeys);
    }
}

TEST_F(RenamePairsTest, AFileWithoutAMarkThatIsNotUtf8ReadsEachByteAsItsCharacter)
{
    // Read as GB18030 these bytes gave "Ren蜤.txt"; the locale of the user does not matter.
    CRenamePairs pairs;
    // The literal is split after \xE9 because the following "e" would otherwise be read as another
    // hex digit of the escape. The line ends are CRLF, a lone CR and LF, and each must end a line.
    const Result<int> result = pairs.ReadRenamePairsFile(
        WriteFile(QStringLiteral("pairs.txt"), QByteArray("Old.txt|Ren\xE9"
                                                          "e.txt\r\n\xD6\xD0.txt|x\xFF.txt\rlast|\x80\n")));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(pairs.renamePairsEncoding, 0);
    EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("old.txt")), QStringLiteral(u"Ren\u00E9e.txt"));
    // The bytes D6 D0 become U+00D6 U+00D0, and lowering the key turns them into U+00F6 U+00F0.
    // Lowering is therefore not limited to ASCII.
    EXPECT_EQ(pairs.renamePairs.value(QStringLiteral(u"\u00F6\u00F0.txt")), QStringLiteral(u"x\u00FF.txt"));
    // Byte 80 stays U+0080; a Windows-1252 reading would give the euro sign.
    EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("last")), QStringLiteral(u"\u0080"));
}

TEST_F(RenamePairsTest, NoByteOfAnAnsiFileIsLost)
{
    // A byte that starts no GB18030 character used to vanish at the end of the file, so the new
    // name came out one letter short.
    CRenamePairs pairs;
    // The byte E9 stands once before more text and once as the very last byte, with no line end
    // after it.
    const Result<int> result = pairs.ReadRenamePairsFile(
        WriteFile(QStringLiteral("pairs.txt"), QByteArray("a.jpg|caf\xE9.jpg\r\nb.jpg|caf\xE9")));
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("a.jpg")), QStringLiteral(u"caf\u00E9.jpg"));
    EXPECT_EQ(pairs.renamePairs.value(QStringLiteral("b.jpg")), QStringLiteral(u"caf\u00E9"));
}

TEST_F(RenamePairsTest, SeparatorQuotesAndRepeatedKeys)
{
    struct Case
    {
        const char* text;
        QList<std::pair<const char*, const char*>> pairs;
    };
    // Further rules shown here: fields after the second are dropped, blanks around a field are
    // trimmed, the last of two keys differing only in case wins, and a line lacking a separator,
    // key or value is skipped.
    const Case cases[] = {
        // The first line decides the separator: "|" wins over ",".
        {"a,b|c\nd,e|f", {{"a,b", "c"}, {"d,e", "f"}}},
        {"\"Old Name.txt\",\"New Name.txt\"\n", {{"old name.txt", "New Name.txt"}}},
        {"a,b,c\n", {{"a", "b"}}},
        {"  x  |  y  \n", {{"x", "y"}}},
        {"ABC|first\nabc|second\n", {{"abc", "second"}}},
        {"no separator\nkey|\n|value\nk|v\n", {{"k", "v"}}},
        // A UTF-8 mark read as three ANSI characters does not become part of the first key.
        {"\xC3\xAF\xC2\xBB\xC2\xBFk|v\n", {{"k", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRenamePairs pairs;
        (void)pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("pairs.txt"), QByteArray(c.text)));
        // Looking up a missing key merely gives an empty string, so the size is what exposes
        // surplus entries.
        EXPECT_EQ(pairs.renamePairs.size(), c.pairs.size());
        for (const auto& [key, value] : c.pairs)
            EXPECT_EQ(pairs.renamePairs.value(QString::fromUtf8(key)), QString::fromUtf8(value)) << key;
    }
}

TEST_F(RenamePairsTest, FullPathKeysMatchByPath)
{
    CRenamePairs pairs;
    ASSERT_TRUE(pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("pairs.txt"), QByteArray("/Photos/A.jpg|b.jpg\n"))));
    EXPECT_TRUE(pairs.fullPathKeys);
    QString value;
    // Name and folder are joined and compared without regard to case: "/photos" and "a.JPG" match
    // the key "/Photos/A.jpg".
    EXPECT_TRUE(pairs.Lookup(QStringLiteral("a.JPG"), QStringLiteral("/photos"), value));
    EXPECT_EQ(value, QStringLiteral("b.jpg"));
    // With full path keys, an equal file name in another folder is no match.
    EXPECT_FALSE(pairs.Lookup(QStringLiteral("a.jpg"), QStringLiteral("/other"), value));
}

TEST_F(RenamePairsTest, FailuresLeaveNoPairsAndSayWhy)
{
    CRenamePairs pairs;
    ASSERT_TRUE(pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("x.txt"), QByteArray("x|y\n"))));
    ASSERT_FALSE(pairs.IsEmpty());

    // The file is not empty on disk: its one line of text has no separator, which counts as no
    // valid line.
    const QString empty = WriteFile(QStringLiteral("empty.txt"), QByteArray("\r\n\r\nonly text\n"));
    Result<int> result = pairs.ReadRenamePairsFile(empty);
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(pairs.IsEmpty());
    EXPECT_EQ(result.Message(), QStringLiteral("File ") + empty + QStringLiteral(" does not contain valid lines."));
    EXPECT_EQ(result.Path(), empty);

    // The failure above cleared the object, so it is filled again to show that the next failure
    // clears it too.
    ASSERT_TRUE(pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("x.txt"), QByteArray("x|y\n"))));
    const QString missing = PathOf(QStringLiteral("missing.txt"));
    result = pairs.ReadRenamePairsFile(missing);
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(pairs.IsEmpty());
    // Only the start is compared, since a reason follows it.
    EXPECT_TRUE(
        result.Message().startsWith(QStringLiteral("File ") + missing + QStringLiteral(" could not be opened. ")));

    // A one-byte file is read as ANSI text and holds no pair.
    result = pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("one.txt"), QByteArray("\xFF")));
    // FF is also the first half of the UTF-16 LE mark, but a single byte makes no mark, so the
    // encoding is 0.
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(pairs.renamePairsEncoding, 0);
}

TEST_F(RenamePairsTest, APipeOrFolderIsRefusedWithoutWaiting)
{
    // Opening a named pipe for reading used to wait for a writer that never came.
    const QString pipe = PathOf(QStringLiteral("pairs.fifo"));
    // Nobody opens the writing end, so a blocking open would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& path : {pipe, PathOf(QString())}) {
        CRenamePairs pairs;
        ASSERT_TRUE(pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("x.txt"), QByteArray("x|y\n"))));
        const Result<int> result = pairs.ReadRenamePairsFile(path);
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(pairs.IsEmpty());
        EXPECT_EQ(result.Message(), QStringLiteral(u"文件 %1 不是普通文件，未读取任何重命名对。").arg(path));
    }
}

TEST_F(RenamePairsTest, ABinaryFileIsRefusedAsNoText)
{
    // Bytes that happen to hold separators and line ends would otherwise give pairs made of noise.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 37 + i / 7) & 0xFF));
    binary += "\nphoto.jpg|noise\x00.jpg\n";
    // The second and third inputs each hold a valid pair, so a NUL alone must cause the refusal,
    // even after a UTF-8 mark. Explicit lengths keep the NUL in the array: 14 is the 11 characters
    // of the pair, a line end, the NUL and another line end.
    for (const QByteArray& bytes : {binary, QByteArray("a.jpg|b.jpg\n\0\n", 14),
                                    QByteArray("\xEF\xBB\xBF"
                                               "a.jpg|b.jpg\n\0",
                                               17)}) {
        CRenamePairs pairs;
        ASSERT_TRUE(pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("x.txt"), QByteArray("x|y\n"))));
        const QString path = WriteFile(QStringLiteral("binary.bin"), bytes);
        const Result<int> result = pairs.ReadRenamePairsFile(path);
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(pairs.IsEmpty());
        EXPECT_EQ(result.Message(),
                  QStringLiteral("文件 ") + path + QStringLiteral(" 不是文本文件；未读取任何重命名对。"));
        EXPECT_EQ(result.Path(), path);
    }

    // In UTF-16 every ASCII character carries a NUL byte: that is text.
    CRenamePairs pairs;
    EXPECT_TRUE(
        pairs.ReadRenamePairsFile(WriteFile(QStringLiteral("wide.txt"), Utf16Le(QStringLiteral("a.jpg|b.jpg\r\n"))))
            .Ok());
}
