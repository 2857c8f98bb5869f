/*
 * Writes small files byte by byte and reads them back through CUTF16File, checking which encoding
 * it finds, where it splits lines, and how errors and seeks behave. Utf16 builds input, the
 * fixture's WriteFile puts it on disk, and ReadAllLines drains the opened reader. The calls go in
 * order: Open, then ReadString until it gives false, then LastError to tell the ordinary end from
 * a broken file.
 */
#include "app/utf16file.h"

#include "support/tempdirtest.h"

#include <QStringList>

namespace
{

/// UTF-16 bytes of `text` in the given byte order, with its mark.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray out = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        // Shifting and masking make the bytes independent of the host's byte order: U+0061 gives
        // 00 and 61, written as 61 00 in little-endian.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low);
        out.append(bigEndian ? low : high);
    }
    return out;
}

QStringList ReadAllLines(CUTF16File& file)
{
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines.append(line);
    // The failing call must also empty the line, or a caller could take the last line twice.
    EXPECT_TRUE(line.isEmpty());
    return lines;
}

enum class Kind
{
    Ansi,
    Utf8,
    Utf16Le,
    Utf16Be
};

} // namespace

class Utf16FileTest : public TempDirTest
{};

TEST_F(Utf16FileTest, DetectsTheKindAndSplitsLinesAsItsRulesSay)
{
    // A literal with a NUL inside needs an explicit length, here 10, since QByteArray would
    // otherwise stop at the first NUL. Some literals are split in two because a hex escape
    // swallows the hex digits after it: the c after \x1A would become part of the escape.
    const struct
    {
        const char* name;
        QByteArray bytes;
        Kind kind;
        QStringList lines;
    } cases[] = {
        {"big-endian", QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10), Kind::Utf16Be, {"a", "b"}},
        {"LF only", Utf16("ab\ncd\n", false), Kind::Utf16Le, {"ab", "cd"}},
        {"ends in CR LF", Utf16("x\r\n", false), Kind::Utf16Le, {"x"}},
        {"LF LF is one line end", Utf16("a\n\nb", false), Kind::Utf16Le, {"a", "b"}},
        {"CR LF keeps empty lines", Utf16("a\r\n\r\nb", false), Kind::Utf16Le, {"a", "", "b"}},
        {"LF CR and CR CR", Utf16("a\n\rb\r\rc\rd", true), Kind::Utf16Be, {"a", "b", "c", "d"}},
        {"NUL units vanish", Utf16(QString::fromUtf16(u"a\0b", 3), false), Kind::Utf16Le, {"ab"}},
        {"only a mark", QByteArray("\xFF\xFE"), Kind::Utf16Le, {}},
        {"UTF-8 keeps CR",
         QByteArray("\xEF\xBB\xBF"
                    "a\r\n\xC3\xA9\r\nlast"),
         Kind::Utf8,
         {"a\r", "\u00E9\r", "last"}},
        {"ANSI lines", QByteArray("x,y\r\nz\n"), Kind::Ansi, {"x,y", "z"}},
        // Without a mark each byte is the character of the same value, whatever it might spell.
        {"no mark, UTF-8 bytes", QByteArray("caf\xC3\xA9\n"), Kind::Ansi, {"caf\u00C3\u00A9"}},
        {"no mark, GBK bytes", QByteArray("\xD6\xD0\xCE\xC4|x\n"), Kind::Ansi, {"\u00D6\u00D0\u00CE\u00C4|x"}},
        {"one high byte", QByteArray("\xE9"), Kind::Ansi, {"\u00E9"}},
        {"high byte at the end", QByteArray("a\ncaf\xE9"), Kind::Ansi, {"a", "caf\u00E9"}},
        {"Ctrl-Z ends ANSI text",
         QByteArray("a\nb\x1A"
                    "c\nd\n"),
         Kind::Ansi,
         {"a", "b"}},
        {"one byte", QByteArray("a"), Kind::Ansi, {"a"}},
        {"empty", QByteArray(), Kind::Ansi, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("pairs.txt"), c.bytes);
        CUTF16File file;
        ASSERT_TRUE(file.Open(path).Ok());
        EXPECT_EQ(file.IsUtf16(), c.kind == Kind::Utf16Le || c.kind == Kind::Utf16Be);
        EXPECT_EQ(file.IsBigEndian(), c.kind == Kind::Utf16Be);
        EXPECT_EQ(file.IsUtf8(), c.kind == Kind::Utf8);
        EXPECT_EQ(ReadAllLines(file), c.lines);
        EXPECT_TRUE(file.LastError().Ok());
    }
}

TEST_F(Utf16FileTest, LineEndSplitAcrossAReadIsStillOneLineEnd)
{
    // After the mark, the first read takes 2048 units: the CR is the last of them, the LF the
    // first of the next read.
    const QString first(2047, u'x');
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        const QString path =
            WriteFile(QStringLiteral("split.txt"), Utf16(first + QStringLiteral("\r\ny\r\n"), bigEndian));
        CUTF16File file;
        ASSERT_TRUE(file.Open(path).Ok());
        EXPECT_EQ(ReadAllLines(file), (QStringList{first, QStringLiteral("y")}));
    }
}

TEST_F(Utf16FileTest, TruncatedUtf16GivesItsWholeLinesThenAnError)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian);
        // The mark and five units make 12 bytes; dropping one leaves c with half its unit. The b
        // before it still comes out as a line, and the error shows after that.
        const QString path =
            WriteFile(QStringLiteral("cut.txt"), Utf16(QStringLiteral("a\r\nbc"), bigEndian).chopped(1));
        CUTF16File file;
        ASSERT_TRUE(file.Open(path).Ok());
        EXPECT_EQ(ReadAllLines(file), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_FALSE(file.LastError().Ok());
        EXPECT_EQ(file.LastError().Path(), path);
    }
}

TEST_F(Utf16FileTest, UnreadableOrBinaryFilesAreRefusedWithAMessage)
{
    // The length 11 is explicit because the array holds NUL bytes.
    const QString binary = WriteFile("photo.jpg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    for (const QString& path : {binary, PathOf("missing.txt"), PathOf(".")}) {
        SCOPED_TRACE(path.toStdString());
        CUTF16File file;
        const Result<> result = file.Open(path);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Path(), path);
        EXPECT_FALSE(file.IsOpen());
        // Old text in the line shows that ReadString empties it even when nothing is open.
        QString line = QStringLiteral("stale");
        EXPECT_FALSE(file.ReadString(line));
        EXPECT_TRUE(line.isEmpty());
    }
}

TEST_F(Utf16FileTest, SeekDropsTheReadAheadAndReportsTheConsumedPosition)
{
    const QString path = WriteFile("seek.txt", Utf16(QStringLiteral("ab\r\ncd\r\n"), false));
    CUTF16File file;
    ASSERT_TRUE(file.Open(path).Ok());
    QString line;
    ASSERT_TRUE(file.ReadString(line));
    // The second argument is the origin: 0 start, 1 current position, 2 end. The position counts
    // what ReadString handed out, 2 + 4 * 2 = 10, not what was read ahead.
    EXPECT_EQ(file.Seek(0, 1), 10) << "mark and four units consumed";
    EXPECT_EQ(file.Seek(2, 0), 2);
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("ab"));
    // The file has 18 bytes, so 4 back from the end is 14, the start of the last CR LF.
    EXPECT_EQ(file.Seek(-4, 2), 14);
    ASSERT_TRUE(file.ReadString(line)) << "a line end alone is an empty line";
    EXPECT_TRUE(line.isEmpty());
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_EQ(file.Seek(-1, 0), -1);
}
