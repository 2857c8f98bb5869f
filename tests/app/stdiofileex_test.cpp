/*
 * Checks CStdioFileEx from the outside: each test puts known bytes on disk or lets the class write
 * them, then compares the exact bytes or the decoded lines. Open settles the encoding, either the
 * one asked for or one detected from the file's first bytes, and later reads and writes follow it.
 * A byte order mark is written once at the start of a new file and stepped over when its encoding
 * is detected. ReadString returns false both at the end and on failure, so LastError tells the two
 * apart. Replaced contents reach the path only when the writer is closed or destroyed, so tests
 * end the writer first.
 */
#include "app/stdiofileex.h"

#include "support/tempdirtest.h"

#include <QFile>
#include <QStringList>

namespace
{

// kModeNoTruncate is the one difference from kReplace: with it the old contents stay and text can
// be added after them, without it the file starts anew.
constexpr unsigned kAppend = CStdioFileEx::kModeCreate | CStdioFileEx::kModeNoTruncate | CStdioFileEx::kModeWrite;
constexpr unsigned kReplace = CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite;

// Collects lines until ReadString returns false. That also happens on a read error, so a caller
// that needs a clean end must check LastError afterwards.
QStringList ReadAllLines(CStdioFileEx& file)
{
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines.append(line);
    // The failed read must clear the caller's string; otherwise the last line would still be in it
    // and could be handled twice.
    EXPECT_TRUE(line.isEmpty()) << "the end of the file leaves an empty line";
    return lines;
}

// Compares as spaced hex so that a failed test prints readable bytes, including NULs and marks
// that would not show as text.
QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex(' ');
}

} // namespace

// Gives the tests PathOf, WriteFile and ReadFile from the temporary directory fixture. ReadFile
// looks at the bytes on disk, independently of the class under test.
class StdioFileExTest : public TempDirTest
{
protected:
    /// Opens `relative` for appending with detection and appends `text`.
    void Append(const QString& relative, const QString& text, CStdioFileEx::Encoding expectedEncoding)
    {
        // The destructor closes this local file, so callers can read the bytes as soon as Append
        // returns. A failed ASSERT leaves only Append, and the calling test goes on.
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(PathOf(relative), kAppend).Ok());
        EXPECT_EQ(file.GetEncoding(), expectedEncoding);
        // The position is set explicitly before writing, because the text has to follow the
        // existing contents and not overwrite them.
        file.SeekToEnd();
        EXPECT_TRUE(file.WriteString(text).Ok());
    }
};

// With detection, a file that does not exist yet becomes UTF-16 little endian. The first append
// gives 2 bytes of mark and 3 units of 2 bytes, 8 in all. The second adds only 62 00 for "b",
// which shows that a mark already present is not repeated in the middle of the file.
TEST_F(StdioFileExTest, NewLogIsUtf16WithMarkWrittenOnce)
{
    Append("new.log", QStringLiteral("a\r\n"), CStdioFileEx::Encoding::Utf16Le);
    EXPECT_EQ(Hex(ReadFile("new.log")), Hex(QByteArray("\xFF\xFE\x61\x00\x0D\x00\x0A\x00", 8)));
    Append("new.log", QStringLiteral("b"), CStdioFileEx::Encoding::Utf16Le);
    EXPECT_EQ(Hex(ReadFile("new.log")), Hex(QByteArray("\xFF\xFE\x61\x00\x0D\x00\x0A\x00\x62\x00", 10)));
}

// Detection decides how appended text is encoded, while the bytes already there are never
// converted. The same text takes 7 bytes in UTF-8 (C3 A9, E4 B8 AD, 0D 0A) and 8 in UTF-16 (E9 00,
// 2D 4E, 0D 00, 0A 00).
TEST_F(StdioFileExTest, AppendKeepsTheEncodingThatTheMarkNames)
{
    const QString text = QStringLiteral("\u00E9\u4E2D\r\n"); // é 中
    const struct
    {
        const char* name;
        QByteArray existing;
        CStdioFileEx::Encoding encoding;
        QByteArray appended;
    } cases[] = {
        {"utf8-mark", QByteArray("\xEF\xBB\xBFx\r\n"), CStdioFileEx::Encoding::Utf8WithMark,
         QByteArray("\xC3\xA9\xE4\xB8\xAD\r\n")},
        {"utf16", QByteArray("\xFF\xFEx\x00", 4), CStdioFileEx::Encoding::Utf16Le,
         QByteArray("\xE9\x00\x2D\x4E\r\x00\n\x00", 8)},
        // Without a mark the file is ANSI, which this system writes as UTF-8.
        {"ansi", QByteArray("x\r\n"), CStdioFileEx::Encoding::CodePage, QByteArray("\xC3\xA9\xE4\xB8\xAD\r\n")},
        {"gb18030", QByteArray("\xD6\xD0\r\n"), CStdioFileEx::Encoding::CodePage,
         QByteArray("\xC3\xA9\xE4\xB8\xAD\r\n")},
        // One or two bytes of text without a mark stay text instead of turning into UTF-16.
        {"short", QByteArray("x\n"), CStdioFileEx::Encoding::CodePage, QByteArray("\xC3\xA9\xE4\xB8\xAD\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".log");
        WriteFile(name, c.existing);
        Append(name, text, c.encoding);
        // Comparing the whole file catches a second mark, a changed prefix and a write at the
        // wrong position alike.
        EXPECT_EQ(Hex(ReadFile(name)), Hex(c.existing + c.appended));
    }
}

// Writes the same lines in four encodings and reads each file twice, once by detection and once
// with the encoding named.
TEST_F(StdioFileExTest, WhatTheWriterWritesReadsBackTheSame)
{
    // The list covers an empty line, which must not be taken for the end, a character outside the
    // 16-bit range (two UTF-16 units, four UTF-8 bytes), and long lines that must come back in one
    // piece.
    const QStringList lines = {
        QStringLiteral("first"), QString(),           QStringLiteral("\u4E2D\u6587 \u00E9\u00E8 \U0001F600"),
        QString(10000, u'x'),    QString(4095, u'y'), QStringLiteral("last"),
    };
    for (const CStdioFileEx::Encoding encoding :
         {CStdioFileEx::Encoding::Utf16Le, CStdioFileEx::Encoding::Utf8, CStdioFileEx::Encoding::Utf8WithMark,
          CStdioFileEx::Encoding::CodePage}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        const QString path = PathOf(QStringLiteral("round%1.txt").arg(static_cast<int>(encoding)));
        {
            CStdioFileEx writer;
            ASSERT_TRUE(writer.Open(path, kReplace, encoding).Ok());
            for (const QString& line : lines)
                ASSERT_TRUE(writer.WriteString(line + QStringLiteral("\r\n")).Ok());
            // Close is checked because the file is put in place there; a failure would otherwise
            // show up only as a confusing read error below.
            ASSERT_TRUE(writer.Close().Ok());
        }
        // Plain UTF-8 has no mark, so detection reads it as code page text, which gives the same
        // lines where that code page is UTF-8. Naming an encoding that writes a mark must still
        // keep the mark out of the first line.
        for (const CStdioFileEx::Encoding readAs : {CStdioFileEx::Encoding::Detect, encoding}) {
            SCOPED_TRACE(static_cast<int>(readAs));
            CStdioFileEx reader;
            ASSERT_TRUE(reader.Open(path, CStdioFileEx::kModeRead, readAs).Ok());
            EXPECT_EQ(ReadAllLines(reader), lines);
            EXPECT_TRUE(reader.LastError().Ok());
        }
    }
}

// Code page 1252 holds é as the single byte E9 but has no 中, which becomes "#". The write still
// succeeds, so the loss is silent and permanent: reading back gives "#".
TEST_F(StdioFileExTest, CodePageWritesHashForWhatItCannotHold)
{
    const QString path = PathOf("latin.txt");
    {
        // There is no Close call here: leaving the scope must put the file in place, since the
        // bytes are read right after it.
        CStdioFileEx writer;
        ASSERT_TRUE(writer.Open(path, kReplace, CStdioFileEx::Encoding::CodePage, 1252).Ok());
        EXPECT_EQ(writer.GetCodePage(), 1252);
        ASSERT_TRUE(writer.WriteString(QStringLiteral("caf\u00E9 \u4E2D\r\n")).Ok());
    }
    EXPECT_EQ(Hex(ReadFile("latin.txt")), Hex("caf\xE9 #\r\n"));
    CStdioFileEx reader;
    ASSERT_TRUE(reader.Open(path, CStdioFileEx::kModeRead, CStdioFileEx::Encoding::CodePage, 1252).Ok());
    EXPECT_EQ(ReadAllLines(reader), QStringList{QStringLiteral("caf\u00E9 #")});
}

// A line ends at LF and loses at most one CR before it. A final LF does not produce an extra empty
// line, and a last line without LF still counts. A NUL drops the rest of its line only, so "ab",
// NUL, "cd" gives "ab" and reading resumes at "next".
TEST_F(StdioFileExTest, ReadingFollowsTheLineRules)
{
    const struct
    {
        const char* name;
        // Contents with NULs need an explicit length, as QByteArray would otherwise stop at the
        // first one. The literals are split after the mark because a following letter such as "a"
        // would be taken as another digit of the hex escape.
        QByteArray bytes;
        // Detect removes a mark, but explicitly asking for Utf8 treats it as text, so the line
        // then starts with U+FEFF.
        CStdioFileEx::Encoding encoding;
        QStringList lines;
    } cases[] = {
        {"utf16 crlf, no mark in the first line",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0b\0\r\0\n\0",
                    14),
         CStdioFileEx::Encoding::Detect,
         {"a", "b"}},
        {"last line without line end", QByteArray("one\ntwo"), CStdioFileEx::Encoding::Detect, {"one", "two"}},
        {"NUL cuts the line",
         QByteArray("\xEF\xBB\xBF"
                    "ab\0cd\nnext\n",
                    14),
         CStdioFileEx::Encoding::Detect,
         {"ab", "next"}},
        {"explicit UTF-8 keeps a mark", QByteArray("\xEF\xBB\xBFx\n"), CStdioFileEx::Encoding::Utf8, {"\uFEFFx"}},
        {"mark on an otherwise empty file", QByteArray("\xFF\xFE"), CStdioFileEx::Encoding::Detect, {}},
        {"only one CR goes", QByteArray("a\r\r\n"), CStdioFileEx::Encoding::Detect, {"a\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("read.txt"), c.bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFileEx::kModeRead, c.encoding).Ok());
        EXPECT_EQ(ReadAllLines(file), c.lines);
        EXPECT_TRUE(file.LastError().Ok());
    }
}

// WriteUtf16Units ignores the file's encoding and stores each unit as two bytes, low byte first.
// WriteStringWithoutMark does convert: é becomes E9 00, C3 A9 or, in code page 1252, E9. Neither
// puts a mark in front, even in encodings where WriteString would.
TEST_F(StdioFileExTest, RawAndMarklessWritesPutNoMarkAtTheStart)
{
    using E = CStdioFileEx::Encoding;
    const QString text = QStringLiteral("a\u00E9");
    const struct
    {
        E encoding;
        bool units; // WriteUtf16Units, else WriteStringWithoutMark
        QByteArray bytes;
    } cases[] = {
        {E::Utf16Le, true, QByteArray("a\0\xE9\0", 4)},    {E::Utf8WithMark, true, QByteArray("a\0\xE9\0", 4)},
        {E::CodePage, true, QByteArray("a\0\xE9\0", 4)},   {E::Utf16Le, false, QByteArray("a\0\xE9\0", 4)},
        {E::Utf8WithMark, false, QByteArray("a\xC3\xA9")}, {E::CodePage, false, QByteArray("a\xE9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.encoding) << (c.units ? " units" : " converted"));
        const QString path = PathOf(QStringLiteral("raw.txt"));
        {
            CStdioFileEx file;
            ASSERT_TRUE(file.Open(path, kReplace, c.encoding, 1252).Ok());
            if (c.units) {
                const Result<qint64> written = file.WriteUtf16Units(text);
                ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
                // The result counts bytes, not characters: two units of two bytes each.
                EXPECT_EQ(written.Value(), 4);
            } else {
                ASSERT_TRUE(file.WriteStringWithoutMark(text).Ok());
            }
            ASSERT_TRUE(file.Close().Ok());
        }
        EXPECT_EQ(Hex(ReadFile(QStringLiteral("raw.txt"))), Hex(c.bytes));
    }
    // A file that was never opened must report an error from both calls.
    CStdioFileEx closed;
    EXPECT_FALSE(closed.WriteUtf16Units(text).Ok());
    EXPECT_FALSE(closed.WriteStringWithoutMark(text).Ok());
}

// Unlike ReadString, ReadToEnd keeps CR and LF as they are. It starts at the current position, so
// after one line of "one\r\ntwo\r\nthree" it gives "two\r\nthree". A NUL ends the text, and having
// nothing left is a success with an empty string.
TEST_F(StdioFileExTest, ReadToEndGivesTheRestAsOneText)
{
    using E = CStdioFileEx::Encoding;
    const struct
    {
        const char* name;
        QByteArray bytes;
        E encoding;
        int linesFirst;       // lines read with ReadString before
        const char16_t* rest; // null: the read fails
    } cases[] = {
        {"utf16 after its mark",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0b\0",
                    10),
         E::Detect, 0, u"a\r\nb"},
        {"utf8 after its mark",
         QByteArray("\xEF\xBB\xBF"
                    "x\ny"),
         E::Detect, 0, u"x\ny"},
        {"explicit utf8 keeps the mark",
         QByteArray("\xEF\xBB\xBF"
                    "x"),
         E::Utf8, 0, u"\uFEFFx"},
        {"the rest after a line", QByteArray("one\r\ntwo\r\nthree"), E::Detect, 1, u"two\r\nthree"},
        {"utf16 cut at a NUL",
         QByteArray("\xFF\xFE"
                    "a\0\0\0b\0",
                    8),
         E::Detect, 0, u"a"},
        {"utf16 rest after a line",
         QByteArray("\xFF\xFE"
                    "a\0\n\0b\0",
                    8),
         E::Detect, 1, u"b"},
        {"nothing left", QByteArray("\xFF\xFE", 2), E::Detect, 0, u""},
        {"utf16 ending in half a unit",
         QByteArray("\xFF\xFE"
                    "a\0b",
                    5),
         E::Detect, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("rest.txt"), c.bytes);
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFileEx::kModeRead, c.encoding).Ok());
        QString line;
        for (int i = 0; i < c.linesFirst; ++i)
            ASSERT_TRUE(file.ReadString(line));
        const Result<QString> rest = file.ReadToEnd();
        // Must stop the case on a mismatch, so that Value is read only from a result that
        // succeeded.
        ASSERT_EQ(rest.Ok(), c.rest != nullptr) << rest.Message().toStdString();
        if (c.rest) {
            EXPECT_EQ(rest.Value(), QString::fromUtf16(c.rest));
        }
    }
}

// Offsets are in bytes and include the mark: the file has 8 bytes, so 2 before the end is 6.
// Seeking to 0 returns 0, yet the next line is "a" without U+FEFF. A target before the start gives
// -1.
TEST_F(StdioFileExTest, SeekingToTheStartStepsOverTheMarkAgain)
{
    const QString path = WriteFile("again.txt", QByteArray("\xFF\xFE"
                                                           "a\0\n\0b\0",
                                                           8));
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::kModeRead).Ok());
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("b"));
    EXPECT_EQ(file.Seek(0, 0), 0);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("a"));
    EXPECT_EQ(file.Seek(-2, 2), 6);
    EXPECT_EQ(file.Seek(-1, 0), -1);
}

// Every refused Open must name the path, carry a message and leave the object closed, so that a
// later write fails too.
TEST_F(StdioFileExTest, BadInputGivesAClearErrorAndLeavesTheFileAlone)
{
    const QByteArray binary("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    const QString picture = WriteFile("picture.png", binary);
    const QString missing = PathOf("missing.txt");
    const QString text = WriteFile("text.txt", "x\n");
    const struct
    {
        const char* name;
        QString path;
        unsigned flags;
        CStdioFileEx::Encoding encoding;
        int codePage;
    } cases[] = {
        {"not text, appending", picture, kAppend, CStdioFileEx::Encoding::Detect, 0},
        {"not text, reading", picture, CStdioFileEx::kModeRead, CStdioFileEx::Encoding::Detect, 0},
        {"missing, reading", missing, CStdioFileEx::kModeRead, CStdioFileEx::Encoding::Detect, 0},
        {"missing, writing without create", missing, CStdioFileEx::kModeWrite, CStdioFileEx::Encoding::Detect, 0},
        {"unknown encoding", text, CStdioFileEx::kModeRead, static_cast<CStdioFileEx::Encoding>(4), 0},
        {"unknown code page", text, CStdioFileEx::kModeRead, CStdioFileEx::Encoding::CodePage, 12345},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStdioFileEx file;
        const Result<> result = file.Open(c.path, c.flags, c.encoding, c.codePage);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Path(), c.path);
        EXPECT_FALSE(result.Message().isEmpty());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.WriteString(QStringLiteral("x")).Ok());
    }
    // The picture was also opened for appending, so this shows that refusal comes before anything
    // is written.
    EXPECT_EQ(ReadFile("picture.png"), binary);
    // Opening without kModeCreate must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(missing));
}

// The 9 bytes are the mark, three whole units and one stray byte. Both readable lines are
// delivered first, and only the third call fails with an error, whereas ReadToEnd fails outright
// on such input.
TEST_F(StdioFileExTest, TruncatedUtf16GivesItsLinesThenAnError)
{
    const QString path = WriteFile("cut.txt", QByteArray("\xFF\xFE"
                                                         "a\0\n\0b\0c",
                                                         9));
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, CStdioFileEx::kModeRead).Ok());
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("a"));
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("b"));
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_FALSE(file.LastError().Ok());
    EXPECT_EQ(file.LastError().Path(), path);
}

// New text stays away from the target path until Close, so a reader sees either the old contents
// or the complete new ones.
TEST_F(StdioFileExTest, ReplacingAFileTakesEffectOnlyWhenClosed)
{
    const QString path = WriteFile("whole.txt", "old contents\n");
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(path, kReplace, CStdioFileEx::Encoding::Utf8).Ok());
    ASSERT_TRUE(file.WriteString(QStringLiteral("new\n")).Ok());
    EXPECT_EQ(ReadFile("whole.txt"), "old contents\n") << "an interrupted write leaves the old file";
    ASSERT_TRUE(file.Close().Ok());
    EXPECT_EQ(ReadFile("whole.txt"), "new\n");
}

// On Linux, writes to /dev/full fail as if the disk had no space left. The error has to come from
// WriteString itself, so text may not just sit in a buffer until Close.
TEST(StdioFileExDeviceTest, AFullDiskIsReportedNotTakenForSuccess)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    CStdioFileEx file;
    ASSERT_TRUE(file.Open(QStringLiteral("/dev/full"), CStdioFileEx::kModeWrite, CStdioFileEx::Encoding::Utf8).Ok());
    const Result<> result = file.WriteString(QStringLiteral("a line\r\n"));
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Path(), QStringLiteral("/dev/full"));
}
