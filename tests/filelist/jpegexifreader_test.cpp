/*
 * Builds JPEG files in memory and checks what the EXIF reader extracts from them. A TiffBuilder
 * lays out directories and values, ExifSection and Jpeg wrap the block into a file, and Read
 * passes it to the fixture's reader, whose getters are then compared. Damage to the section
 * structure makes the read fail, whereas damage inside the EXIF block only leaves hasExif false.
 * Many tests read several files with the same reader, so each read has to start from a clean
 * state.
 */
#include "filelist/jpegexifreader.h"

#include "exifsamples.h"
#include "metadatatestsupport.h"

using namespace Samples;

namespace
{

// Tests that set no zone compare the reader's local times directly with Utc(), so they depend on
// the fixture starting in a zone equal to UTC.
class JpegExifReaderTest : public LocalZoneTest
{
protected:
    // The byte source ends with this call, while the tests query the reader afterwards. Its
    // results must therefore not depend on the source still being there.
    bool Read(const QByteArray& file)
    {
        CMemoryBytes source(file);
        return m_reader.ReadSections(source);
    }
    JpegExifReader m_reader;
};

/// A typical camera block: IFD0 with make, model and date, an Exif directory with the exposure.
QByteArray CameraBlock(bool big)
{
    TiffBuilder t(big);
    const int ifd0 = t.Directory();
    const int exif = t.Directory();
    t.Ascii(ifd0, 0x010F, "Canon");
    t.Ascii(ifd0, 0x0110, "EOS 5D");
    t.Ascii(ifd0, 0x0132, "2021:03:04 05:06:07");
    t.Link(ifd0, 0x8769, {exif});
    t.Rational(exif, 0x829A, 1, 250);
    t.Rational(exif, 0x829D, 28, 10);
    t.Ascii(exif, 0x9003, "2020:01:02 03:04:05");
    t.Ascii(exif, 0x9004, "2020:01:02 03:04:06");
    // The numerator is passed as unsigned, and the signed type tells the reader to take the bits
    // as -33. That gives -33/100, shown as "-0.330"; read as unsigned it would be a huge positive
    // number.
    t.Rational(exif, 0x9204, static_cast<quint32>(-33), 100, kSRational);
    t.Rational(exif, 0x920A, 50, 1);
    return t.Build();
}

TEST_F(JpegExifReaderTest, ReadsCameraValuesInEitherByteOrder)
{
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        ASSERT_TRUE(Read(Jpeg({ExifSection(CameraBlock(big))})));
        const JpegExifInfo& info = m_reader.Info();
        EXPECT_TRUE(info.hasExif);
        EXPECT_EQ(m_reader.GetMake(), "Canon");
        EXPECT_EQ(m_reader.GetModel(), "EOS 5D");
        EXPECT_EQ(info.dateTime, Utc(2021, 3, 4, 5, 6, 7));
        EXPECT_EQ(info.dateTimeOriginal, Utc(2020, 1, 2, 3, 4, 5));
        EXPECT_EQ(info.dateTimeDigitized, Utc(2020, 1, 2, 3, 4, 6));
        // The largest of the three dates, here the one from the first directory, since both others
        // lie in 2020.
        EXPECT_EQ(info.latestDate, Utc(2021, 3, 4, 5, 6, 7));
        EXPECT_EQ(m_reader.FormatAperture(), "2.8");
        // An exposure of 1/250 s is shown by its denominator alone.
        EXPECT_EQ(m_reader.FormatShutterSpeed(), "250");
        EXPECT_EQ(m_reader.FormatExposureBias(), "-0.330");
        EXPECT_EQ(m_reader.FormatFocalLength(), "50");
    }
}

TEST_F(JpegExifReaderTest, DatesAreLocalWallClockTimes)
{
    // A July date also checks daylight saving: with the winter offset of one hour the result would
    // be 11:00 instead of 10:00.
    SetZone("Europe/Berlin");
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Ascii(ifd0, 0x0132, "2021:07:01 12:00:00");
    ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
    EXPECT_EQ(m_reader.Info().dateTime, Utc(2021, 7, 1, 10, 0, 0)); // CEST
}

TEST_F(JpegExifReaderTest, DateTextRules)
{
    // Stands for a date that is present but unusable, such as all zeros, month 13 or a time before
    // 1970. Blank text counts as no date and gives 0. A day too large for its month is still
    // accepted: February 2021 has 28 days, so the 31st becomes 3 March.
    const qint64 fallback = Utc(1971, 1, 1, 23, 59, 59);
    struct Case
    {
        const char* text;
        qint64 expected;
    } cases[] = {
        {"0000:00:00 00:00:00", fallback},
        {"", 0},
        {"    ", 0},
        {"  2020:01:31 10:00:00 ", Utc(2020, 1, 31, 10, 0, 0)},
        {"2021:02:31 00:00:00", Utc(2021, 3, 3, 0, 0, 0)}, // rolls over into March
        {"1969:12:31 23:59:59", fallback},
        {"2020:13:01 00:00:00", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TiffBuilder t;
        const int ifd0 = t.Directory();
        t.Ascii(ifd0, 0x0132, c.text);
        ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
        EXPECT_EQ(m_reader.Info().dateTime, c.expected);
        EXPECT_EQ(m_reader.Info().dateTimeOriginal, 0);
    }
}

TEST_F(JpegExifReaderTest, ApexValuesStandInForMissingExposureAndFNumber)
{
    // APEX values are exponents: a time value of 8 means 1/2^8 s, hence "256", and an aperture
    // value of 2 means 2^(2/2) = 2. The direct value 56/10 then replaces that aperture.
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Rational(ifd0, 0x9201, 8, 1, kSRational); // 1/256 s
    t.Rational(ifd0, 0x9202, 2, 1);             // f/2
    t.Rational(ifd0, 0x829D, 56, 10);           // FNumber after its APEX value wins
    ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
    EXPECT_EQ(m_reader.FormatShutterSpeed(), "256");
    EXPECT_EQ(m_reader.FormatAperture(), "5.6");
}

TEST_F(JpegExifReaderTest, CommentSectionAndUserCommentWhicheverComesLast)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    // The length is given because the text contains NULs: 8 bytes of character code, then 8 bytes
    // of text whose trailing spaces are dropped.
    t.Raw(ifd0, 0x9286, kUndefined, 16, QByteArray("ASCII\0\0\0Hello   ", 16));
    const QByteArray exif = ExifSection(t.Build());
    // Covers the clean-up of control characters: CR LF becomes one line feed, while a lone CR and
    // the byte 01 each turn into a question mark.
    const QByteArray comment = Section(0xFE, QByteArray("line1\r\nline2\rx\x01y"));

    ASSERT_TRUE(Read(Jpeg({exif, comment})));
    EXPECT_EQ(m_reader.GetUserComment(), "line1\nline2?x?y");
    ASSERT_TRUE(Read(Jpeg({comment, exif})));
    EXPECT_EQ(m_reader.GetUserComment(), "Hello");
}

TEST_F(JpegExifReaderTest, UserCommentForms)
{
    // The code does not have to fill its 8 bytes: in "ASCII Hi" the text already starts after the
    // space. Text behind the UNICODE code is given here as single bytes and is read as such.
    struct Case
    {
        QByteArray value;
        const char* expected;
    } cases[] = {
        {QByteArray("ASCII\0\0\0Hello   ", 16), "Hello"},
        {QByteArray("ASCII Hi", 8), "Hi"},
        {QByteArray("UNICODE\0text", 12), "text"},
        {QByteArray("ASCII\0\0\0\0\0", 10), "keep"}, // nothing after the code: the comment stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TiffBuilder t;
        const int ifd0 = t.Directory();
        t.Raw(ifd0, 0x9286, kUndefined, static_cast<quint32>(c.value.size()), c.value);
        // A comment section after the EXIF block would win; here it comes first and the block clears it.
        ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
        // "keep" is a marker, not an expected text. This file holds no other comment, so the
        // result is empty, and the "text" of the previous case must be gone.
        if (QByteArray(c.expected) == "keep")
            EXPECT_EQ(m_reader.GetUserComment(), "");
        else
            EXPECT_EQ(m_reader.GetUserComment(), c.expected);
    }
}

TEST_F(JpegExifReaderTest, TextsEndWithTheirValue)
{
    // A Make of 4 bytes without a NUL lies in the entry itself; the bytes after it (the next
    // entry) are not part of the text.
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Raw(ifd0, 0x010F, kAscii, 4, QByteArray("Sony"));
    t.Ascii(ifd0, 0x0110, QByteArray(60, 'M'));
    ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
    EXPECT_EQ(m_reader.GetMake(), "Sony");
    // The 60 characters are cut to 39, the longest model text the reader returns here.
    EXPECT_EQ(m_reader.GetModel(), QString(39, u'M'));
}

TEST_F(JpegExifReaderTest, NestedDirectoriesStopAfterTwentyBelowOneLink)
{
    for (bool big : {false, true}) {
        TiffBuilder t(big);
        const int ifd0 = t.Directory();
        t.Ascii(ifd0, 0x010F, "Maker");
        std::vector<int> chain;
        for (int i = 0; i < 21; ++i)
            chain.push_back(t.Directory());
        t.Link(ifd0, 0x8769, {chain[0]});
        // Makes 20 links, from chain[0] to chain[1] up to chain[19] to chain[20]. With the link
        // from the first directory, all 21 can be reached, so only the depth limit keeps the last
        // one out.
        for (int i = 0; i + 1 < 21; ++i)
            t.Link(chain[i], 0x8769, {chain[i + 1]});
        t.Rational(chain[19], 0x920A, 35, 1); // the 20th is read
        t.Rational(chain[20], 0x829D, 8, 1);  // the 21st is not
        ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
        // Reaching the limit is not treated as damage: the deeper directory is skipped and
        // everything read before it stays valid.
        EXPECT_TRUE(m_reader.Info().hasExif);
        EXPECT_EQ(m_reader.FormatFocalLength(), "35");
        EXPECT_EQ(m_reader.Info().fNumber, 0.0f);
        EXPECT_EQ(m_reader.GetMake(), "Maker");
    }
}

TEST_F(JpegExifReaderTest, CyclesAndSelfLinksAreReadOnce)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    const int exif = t.Directory();
    t.Link(ifd0, 0x8769, {exif});
    // Without a guard, following either of these links would never end. Such links must not spoil
    // the block either, so the focal length is still expected.
    t.Link(exif, 0xA005, {exif}); // itself
    t.Link(exif, 0x8769, {ifd0}); // back to the first
    t.Rational(exif, 0x920A, 24, 1);
    ASSERT_TRUE(Read(Jpeg({ExifSection(t.Build())})));
    EXPECT_TRUE(m_reader.Info().hasExif);
    EXPECT_EQ(m_reader.FormatFocalLength(), "24");
}

TEST_F(JpegExifReaderTest, DamagedFilesAreNotRead)
{
    // The block itself is intact, so the failures below come from the markers and lengths around
    // it.
    const QByteArray good = ExifSection(CameraBlock(false));
    // A section length counts its own two bytes, which makes 1 impossible. FF FF announces 65535
    // bytes where only 100 follow.
    struct Case
    {
        const char* label;
        QByteArray file;
    } cases[] = {
        {"empty", {}},
        {"no start of image", QByteArray("\xFF\xD9", 2) + good},
        {"truncated before the image data", Jpeg({good}, false)},
        {"end of image first", QByteArray("\xFF\xD8\xFF\xD9", 4)},
        {"seven fill bytes", QByteArray("\xFF\xD8", 2) + QByteArray(7, '\xFF') + QByteArray("\xDA\0\x02", 3)},
        {"section length below 2", QByteArray("\xFF\xD8\xFF\xE1\0\x01", 6)},
        {"section longer than the file", QByteArray("\xFF\xD8\xFF\xE1\xFF\xFF", 6) + QByteArray(100, 'x')},
        {"section table full",
         [] {
             QList<QByteArray> many;
             // One more than the reader can hold; the same sections are accepted below when there
             // are 99.
             for (int i = 0; i < 100; ++i)
                 many.append(Section(0xDB, QByteArray(4, '\0')));
             return Jpeg(many);
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(Read(c.file));
    }
    // Six fill bytes and 99 kept sections are still fine.
    QList<QByteArray> ninetyNine;
    for (int i = 0; i < 99; ++i)
        ninetyNine.append(Section(0xDB, QByteArray(4, '\0')));
    EXPECT_TRUE(Read(Jpeg(ninetyNine)));
    EXPECT_TRUE(Read(QByteArray("\xFF\xD8", 2) + QByteArray(6, '\xFF') + QByteArray("\xDA\0\x02", 3)));
}

TEST_F(JpegExifReaderTest, DamagedExifBlocksLeaveTheFileReadWithoutExif)
{
    TiffBuilder outside;
    // Called only to add a directory; the bad offset comes from the argument to Build.
    outside.Directory();
    TiffBuilder badValue;
    const int d = badValue.Directory();
    badValue.Ascii(d, 0x010F, "Nikon");
    // The offset plus 40 exceeds 32 bits and would wrap to 0x18, which looks like a place inside
    // the block. The bounds check must not be fooled by that sum. The valid make before it does
    // not save the block.
    badValue.Offset(d, 0x0110, kAscii, 40, 0xFFFFFFF0u); // value beyond the block
    TiffBuilder badType;
    const int e = badType.Directory();
    badType.Raw(e, 0x010F, 99, 1, QByteArray(4, 'x'));
    struct Case
    {
        const char* label;
        QByteArray block;
    } cases[] = {
        {"first directory outside the block", outside.Build(0x7FFFFFF0)},
        {"wrong byte order", QByteArray("XX\0\x2A\x08\0\0\0", 8)},
        {"not 42", QByteArray("II\x2B\0\x08\0\0\0", 8)},
        {"value beyond the block", badValue.Build()},
        {"unknown type", badType.Build()},
        {"header cut short", QByteArray("II\x2A", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(Read(Jpeg({ExifSection(c.block)})));
        EXPECT_FALSE(m_reader.Info().hasExif);
    }
}

TEST_F(JpegExifReaderTest, NothingOfTheLastFileSurvives)
{
    ASSERT_TRUE(Read(Jpeg({ExifSection(CameraBlock(false)), Section(0xFE, "note")})));
    // A file without sections reads successfully but sets no fields, so any value found below
    // would come from the first file, either from its EXIF block or from its comment section.
    ASSERT_TRUE(Read(Jpeg({})));
    const JpegExifInfo& info = m_reader.Info();
    EXPECT_FALSE(info.hasExif);
    EXPECT_TRUE(info.make.isEmpty());
    EXPECT_TRUE(info.comment.isEmpty());
    EXPECT_EQ(info.dateTime, 0);
    EXPECT_EQ(info.fNumber, 0.0f);
}

} // namespace
