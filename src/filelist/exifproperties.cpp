/*
 * Turns the parsed values of a picture into a list of named texts and remembers the outcome for
 * each path. ReadExifProperties takes the file's stamp and asks the cache; on a miss it opens the
 * file, parses it, has BuildExifProperties write the texts, stores the entry and hands the record
 * out. CPropertyWriter decides for each value whether it gets a key at all, mostly by leaving out
 * zeros and empty texts. A file that parses but holds no metadata is cached as well, while one
 * that cannot be opened is not.
 */
#include "filelist/exifproperties.h"

#include "filelist/exifmetadata.h"

namespace
{

// Appends to a record it holds by reference, so it must not outlive that record. The typed methods
// drop values that stand for "absent" and pass the rest to Add as text.
class CPropertyWriter
{
public:
    explicit CPropertyWriter(ExifProperties& record)
        : m_record(record)
    {}

    void Add(const char* key, const QString& value)
    {
        const QString name = QLatin1String(key);
        // The map keeps one text per key while the list gets a new item on each call, so a key
        // must be added only once per record for the two to agree.
        m_record.values[name] = value;
        m_record.keys.append(name);
    }
    void Unsigned(const char* key, quint32 value)
    {
        if (value != 0)
            Add(key, QString::number(value));
    }
    void Integer(const char* key, qint32 value)
    {
        if (value != 0)
            Add(key, QString::number(value));
    }
    // A value of 0 gets no key, even when `present` is true; the flag can only hold a value back.
    void Real(const char* key, double value, bool present = true)
    {
        // Six decimals: an exposure of 1/250 s becomes "0.004000".
        if (present && value != 0.0)
            Add(key, QString::asprintf("%f", value));
    }
    // Chosen for the optional position values. `present` has no default here, so the caller has to
    // state the condition of the group the value belongs to.
    void Real(const char* key, const std::optional<double>& value, bool present)
    {
        if (value)
            Real(key, *value, present);
    }
    void Text(const char* key, const QByteArray& value)
    {
        // Bytes that are not UTF-8 become replacement characters; the other keys are not affected.
        if (!value.isEmpty())
            Add(key, QString::fromUtf8(value));
    }
    void Size(const char* key, quint32 width, quint32 height)
    {
        // One known side is enough: a width of 4000 without a height gives "4000x0".
        if (width != 0 || height != 0)
            Add(key, QString::number(width) + u'x' + QString::number(height));
    }

private:
    ExifProperties& m_record;
};

} // namespace

CMetadataCache<ExifPropertiesEntry>& ExifPropertyCache()
{
    // Built on the first call; the language guarantees a single construction even when several
    // threads arrive at once.
    static CMetadataCache<ExifPropertiesEntry> cache(10000);
    return cache;
}

// The order of the calls below is the order of record.keys, so moving a line changes what callers
// see. record.values is sorted by key and does not depend on it.
void BuildExifProperties(const ExifMetadata& m, ExifProperties& record)
{
    // Clears what an earlier use of the record left behind. The path is not touched, so the caller
    // sets it.
    record.values.clear();
    record.keys.clear();
    CPropertyWriter w(record);
    w.Size("exif:ImageResolution", m.imageWidth, m.imageHeight);
    w.Unsigned("exif:ImageWidth", m.imageWidth);
    w.Unsigned("exif:ImageHeight", m.imageHeight);
    w.Size("exif:RelatedImageResolution", m.relatedImageWidth, m.relatedImageHeight);
    w.Unsigned("exif:RelatedImageWidth", m.relatedImageWidth);
    w.Unsigned("exif:RelatedImageHeight", m.relatedImageHeight);
    w.Text("exif:ImageDescription", m.imageDescription);
    w.Text("exif:Make", m.make);
    w.Text("exif:Model", m.model);
    w.Text("exif:SerialNumber", m.serialNumber);
    w.Integer("exif:Orientation", m.orientation);
    w.Real("exif:XResolution", m.xResolution);
    w.Real("exif:YResolution", m.yResolution);
    w.Integer("exif:ResolutionUnit", m.resolutionUnit);
    w.Integer("exif:BitsPerSample", m.bitsPerSample);
    w.Text("exif:Software", m.software);
    w.Text("exif:DateTime", m.dateTime);
    w.Text("exif:DateTimeOriginal", m.dateTimeOriginal);
    w.Text("exif:DateTimeDigitized", m.dateTimeDigitized);
    w.Text("exif:SubSecTimeOriginal", m.subSecTimeOriginal);
    w.Text("exif:Copyright", m.copyright);
    w.Real("exif:ExposureTime", m.exposureTime);
    w.Real("exif:FNumber", m.fNumber);
    w.Integer("exif:ExposureProgram", m.exposureProgram);
    w.Integer("exif:ISOSpeedRatings", m.isoSpeedRatings);
    w.Real("exif:ShutterSpeedValue", m.shutterSpeedValue);
    w.Real("exif:ApertureValue", m.apertureValue);
    w.Real("exif:BrightnessValue", m.brightnessValue);
    w.Real("exif:ExposureBiasValue", m.exposureBiasValue);
    w.Real("exif:SubjectDistance", m.subjectDistance);
    w.Real("exif:FocalLength", m.focalLength);
    w.Integer("exif:Flash", m.flash);
    w.Integer("exif:MeteringMode", m.meteringMode);
    w.Integer("exif:LightSource", m.lightSource);
    w.Integer("exif:ProjectionType", m.projectionType);
    w.Real("exif:Calibration.FocalLength", m.calibration.focalLength);
    w.Real("exif:Calibration.OpticalCenterX", m.calibration.opticalCenterX);
    w.Real("exif:Calibration.OpticalCenterY", m.calibration.opticalCenterY);
    const ExifMetadata::LensInfo& lens = m.lensInfo;
    w.Real("exif:LensInfo.FStopMin", lens.fStopMin);
    w.Real("exif:LensInfo.FStopMax", lens.fStopMax);
    w.Real("exif:LensInfo.FocalLengthMin", lens.focalLengthMin);
    w.Real("exif:LensInfo.FocalLengthMax", lens.focalLengthMax);
    w.Real("exif:LensInfo.DigitalZoomRatio", lens.digitalZoomRatio);
    w.Real("exif:LensInfo.FocalLengthIn35mm", lens.focalLengthIn35mm);
    w.Real("exif:LensInfo.FocalPlaneXResolution", lens.focalPlaneXResolution);
    w.Real("exif:LensInfo.FocalPlaneYResolution", lens.focalPlaneYResolution);
    w.Integer("exif:LensInfo.FocalPlaneResolutionUnit", lens.focalPlaneResolutionUnit);
    w.Text("exif:LensInfo.Make", lens.make);
    w.Text("exif:LensInfo.Model", lens.model);
    const ExifMetadata::GeoLocation& g = m.geo;
    // Latitude and longitude are written only when both are known, as half a position is of no
    // use.
    w.Real("exif:GeoLocation.Latitude", g.latitude, g.HasLatLon());
    w.Real("exif:GeoLocation.Longitude", g.longitude, g.HasLatLon());
    w.Real("exif:GeoLocation.Altitude", g.altitude, g.HasAltitude());
    // Depends on the altitude, because the reference means nothing without it. Integer drops a 0,
    // so the key appears only for other values, such as 1 for below sea level.
    if (g.HasAltitude())
        w.Integer("exif:GeoLocation.AltitudeRef", g.altitudeRef);
    w.Real("exif:GeoLocation.RelativeAltitude", g.relativeAltitude, g.HasRelativeAltitude());
    // The three angles are held back together if one is missing, and so are the three speeds
    // below.
    w.Real("exif:GeoLocation.RollDegree", g.rollDegree, g.HasOrientation());
    w.Real("exif:GeoLocation.PitchDegree", g.pitchDegree, g.HasOrientation());
    w.Real("exif:GeoLocation.YawDegree", g.yawDegree, g.HasOrientation());
    w.Real("exif:GeoLocation.SpeedX", g.speedX, g.HasSpeed());
    w.Real("exif:GeoLocation.SpeedY", g.speedY, g.HasSpeed());
    w.Real("exif:GeoLocation.SpeedZ", g.speedZ, g.HasSpeed());
    // Absent accuracies are 0, so one positive value marks the pair as present. With 1.5 and 0,
    // AccuracyXY is written and Real still drops AccuracyZ.
    const bool hasAccuracy = g.accuracyXY > 0 || g.accuracyZ > 0;
    w.Real("exif:GeoLocation.AccuracyXY", g.accuracyXY, hasAccuracy);
    w.Real("exif:GeoLocation.AccuracyZ", g.accuracyZ, hasAccuracy);
    w.Real("exif:GeoLocation.GPSDOP", g.gpsDOP);
    w.Integer("exif:GeoLocation.GPSDifferential", g.gpsDifferential);
    w.Text("exif:GeoLocation.GPSMapDatum", g.gpsMapDatum);
    w.Text("exif:GeoLocation.GPSTimeStamp", g.gpsTimeStamp);
    w.Text("exif:GeoLocation.GPSDateStamp", g.gpsDateStamp);
}

qint32 ReadExifProperties(QString path, ExifProperties& record)
{
    // The cache is asked before the file is opened: a picture already read costs one stat.
    const std::optional<FileStamp> stamp = StampOfRegularFile(path);
    // Not cached, so the next call looks at the path again.
    if (!stamp)
        return kExifFileNotOpened;
    if (std::optional<ExifPropertiesEntry> cached = ExifPropertyCache().Find(path, *stamp)) {
        // The record is filled only on success, which keeps it untouched for a remembered
        // kExifNothingFound. `cached` is this function's own copy, so moving out of it does not
        // empty the cache entry.
        if (cached->result == kExifPropertiesOk)
            record = std::move(cached->properties);
        return cached->result;
    }

    CRegularFile file;
    // The file may have gone or become unreadable since the stamp was taken; this is not
    // remembered either.
    if (file.Open(path) != CRegularFile::OpenError::None)
        return kExifFileNotOpened;
    CFileBytes source(file);
    const ExifMetadata metadata = ParseExifMetadata(source);
    ExifPropertiesEntry entry;
    if (!metadata.found) {
        // Remembered too, so a folder of pictures without EXIF data is not read again and again.
        entry.result = kExifNothingFound;
        // Stored under the stamp taken before the file was opened. If the file changes in between,
        // the entry carries the older stamp and does not pass for a reading of the newer state.
        ExifPropertyCache().Store(path, *stamp, entry);
        return kExifNothingFound;
    }
    // Set here because BuildExifProperties fills only the keys and values.
    entry.properties.path = path;
    BuildExifProperties(metadata, entry.properties);
    // The store has to come before the move below, which takes the contents out of `entry`.
    ExifPropertyCache().Store(path, *stamp, entry);
    record = std::move(entry.properties);
    return kExifPropertiesOk;
}
