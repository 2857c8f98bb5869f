/*
 * Feeds the reader TIFF files built in memory and checks which dates, exposure values and comments
 * it takes from them. One reader lives through a whole test, so a second read also shows whether
 * the values of the first were cleared. The later tests give it damaged or looping directory
 * structures, which must end the walk without losing what was already read. Only the last test
 * goes through a real file, where Open has to come before ReadFile.
 */
#include "filelist/tiffexifreader.h"

#include "exifsamples.h"
#include "metadatatestsupport.h"
#include "support/tempdirtest.h"

using namespace Samples;

namespace
{

class TiffExifReaderTest : public LocalZoneTest
{
protected:
    bool Read(const QByteArray& file)
    {
        CMemoryBytes source(file);
        return m_reader.ReadFile(source);
    }
    // Says something only after an earlier read that filled these values; on a new reader they
    // could be zero anyway.
    void ExpectCleared()
    {
        EXPECT_EQ(m_reader.DateTime(), 0);
        EXPECT_EQ(m_reader.DateTimeOriginal(), 0);
        EXPECT_EQ(m_reader.DateTimeDigitized(), 0);
        EXPECT_EQ(m_reader.LatestDate(), 0);
        EXPECT_EQ(m_reader.FNumber(), 0.0f);
        EXPECT_EQ(m_reader.ExposureTime(), 0.0f);
        EXPECT_EQ(m_reader.FocalLength(), 0.0f);
        EXPECT_TRUE(m_reader.Comment().isEmpty());
    }
    TiffExifReader m_reader;
};

/// A raw file's layout: IFD0 (a preview) with a SubIFD (the raw image) and the Exif directory.
QByteArray RawFile(bool big)
{
    // Directories are created first and joined afterwards, so a link can name any of them whatever
    // the order.
    TiffBuilder t(big);
    const int ifd0 = t.Directory();
    const int sub = t.Directory();
    const int exif = t.Directory();
    const int ifd1 = t.Directory();
    t.Ascii(ifd0, 306, "2021:05:06 07:08:09");
    t.Link(ifd0, 330, {sub});
    t.Link(ifd0, 34665, {exif});
    t.Next(ifd0, ifd1);
    t.Short(sub, 0x0100, 6000);
    t.Rational(exif, 37378, 5, 1); // ApertureValue first: F5.7
    // 56/10 is 5.6, and this must win over the aperture value before it, which works out as
    // 2^(5/2), about 5.7.
    t.Rational(exif, 33437, 56, 10);
    t.Rational(exif, 33434, 1, 125);
    t.Ascii(exif, 36867, "2021:05:06 07:08:00");
    t.Rational(exif, 37386, 85, 1);
    // The cast keeps the bit pattern of -2, and the signed type has it read back as negative: -2/3
    // is shown as -0.667.
    t.Rational(exif, 37380, static_cast<quint32>(-2), 3, kSRational);
    // Eight bytes of character code and five of text make 13. The length is given because the zero
    // bytes would otherwise end the string early.
    t.Raw(exif, 37510, kUndefined, 13, QByteArray("ASCII\0\0\0text!", 13));
    t.Ascii(ifd1, 36868, "2022:01:01 00:00:00"); // a date in the next directory of the chain
    return t.Build();
}

TEST_F(TiffExifReaderTest, ReadsTheChainAndItsSubDirectories)
{
    // The same content in both byte orders must give the same values.
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "MM" : "II");
        ASSERT_TRUE(Read(RawFile(big)));
        EXPECT_EQ(m_reader.DateTime(), Utc(2021, 5, 6, 7, 8, 9));
        EXPECT_EQ(m_reader.DateTimeOriginal(), Utc(2021, 5, 6, 7, 8, 0));
        EXPECT_EQ(m_reader.DateTimeDigitized(), Utc(2022, 1, 1, 0, 0, 0));
        // The latest date is the greatest of all dates read, here the one from the second
        // directory of the chain.
        EXPECT_EQ(m_reader.LatestDate(), Utc(2022, 1, 1, 0, 0, 0));
        EXPECT_EQ(m_reader.FormatAperture(), "5.6");
        EXPECT_EQ(m_reader.FormatShutterSpeed(), "125");
        EXPECT_EQ(m_reader.FormatFocalLength(), "85");
        EXPECT_EQ(m_reader.FormatExposureBias(), "-0.667");
        EXPECT_EQ(m_reader.GetUserComment(), "text!");
    }
}

TEST_F(TiffExifReaderTest, NumbersAreReadAsTheirOwnType)
{
    // A SHORT F-number and a LONG focal length are their values, not the bytes of a rational nor the
    // number of the entry before them.
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Rational(ifd0, 37380, 1, 2, kSRational);
    t.Short(ifd0, 33437, 4);
    t.Long(ifd0, 37386, 200);
    // An exposure of 0.5 seconds is shown as its reciprocal, 2. The bytes are copied in the host's
    // order, so the file has to be written in that order too.
    t.Raw(ifd0, 33434, kDouble, 1, [] {
        QByteArray b(8, '\0');
        const double v = 0.5;
        std::memcpy(b.data(), &v, 8);
        return b;
    }());
    ASSERT_TRUE(Read(t.Build()));
    EXPECT_EQ(m_reader.FormatAperture(), "4");
    EXPECT_EQ(m_reader.FormatFocalLength(), "200");
    EXPECT_EQ(m_reader.FormatShutterSpeed(), "2");
    EXPECT_EQ(m_reader.FormatExposureBias(), "0.500");
}

TEST_F(TiffExifReaderTest, DateOnlyAndOutOfRangeDates)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Ascii(ifd0, 306, "2019:12:24 18:00:00");
    ASSERT_TRUE(Read(t.Build()));
    EXPECT_EQ(m_reader.DateTime(), Utc(2019, 12, 24, 18, 0, 0));
    EXPECT_EQ(m_reader.LatestDate(), m_reader.DateTime());
    EXPECT_EQ(m_reader.DateTimeOriginal(), 0);

    TiffBuilder zeros;
    const int z = zeros.Directory();
    zeros.Ascii(z, 306, "0000:00:00 00:00:00");
    ASSERT_TRUE(Read(zeros.Build()));
    // A date of all zeros is neither refused nor read as 0: it comes out as the last second of 1
    // January 1970.
    EXPECT_EQ(m_reader.DateTime(), Utc(1970, 1, 1, 23, 59, 59));
}

TEST_F(TiffExifReaderTest, FilesThatAreNotTiffGiveTrueWithNothing)
{
    // Fills the reader with real values first, so that each case below has something to clear.
    ASSERT_TRUE(Read(RawFile(false)));
    struct Case
    {
        const char* label;
        QByteArray file;
    } cases[] = {
        {"crw heap", QByteArray("II\x1A\0\0\0HEAPCCDR", 14)},
        {"empty", {}},
        {"first directory beyond the end", TiffBuilder().Build(0x10000)},
        {"text", QByteArray("hello world")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // True here means only that reading went through, not that anything was found.
        EXPECT_TRUE(Read(c.file));
        ExpectCleared();
    }
}

// Directory a links to itself and to b, b links back to a, and the chain runs a, b, a. The walk
// has to end and still read b once.
TEST_F(TiffExifReaderTest, CyclesAndSelfReferencesEnd)
{
    TiffBuilder t;
    const int a = t.Directory();
    const int b = t.Directory();
    t.Link(a, 330, {a, b, a}); // SubIFDs naming their own directory
    t.Link(b, 34665, {a});
    t.Rational(b, 37386, 50, 1);
    t.Next(a, b);
    t.Next(b, a); // the chain goes round
    ASSERT_TRUE(Read(t.Build()));
    EXPECT_EQ(m_reader.FormatFocalLength(), "50");
}

// Each directory hangs one level below the one before. The value at level 3 must be found and the
// one at level 39 must not, so the cap lies somewhere in between; its exact place is left open.
TEST_F(TiffExifReaderTest, DeepChainsOfSubDirectoriesAreCapped)
{
    TiffBuilder t(true);
    std::vector<int> dirs;
    for (int i = 0; i < 40; ++i)
        dirs.push_back(t.Directory());
    for (int i = 0; i + 1 < 40; ++i)
        t.Link(dirs[i], 330, {dirs[i + 1]});
    t.Rational(dirs[3], 37386, 10, 1);
    t.Rational(dirs[39], 33437, 8, 1);
    ASSERT_TRUE(Read(t.Build()));
    EXPECT_EQ(m_reader.FormatFocalLength(), "10");
    EXPECT_EQ(m_reader.FNumber(), 0.0f);
}

TEST_F(TiffExifReaderTest, ValuesBeyondTheEndEndTheWalkKeepingWhatWasRead)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Rational(ifd0, 37386, 35, 1);
    // 0xFFFFFFF0 plus 20 bytes wraps to 4 in 32 bits, which would look like a place inside the
    // file. The range check must not be fooled by that.
    t.Offset(ifd0, 306, kAscii, 20, 0xFFFFFFF0u);
    t.Rational(ifd0, 33437, 8, 1); // after the broken entry
    ASSERT_TRUE(Read(t.Build()));
    EXPECT_EQ(m_reader.FormatFocalLength(), "35");
    EXPECT_EQ(m_reader.FNumber(), 0.0f);
    EXPECT_EQ(m_reader.DateTime(), 0);
}

class TiffExifFileTest : public TempDirTest
{};

// ReadFile fails until a file is open, and a folder is refused even when its name ends like a
// picture's.
TEST_F(TiffExifFileTest, OpensRegularFilesOnly)
{
    TiffExifReader reader;
    EXPECT_FALSE(reader.ReadFile()); // no file open
    EXPECT_FALSE(reader.Open(PathOf("missing.nef")));
    EXPECT_FALSE(reader.Open(MakeDir("folder.tif")));
    const QString path = WriteFile("a.nef", RawFile(true));
    ASSERT_TRUE(reader.Open(path));
    EXPECT_TRUE(reader.ReadFile());
    EXPECT_EQ(reader.FormatAperture(), "5.6");
}

} // namespace
