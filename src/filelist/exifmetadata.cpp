#include "filelist/exifmetadata.h"

#include "filelist/exifvalues.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <cstring>

namespace
{

constexpr int kMaxDirectories = 64;
constexpr quint64 kMaxEntries = 1u << 16;
constexpr quint32 kMaxComponents = 65536;
constexpr quint64 kMaxTextBytes = 65536;
constexpr quint64 kMaxXmpBytes = 4u << 20;
constexpr int kMaxSections = 1000;
constexpr int kMaxFillBytes = 64;
constexpr char kXmpSignature[] = "http://ns.adobe.com/xap/1.0/";

enum class DirectoryKind
{
    Main, // the first directory and the Exif directory
    Gps,
    Interop,
};

/// One directory entry with its value located and checked to lie inside the block.
struct Entry
{
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    quint64 position = 0; // of the value
    quint64 size = 0;
};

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
        quint8 order[2] = {};
        if (!m_block.Read(0, order, 2))
            return false;
        if (order[0] == 'I' && order[1] == 'I')
            m_big = false;
        else if (order[0] == 'M' && order[1] == 'M')
            m_big = true;
        else
            return false;
        quint16 magic = 0;
        quint32 first = 0;
        if (!m_block.U16(2, m_big, magic) || magic != 42 || !m_block.U32(4, m_big, first))
            return false;
        quint16 count = 0;
        if (!m_block.U16(first, m_big, count))
            return false;
        Directory(first, DirectoryKind::Main);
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
        if (index >= e.count)
            return 0.0;
        return ExifValues::ValueAsNumber(m_block, m_big, e.type,
                                         e.position + quint64{index} * ExifValues::TypeSize(e.type));
    }
    qint32 Integer(const Entry& e) { return static_cast<qint32>(Number(e)); }
    QByteArray Text(const Entry& e) { return ExifValues::ValueText(m_block, e.position, e.size, kMaxTextBytes); }

    void Directory(quint64 position, DirectoryKind kind)
    {
        if (!m_guard.Enter(position))
            return;
        quint16 count = 0;
        if (!m_block.U16(position, m_big, count) || !m_guard.CountEntries(count))
            return;
        for (quint32 i = 0; i < count; ++i) {
            const quint64 at = position + 2 + 12ull * i;
            Entry e;
            quint32 offset = 0;
            if (!m_block.U16(at, m_big, e.tag) || !m_block.U16(at + 2, m_big, e.type) ||
                !m_block.U32(at + 4, m_big, e.count) || !m_block.U32(at + 8, m_big, offset))
                return;
            const quint32 typeSize = ExifValues::TypeSize(e.type);
            if (typeSize == 0 || e.count == 0 || e.count > kMaxComponents)
                continue;
            e.size = quint64{e.count} * typeSize;
            e.position = e.size > 4 ? quint64{offset} : at + 8;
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
                    m_out.relatedImageWidth = static_cast<quint32>(Number(e));
                else if (e.tag == 0x1002)
                    m_out.relatedImageHeight = static_cast<quint32>(Number(e));
                break;
            }
        }
    }

    void Link(const Entry& e, DirectoryKind kind)
    {
        if (ExifValues::TypeSize(e.type) != 4)
            return;
        quint32 link = 0;
        if (m_block.U32(e.position, m_big, link))
            Directory(link, kind);
    }

    void MainTag(const Entry& e)
    {
        ExifMetadata& o = m_out;
        switch (e.tag) {
        case 0x0100:
            o.imageWidth = static_cast<quint32>(Number(e));
            break;
        case 0x0101:
            o.imageHeight = static_cast<quint32>(Number(e));
            break;
        case 0x0102:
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
            m_pixelWidth = static_cast<quint32>(Number(e));
            break;
        case 0xA003:
            m_pixelHeight = static_cast<quint32>(Number(e));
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

    void GpsTag(const Entry& e)
    {
        ExifMetadata::GeoLocation& g = m_out.geo;
        switch (e.tag) {
        case 0x0001:
            m_latitudeRef = Text(e);
            break;
        case 0x0002:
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
            g.altitude = Number(e);
            break;
        case 0x0007: {
            const auto part = [&](quint32 i) { return static_cast<int>(std::floor(Number(e, i))); };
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
        if (m_longitude)
            g.longitude = m_longitudeRef.startsWith('W') ? -*m_longitude : *m_longitude;
    }

    CByteSource& m_block;
    ExifMetadata& m_out;
    CDirectoryGuard m_guard{kMaxDirectories, kMaxEntries};
    bool m_big = false;
    quint32 m_pixelWidth = 0;
    quint32 m_pixelHeight = 0;
    QByteArray m_latitudeRef;
    QByteArray m_longitudeRef;
    std::optional<double> m_latitude;
    std::optional<double> m_longitude;
    QByteArray m_xmp;
};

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
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            element = xml.name().toString();
            for (const QXmlStreamAttribute& attribute : xml.attributes())
                values.insert(attribute.name().toString(), attribute.value().toString());
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !element.isEmpty()) {
            if (!values.contains(element))
                values.insert(element, xml.text().toString());
        } else if (token == QXmlStreamReader::EndElement) {
            element.clear();
        }
    }
    // A packet that breaks off still gives what came before the break.
    if (values.isEmpty())
        return;
    out.found = true;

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
    if (!g.HasLatLon()) {
        const std::optional<double> latitude = XmpNumber(values, {"GpsLatitude"});
        const std::optional<double> longitude = XmpNumber(values, {"GpsLongitude", "GpsLongtitude"});
        if (latitude && longitude) {
            g.latitude = latitude;
            g.longitude = longitude;
        }
    }
    if (!g.altitude)
        g.altitude = XmpNumber(values, {"AbsoluteAltitude"});
    g.relativeAltitude = XmpNumber(values, {"RelativeAltitude"});
    // The camera's own angles where a gimbal carries it, else the aircraft's.
    g.rollDegree = XmpNumber(values, {"GimbalRollDegree", "FlightRollDegree"});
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
    out.found = true;
    if (xmp)
        *xmp = walk.Xmp();
    return true;
}

void ReadJpeg(CByteSource& source, ExifMetadata& out)
{
    quint64 position = 2;
    bool exifRead = false;
    QByteArray xmp;
    for (int sections = 0; sections < kMaxSections; ++sections) {
        quint8 marker = 0;
        int fills = 0;
        do {
            if (!source.U8(position++, marker) || ++fills > kMaxFillBytes)
                return;
        } while (marker == 0xFF);
        if (marker == 0xD9 || marker == 0xDA)
            break;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        quint16 length = 0;
        if (!source.U16(position, true, length) || length < 2)
            break;
        const quint64 payload = position + 2;
        const quint64 size = length - 2u;
        if (!source.Contains(payload, size))
            break;
        position = payload + size;
        if (marker != 0xE1)
            continue;
        char head[sizeof kXmpSignature] = {};
        if (!exifRead && size >= 6 && source.Read(payload, head, 6) && std::memcmp(head, "Exif\0\0", 6) == 0) {
            if (const std::optional<QByteArray> bytes = source.Bytes(payload + 6, size - 6)) {
                CMemoryBytes block(*bytes);
                exifRead = ReadTiffBlock(block, out, nullptr);
            }
        } else if (xmp.isEmpty() && size > sizeof kXmpSignature && source.Read(payload, head, sizeof kXmpSignature) &&
                   std::memcmp(head, kXmpSignature, sizeof kXmpSignature) == 0) {
            xmp = source.Bytes(payload + sizeof kXmpSignature, size - sizeof kXmpSignature).value_or(QByteArray());
        }
    }
    // The XMP packet is read last: its values only fill what the EXIF block left open.
    if (!xmp.isEmpty())
        ReadXmp(xmp, out);
}

} // namespace

ExifMetadata ParseExifMetadata(CByteSource& source)
{
    ExifMetadata out;
    quint8 head[2] = {};
    if (!source.Read(0, head, 2))
        return out;
    if (head[0] == 0xFF && head[1] == 0xD8) {
        ReadJpeg(source, out);
    } else {
        QByteArray xmp;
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
    quint8 order[2] = {};
    if (!block.Read(0, order, 2) || order[0] != order[1] || (order[0] != 'I' && order[0] != 'M'))
        return std::nullopt;
    const bool big = order[0] == 'M';
    quint16 magic = 0;
    quint32 first = 0;
    if (!block.U16(2, big, magic) || magic != 42 || !block.U32(4, big, first))
        return std::nullopt;
    CDirectoryGuard guard(2, kMaxEntries);
    quint64 directory = first;
    for (int level = 0; level < 2 && guard.Enter(directory); ++level) {
        quint16 count = 0;
        if (!block.U16(directory, big, count))
            return std::nullopt;
        std::optional<quint64> exifDirectory;
        for (quint32 i = 0; i < count; ++i) {
            const quint64 at = directory + 2 + 12ull * i;
            quint16 tag = 0;
            quint16 type = 0;
            quint32 components = 0;
            quint32 value = 0;
            if (!block.U16(at, big, tag) || !block.U16(at + 2, big, type) || !block.U32(at + 4, big, components) ||
                !block.U32(at + 8, big, value))
                return std::nullopt;
            if (tag == 0x9003 && type == 2 && components >= 20 && block.Contains(value, 20))
                return value;
            if (tag == 0x8769 && (type == 4 || type == 13) && components == 1)
                exifDirectory = value;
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
    quint8 head[2] = {};
    if (!source.Read(0, head, 2))
        return std::nullopt;
    if (!(head[0] == 0xFF && head[1] == 0xD8))
        return FindDateInBlock(source);
    quint64 position = 2;
    for (int sections = 0; sections < kMaxSections; ++sections) {
        quint8 marker = 0;
        int fills = 0;
        do {
            if (!source.U8(position++, marker) || ++fills > kMaxFillBytes)
                return std::nullopt;
        } while (marker == 0xFF);
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        quint16 length = 0;
        if (!source.U16(position, true, length) || length < 2 || !source.Contains(position + 2, length - 2u))
            return std::nullopt;
        const quint64 payload = position + 2;
        const quint64 size = length - 2u;
        position = payload + size;
        char head6[6] = {};
        if (marker == 0xE1 && size > 6 && source.Read(payload, head6, 6) && std::memcmp(head6, "Exif\0\0", 6) == 0) {
            const std::optional<QByteArray> bytes = source.Bytes(payload + 6, size - 6);
            if (!bytes)
                return std::nullopt;
            CMemoryBytes block(*bytes);
            const std::optional<quint64> value = FindDateInBlock(block);
            return value ? std::optional<quint64>(payload + 6 + *value) : std::nullopt;
        }
    }
    return std::nullopt;
}
