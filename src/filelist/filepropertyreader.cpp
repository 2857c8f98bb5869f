/*
 * Turns a path into display-ready properties, answers single dates from the same data, and
 * overwrites the date-taken text inside a picture. StatOf supplies what the file system knows and
 * ReadContent what the file's bytes hold. EnumerateFileProperties gathers both in a map by
 * canonical name, then walks kProperties to list them in table order. A time of 0 means "no time"
 * throughout, so it is left out of the list. Calls share only constant tables and the MIME
 * database, and each reads the file anew.
 */
#include "filelist/filepropertyreader.h"

#include "filelist/bytesource.h"
#include "filelist/exifmetadata.h"
#include "filelist/exifvalues.h"
#include "filelist/id3v1reader.h"
#include "platform/pathtext.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/numbering.h"
#include "toolkit/timeutilities.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The name is also the key under which EnumerateFileProperties stores a value, so both spellings
// must agree: a value stored under a name absent from kProperties is never listed.
struct PropertyName
{
    const char* name;
    const char* label;
};

// The order in which a file's properties are listed.
constexpr PropertyName kProperties[] = {
    {"System.ItemNameDisplay", "Name"},
    {"System.FileName", "Filename"},
    {"System.FileExtension", "File extension"},
    {"System.ItemTypeText", "Item type"},
    {"System.MIMEType", "MIME type"},
    {"System.ItemFolderPathDisplay", "Folder path"},
    {"System.ItemPathDisplay", "Path"},
    {"System.Size", "Size"},
    {"System.DateCreated", "Date created"},
    {"System.DateModified", "Date modified"},
    {"System.DateAccessed", "Date accessed"},
    {"System.ItemDate", "Date"},
    {"System.FileAttributes", "Attributes"},
    {"System.FileOwner", "Owner"},
    {"System.Photo.DateTaken", "Date taken"},
    {"System.Photo.CameraManufacturer", "Camera maker"},
    {"System.Photo.CameraModel", "Camera model"},
    {"System.Photo.FNumber", "F-stop"},
    {"System.Photo.ExposureTime", "Exposure time"},
    {"System.Photo.ISOSpeed", "ISO speed"},
    {"System.Photo.ExposureBias", "Exposure bias"},
    {"System.Photo.FocalLength", "Focal length"},
    {"System.Photo.Orientation", "Orientation"},
    {"System.Image.Dimensions", "Dimensions"},
    {"System.Image.HorizontalSize", "Width"},
    {"System.Image.VerticalSize", "Height"},
    {"System.ApplicationName", "Program name"},
    {"System.Copyright", "Copyright"},
    {"System.Title", "Title"},
    {"System.Music.Artist", "Contributing artists"},
    {"System.Music.AlbumTitle", "Album"},
    {"System.Music.TrackNumber", "#"},
};

bool IsHiddenMark(QChar c)
{
    // Both ranges are inclusive. The second ends at the narrow no-break space, U+202F, which is
    // removed rather than turned into a plain space.
    const char16_t u = c.unicode();
    return (u >= 0x200B && u <= 0x200F) || (u >= 0x202A && u <= 0x202F);
}

QString WithoutMarks(QString text)
{
    text.removeIf(IsHiddenMark);
    return text;
}

// One decimal, with a closing ".0" dropped: 2.8 gives "2.8" and 50 gives "50". QString::number
// ignores the locale, so the separator tested for is always a dot.
QString Decimal(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// Needs a value above 0, which the caller checks, because shorter times are shown by their
// reciprocal: 0.008 gives 1 / 0.008 = 125, so "1/125 sec.", while 2.5 gives "2.5 sec.".
QString ExposureText(double seconds)
{
    if (seconds >= 1.0)
        return Decimal(seconds) + QStringLiteral(" sec.");
    return QStringLiteral("1/") + QString::number(qRound(1.0 / seconds)) + QStringLiteral(" sec.");
}

/// What the file itself can tell: its picture values or its music tag, read by our own readers.
struct ContentValues
{
    ExifMetadata exif;
    bool hasId3 = false;
    Id3v1Reader id3;
};

// The suffix comes without its dot, ready for comparison in ReadContent: "Photo.JPG" gives "jpg".
// A name without a dot, or ending in one, gives an empty text.
QString LowerSuffix(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// The name's suffix alone picks the reader. A file that cannot be opened yields default values, so
// callers still list what the file system told them.
ContentValues ReadContent(const QString& path, const QString& suffix)
{
    ContentValues content;
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                         QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("cr2"),
                                         QStringLiteral("nef"), QStringLiteral("dng"),  QStringLiteral("arw")};
    CRegularFile file;
    if (file.Open(path) != CRegularFile::OpenError::None)
        return content;
    CFileBytes source(file);
    // An ID3v1 tag counts only when it has a title, artist, album or track number; a blank one is
    // treated as no tag.
    if (pictures.contains(suffix))
        content.exif = ParseExifMetadata(source);
    else if (suffix == QLatin1String("mp3"))
        content.hasId3 =
            content.id3.ReadId3v1Tag(source) && (!content.id3.Title().isEmpty() || !content.id3.Artist().isEmpty() ||
                                                 !content.id3.Album().isEmpty() || content.id3.Track());
    return content;
}

// The first text that is not blank decides, in the order original, digitized, plain date. Its
// parsed result is returned as it is, without trying the later ones; 0 when all three are blank.
qint64 DateTakenOf(const ExifMetadata& exif)
{
    for (const QByteArray* text : {&exif.dateTimeOriginal, &exif.dateTimeDigitized, &exif.dateTime})
        if (!text->trimmed().isEmpty())
            return ExifValues::ParseDateText(*text, 1971);
    return 0;
}

struct StatValues
{
    bool isFolder = false;
    qint64 size = 0;
    qint64 created = 0;
    qint64 modified = 0;
    qint64 accessed = 0;
    bool readOnly = false;
};

// Follows symbolic links, so a link is described by its target and a dangling link gives nullopt.
// The file itself is not opened.
std::optional<StatValues> StatOf(const QString& path)
{
    struct statx st;
    if (::statx(AT_FDCWD, Platform::PathBytes(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return std::nullopt;
    const auto seconds = [](const struct statx_timestamp& t) { return t.tv_sec > 0 ? qint64{t.tv_sec} : 0; };
    StatValues values;
    values.isFolder = S_ISDIR(st.stx_mode);
    values.size = static_cast<qint64>(st.stx_size);
    // Not every file system records a creation time; the mask tells whether the field was filled
    // in.
    values.created = (st.stx_mask & STATX_BTIME) ? seconds(st.stx_btime) : 0;
    values.modified = seconds(st.stx_mtime);
    values.accessed = seconds(st.stx_atime);
    // Looks at the owner's write bit, not at what the calling user may do: mode 0444 is read-only,
    // 0644 is not.
    values.readOnly = !(st.stx_mode & S_IWUSR);
    return values;
}

} // namespace

qint64 ItemDateOf(const QString& path, bool* fileTime)
{
    // Set before the first return, so the flag is true only when the last-write time is the
    // answer, and false when nothing exists at the path.
    if (fileTime != nullptr)
        *fileTime = false;
    const std::optional<StatValues> stat = StatOf(path);
    if (!stat)
        return 0;
    if (!stat->isFolder) {
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        if (const qint64 taken = DateTakenOf(ReadContent(path, LowerSuffix(name)).exif))
            return taken;
    }
    if (fileTime != nullptr)
        *fileTime = true;
    return stat->modified;
}

qint64 LastWriteTimeOf(const QString& path)
{
    const std::optional<StatValues> stat = StatOf(path);
    return stat ? stat->modified : 0;
}

// The comparison is exact and case-sensitive; `label` keeps its old text when the name is unknown.
bool GetPropertyDisplayName(const QString& name, QString& label)
{
    for (const PropertyName& p : kProperties) {
        if (name == QLatin1String(p.name)) {
            label = QLatin1String(p.label);
            return true;
        }
    }
    return false;
}

bool EnumerateFileProperties(const QString& path, std::vector<FileProperty>& list, std::map<QString, int>& byLabel,
                             std::map<QString, int>& byName)
{
    const std::optional<StatValues> stat = StatOf(path);
    if (path.isEmpty() || !stat)
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    const QString suffix = LowerSuffix(name);
    const ContentValues content = stat->isFolder ? ContentValues() : ReadContent(path, suffix);
    const ExifMetadata& exif = content.exif;

    // Values are collected here first, so the order of the calls below does not affect the order
    // of the list.
    std::map<QString, QString> values;
    const auto set = [&values](const char* key, const QString& value) {
        if (!value.isEmpty())
            values[QLatin1String(key)] = value;
    };
    const auto setTime = [&set](const char* key, qint64 seconds) {
        if (seconds != 0)
            set(key, CTimeUtilities::FormatFileTime(seconds));
    };
    set("System.ItemNameDisplay", name);
    set("System.FileName", name);
    // The dot must not come first: ".profile" has no extension, while "a.tar.gz" gives ".gz".
    if (!stat->isFolder && name.lastIndexOf(u'.') > 0)
        set("System.FileExtension", name.mid(name.lastIndexOf(u'.')));
    static const QMimeDatabase mimeDatabase;
    // Matches by name alone, so the type is found without reading the file's content.
    const QMimeType mime = mimeDatabase.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    set("System.ItemTypeText", mime.comment());
    set("System.MIMEType", mime.name());
    set("System.ItemFolderPathDisplay", info.absolutePath());
    set("System.ItemPathDisplay", info.absoluteFilePath());
    if (!stat->isFolder)
        set("System.Size", FormatSizeKB(static_cast<quint64>(stat->size)));
    setTime("System.DateCreated", stat->created);
    setTime("System.DateModified", stat->modified);
    setTime("System.DateAccessed", stat->accessed);
    const qint64 taken = DateTakenOf(exif);
    // Falls back to the last-write time, whereas "System.Photo.DateTaken" below stays unlisted
    // without a picture date.
    setTime("System.ItemDate", taken ? taken : stat->modified);
    set("System.FileAttributes", FormatAttributes((stat->readOnly ? 0x1u : 0u) | (stat->isFolder ? 0x10u : 0u) |
                                                  (name.startsWith(u'.') ? 0x2u : 0u)));
    set("System.FileOwner", info.owner());

    setTime("System.Photo.DateTaken", taken);
    set("System.Photo.CameraManufacturer", QString::fromUtf8(exif.make).trimmed());
    set("System.Photo.CameraModel", QString::fromUtf8(exif.model).trimmed());
    if (exif.fNumber > 0)
        set("System.Photo.FNumber", QStringLiteral("f/") + Decimal(exif.fNumber));
    if (exif.exposureTime > 0)
        set("System.Photo.ExposureTime", ExposureText(exif.exposureTime));
    if (exif.isoSpeedRatings > 0)
        set("System.Photo.ISOSpeed", QStringLiteral("ISO-") + QString::number(exif.isoSpeedRatings));
    // The bias may be negative, so only 0 is left out: -0.7 gives "-0.7 step" and 0.3 gives "+0.3
    // step".
    if (exif.exposureBiasValue != 0)
        set("System.Photo.ExposureBias", QString::asprintf("%+.1f step", exif.exposureBiasValue));
    if (exif.focalLength > 0)
        set("System.Photo.FocalLength", Decimal(exif.focalLength) + QStringLiteral(" mm"));
    if (exif.orientation > 0)
        set("System.Photo.Orientation", QString::number(exif.orientation));
    if (exif.imageWidth && exif.imageHeight)
        set("System.Image.Dimensions",
            QString::number(exif.imageWidth) + QStringLiteral(" x ") + QString::number(exif.imageHeight));
    if (exif.imageWidth)
        set("System.Image.HorizontalSize", QString::number(exif.imageWidth) + QStringLiteral(" pixels"));
    if (exif.imageHeight)
        set("System.Image.VerticalSize", QString::number(exif.imageHeight) + QStringLiteral(" pixels"));
    set("System.ApplicationName", QString::fromUtf8(exif.software).trimmed());
    set("System.Copyright", QString::fromUtf8(exif.copyright).trimmed());
    if (content.hasId3) {
        set("System.Title", content.id3.Title().trimmed());
        set("System.Music.Artist", content.id3.Artist().trimmed());
        set("System.Music.AlbumTitle", content.id3.Album().trimmed());
        if (content.id3.Track() > 0)
            set("System.Music.TrackNumber", QString::number(content.id3.Track()));
    }

    for (const PropertyName& p : kProperties) {
        const auto it = values.find(QLatin1String(p.name));
        if (it == values.end())
            continue;
        // The index counts from the start of the caller's list: with 5 entries already there, the
        // first one added gets 5. The emplace calls leave existing keys alone.
        const int index = static_cast<int>(list.size());
        list.push_back({it->first, WithoutMarks(it->second), QLatin1String(p.label)});
        byLabel.emplace(list.back().label, index);
        byName.emplace(list.back().name, index);
    }
    return true;
}

PhotoDateResult SetPhotoDateTaken(const QString& path, qint64 seconds)
{
    if (path.isEmpty() || seconds <= 0)
        return PhotoDateResult::InvalidArgument;
    const std::optional<std::tm> fields = CTimeUtilities::LocalFields(seconds);
    // A fifth digit in the year would make the text longer than the 19 characters it replaces. In
    // UTC, 1000000000 becomes "2001:09:09 01:46:40", exactly 19.
    if (!fields || fields->tm_year + 1900 > 9999)
        return PhotoDateResult::InvalidArgument;
    const QByteArray text =
        QString::asprintf("%04d:%02d:%02d %02d:%02d:%02d", fields->tm_year + 1900, fields->tm_mon + 1, fields->tm_mday,
                          fields->tm_hour, fields->tm_min, fields->tm_sec)
            .toLatin1();

    CRegularFile reader;
    if (reader.Open(path) != CRegularFile::OpenError::None)
        return PhotoDateResult::OpenFailed;
    CFileBytes source(reader);
    const std::optional<quint64> offset = FindDateTimeOriginalValue(source);
    // Remembers which file the offset belongs to, for the comparison after the path is opened a
    // second time.
    const std::optional<FileStamp> readStamp = StampOfRegularFile(path);
    reader.Close();
    if (!offset)
        return PhotoDateResult::NotWritable;
    // Without O_CREAT and O_TRUNC a missing file is not created and existing bytes stay.
    // O_NONBLOCK keeps the open from waiting on a FIFO, which S_ISREG then rules out.
    const int fd = ::open(Platform::PathBytes(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return PhotoDateResult::OpenFailed;
    // The file written must be the file read: a path replaced in between is left alone.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readStamp ||
        readStamp->inode != static_cast<quint64>(st.st_ino) || readStamp->device != static_cast<quint64>(st.st_dev) ||
        readStamp->size != static_cast<qint64>(st.st_size)) {
        ::close(fd);
        return PhotoDateResult::OpenFailed;
    }
    // Writes the 19 characters without the terminating zero. A short write or a failed fsync
    // counts as failure, though some bytes may have changed by then.
    const bool written = ::pwrite(fd, text.constData(), 19, static_cast<off_t>(*offset)) == 19 && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed write; its own error
    // also gives WriteFailed.
    return ::close(fd) == 0 && written ? PhotoDateResult::Written : PhotoDateResult::WriteFailed;
}
