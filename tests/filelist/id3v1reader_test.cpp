/*
 * Writes small files to a temporary directory and checks what the ID3v1 reader makes of them: the
 * result of the read, then title, artist, album and track. A file without a tag is a successful
 * read with empty fields, while one shorter than the 128-byte block fails. One reader serves
 * several files in a row, so each read must replace the values of the last.
 */
#include "filelist/id3v1reader.h"

#include "exifsamples.h"
#include "support/localeenv.h"
#include "support/tempdirtest.h"

using namespace Samples;

namespace
{

class Id3v1ReaderTest : public TempDirTest
{};

TEST_F(Id3v1ReaderTest, ReadsTagBlocks)
{
    const QByteArray full30(30, 'T');
    // The lower-case tag follows a case that yields track 122, the value of 'z', so a leftover
    // would show. "Grüße" is valid UTF-8 and is kept even under the Chinese locale.
    struct Case
    {
        const char* label;
        QByteArray file;
        bool result;
        QString title;
        QString artist;
        QString album;
        int track;
    } cases[] = {
        {"tag after audio", QByteArray(500, '\x55') + Id3v1("Song", "Band", "Record", 7), true, "Song", "Band",
         "Record", 7},
        {"only the block", Id3v1("A", "B", "C", 1), true, "A", "B", "C", 1},
        {"full-width title", Id3v1(full30, "", "", 0), true, QString(30, u'T'), "", "", 0},
        {"trailing spaces kept", Id3v1("Hi  ", "", "", 0), true, "Hi  ", "", "", 0},
        {"UTF-8 text", Id3v1("Grüße", "", "", 0), true, "Grüße", "", "", 0},
        {"GB18030 text", Id3v1("\xC4\xE3\xBA\xC3", "", "", 0), true, "你好", "", "", 0},
        {"ID3v1.0 comment reaching the track byte", Id3v1("x", "", "", 'z', 'y'), true, "x", "", "", 'z'},
        {"lower-case tag", QByteArray("tag") + Id3v1("x", "y", "z", 3).mid(3), true, "", "", "", 0},
        {"no tag", QByteArray(300, '\0'), true, "", "", "", 0},
        {"127 bytes", Id3v1("x", "y", "z", 3).left(127), false, "", "", "", 0},
    };
    // The texts are read in the code page of a Chinese user's locale.
    const CScopedLocaleEnv locale("zh_CN.UTF-8");
    Id3v1Reader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = WriteFile(QStringLiteral("a.mp3"), c.file);
        EXPECT_EQ(reader.ReadId3v1Tag(path), c.result);
        EXPECT_EQ(reader.Title(), c.title);
        EXPECT_EQ(reader.Artist(), c.artist);
        EXPECT_EQ(reader.Album(), c.album);
        EXPECT_EQ(reader.Track(), c.track);
    }
}

TEST_F(Id3v1ReaderTest, TextsThatAreNotUtf8AreReadInTheCodePageOfTheUsersLocale)
{
    // Split because "c" is a hex digit and would join the \xE1 escape. In the Chinese code page E9
    // takes the following "l" as its second byte, giving 閘.
    const QByteArray artist("B\xE9la Kov\xE1"
                            "cs");
    const struct
    {
        const char* locale;
        QString artist;
    } cases[] = {
        {"en_US.UTF-8", QStringLiteral(u"Béla Kovács")},
        {"C", QStringLiteral(u"Béla Kovács")},
        {"zh_CN.UTF-8", QStringLiteral(u"B閘a Kov醕s")},
        {"ru_RU.UTF-8", QStringLiteral(u"Bйla Kovбcs")},
    };
    const QString path = WriteFile(QStringLiteral("a.mp3"), Id3v1("", artist, "", 0));
    Id3v1Reader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // Changes while the reader stays the same, so the code page must be looked up on each
        // read.
        const CScopedLocaleEnv locale(c.locale);
        ASSERT_TRUE(reader.ReadId3v1Tag(path));
        EXPECT_EQ(reader.Artist(), c.artist);
    }
}

TEST_F(Id3v1ReaderTest, RefusesWhatIsNotARegularFile)
{
    Id3v1Reader reader;
    EXPECT_FALSE(reader.ReadId3v1Tag(PathOf("missing.mp3")));
    EXPECT_FALSE(reader.ReadId3v1Tag(MakeDir("folder.mp3")));
    // Delivers zeros without end, so being readable is not enough.
    EXPECT_FALSE(reader.ReadId3v1Tag(QStringLiteral("/dev/zero")));
}

} // namespace
