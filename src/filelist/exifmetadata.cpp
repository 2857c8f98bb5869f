/*
 * Turns the bytes of a JPEG or TIFF-structured source into an ExifMetadata record, and finds where
 * the original date text lies in such a source. ParseExifMetadata chooses by the first two bytes:
 * from a JPEG, ReadJpeg copies the EXIF section out as a block for CTiffWalk, while any other
 * source is itself the block. CTiffWalk follows link tags from directory to directory and fills
 * the record as it goes. ReadXmp has to run after it, because it looks at what EXIF has already
 * set. FindDateTimeOriginalValue makes a smaller walk that yields an offset.
 */
#include "filelist/exifmetadata.h"

#include "filelist/exifvalues.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{

constexpr int kMaxDirectories = 64;
constexpr quint64 kMaxEntries = 1u << 16;
constexpr quint32 kMaxComponents = 65536;
constexpr quint64 kMaxTextBytes = 65536;
constexpr quint64 kMaxXmpBytes = 4u << 20;
// Markers without a length count towards this limit too, so a long run of them also ends the walk.
constexpr int kMaxSections = 1000;
constexpr int kMaxFillBytes = 64;
// Used with sizeof, which counts the terminating NUL: that NUL is part of the signature in the
// file, and the packet starts right behind it.
constexpr char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";

// A value of any type may stand where the program keeps a 32-bit integer: one outside its range
// (a DOUBLE of 1e58, a LONG from 2^31 on, a negative width) is clamped to it, never converted
// with undefined behaviour.
qint32 ClampToInt32(double value)
{
    // NaN compares false with both limits below and would otherwise reach the cast, where the
    // conversion is undefined.
    if (std::isnan(value))
        return 0;
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<qint32>(value);
}

quint32 ClampToUInt32(double value)
{
    // A negative width or height becomes 0, which the record treats as absent.
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    return static_cast<quint32>(value);
}

enum class DirectoryKind
{
    Main, // the first directory and the Exif directory
    Gps,
    Interop,
};

/// One directory entry with its value located and checked to lie inside the block.
struct Entry
{
    // Filled by Directory only after the type, count and range checks, so the tag handlers can
    // read the value without checking its bounds again.
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    quint64 position = 0; // of the value
    quint64 size = 0;
};

// Walks the directories of one TIFF block by recursion: Directory hands each usable entry to the
// handler for its kind, and Link calls Directory again for a linked one. It keeps references to
// the block and the record, so both must outlive it. Values that depend on another tag wait in
// members until they can be combined.
class CTiffWalk
{
public:
    CTiffWalk(CByteSource& block, ExifMetadata& out)
        : m_block(block)
        , m_out(out)
    {}

    /// Reads the TIFF header at the start of the block and the directories from the first one on.
    bool Run()
    {
        const std::optional<ExifValues::TiffHeader> header = ExifValues::ReadTiffHeader(m_block);
        quint16 count = 0;
        // The count is read here only to prove that the first directory lies in the block;
        // Directory reads it again. When this fails, the record has not been touched.
        if (!header || !m_block.U16(header->firstDirectory, header->bigEndian, count))
            return false;
        // Has to be set before the first Directory call, since all later reads of numbers use it.
        m_big = header->bigEndian;
        Directory(header->firstDirectory, DirectoryKind::Main);
        // The pixel sizes of tags 0xA002 and 0xA003 win over 0x0100 and 0x0101, wherever they
        // stand. They are applied after the whole walk for that reason: a width of 160 in 0x0100
        // and 4000 in 0xA002 gives 4000. A size of 0 leaves the other value in place.
        if (m_pixelWidth)
            m_out.imageWidth = m_pixelWidth;
        if (m_pixelHeight)
            m_out.imageHeight = m_pixelHeight;
        return true;
    }

    /// The XMP packet of a TIFF file (tag 700), empty when there is none.
    const QByteArray& Xmp() const { return m_xmp; }

private:
    double Number(const Entry& e, quint32 index = 0)
    {
        // A component the entry does not have reads as 0, so callers may ask for a fixed number of
        // them. An index below the count stays inside the range that Directory has checked: index
        // 2 of an 8-byte type lies 16 bytes after the start of the value.
        if (index >= e.count)
            return 0.0;
        return ExifValues::ValueAsNumber(m_block, m_big, e.type,
                                         e.position + quint64{index} * ExifValues::TypeSize(e.type));
    }
    qint32 Integer(const Entry& e) { return ClampToInt32(Number(e)); }
    quint32 Unsigned(const Entry& e) { return ClampToUInt32(Number(e)); }
    QByteArray Text(const Entry& e) { return ExifValues::ValueText(m_block, e.position, e.size, kMaxTextBytes); }

    // Reads one directory and, through Link, those it points to. The offset of a next directory
    // that TIFF places behind the entries is not followed. A return from here ends only this
    // directory: the one that linked to it goes on with its next entry, and values already stored
    // stay.
    void Directory(quint64 position, DirectoryKind kind)
    {
        // Without the guard, a directory that links to itself or back to its parent would make the
        // recursion endless.
        if (!m_guard.Enter(position))
            return;
        quint16 count = 0;
        if (!m_block.U16(position, m_big, count) || !m_guard.CountEntries(count))
            return;
        for (quint32 i = 0; i < count; ++i) {
            const std::optional<ExifValues::DirectoryEntry> raw = ExifValues::ReadEntry(m_block, m_big, position, i);
            if (!raw)
                return;
            Entry e;
            e.tag = raw->tag;
            e.type = raw->type;
            e.count = raw->count;
            const quint32 typeSize = ExifValues::TypeSize(e.type);
            // An unusable entry is skipped and the rest of the directory is still read. The limit
            // on the count also bounds the work and memory that one entry can ask for.
            if (typeSize == 0 || e.count == 0 || e.count > kMaxComponents)
                continue;
            // Multiplied in 64 bits, so the product cannot wrap to a small size that would pass
            // the range check below.
            e.size = quint64{e.count} * typeSize;
            // A value of up to 4 bytes stands in the entry itself, behind tag (2), type (2) and
            // count (4), hence the 8. Two SHORTs take 4 bytes and are read in place; one RATIONAL
            // takes 8, so the field holds its offset from the start of the block.
            e.position = e.size > 4 ? quint64{raw->valueOrOffset} : raw->position + 8;
            if (!m_block.Contains(e.position, e.size))
                continue;
            switch (kind) {
            case DirectoryKind::Main:
                MainTag(e);
                break;
            case DirectoryKind::Gps:
                GpsTag(e);
                break;
            case DirectoryKind::Interop:
                if (e.tag == 0x1001)
                    m_out.relatedImageWidth = Unsigned(e);
                else if (e.tag == 0x1002)
                    m_out.relatedImageHeight = Unsigned(e);
                break;
            }
        }
    }

    void Link(const Entry& e, DirectoryKind kind)
    {
        // The link must be a 4-byte type such as LONG, because the offset is read as 32 bits. With
        // one component the entry's own field is the value, so e.position points at it.
        if (ExifValues::TypeSize(e.type) != 4)
            return;
        quint32 link = 0;
        if (m_block.U32(e.position, m_big, link))
            Directory(link, kind);
    }

    // Serves both the first directory and the Exif directory, so a tag is accepted in either. When
    // a tag occurs more than once, the entry read last wins.
    void MainTag(const Entry& e)
    {
        ExifMetadata& o = m_out;
        switch (e.tag) {
        case 0x0100:
            o.imageWidth = Unsigned(e);
            break;
        case 0x0101:
            o.imageHeight = Unsigned(e);
            break;
        case 0x0102:
            // Only the first component is taken: 8, 8, 8 for an RGB picture gives 8.
            o.bitsPerSample = Integer(e);
            break;
        case 0x010E:
            o.imageDescription = Text(e);
            break;
        case 0x010F:
            o.make = Text(e);
            break;
        case 0x0110:
            o.model = Text(e);
            break;
        case 0x0112:
            o.orientation = Integer(e);
            break;
        case 0x011A:
            o.xResolution = Number(e);
            break;
        case 0x011B:
            o.yResolution = Number(e);
            break;
        case 0x0128:
            o.resolutionUnit = Integer(e);
            break;
        case 0x0131:
            o.software = Text(e);
            break;
        case 0x0132:
            o.dateTime = Text(e);
            break;
        // Tag 700. The packet is only kept here and parsed after the walk; for the EXIF block of a
        // JPEG it is dropped, since ReadJpeg passes no place for it.
        case 0x02BC:
            if (e.size <= kMaxXmpBytes)
                m_xmp = m_block.Bytes(e.position, e.size).value_or(QByteArray());
            break;
        case 0x8298:
            o.copyright = Text(e);
            break;
        case 0x829A:
            o.exposureTime = Number(e);
            break;
        case 0x829D:
            o.fNumber = Number(e);
            break;
        case 0x8769:
            // The linked directory is read at once, before the remaining entries of this one.
            Link(e, DirectoryKind::Main);
            break;
        case 0x8822:
            o.exposureProgram = Integer(e);
            break;
        case 0x8825:
            Link(e, DirectoryKind::Gps);
            break;
        case 0x8827:
            o.isoSpeedRatings = Integer(e);
            break;
        case 0x9003:
            o.dateTimeOriginal = Text(e);
            break;
        case 0x9004:
            o.dateTimeDigitized = Text(e);
            break;
        case 0x9201:
            o.shutterSpeedValue = Number(e);
            break;
        case 0x9202:
            o.apertureValue = Number(e);
            break;
        case 0x9203:
            o.brightnessValue = Number(e);
            break;
        case 0x9204:
            o.exposureBiasValue = Number(e);
            break;
        case 0x9206:
            o.subjectDistance = Number(e);
            break;
        case 0x9207:
            o.meteringMode = Integer(e);
            break;
        case 0x9208:
            o.lightSource = Integer(e);
            break;
        case 0x9209:
            o.flash = Integer(e);
            break;
        case 0x920A:
            o.focalLength = Number(e);
            break;
        case 0x9291:
            o.subSecTimeOriginal = Text(e);
            break;
        case 0xA002:
            m_pixelWidth = Unsigned(e);
            break;
        case 0xA003:
            m_pixelHeight = Unsigned(e);
            break;
        case 0xA005:
            Link(e, DirectoryKind::Interop);
            break;
        case 0xA20E:
            o.lensInfo.focalPlaneXResolution = Number(e);
            break;
        case 0xA20F:
            o.lensInfo.focalPlaneYResolution = Number(e);
            break;
        case 0xA210:
            o.lensInfo.focalPlaneResolutionUnit = Integer(e);
            break;
        case 0xA404:
            o.lensInfo.digitalZoomRatio = Number(e);
            break;
        case 0xA405:
            o.lensInfo.focalLengthIn35mm = Number(e);
            break;
        case 0xA431:
            o.serialNumber = Text(e);
            break;
        case 0xA432: // focal lengths min and max, then the F-numbers at them
            // An entry with fewer than four components leaves the missing ones at 0.
            o.lensInfo.focalLengthMin = Number(e, 0);
            o.lensInfo.focalLengthMax = Number(e, 1);
            o.lensInfo.fStopMin = Number(e, 2);
            o.lensInfo.fStopMax = Number(e, 3);
            break;
        case 0xA433:
            o.lensInfo.make = Text(e);
            break;
        case 0xA434:
            o.lensInfo.model = Text(e);
            break;
        default:
            break;
        }
    }

    /// Degrees, minutes and seconds as one number of degrees.
    double Degrees(const Entry& e) { return Number(e, 0) + Number(e, 1) / 60.0 + Number(e, 2) / 3600.0; }

    // Latitude and longitude are collected in members and combined with their reference letters
    // after the switch; the other tags go straight into the record.
    void GpsTag(const Entry& e)
    {
        ExifMetadata::GeoLocation& g = m_out.geo;
        switch (e.tag) {
        case 0x0001:
            m_latitudeRef = Text(e);
            break;
        case 0x0002:
            // 48, 30 and 36 give 48 + 0.5 + 0.01 = 48.51 degrees. An entry with a single component
            // counts as whole degrees with no minutes or seconds.
            m_latitude = Degrees(e);
            break;
        case 0x0003:
            m_longitudeRef = Text(e);
            break;
        case 0x0004:
            m_longitude = Degrees(e);
            break;
        case 0x0005:
            g.altitudeRef = static_cast<qint8>(Integer(e));
            break;
        case 0x0006:
            // Stored without a sign: whether it lies below sea level is told by altitudeRef alone.
            g.altitude = Number(e);
            break;
        case 0x0007: {
            // The parts may be fractions, so each is rounded down and padded to two digits: 9, 5
            // and 7.8 give "09:05:07".
            const auto part = [&](quint32 i) { return ClampToInt32(std::floor(Number(e, i))); };
            g.gpsTimeStamp = QByteArray::number(part(0)).rightJustified(2, '0') + ':' +
                             QByteArray::number(part(1)).rightJustified(2, '0') + ':' +
                             QByteArray::number(part(2)).rightJustified(2, '0');
            break;
        }
        case 0x000B:
            g.gpsDOP = Number(e);
            break;
        case 0x0012:
            g.gpsMapDatum = Text(e);
            break;
        case 0x001D:
            g.gpsDateStamp = Text(e);
            break;
        case 0x001E:
            g.gpsDifferential = Integer(e);
            break;
        default:
            break;
        }
        // The sign comes from the reference letter, which may stand before or after the value.
        if (m_latitude)
            g.latitude = m_latitudeRef.startsWith('S') ? -*m_latitude : *m_latitude;
        // Worked out anew after each GPS entry from the unsigned member, so repeating it does not
        // flip the sign back. If 12.5 comes before its "W", the record holds 12.5 until the letter
        // is read and -12.5 from then on.
        if (m_longitude)
            g.longitude = m_longitudeRef.startsWith('W') ? -*m_longitude : *m_longitude;
    }

    // Offsets count from the start of this block, which for a JPEG is the TIFF header inside the
    // EXIF section and not the start of the file.
    CByteSource& m_block;
    ExifMetadata& m_out;
    // One guard for the whole walk, so its limits apply to all directories together and not to
    // each one.
    CDirectoryGuard m_guard{kMaxDirectories, kMaxEntries};
    bool m_big = false;
    quint32 m_pixelWidth = 0;
    quint32 m_pixelHeight = 0;
    QByteArray m_latitudeRef;
    QByteArray m_longitudeRef;
    // The magnitude as read, without the sign of the reference letter.
    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    QByteArray m_xmp;
};

// Tries the names in order and returns the first that holds a finite number. A name whose text is
// no number is passed over like a missing one, so the next name still gets its chance.
std::optional<double> XmpNumber(const QHash<QString, QString>& values, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const auto it = values.constFind(QLatin1String(name));
        if (it == values.cend())
            continue;
        bool ok = false;
        const double value = it->trimmed().toDouble(&ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return std::nullopt;
}

/// Reads the simple properties of an XMP packet, by their local names: attributes of the
/// description elements and elements that hold only text. The first occurrence of a name counts.
void ReadXmp(const QByteArray& packet, ExifMetadata& out)
{
    QHash<QString, QString> values;
    QXmlStreamReader xml(packet);
    QString element;
    // Malformed XML also makes atEnd() true, so the loop ends there.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // name() leaves out the namespace prefix, so a property is found whatever prefix the
            // packet gives it. The name is kept because the text arrives as a later token.
            element = xml.name().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                values.insert(attribute.name().toString(), attribute.value().toString());
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !element.isEmpty()) {
            if (!values.contains(element))
                values.insert(element, xml.text().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            // Text behind a closing tag belongs to an outer element; with the name cleared it is
            // ignored and not stored under the element that has just ended.
            element.clear();
        }
    }
    // A packet that breaks off still gives what came before the break.
    if (values.isEmpty())
        return;
    // Any property counts, even one that is not used below.
    out.found = true;

    // Compared without regard to case or surrounding blanks; an unknown projection leaves the type
    // at 0.
    const QString projection = values.value(QStringLiteral("ProjectionType")).trimmed().toLower();
    if (projection == QLatin1String("perspective"))
        out.projectionType = 1;
    else if (projection == QLatin1String("equirectangular"))
        out.projectionType = 2;
    else if (projection == QLatin1String("cylindrical"))
        out.projectionType = 3;

    out.calibration.focalLength = XmpNumber(values, {"CalibratedFocalLength"}).value_or(0.0);
    out.calibration.opticalCenterX = XmpNumber(values, {"CalibratedOpticalCenterX"}).value_or(0.0);
    out.calibration.opticalCenterY = XmpNumber(values, {"CalibratedOpticalCenterY"}).value_or(0.0);

    ExifMetadata::GeoLocation& g = out.geo;
    // The position is replaced only as a pair, so a latitude from EXIF is never joined with a
    // longitude from XMP. If EXIF has just one of them and XMP has both, both come from XMP; if
    // XMP lacks one, the record stays as it is.
    if (!g.HasLatLon()) {
        const std::optional<double> latitude = XmpNumber(values, {"GpsLatitude"});
        // The second spelling is tried when the first is missing or holds no number.
        const std::optional<double> longitude = XmpNumber(values, {"GpsLongitude", "GpsLongtitude"});
        if (latitude && longitude) {
            g.latitude = latitude;
            g.longitude = longitude;
        }
    }
    // An EXIF altitude of 0 counts as present and is kept.
    if (!g.altitude)
        g.altitude = XmpNumber(values, {"AbsoluteAltitude"});
    g.relativeAltitude = XmpNumber(values, {"RelativeAltitude"});
    // The camera's own angles where a gimbal carries it, else the aircraft's.
    g.rollDegree = XmpNumber(values, {"GimbalRollDegree", "FlightRollDegree"});
    // The choice is made for each angle by itself, so a packet with only some gimbal angles yields
    // a mix of both sources.
    g.pitchDegree = XmpNumber(values, {"GimbalPitchDegree", "FlightPitchDegree"});
    g.yawDegree = XmpNumber(values, {"GimbalYawDegree", "FlightYawDegree"});
    g.speedX = XmpNumber(values, {"FlightXSpeed"});
    g.speedY = XmpNumber(values, {"FlightYSpeed"});
    g.speedZ = XmpNumber(values, {"FlightZSpeed"});
    g.accuracyXY = XmpNumber(values, {"GPSXYAccuracy"}).value_or(0.0);
    g.accuracyZ = XmpNumber(values, {"GPSZAccuracy"}).value_or(0.0);
}

bool ReadTiffBlock(CByteSource& block, ExifMetadata& out, QByteArray* xmp)
{
    CTiffWalk walk(block, out);
    if (!walk.Run())
        return false;
    // A readable header and directory count are enough, even if no entry gave a value.
    out.found = true;
    if (xmp)
        *xmp = walk.Xmp();
    return true;
}

/// Walks the sections of a JPEG file from the start of the image up to the image data, calling
/// `visit(marker, payload offset, payload size)` for each section that has a length (its payload lies
/// inside the source) until `visit` answers false.
template <typename Visit>
void ForEachJpegSection(CByteSource& source, Visit visit)
{
    // Starts behind the two bytes that IsJpeg tests, so callers check with it first.
    quint64 position = 2;
    for (int sections = 0; sections < kMaxSections; ++sections) {
        quint8 marker = 0;
        int fills = 0;
        do {
            // Skips the 0xFF that leads in a marker and any fill bytes after it: FF FF E1 yields
            // E1 on the third read. The limit stops a long run of 0xFF from being read byte by
            // byte.
            if (!source.U8(position++, marker) || ++fills > kMaxFillBytes)
                return;
        } while (marker == 0xFF);
        // End of image or start of scan: compressed data follows the latter, and it is not divided
        // into sections with lengths.
        if (marker == 0xD9 || marker == 0xDA)
            return;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        quint16 length = 0;
        // The length is big-endian and counts its own two bytes, so 16 means a payload of 14. A
        // value below 2 is refused before the subtraction could wrap.
        if (!source.U16(position, true, length) || length < 2 || !source.Contains(position + 2, length - 2u))
            return;
        const quint64 payload = position + 2;
        position = payload + (length - 2u);
        if (!visit(marker, payload, quint64{length} - 2u))
            return;
    }
}

bool IsJpeg(CByteSource& source)
{
    quint8 head[2] = {};
    return source.Read(0, head, 2) && head[0] == 0xFF && head[1] == 0xD8;
}

bool HasPrefix(CByteSource& source, quint64 offset, quint64 size, const char* prefix, quint64 length)
{
    // The size test keeps a match inside the section. memcmp is needed because both prefixes
    // contain NUL bytes, at which a string comparison would stop.
    char head[64] = {};
    return size >= length && length <= sizeof head && source.Read(offset, head, length) &&
           std::memcmp(head, prefix, length) == 0;
}

void ReadJpeg(CByteSource& source, ExifMetadata& out)
{
    bool exifRead = false;
    QByteArray xmp;
    ForEachJpegSection(source, [&](quint8 marker, quint64 payload, quint64 size) {
        if (marker != 0xE1)
            return true;
        if (!exifRead && HasPrefix(source, payload, size, "Exif\0\0", 6)) {
            // Copied into a block of its own so that offset 0 is the TIFF header, as the offsets
            // in the directories expect, and no offset can lead out of the section.
            if (const std::optional<QByteArray> bytes = source.Bytes(payload + 6, size - 6)) {
                CMemoryBytes block(*bytes);
                // Stays false when the block has no readable header or first directory; a later
                // EXIF section is then tried.
                exifRead = ReadTiffBlock(block, out, nullptr);
            }
        } else if (xmp.isEmpty() && HasPrefix(source, payload, size, kXmpSignature, sizeof kXmpSignature)) {
            xmp = source.Bytes(payload + sizeof kXmpSignature, size - sizeof kXmpSignature).value_or(QByteArray());
        }
        // Goes on even after EXIF was read, since the XMP section may stand on either side of it.
        return true;
    });
    // The XMP packet is read last: its values only fill what the EXIF block left open.
    if (!xmp.isEmpty())
        ReadXmp(xmp, out);
}

} // namespace

ExifMetadata ParseExifMetadata(CByteSource& source)
{
    ExifMetadata out;
    if (IsJpeg(source)) {
        ReadJpeg(source, out);
    } else {
        QByteArray xmp;
        // The TIFF path keeps the same order as the JPEG path: EXIF first, then XMP into what is
        // left open.
        if (ReadTiffBlock(source, out, &xmp) && !xmp.isEmpty())
            ReadXmp(xmp, out);
    }
    return out;
}

namespace
{

/// The value offset of DateTimeOriginal inside a TIFF block: in the first directory or in the Exif
/// directory it links to.
std::optional<quint64> FindDateInBlock(CByteSource& block)
{
    const std::optional<ExifValues::TiffHeader> header = ExifValues::ReadTiffHeader(block);
    if (!header)
        return std::nullopt;
    const bool big = header->bigEndian;
    // Two directories are all this search needs: the first one and the Exif directory.
    CDirectoryGuard guard(2, kMaxEntries);
    quint64 directory = header->firstDirectory;
    for (int level = 0; level < 2 && guard.Enter(directory); ++level) {
        quint16 count = 0;
        if (!block.U16(directory, big, count))
            return std::nullopt;
        std::optional<quint64> exifDirectory;
        for (quint32 i = 0; i < count; ++i) {
            const std::optional<ExifValues::DirectoryEntry> e = ExifValues::ReadEntry(block, big, directory, i);
            if (!e)
                return std::nullopt;
            // Twenty bytes never fit into the entry's 4-byte field, so with this count the field
            // is sure to hold an offset.
            if (e->tag == 0x9003 && e->type == 2 && e->count >= 20 && block.Contains(e->valueOrOffset, 20))
                return e->valueOrOffset;
            // With one 4-byte component the field is the directory's offset itself. It is only
            // noted here, so a date in the first directory is returned before the link is
            // followed.
            if (e->tag == 0x8769 && (e->type == 4 || e->type == 13) && e->count == 1)
                exifDirectory = e->valueOrOffset;
        }
        if (!exifDirectory)
            return std::nullopt;
        directory = *exifDirectory;
    }
    return std::nullopt;
}

} // namespace

std::optional<quint64> FindDateTimeOriginalValue(CByteSource& source)
{
    if (!IsJpeg(source))
        return FindDateInBlock(source);
    std::optional<quint64> found;
    ForEachJpegSection(source, [&](quint8 marker, quint64 payload, quint64 size) {
        if (marker != 0xE1 || !HasPrefix(source, payload, size, "Exif\0\0", 6))
            return true;
        if (const std::optional<QByteArray> bytes = source.Bytes(payload + 6, size - 6)) {
            CMemoryBytes block(*bytes);
            // The offset found counts from the TIFF header and has to be moved to the start of the
            // file: with the EXIF section directly behind the first two bytes, payload is 6, so a
            // value at 200 in the block lies at 6 + 6 + 200 = 212.
            if (const std::optional<quint64> value = FindDateInBlock(block))
                found = payload + 6 + *value;
        }
        return false; // the first EXIF block is the one the readers take
    });
    return found;
}
