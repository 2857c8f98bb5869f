/*
 * Checks CINIFile as a reader and in-place editor of Windows private-profile files: which texts
 * and numbers come back, which bytes an edit leaves and which files or texts are refused. Many
 * tests put exact bytes into test.ini, edit through the class and compare the whole file, so that
 * a moved line, a changed line break or a lost encoding shows. The fixture holds one object bound
 * to that path. The object keeps state between calls, such as an open update and whether it has
 * already given the path its mark, so the order of calls within a test matters.
 */
#include "app/inifile.h"

#include "support/localeenv.h"
#include "support/tempdirtest.h"

#include <QFile>
#include <QFileInfo>

#include <tuple>

namespace
{

// Encodes text as a little-endian UTF-16 file with its mark. The low byte goes first: U+6587
// becomes 87 65. A character beyond U+FFFF is already two units in a QString and simply gives four
// bytes. Tests that look for a single line inside a file cut the mark off again with mid(2).
QByteArray Utf16File(const QString& text)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

/// A golden file of tests/data/app, written by hand in the Windows private-profile format.
QByteArray Golden(const char* name)
{
    QFile file(QStringLiteral(KORVANE_TEST_DATA_DIR "/app/") + QLatin1String(name));
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // If the file is missing, the result is empty and the name appears in the failure.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class INIFileTest : public TempDirTest
{
protected:
    // Only the path is set; no file is made. A test that writes no bytes of its own therefore
    // starts with a missing file.
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_ini.SetPath(PathOf(QStringLiteral("test.ini")));
    }
    // Reads the disk and not the object, so it also shows what is stored while an update is still
    // pending.
    QByteArray Bytes() const { return ReadFile(QStringLiteral("test.ini")); }

    CINIFile m_ini;
};

} // namespace

TEST_F(INIFileTest, ANewFileIsUtf16WithTheMarkAndQuotedStrings)
{
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("Ann")));
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("Main"), QStringLiteral("Count"), -3));
    // 4102444800 lies above 2147483647, so a signed 32-bit number could not hold it.
    EXPECT_TRUE(m_ini.WriteUInt(QStringLiteral("Times"), QStringLiteral("Saved"), 4102444800));
    EXPECT_EQ(Bytes(), Golden("inifile_created.ini"));
}

TEST_F(INIFileTest, AWindowsFileReadsAndEditsInPlace)
{
    WriteFile(QStringLiteral("test.ini"), Golden("inifile_windows.ini"));
    // Names match in any case. One pair of outer quotes is taken off, which keeps the blanks
    // inside it and any inner quotes. "Left" exists in Main Window but not in Favourites, so
    // asking there gives the default and not the other section's 10.
    const struct
    {
        const char* section;
        const char* key;
        QString value;
    } reads[] = {
        {"Main Window", "Title", QStringLiteral("  Korvane 文件  ")},
        {"main window", "LEFT", QStringLiteral("10")},
        {"Main Window", "Quoted", QStringLiteral("\"inner\" text")},
        {"Main Window", "Single", QStringLiteral("x")},
        {"Main Window", "Spaced", QStringLiteral("plain value")},
        {"Favourites", "Last", QStringLiteral("C:\\Users\\a\\b.kvn")},
        {"Favourites", "Left", QStringLiteral("(default)")},
        {"Missing", "Left", QStringLiteral("(default)")},
    };
    for (const auto& row : reads) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(m_ini.ReadString(QLatin1String(row.section), QLatin1String(row.key), QStringLiteral("(default)")),
                  row.value);
    }
    // A missing key or section is an ordinary answer and not an error.
    EXPECT_TRUE(m_ini.LastError().isEmpty());

    // Four kinds of edit in a row: change a value, add a key to a section named in another case,
    // delete a key, and start a new section. Two later tests reach the same golden file by other
    // routes, with padded names and within one update, so a change to it affects all three.
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("Main Window"), QStringLiteral("Left"), 20));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("main window"), QStringLiteral("New"), QStringLiteral("v")));
    EXPECT_TRUE(m_ini.DeleteKey(QStringLiteral("Main Window"), QStringLiteral("Single")));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("StartUp"), QStringLiteral("Tip"), QStringLiteral("1")));
    EXPECT_EQ(Bytes(), Golden("inifile_windows_edited.ini"));
}

TEST_F(INIFileTest, SectionAndKeyNamesAreTakenWithoutSurroundingBlanks)
{
    // Names padded with blanks find what the plain names find, and edit the same lines: a padded
    // section name must not add a second copy of the section on every write.
    WriteFile(QStringLiteral("test.ini"), Golden("inifile_windows.ini"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral(" main window\t"), QStringLiteral("  LEFT ")), QStringLiteral("10"));
    // The value is a path, which reads as the number 0. Getting 0 and not the default 7 shows that
    // the key was found under its padded name.
    EXPECT_EQ(m_ini.ReadInt(QStringLiteral("\tFavourites "), QStringLiteral("Last "), 7), 0);

    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral(" Main Window "), QStringLiteral(" Left"), 20));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("main window  "), QStringLiteral("New "), QStringLiteral("v")));
    EXPECT_TRUE(m_ini.DeleteKey(QStringLiteral("  Main Window"), QStringLiteral(" Single ")));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral(" StartUp "), QStringLiteral("Tip"), QStringLiteral("1")));
    // The second write must find the section that the first one has just added. A second [StartUp]
    // would show in the comparison below.
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("StartUp\t"), QStringLiteral("Tip"), QStringLiteral("1")));
    EXPECT_EQ(Bytes(), Golden("inifile_windows_edited.ini"));
}

TEST_F(INIFileTest, EditsKeepTheLayoutOfHandWrittenFiles)
{
    // Each edit touches one line or adds lines where the private-profile format puts them; nothing
    // else moves, and a missing final line break never joins two lines.
    const struct
    {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        const char* value; // nullptr deletes the key
        // The whole file after the edit. A new key goes below the last key of its section and
        // above the blank lines that follow: n=3 lands right under k=1. A changed line keeps the
        // name as the file spells it but loses its padding, so writing 7 to "KEY" turns "  Key = 1
        // " into "Key=7". A last line without a break first gets one in the file's own style, CRLF
        // or LF.
        QByteArray after;
    } rows[] = {
        {"new section after a last line without a break", "[S]\r\nk=1", "T", "x", "2", "[S]\r\nk=1\r\n[T]\r\nx=2\r\n"},
        {"new key in a last section without a break", "[S]\r\nk=1", "s", "x", "2", "[S]\r\nk=1\r\nx=2\r\n"},
        {"new key in an empty section at the end", "[A]\r\na=1\r\n[S]", "S", "x", "2", "[A]\r\na=1\r\n[S]\r\nx=2\r\n"},
        {"new key before the blank lines and comment of the next section", "[S]\r\nk=1\r\n\r\n[T]\r\n; note\r\nx=2\r\n",
         "S", "n", "3", "[S]\r\nk=1\r\nn=3\r\n\r\n[T]\r\n; note\r\nx=2\r\n"},
        {"a key that exists keeps its place and its name", "[S]\r\n  Key = 1 \r\nz=0\r\n", "s", "KEY", "7",
         "[S]\r\nKey=7\r\nz=0\r\n"},
        {"the first of duplicate keys is changed", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "3", "[S]\r\nk=3\r\nk=2\r\n"},
        {"the first of duplicate sections is changed", "[S]\r\na=1\r\n[S]\r\nk=2\r\n", "S", "k", "3",
         "[S]\r\na=1\r\nk=3\r\n[S]\r\nk=2\r\n"},
        {"a comment that names the key is not the key", "[S]\r\n;k=1\r\n", "S", "k", "2", "[S]\r\n;k=1\r\nk=2\r\n"},
        {"deleting removes the line with its break", "[S]\r\na=1\r\nk=2\r\nb=3", "S", "k", nullptr,
         "[S]\r\na=1\r\nb=3"},
        {"deleting the last key keeps the section", "[S]\r\nk=2\r\n[T]\r\n", "S", "k", nullptr, "[S]\r\n[T]\r\n"},
        {"deleting a key of another section changes nothing", "[S]\r\nk=2\r\n[T]\r\n", "T", "k", nullptr,
         "[S]\r\nk=2\r\n[T]\r\n"},
        {"a file with LF line ends keeps them", "[S]\nk=1", "T", "x", "2", "[S]\nk=1\n[T]\nx=2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The file is replaced without telling the object, which therefore has to work from the
        // current bytes and not from those of the row before.
        WriteFile(QStringLiteral("test.ini"), row.before);
        const QString section = QLatin1String(row.section), key = QLatin1String(row.key);
        if (row.value) {
            // WriteInt puts the number down bare, as in x=2, which is what the expected bytes
            // hold; WriteString would add quotes.
            EXPECT_TRUE(m_ini.WriteInt(section, key, QByteArray(row.value).toInt()));
            EXPECT_EQ(m_ini.ReadString(section, key), QLatin1String(row.value));
        } else {
            EXPECT_TRUE(m_ini.DeleteKey(section, key));
        }
        EXPECT_EQ(Bytes(), row.after);
    }

    // Reads skip comments and lines without "=", and the first duplicate wins.
    WriteFile(QStringLiteral("test.ini"), "x=0\r\n[S]\r\n; k=1\r\nk\r\nk = 2\r\nk=3\r\n[s]\r\nk=4\r\nj=5\r\n");
    // "; k=1" is a comment and the bare "k" has no "=", so "k = 2" is the first match, read
    // without its blanks.
    EXPECT_EQ(m_ini.ReadInt(QStringLiteral("S"), QStringLiteral("k"), -1), 2);
    // j stands only in the second section of that name, and a read looks no further than the
    // first.
    EXPECT_EQ(m_ini.ReadInt(QStringLiteral("S"), QStringLiteral("j"), -1), -1);
    // x=0 comes before any section header and so belongs to no section.
    EXPECT_EQ(m_ini.ReadInt(QStringLiteral("S"), QStringLiteral("x"), -1), -1);
}

TEST_F(INIFileTest, StringsReadBackExactly)
{
    // Each text could lose something on the way: outer blanks or quotes that the reader strips, an
    // "=", ";" or "[" with a meaning in the format, or characters outside ASCII.
    const QString values[] = {
        QString(),
        QStringLiteral("  two blanks  "),
        QStringLiteral("mid\"dle"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("a=b;c [d]"),
        QStringLiteral("中文 ✓ \U0001F600"),
    };
    int i = 0;
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString key = QStringLiteral("k%1").arg(i++);
        ASSERT_TRUE(m_ini.WriteString(QStringLiteral("S"), key, value));
        EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), key, QStringLiteral("(default)")), value);
    }
    // An empty string is still written with its quotes.
    EXPECT_TRUE(Bytes().contains(Utf16File(QStringLiteral("k0=\"\"\r\n")).mid(2)));

    // The write takes all 6000 characters; the limit applies when ReadString gives them back.
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("S"), QStringLiteral("long"), QString(6000, u'x')));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), QStringLiteral("long")).size(), CINIFile::kMaxStringChars);
}

TEST_F(INIFileTest, NumbersReadAsTheDecimalConversionDoes)
{
    // Conversion stops at the first character that is no digit, so 12abc gives 12, and text
    // without a leading number gives 0. The default 77 is for a missing key only; an empty value
    // is 0.
    WriteFile(
        QStringLiteral("test.ini"),
        Utf16File(QStringLiteral("[N]\r\nempty=\r\nletters=abc\r\nsuffix=12abc\r\nblanks=  -5\r\nbig=99999999999\r\n"
                                 "small=-99999999999\r\nold=2147483647\r\nwrapped=4294967291\r\n")));
    const struct
    {
        const char* key;
        // Numbers outside the range of int stop at its ends. 4294967291 would be -5 if it were cut
        // to 32 bits, but must read as 2147483647. The smallest int is written as a difference
        // because 2147483648 is not an int literal.
        int asInt;
        // The same text read in 64 bits, where all the numbers here fit unchanged. This reader
        // takes no default and gives 0 for a missing key.
        qint64 as64;
    } rows[] = {
        {"missing", 77, 0},
        {"empty", 0, 0},
        {"letters", 0, 0},
        {"suffix", 12, 12},
        {"blanks", -5, -5},
        {"big", 2147483647, 99999999999},
        {"small", -2147483647 - 1, -99999999999},
        {"old", 2147483647, 2147483647},
        {"wrapped", 2147483647, 4294967291},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(m_ini.ReadInt(QStringLiteral("N"), QLatin1String(row.key), 77), row.asInt);
        EXPECT_EQ(m_ini.ReadUInt(QStringLiteral("N"), QLatin1String(row.key)), row.as64);
    }
}

TEST_F(INIFileTest, TimesAfter2038AndNegativeOffsetsRoundTrip)
{
    // 2147483648 is the first value that a signed 32-bit time cannot hold. The negative values
    // show that WriteUInt and ReadUInt work on signed 64-bit numbers in spite of their names.
    for (const qint64 value :
         {qint64(0), qint64(1700000000), qint64(2147483648), qint64(4102444800), qint64(-5), qint64(-86400)}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(m_ini.WriteUInt(QStringLiteral("T"), QStringLiteral("t"), value));
        EXPECT_EQ(m_ini.ReadUInt(QStringLiteral("T"), QStringLiteral("t")), value);
    }
    EXPECT_TRUE(m_ini.WriteUInt(QStringLiteral("T"), QStringLiteral("t"), 1700000000));
    // The number stands in the file as plain decimal digits without quotes.
    EXPECT_TRUE(Bytes().contains(Utf16File(QStringLiteral("t=1700000000\r\n")).mid(2)));
}

TEST_F(INIFileTest, ALineBreakCannotPlantOtherKeys)
{
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("safe")));
    const QByteArray before = Bytes();
    // Written as they are, these would give the file lines or names that the caller did not ask
    // for. A line break starts a new line, the key "planted=1" would be split at its first "=" and
    // read back as planted, and the key "[Evil]" would begin its line like a section header.
    const struct
    {
        QString section;
        QString key;
        QString value;
    } rows[] = {
        {QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("x\r\n[Evil]\r\nplanted=1")},
        {QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("x\nplanted=1")},
        {QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("x\rplanted=1")},
        {QStringLiteral("S"), QStringLiteral("k\nplanted"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral("planted=1"), QStringLiteral("1")},
        {QStringLiteral("S]\r\n[Evil"), QStringLiteral("planted"), QStringLiteral("1")},
        {QStringLiteral("S"), QStringLiteral("[Evil]"), QStringLiteral("1")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.toStdString());
        const Result<> result = m_ini.WriteString(row.section, row.key, row.value);
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(result.Message().contains(m_ini.GetPath())) << result.Message().toStdString();
    }
    // A refused write leaves the whole file as it was, including the value stored before.
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("Evil"), QStringLiteral("planted"), QStringLiteral("none")),
              QStringLiteral("none"));
}

TEST_F(INIFileTest, FilesThatCannotBeWrittenBackAreReadButNeverOverwritten)
{
    // The extra byte makes the length odd. The whole units before it still decode, so k reads as
    // v, but the half unit at the end could not be written back.
    const QByteArray truncated = Utf16File(QStringLiteral("[S]\r\nk=\"v\"\r\nlast=1")) + QByteArray(1, 'x');
    const struct
    {
        const char* name;
        // The two files with zero bytes are given with their lengths, because a QByteArray made
        // from a plain literal would end at the first zero.
        QByteArray bytes;
        // What a read still gets. In the last row 0xC3 announces a second byte that does not
        // follow, so it reads as the replacement character U+FFFD; writing that back would lose
        // the original byte.
        QString readable;
    } rows[] = {
        {"truncated UTF-16", truncated, QStringLiteral("v")},
        {"UTF-16 big-endian", QByteArray("\xFE\xFF\0[\0S\0]", 8), QStringLiteral("(default)")},
        {"UTF-16 without mark", QByteArray("[\0S\0]\0\r\0\n\0k\0=\0v\0", 16), QStringLiteral("(default)")},
        {"broken UTF-8 after mark", QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\r\n"), QStringLiteral("\uFFFD")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(QStringLiteral("test.ini"), row.bytes);
        EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("(default)")),
                  row.readable);
        // A read returns only the value, so the trouble with the file has to be asked for, even
        // when a value was found.
        EXPECT_FALSE(m_ini.LastError().isEmpty());
        const Result<> result = m_ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"));
        EXPECT_FALSE(result.Ok());
        EXPECT_TRUE(result.Message().contains(m_ini.GetPath()));
        EXPECT_EQ(Bytes(), row.bytes);
    }
    MakeDir(QStringLiteral("folder.ini"));
    CINIFile folder;
    folder.SetPath(PathOf(QStringLiteral("folder.ini")));
    // A folder in the place of the file gives the default on reading and refuses the write.
    EXPECT_EQ(folder.ReadInt(QStringLiteral("S"), QStringLiteral("k"), 3), 3);
    EXPECT_FALSE(folder.WriteInt(QStringLiteral("S"), QStringLiteral("k"), 1));
}

TEST_F(INIFileTest, AnAnsiFileKeepsItsFormAndItsLineEnds)
{
    WriteFile(QStringLiteral("test.ini"), "[S]\nname=Grüße\n\n[T]\nx=1\n");
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), QStringLiteral("name")), QStringLiteral("Grüße"));
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("S"), QStringLiteral("n"), 5));
    // The new key uses the LF of the other lines and goes above the blank line, and no mark is put
    // in front.
    EXPECT_EQ(Bytes(), QByteArray("[S]\nname=Grüße\nn=5\n\n[T]\nx=1\n"));

    // A file from a Chinese Windows stays in its code page, so that program can still read it.
    const CScopedLocaleEnv locale("zh_CN.UTF-8");
    WriteFile(QStringLiteral("test.ini"), Golden("inifile_gb18030.ini"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("Main"), QStringLiteral("Title")), QStringLiteral("文件"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("Recent"), QStringLiteral("Folder1")), QStringLiteral("D:\\照片"));
    // The new text must be stored in the code page of the file, beside the old lines, and not as
    // UTF-8 or UTF-16.
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("中文")));
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("Recent"), QStringLiteral("Count"), 1));
    EXPECT_EQ(Bytes(), Golden("inifile_gb18030_edited.ini"));
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("Main"), QStringLiteral("Name")), QStringLiteral("中文"));
    // Half a surrogate pair has no GB18030 form: refused rather than stored as something else.
    EXPECT_FALSE(m_ini.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QString(QChar(0xD800))));
    EXPECT_EQ(Bytes(), Golden("inifile_gb18030_edited.ini"));

    // Lines this class does not touch keep their bytes even when they are not what the file's
    // reading makes of them (here UTF-8 in a file that is read as GB18030).
    const QByteArray mixed("[S]\r\na=\xE4\xB8\xAD\xE6\x96\x87\r\nb=\xD6\xD0\r\n");
    WriteFile(QStringLiteral("test.ini"), mixed);
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("S"), QStringLiteral("n"), 1));
    // Only the new line is added; the bytes in front of it must not pass through a conversion and
    // back.
    EXPECT_EQ(Bytes(), mixed + "n=1\r\n");
}

TEST_F(INIFileTest, AUtf8FileRefusesALoneSurrogateAndKeepsItsBytes)
{
    // The second half of a surrogate pair without its first half. It is no character and has no
    // valid UTF-8 form.
    const QString lone(QChar(0xDC00));
    const struct
    {
        const char* label;
        QByteArray bytes;
    } files[] = {{"with mark", QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE4\xB8\xAD\r\n")},
                 {"without mark", QByteArray("[S]\r\nk=\xE4\xB8\xAD\r\n")}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.label);
        // The lone half is tried in turn in the value, the key and the section name, since all
        // three end up in the file.
        for (const auto& [section, key, value] :
             {std::tuple{QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("a") + lone},
              std::tuple{QStringLiteral("S"), QStringLiteral("new") + lone, QStringLiteral("v")},
              std::tuple{lone, QStringLiteral("k"), QStringLiteral("v")}}) {
            // Written anew for each case, so that damage done by one cannot pass into the next.
            WriteFile(QStringLiteral("test.ini"), file.bytes);
            const Result<> result = m_ini.WriteString(section, key, value);
            EXPECT_FALSE(result.Ok());
            EXPECT_TRUE(result.Message().contains(m_ini.GetPath()));
            EXPECT_EQ(result.Path(), m_ini.GetPath());
            EXPECT_EQ(Bytes(), file.bytes);
        }
        // A whole pair is text like any other.
        EXPECT_TRUE(m_ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("\U0001F600")));
        EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("\U0001F600"));
    }
}

TEST_F(INIFileTest, TheMarkIsWrittenOncePerPathAndObject)
{
    // Deleting from a file that does not exist still makes the file, with nothing in it but the
    // mark.
    EXPECT_TRUE(m_ini.DeleteKey(QStringLiteral("S"), QStringLiteral("k")));
    EXPECT_EQ(Bytes(), QByteArray("\xFF\xFE"));
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("S"), QStringLiteral("k"), 1));
    const QByteArray withKey = Bytes();
    // Nothing matches the key, so the bytes stay as they are and no second mark is added.
    EXPECT_TRUE(m_ini.DeleteKey(QStringLiteral("S"), QStringLiteral("other")));
    EXPECT_EQ(Bytes(), withKey);

    QFile::remove(m_ini.GetPath());
    // The object remembers that this path has had its mark. The file was removed without its
    // knowledge, so the new one comes out without a mark and in single bytes.
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("S"), QStringLiteral("k"), 1));
    EXPECT_EQ(Bytes(), QByteArray("[S]\r\nk=1\r\n"));
    // Setting the path clears that memory, even when the path is the same, and the next new file
    // gets the mark again.
    m_ini.SetPath(m_ini.GetPath());
    QFile::remove(m_ini.GetPath());
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("S"), QStringLiteral("k"), 1));
    EXPECT_TRUE(Bytes().startsWith("\xFF\xFE"));
}

TEST(INIFileEmptyPathTest, ReadsGiveDefaultsAndWritesAreRefused)
{
    // No path has been set. Reads fall back to their defaults, which for ReadUInt is 0, and a
    // write fails instead of choosing a place of its own.
    CINIFile ini;
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInt(QStringLiteral("S"), QStringLiteral("k"), 9), 9);
    EXPECT_EQ(ini.ReadUInt(QStringLiteral("S"), QStringLiteral("k")), 0);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
}

TEST_F(INIFileTest, AWriteIntoAMissingFolderIsReported)
{
    CINIFile ini;
    ini.SetPath(PathOf(QStringLiteral("no/such/folder/x.ini")));
    const Result<> result = ini.WriteInt(QStringLiteral("S"), QStringLiteral("k"), 1);
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(result.Message().contains(ini.GetPath()));
    // The missing folders are not made on the way, not even the first of them.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("no"))));
}

TEST_F(INIFileTest, AnUpdateWritesAllChangesAtOnceOrNone)
{
    const QByteArray windows = Golden("inifile_windows.ini");
    WriteFile(QStringLiteral("test.ini"), windows);
    // From here to EndUpdate the edits are kept in the object. Their results tell that a change
    // was accepted, not that it is on the disk.
    m_ini.BeginUpdate();
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("Main Window"), QStringLiteral("Left"), 20));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("main window"), QStringLiteral("New"), QStringLiteral("v")));
    EXPECT_TRUE(m_ini.DeleteKey(QStringLiteral("Main Window"), QStringLiteral("Single")));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("StartUp"), QStringLiteral("Tip"), QStringLiteral("1")));
    // Reads see the pending changes; the file does not yet.
    EXPECT_EQ(m_ini.ReadInt(QStringLiteral("Main Window"), QStringLiteral("Left"), 0), 20);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("Main Window"), QStringLiteral("Single"), QStringLiteral("-")),
              QStringLiteral("-"));
    EXPECT_EQ(Bytes(), windows);
    EXPECT_TRUE(m_ini.EndUpdate());
    // The edits written at once must give the same bytes as the same edits written one by one.
    EXPECT_EQ(Bytes(), Golden("inifile_windows_edited.ini"));

    // Dropped changes never reach the file, and an update without changes writes nothing.
    m_ini.BeginUpdate();
    EXPECT_TRUE(m_ini.WriteInt(QStringLiteral("Main Window"), QStringLiteral("Left"), 30));
    m_ini.CancelUpdate();
    EXPECT_EQ(Bytes(), Golden("inifile_windows_edited.ini"));
    CINIFile fresh;
    fresh.SetPath(PathOf(QStringLiteral("new.ini")));
    // Unlike a lone DeleteKey, which makes a missing file, an update that changes nothing leaves
    // it missing.
    fresh.BeginUpdate();
    EXPECT_TRUE(fresh.EndUpdate());
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("new.ini"))));

    // A new file made by an update is UTF-16 with the mark, as one made key by key.
    fresh.BeginUpdate();
    EXPECT_TRUE(fresh.WriteString(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("Ann")));
    EXPECT_TRUE(fresh.WriteInt(QStringLiteral("Main"), QStringLiteral("Count"), -3));
    EXPECT_TRUE(fresh.WriteUInt(QStringLiteral("Times"), QStringLiteral("Saved"), 4102444800));
    EXPECT_TRUE(fresh.EndUpdate());
    EXPECT_EQ(ReadFile(QStringLiteral("new.ini")), Golden("inifile_created.ini"));
}

TEST_F(INIFileTest, ReadValueTellsAMissingKeyAndKeepsLongValuesWhole)
{
    const QString longText(6000, u'x');
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("S"), QStringLiteral("Long"), longText));
    EXPECT_TRUE(m_ini.WriteString(QStringLiteral("S"), QStringLiteral("Empty"), QString()));
    // Set beforehand to show that ReadValue leaves the variable alone when the key is missing.
    QString value = QStringLiteral("untouched");
    EXPECT_FALSE(m_ini.ReadValue(QStringLiteral("S"), QStringLiteral("Missing"), value));
    EXPECT_EQ(value, QStringLiteral("untouched"));
    // A key with an empty value counts as found; the return value is what tells it from a missing
    // key.
    EXPECT_TRUE(m_ini.ReadValue(QStringLiteral("S"), QStringLiteral("Empty"), value));
    EXPECT_EQ(value, QString());
    // ReadValue gives all 6000 characters, while ReadString cuts the same stored value at its
    // limit.
    EXPECT_TRUE(m_ini.ReadValue(QStringLiteral("S"), QStringLiteral("Long"), value));
    EXPECT_EQ(value, longText);
    EXPECT_EQ(m_ini.ReadString(QStringLiteral("S"), QStringLiteral("Long")).size(), CINIFile::kMaxStringChars);
}
