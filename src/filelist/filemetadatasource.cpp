/*
 * Reads picture, music tag, hash and general properties of files and turns them into the readouts
 * shown for list rows. EXIF and ID3v1 reads go through two caches held by the object: the file's
 * stamp is taken first, a cached result is used if one is found for it, and otherwise the file is
 * parsed and the outcome stored, even when nothing was found. The item date builds on the EXIF
 * path and falls back to file times. The remaining readers adapt free functions to Qt hashes and
 * return codes, and the caches cleared at the end are not the two held by the object.
 */
#include "filelist/filemetadatasource.h"

#include "filelist/exifproperties.h"
#include "filelist/exifvalues.h"
#include "filelist/filehashproperties.h"
#include "filelist/filepropertyreader.h"
#include "filelist/id3v1reader.h"
#include "filelist/jpegexifreader.h"
#include "filelist/tiffexifreader.h"
#include "toolkit/timeutilities.h"

// Each cache gets the whole limit, not a share of it.
CFileMetadataSource::CFileMetadataSource(qsizetype listingCacheLimit)
    : m_exifCache(listingCacheLimit)
    , m_id3Cache(listingCacheLimit)
{}

// Gives nullopt when the file cannot be opened or parsed. Both branches fill CompactExif by
// position, so the values must stay in the order of its members; two neighbours of the same type
// could be swapped without a compile error. Make and model stay empty for the TIFF kind.
std::optional<CFileMetadataSource::CompactExif> CFileMetadataSource::ReadExifFile(const QString& path,
                                                                                  ExifFileKind kind)
{
    CompactExif exif;
    if (kind == ExifFileKind::Jpeg) {
        JpegExifReader reader;
        if (!reader.Open(path) || !reader.ReadSections())
            return std::nullopt;
        const JpegExifInfo& info = reader.Info();
        exif = {info.dateTimeOriginal, info.dateTimeDigitized, info.dateTime,    info.fNumber,
                info.exposureTime,     info.exposureBias,      info.focalLength, reader.GetUserComment(),
                reader.GetMake(),      reader.GetModel()};
        return exif;
    }
    TiffExifReader reader;
    if (!reader.Open(path) || !reader.ReadFile())
        return std::nullopt;
    exif = {reader.DateTimeOriginal(),
            reader.DateTimeDigitized(),
            reader.DateTime(),
            reader.FNumber(),
            reader.ExposureTime(),
            reader.ExposureBias(),
            reader.FocalLength(),
            reader.GetUserComment(),
            {},
            {}};
    return exif;
}

// The cache holds the raw numbers, and the display texts are formatted anew on each call. `kind`
// matters only on a cache miss, as the key comes from the stamp alone.
std::optional<ExifReadout> CFileMetadataSource::ReadExif(const QString& path, ExifFileKind kind) const
{
    const std::optional<FileStamp> stamp = StampOfRegularFile(path);
    if (!stamp)
        return std::nullopt;
    // The outer optional says whether the cache had an entry, the inner one whether that file gave
    // EXIF values. A remembered failure therefore counts as a hit and the file is not parsed
    // again.
    std::optional<std::optional<CompactExif>> cached = m_exifCache.Find(KeyOf(*stamp), *stamp);
    if (!cached) {
        cached = ReadExifFile(path, kind);
        m_exifCache.Store(KeyOf(*stamp), *stamp, *cached);
    }
    if (!*cached)
        return std::nullopt;
    const CompactExif& exif = **cached;
    ExifReadout readout;
    readout.dateTimeOriginal = exif.dateTimeOriginal;
    readout.dateTimeDigitized = exif.dateTimeDigitized;
    readout.dateTime = exif.dateTime;
    readout.aperture = ExifValues::FormatAperture(exif.fNumber);
    readout.shutterSpeed = ExifValues::FormatShutterSpeed(exif.exposureTime);
    readout.exposureBias = ExifValues::FormatExposureBias(exif.exposureBias);
    readout.focalLength = ExifValues::FormatFocalLength(exif.focalLength);
    readout.userComment = exif.userComment;
    readout.make = exif.make;
    readout.model = exif.model;
    return readout;
}

std::optional<Id3Readout> CFileMetadataSource::ReadId3v1(const QString& path) const
{
    const std::optional<FileStamp> stamp = StampOfRegularFile(path);
    if (!stamp)
        return std::nullopt;
    // A hit may itself be empty, which means the file is known to have no tag.
    if (std::optional<std::optional<Id3Readout>> cached = m_id3Cache.Find(KeyOf(*stamp), *stamp))
        return *cached;
    std::optional<Id3Readout> readout;
    Id3v1Reader reader;
    // A file without a tag block has nothing to show, so its row gets no metadata block.
    if (reader.ReadId3v1Tag(path) && reader.HasTag())
        readout = Id3Readout{reader.Title(), reader.Artist(), reader.Album(), reader.Track()};
    m_id3Cache.Store(KeyOf(*stamp), *stamp, readout);
    return readout;
}

// Zero stands for "no date" throughout. With an original date of 0 and a digitized date of 500,
// the result is 500 and fileTime stays false.
std::optional<ItemDateReadout> CFileMetadataSource::ReadItemDate(const QString& path) const
{
    // A picture's date taken comes through the cache of the listing's EXIF values; anything else has
    // its last-write time.
    qint64 seconds = 0;
    // The suffix keeps its dot and is lower-cased, so "IMG.JPG" gives ".jpg".
    const QString suffix = path.mid(path.lastIndexOf(u'.')).toLower();
    const bool jpeg = suffix == QLatin1String(".jpg") || suffix == QLatin1String(".jpeg");
    const bool tiff = suffix == QLatin1String(".tif") || suffix == QLatin1String(".tiff") ||
                      suffix == QLatin1String(".cr2") || suffix == QLatin1String(".nef");
    if (jpeg || tiff) {
        if (const std::optional<ExifReadout> exif = ReadExif(path, jpeg ? ExifFileKind::Jpeg : ExifFileKind::Tiff))
            seconds = exif->dateTimeOriginal    ? exif->dateTimeOriginal
                      : exif->dateTimeDigitized ? exif->dateTimeDigitized
                                                : exif->dateTime;
    }
    bool fileTime = false;
    // A picture without a usable EXIF date takes its last-write time directly; ItemDateOf is asked
    // only about other files, and reports itself whether it gave a file time.
    if (seconds == 0 && (jpeg || tiff)) {
        seconds = LastWriteTimeOf(path);
        fileTime = true;
    } else if (seconds == 0) {
        seconds = ItemDateOf(path, &fileTime);
    }
    if (seconds == 0)
        return std::nullopt;
    ItemDateReadout readout;
    readout.fileTime = fileTime;
    readout.text = CTimeUtilities::FormatFileTime(seconds);
    const std::optional<std::tm> fields = CTimeUtilities::LocalFields(seconds);
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. If no date
    // number can be made, the whole readout is dropped, its text included.
    const std::optional<double> date =
        fields ? CTimeUtilities::FieldsToOleDate(fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday,
                                                 fields->tm_hour, fields->tm_min, fields->tm_sec)
               : std::nullopt;
    if (!date)
        return std::nullopt;
    readout.date = *date;
    return readout;
}

// On failure `properties` keeps its old content; on success it is replaced entirely.
bool CFileMetadataSource::ReadExifProperties(const QString& path, QHash<QString, QString>& properties)
{
    ExifProperties record;
    // The leading :: picks the free function, which the member of the same name would otherwise
    // hide.
    if (::ReadExifProperties(path, record) != kExifPropertiesOk)
        return false;
    properties.clear();
    for (const auto& [key, value] : record.values)
        properties.insert(key, value);
    return true;
}

// `value` is written only when the result is kHashOk; callers must check the returned code before
// using it.
int CFileMetadataSource::GetFileHashProperty(const QString& path, const QString& key, QString& value)
{
    PropertyTextMap map;
    const int result = ::GetFileHashProperty(path, key, map);
    if (result == kHashOk)
        value = map.value(key);
    return result;
}

// Adds to both hashes without emptying them first, replacing entries with equal keys.
bool CFileMetadataSource::EnumerateFileProperties(const QString& path, QHash<QString, QString>& byCanonicalName,
                                                  QHash<QString, QString>& byLabel)
{
    std::vector<FileProperty> list;
    std::map<QString, int> labels;
    std::map<QString, int> names;
    if (!::EnumerateFileProperties(path, list, labels, names))
        return false;
    // Both maps hold positions in `list`, so a property's value can be reached by its name and by
    // its label.
    for (const auto& [name, index] : names)
        byCanonicalName.insert(name, list[static_cast<size_t>(index)].value);
    for (const auto& [label, index] : labels)
        byLabel.insert(label, list[static_cast<size_t>(index)].value);
    return true;
}

void CFileMetadataSource::ClearPropertyCaches()
{
    ExifPropertyCache().Clear();
    FileHashCache().Clear();
}

// Made on the first call, which C++ keeps to one construction even with several threads; the
// static pointer then holds it until the program ends.
std::shared_ptr<CFileMetadataSource> SharedFileMetadataSource()
{
    static const std::shared_ptr<CFileMetadataSource> source = std::make_shared<CFileMetadataSource>();
    return source;
}
