/*
 * Builds small picture files in memory, has them read, and checks what comes out: first the parsed
 * ExifMetadata, then the keys and texts that ReadExifProperties puts into an ExifProperties
 * record. TiffBuilder lays out the tag directories, Section and Jpeg wrap them, and the fixture
 * writes the result to a temporary folder. Answers go through a cache that outlives a single test,
 * so the fixture clears it first. Open counts are compared as differences because that counter is
 * shared as well.
 */
#include "filelist/exifmetadata.h"
#include "filelist/exifproperties.h"

#include "exifsamples.h"
#include "support/tempdirtest.h"

#include <QtEndian>

#include <cstring>
#include <limits>

using namespace Samples;

namespace
{

class ExifPropertiesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The cache is reached through a function and survives from test to test. Without clearing
        // it, the open counts below would depend on which tests ran before.
        ExifPropertyCache().Clear();
    }
    static QString Value(const ExifProperties& record, const char* key)
    {
        const auto it = record.values.find(QLatin1String(key));
        return it == record.values.end() ? QStringLiteral("<none>") : it->second;
    }
};

// Wraps RDF descriptions in an XMP packet inside an APP1 section. The description goes in as it
// stands, so it must be well-formed XML, and the whole payload must stay within the 16-bit length
// that Section writes.
QByteArray Xmp(const QByteArray& description)
{
    // The signature has 28 characters and ends with a NUL. The explicit length of 29 takes that
    // NUL along; built from the bare literal, the array would stop before it.
    return Section(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/", 29) +
                             "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                             "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                             "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
                             description + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>");
}

// Copies the host's own representation, so the bytes match an "II" block when the test runs on a
// little-endian machine.
QByteArray LittleEndianDouble(double value)
{
    QByteArray bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// Raw takes its bytes already in the block's order, so the conversion happens here and does not
// depend on the host.
QByteArray LittleEndianU32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TEST(ExifMetadataTest, ValuesOutsideAnIntegersRangeAreClamped)
{
    // Converting them was undefined behaviour (a fuzzer's finding): a LONG from 2^31 on or a DOUBLE
    // of any size where a signed number is kept, a negative number where a size is kept.
    TiffBuilder t;
    // The header points at the first directory created, so this one has to come first. The other
    // two are reached through the links set below.
    const int ifd0 = t.Directory();
    const int exif = t.Directory();
    const int gps = t.Directory();
    t.Raw(ifd0, 0x0100, 9, 1, LittleEndianU32(static_cast<quint32>(-5))); // width as SLONG -5
    // 1e20 is far above 4294967295, the largest value the unsigned height can hold, so the height
    // ends at that limit.
    t.Raw(ifd0, 0x0101, kDouble, 1, LittleEndianDouble(1e20));            // height as DOUBLE
    // 0x80000000 is 2147483648, one more than a signed 32-bit number holds, which makes it the
    // smallest LONG that needs clamping here.
    t.Long(ifd0, 0x0112, 0x80000000u);                                    // orientation 2^31
    t.Link(ifd0, 0x8769, {exif});
    t.Link(ifd0, 0x8825, {gps});
    t.Raw(exif, 0x8827, kDouble, 1, LittleEndianDouble(-1.25e58)); // ISO
    t.Raw(exif, 0x9209, kDouble, 1, LittleEndianDouble(3e9));      // flash
    // The parts are clamped one by one before they are joined: 1e12 becomes 2147483647, -1e12
    // becomes -2147483648, and 7.9 loses its fraction and is padded to "07".
    t.Raw(gps, 0x0007, kDouble, 3,
          LittleEndianDouble(1e12) + LittleEndianDouble(-1e12) + LittleEndianDouble(7.9)); // time stamp
    const QByteArray block = t.Build();
    CMemoryBytes source(block);
    const ExifMetadata m = ParseExifMetadata(source);
    EXPECT_EQ(m.imageWidth, 0u);
    EXPECT_EQ(m.imageHeight, std::numeric_limits<quint32>::max());
    EXPECT_EQ(m.orientation, std::numeric_limits<qint32>::max());
    EXPECT_EQ(m.isoSpeedRatings, std::numeric_limits<qint32>::min());
    EXPECT_EQ(m.flash, std::numeric_limits<qint32>::max());
    EXPECT_EQ(m.geo.gpsTimeStamp, QByteArray("2147483647:-2147483648:07"));
}

// The entries are added in another order than the keys are expected in: the focal length is
// written before the exposure bias but listed after it. The record's order thus comes from the
// reader, not from the file.
TEST_F(ExifPropertiesTest, KeysInTableOrderWithTheirTexts)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    const int exif = t.Directory();
    const int gps = t.Directory();
    const int interop = t.Directory();
    t.Ascii(ifd0, 0x010F, "Canon");
    t.Ascii(ifd0, 0x0110, "EOS R5");
    t.Short(ifd0, 0x0112, 6);
    t.Rational(ifd0, 0x011A, 72, 1);
    t.Link(ifd0, 0x8769, {exif});
    t.Link(ifd0, 0x8825, {gps});
    t.Ascii(exif, 0x9003, "2022:08:09 10:11:12");
    t.Long(exif, 0xA002, 4000);
    t.Long(exif, 0xA003, 3000);
    t.Rational(exif, 0x920A, 50, 1);
    // The numerator is stored as 0xFFFFFFFF. Read as a signed rational it is -1/3, shown as
    // -0.333333; the unsigned type would give 1431655765.
    t.Rational(exif, 0x9204, static_cast<quint32>(-1), 3, kSRational);
    t.Short(exif, 0x8827, 400);
    // The four values are the shortest and longest focal length, then the two f-stops, while the
    // keys list the f-stops first. The 105 must therefore turn up as FocalLengthMax.
    t.Rationals(exif, 0xA432, {{24, 1}, {105, 1}, {4, 1}, {4, 1}});
    t.Ascii(exif, 0xA434, "RF24-105mm");
    // This directory hangs below the EXIF directory, not below the first one. Its sizes 640 and
    // 480 feed the RelatedImage keys and must not replace the 4000 and 3000 of the picture itself.
    t.Link(exif, 0xA005, {interop});
    t.Short(interop, 0x1001, 640);
    t.Short(interop, 0x1002, 480);
    t.Ascii(gps, 0x0001, "N");
    // A latitude of exactly 0 counts as not given, so its key is missing from the expected list
    // although the entry is in the file.
    t.Rationals(gps, 0x0002, {{0, 1}, {0, 1}, {0, 1}}); // latitude 0
    t.Ascii(gps, 0x0003, "W");
    // 13 degrees and 24 minutes are 13 + 24/60 = 13.4, and the "W" reference turns that into
    // -13.400000.
    t.Rationals(gps, 0x0004, {{13, 1}, {24, 1}, {0, 1}});
    t.Rationals(gps, 0x0007, {{9, 1}, {5, 1}, {30, 1}});
    t.Ascii(gps, 0x001D, "2022:08:09");
    const QString path = WriteFile(QStringLiteral("a.jpg"), Jpeg({ExifSection(t.Build())}));

    ExifProperties record;
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    EXPECT_EQ(record.path, path);
    const QStringList expectedKeys = {
        "exif:ImageResolution",
        "exif:ImageWidth",
        "exif:ImageHeight",
        "exif:RelatedImageResolution",
        "exif:RelatedImageWidth",
        "exif:RelatedImageHeight",
        "exif:Make",
        "exif:Model",
        "exif:Orientation",
        "exif:XResolution",
        "exif:DateTimeOriginal",
        "exif:ISOSpeedRatings",
        "exif:ExposureBiasValue",
        "exif:FocalLength",
        "exif:LensInfo.FStopMin",
        "exif:LensInfo.FStopMax",
        "exif:LensInfo.FocalLengthMin",
        "exif:LensInfo.FocalLengthMax",
        "exif:LensInfo.Model",
        "exif:GeoLocation.Longitude",
        "exif:GeoLocation.GPSTimeStamp",
        "exif:GeoLocation.GPSDateStamp",
    };
    // Comparing the whole list checks the order and also that no further key slips in.
    EXPECT_EQ(record.keys, expectedKeys);
    struct Expected
    {
        const char* key;
        const char* value;
    } values[] = {
        {"exif:ImageResolution", "4000x3000"},
        {"exif:ImageWidth", "4000"},
        {"exif:RelatedImageResolution", "640x480"},
        {"exif:Make", "Canon"},
        {"exif:Orientation", "6"},
        {"exif:XResolution", "72.000000"},
        {"exif:DateTimeOriginal", "2022:08:09 10:11:12"},
        {"exif:FocalLength", "50.000000"},
        {"exif:ExposureBiasValue", "-0.333333"},
        {"exif:LensInfo.FocalLengthMax", "105.000000"},
        {"exif:GeoLocation.Longitude", "-13.400000"},
        {"exif:GeoLocation.GPSTimeStamp", "09:05:30"},
        {"exif:DateTime", "<none>"},
        {"exif:GeoLocation.Latitude", "<none>"},
    };
    for (const Expected& e : values)
        EXPECT_EQ(Value(record, e.key), QLatin1String(e.value)) << e.key;
}

// The file holds an XMP packet and no EXIF block, which is enough for a successful read. The
// made-up "drone" namespace shows that its properties are found without a particular vendor's
// namespace address.
TEST_F(ExifPropertiesTest, XmpPacketGivesThePoseAndCalibrationValues)
{
    // Most values are written as attributes, latitude and longitude as child elements. RDF allows
    // both forms, and both have to be read.
    const QByteArray description = "<rdf:Description xmlns:drone='urn:example:drone' "
                                   "xmlns:GPano='http://ns.google.com/photos/1.0/panorama/' "
                                   "drone:RelativeAltitude='+12.50' drone:GimbalRollDegree='0.0' "
                                   "drone:GimbalPitchDegree='-90.0' drone:GimbalYawDegree='45.5' "
                                   "drone:FlightXSpeed='1' drone:FlightYSpeed='2' "
                                   "drone:CalibratedFocalLength='3666.6' GPano:ProjectionType='equirectangular'>"
                                   "<drone:GpsLatitude>47.5</drone:GpsLatitude>"
                                   "<drone:GpsLongitude>8.25</drone:GpsLongitude>"
                                   "</rdf:Description>";
    const QString path = WriteFile(QStringLiteral("d.jpg"), Jpeg({Xmp(description)}));
    ExifProperties record;
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    // The leading plus sign is part of the number: "+12.50" becomes 12.500000.
    EXPECT_EQ(Value(record, "exif:GeoLocation.RelativeAltitude"), "12.500000");
    EXPECT_EQ(Value(record, "exif:GeoLocation.RollDegree"), "<none>"); // present but 0
    EXPECT_EQ(Value(record, "exif:GeoLocation.PitchDegree"), "-90.000000");
    EXPECT_EQ(Value(record, "exif:GeoLocation.YawDegree"), "45.500000");
    EXPECT_EQ(Value(record, "exif:GeoLocation.SpeedX"), "<none>"); // no Z speed
    EXPECT_EQ(Value(record, "exif:Calibration.FocalLength"), "3666.600000");
    // The projection is kept as a number, so the word "equirectangular" reads back as "2".
    EXPECT_EQ(Value(record, "exif:ProjectionType"), "2");
    EXPECT_EQ(Value(record, "exif:GeoLocation.Latitude"), "47.500000");
    EXPECT_EQ(Value(record, "exif:GeoLocation.Longitude"), "8.250000");
}

TEST_F(ExifPropertiesTest, TextsThatAreNotUtf8KeepTheOtherKeys)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    // 0xE9 is an accented e in Latin-1, but in UTF-8 it starts a longer sequence that the text's
    // end cuts off. It comes out as the replacement character, and the rest of the text survives.
    t.Ascii(ifd0, 0x010F, "Caf\xE9");
    t.Ascii(ifd0, 0x0110, "Model 1");
    const QString path = WriteFile(QStringLiteral("l.jpg"), Jpeg({ExifSection(t.Build())}));
    ExifProperties record;
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    EXPECT_EQ(Value(record, "exif:Make"), QStringLiteral("Caf\uFFFD"));
    EXPECT_EQ(Value(record, "exif:Model"), "Model 1");
}

TEST_F(ExifPropertiesTest, FailuresLeaveTheRecordAlone)
{
    ExifProperties record;
    // Recognisable contents go in before the failing reads, so a reader that clears or half fills
    // the record on failure is noticed.
    record.path = QStringLiteral("kept");
    record.keys = {QStringLiteral("exif:Make")};
    const ExifProperties before = record;
    struct Case
    {
        const char* label;
        QString path;
        qint32 result;
    } cases[] = {
        {"text file named .jpg", WriteFile(QStringLiteral("t.jpg"), "just some text"), kExifNothingFound},
        {"JPEG without EXIF or XMP", WriteFile(QStringLiteral("p.jpg"), Jpeg({})), kExifNothingFound},
        {"missing", PathOf(QStringLiteral("none.jpg")), kExifFileNotOpened},
        {"folder", MakeDir(QStringLiteral("dir.jpg")), kExifFileNotOpened},
        {"device", QStringLiteral("/dev/zero"), kExifFileNotOpened},
    };
    // One record serves all the cases. The folder carries a .jpg name and the text file does too,
    // so the results depend on what is there and not on the extension.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (int twice = 0; twice < 2; ++twice) { // the second answer comes from the cache
            EXPECT_EQ(ReadExifProperties(c.path, record), c.result);
            EXPECT_EQ(record, before);
        }
    }
}

TEST_F(ExifPropertiesTest, TheCacheIsAskedBeforeTheFileIsRead)
{
    TiffBuilder t;
    const int ifd0 = t.Directory();
    t.Ascii(ifd0, 0x010F, "First");
    const QString path = WriteFile(QStringLiteral("c.jpg"), Jpeg({ExifSection(t.Build())}));
    ExifProperties record;
    // The counter runs for the whole process, so its start value is kept and the tests below look
    // at the difference.
    const quint64 opened = CRegularFile::OpenedCount();
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    EXPECT_EQ(CRegularFile::OpenedCount() - opened, 1u);
    EXPECT_EQ(Value(record, "exif:Make"), "First");

    // A listing starts: the map is built again.
    ExifPropertyCache().Clear();
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    EXPECT_EQ(CRegularFile::OpenedCount() - opened, 2u);

    // The file is replaced: its new values are read.
    TiffBuilder u;
    const int d = u.Directory();
    u.Ascii(d, 0x010F, "Second maker");
    // The path is the same and the cache is not cleared, so the change itself must be noticed. The
    // new text takes 14 bytes in the block against 6 for "First", so the file's size changes too.
    WriteFile(QStringLiteral("c.jpg"), Jpeg({ExifSection(u.Build())}));
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    EXPECT_EQ(Value(record, "exif:Make"), "Second maker");
}

TEST_F(ExifPropertiesTest, TiffFilesAndBrokenBlocks)
{
    // This block is big-endian and is written as a bare TIFF file without a JPEG around it, so the
    // reader has to recognise it by its own header.
    TiffBuilder t(true);
    const int ifd0 = t.Directory();
    t.Ascii(ifd0, 0x0110, "D850");
    t.Link(ifd0, 0x8769, {ifd0}); // a link to itself is read once
    // The value claims 100 bytes at an offset far beyond the end of this small block. The entry
    // has to be passed over without failing the whole read.
    t.Offset(ifd0, 0x010E, kAscii, 100, 0xFFFFFF00u);
    const QString path = WriteFile(QStringLiteral("r.nef"), t.Build());
    ExifProperties record;
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);
    // Just the model is left: the self-link adds no second copy and the unreachable text adds no
    // key.
    EXPECT_EQ(record.keys, QStringList{QStringLiteral("exif:Model")});
}

} // namespace
