/*
 * Answers script calls that look up data of the current file by a text key. An entry point first
 * insists on one argument and turns it into text, then leaves its result in the call's return slot
 * or throws a script error. The file comes from the record and normalised texts that a run
 * installs beforehand, so nothing here may be called outside a run. Times and EXIF values are
 * taken from the list item when the record has one, and otherwise from the file. The three
 * property functions share one lookup and differ in how they convert the text found.
 */
#include "engine/engineinterfaces.h"
#include "engine/scriptfileinfo.h"
#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"
#include "script/scriptinternal.h"
#include "script/scriptservices.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <climits>

using namespace ScriptInternal;

// The functions that read data of the current file beyond its name: object, exif, fileProperty,
// filePropertyDate and filePropertyNum. The file is the one as listed: its folder, listed name and
// listed extension.

namespace
{

bool Is(const QString& key, QLatin1StringView literal)
{
    return key.compare(literal, Qt::CaseInsensitive) == 0;
}

bool StartsWith(const QString& key, QLatin1StringView literal)
{
    return key.startsWith(literal, Qt::CaseInsensitive);
}

// Joins the parts without adding a slash, so it relies on the run having ended the folder with one
// and taken one leading dot off the extension: "/a/b/", "pic" and "jpg" give "/a/b/pic.jpg".
QString CurrentPath()
{
    const ScriptFileTexts& texts = CurrentTexts();
    return BuildScriptFilePath(texts.folder, CurrentRecord().origName, texts.origExt);
}

QString UndefinedPropertyText(const char* function, const QString& key)
{
    return QStringLiteral("Function '%1': property '%2' is undefined").arg(QLatin1StringView(function), key);
}

// Counts folders from the innermost outwards. For "/home/data/pics/" the pieces are home, data and
// pics: "containers" gives 3, "container" and "container[1]" give "pics", and "container[3]" gives
// "home".
bool ContainerValue(JSContext* cx, const JS::CallArgs& args, const QString& key)
{
    const QStringList pieces = CurrentTexts().folder.split(u'/', Qt::SkipEmptyParts);
    const qsizetype count = pieces.size();
    if (Is(key, QLatin1StringView("containers"))) {
        args.rval().setNumber(static_cast<double>(count));
        return true;
    }
    // The root folder has no pieces. Returning here keeps last() below from being called on an
    // empty list.
    if (count == 0)
        return ReturnText(cx, args, {});
    if (Is(key, QLatin1StringView("container")))
        return ReturnText(cx, args, pieces.last());
    // Exactly one digit is accepted, so "container[10]" does not match and ends as an undefined
    // property.
    static const QRegularExpression indexPattern(QStringLiteral("^container\\[([0-9])\\]$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = indexPattern.match(key);
    // Zero stands both for a key that does not match and for "container[0]"; both throw.
    const int index = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (index == 0)
        return Throw(cx, UndefinedPropertyText("object", key));
    // Asking for more levels than the path has is no error but gives empty text. The test also
    // keeps the position below from going negative.
    if (index > count)
        return ReturnText(cx, args, {});
    return ReturnText(cx, args, pieces.at(count - index));
}

/// A file time of the current file by key, from the row record or from the file itself.
qint64 FileTime(const QString& key)
{
    const ScriptFileInfo& file = CurrentRecord();
    const bool created = Is(key, QLatin1StringView("created"));
    const bool accessed = Is(key, QLatin1StringView("accessed"));
    // The times of the list item are used as they are, without touching the file system. A key
    // that is neither "created" nor "accessed" counts as "modified", so callers must check the key
    // first.
    if (file.item != nullptr)
        return created ? file.item->created : accessed ? file.item->accessed : file.item->modified;
    const QFileInfo info(CurrentPath());
    // A missing file gives 0 and no error, which the script then sees as the date of 1 January
    // 1970.
    if (!info.exists())
        return 0;
    // The birth time is invalid where the file system does not record one; that case also ends as
    // 0.
    const QDateTime time = created ? info.birthTime() : accessed ? info.lastRead() : info.lastModified();
    // Like a file time: nothing before 1970.
    return time.isValid() ? qMax<qint64>(time.toSecsSinceEpoch(), 0) : 0;
}

QString ExtractionOffText()
{
    return QStringLiteral("Function 'exif': EXIF values are not being extracted. To extract EXIF values from "
                          "images, set the menu option to extract EXIF data in Korvane.");
}

// The values that exif() chooses from. The initial texts are what a script gets when there is no
// list item and the file could not be read, so they are visible results and not mere fillers.
struct ExifValues
{
    qint64 taken = 0;
    QString aperture = QStringLiteral("ApertureValue");
    QString exposure = QStringLiteral("ExposureValue");
    QString exposureBias = QStringLiteral("ExposureBiasValue");
    QString focalLength = QStringLiteral("FocalLengthValue");
    QString comments = QStringLiteral("CommentsValue");
    QString make = QStringLiteral("CameraMake");
    QString model = QStringLiteral("CameraModel");
};

/// Result of the shared property lookup: no value (undefined) or a text.
std::optional<QString> LookUpProperty(const QString& name, bool allowHash)
{
    const ScriptHostServices services = GetScriptHostServices();
    const QString path = CurrentPath();
    if (StartsWith(name, QLatin1StringView("exif:"))) {
        QHash<QString, QString> map;
        // A failed read gives no value, while a successful read without the wanted name gives
        // empty text below. fileProperty passes this difference on to the script as undefined
        // against "".
        if (!services.metadata || !services.metadata->ReadExifProperties(path, map))
            return std::nullopt;
        return map.value(name);
    }
    // Only fileProperty allows hashes. For the date and number functions a "hash:" name goes on to
    // the ordinary property list.
    if (allowHash && StartsWith(name, QLatin1StringView("hash:"))) {
        const QString key = name.toLower();
        QString value;
        // Zero is the success code here. A failure or an absent service gives empty text, not
        // undefined as in the other two branches.
        if (services.metadata && services.metadata->GetFileHashProperty(path, key, value) == 0)
            return value;
        return QString();
    }
    QHash<QString, QString> byName;
    QHash<QString, QString> byLabel;
    if (!services.metadata || !services.metadata->EnumerateFileProperties(path, byName, byLabel))
        return std::nullopt;
    // The name is tried before the label, so it wins when the same text occurs in both maps. Both
    // lookups are case-sensitive, unlike the prefixes above.
    if (const auto found = byName.constFind(name); found != byName.constEnd())
        return *found;
    return byLabel.value(name);
}

/// A date-time text read as local time: the rewritten EXIF form, ISO 8601, or the system
/// locale's own date and time forms.
std::optional<QDateTime> ParseLocalDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    static const QStringList formats = {
        QStringLiteral("yyyy/M/d H:m:s"), QStringLiteral("yyyy/M/d H:m"),   QStringLiteral("yyyy/M/d"),
        QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-dTH:m:s"), QStringLiteral("yyyy-M-d"),
    };
    // The fixed forms come before the locale's, so a text in one of them reads the same on every
    // system.
    for (const QString& format : formats) {
        const QDateTime time = QDateTime::fromString(trimmed, format);
        if (time.isValid())
            return time;
        // A date without a time becomes the first moment of that day in local time, which
        // startOfDay finds even where a clock change skips midnight.
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return date.startOfDay();
    }
    const QLocale locale = QLocale::system();
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime time = locale.toDateTime(trimmed, type);
        if (time.isValid())
            return time;
        const QDate date = locale.toDate(trimmed, type);
        if (date.isValid())
            return date.startOfDay();
    }
    return std::nullopt;
}

// On false a script exception is the outcome, so callers return false at once. Surplus arguments
// are refused too, although script calls normally ignore them.
bool CheckOneArgument(JSContext* cx, const JS::CallArgs& args, const char* function, QString& key)
{
    if (args.length() != 1)
        return Throw(cx, QStringLiteral("'%1' function, bad parameters").arg(QLatin1StringView(function)));
    return ArgumentText(cx, args, 0, key);
}

} // namespace

namespace ScriptInternal
{

bool ObjectFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString key;
    if (!CheckOneArgument(cx, args, "object", key))
        return false;
    const ScriptFileInfo& file = CurrentRecord();
    if (Is(key, QLatin1StringView("folder")))
        return ReturnText(cx, args, CurrentTexts().folder);
    // The prefix test takes every key that begins with "container", so a misspelt one is rejected
    // in ContainerValue and not at the end of this function.
    if (StartsWith(key, QLatin1StringView("container")))
        return ContainerValue(cx, args, key);
    if (Is(key, QLatin1StringView("auto number")) || Is(key, QLatin1StringView("autonumber")))
        return ReturnText(cx, args, file.numberText);
    if (Is(key, QLatin1StringView("auto date")) || Is(key, QLatin1StringView("autodate")))
        return SetDateResult(cx, args, ScriptDateSeconds(file.autoDate));
    if (Is(key, QLatin1StringView("isdir"))) {
        args.rval().setInt32(file.isDir == 1 ? 1 : 0);
        return true;
    }
    if (Is(key, QLatin1StringView("size"))) {
        // Any nonzero isDir gives size 0 without a look at the disk, whereas "isdir" above answers
        // 1 only for the value 1.
        if (file.isDir != 0) {
            args.rval().setInt32(0);
            return true;
        }
        // Asked of the file system, not by opening the file: opening a named pipe would wait for a
        // writer, and no watchdog can end a wait inside the host.
        const QString path = CurrentPath();
        const QFileInfo fileInfo(path);
        if (!fileInfo.exists() || !fileInfo.isReadable())
            return Throw(cx, QStringLiteral("'object' function -> \"size\", error retrieving file size of ") + path);
        // A script number is a double, so sizes beyond the 32-bit range pass through and stay
        // exact up to 2^53 bytes.
        args.rval().setNumber(static_cast<double>(fileInfo.size()));
        return true;
    }
    if (Is(key, QLatin1StringView("modified")) || Is(key, QLatin1StringView("created")) ||
        Is(key, QLatin1StringView("accessed")))
        return SetDateResult(cx, args, ScriptDateSeconds(FileTime(key)));
    return Throw(cx, UndefinedPropertyText("object", key));
}

// Gathers all values first and looks at the key afterwards. With a list item whose extraction is
// off, even an unknown key therefore reports the extraction error.
bool ExifFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString key;
    if (!CheckOneArgument(cx, args, "exif", key))
        return false;
    const ScriptFileInfo& file = CurrentRecord();
    ExifValues values;
    if (file.item != nullptr) {
        if (file.exifEnabled == 0)
            return Throw(cx, ExtractionOffText());
        const ListItemMetadata& metadata = file.item->MetadataOrEmpty();
        values.taken = file.item->TimeTaken();
        values.aperture = metadata.exifAperture;
        values.exposure = metadata.exifShutterSpeed;
        values.exposureBias = metadata.exifExposureBias;
        values.focalLength = metadata.exifFocalLength;
        values.comments = metadata.exifUserComment;
        values.make = metadata.exifMake;
        values.model = metadata.exifModel;
    } else {
        // Without a list item the file is read on each call, as a JPEG whatever its extension. If
        // the service is absent or finds nothing, the initial values stay and no error is thrown.
        const ScriptHostServices services = GetScriptHostServices();
        if (services.listingMetadata) {
            if (const std::optional<ExifReadout> exif =
                    services.listingMetadata->ReadExif(CurrentPath(), ExifFileKind::Jpeg)) {
                values.taken = exif->dateTimeOriginal;
                values.aperture = exif->aperture;
                values.exposure = exif->shutterSpeed;
                values.exposureBias = exif->exposureBias;
                values.focalLength = exif->focalLength;
                values.comments = exif->userComment;
                values.make = exif->make;
                values.model = exif->model;
            }
        }
    }
    if (Is(key, QLatin1StringView("%d")) || Is(key, QLatin1StringView("taken")))
        return SetDateResult(cx, args, ScriptDateSeconds(values.taken));
    // The table points into the local values, so it must not outlive them. Keys are compared
    // whole, so their order here does not matter.
    const std::pair<const char*, const QString*> texts[] = {
        {"%a", &values.aperture},      {"%c", &values.comments}, {"%e", &values.exposure}, {"%f", &values.focalLength},
        {"%xb", &values.exposureBias}, {"%ma", &values.make},    {"%mo", &values.model},
    };
    for (const auto& [literal, text] : texts) {
        if (Is(key, QLatin1StringView(literal)))
            return ReturnText(cx, args, *text);
    }
    return Throw(cx, UndefinedPropertyText("exif", key));
}

bool FilePropertyFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString name;
    if (!CheckOneArgument(cx, args, "fileProperty", name))
        return false;
    const std::optional<QString> value = LookUpProperty(name, true);
    if (!value) {
        args.rval().setUndefined();
        return true;
    }
    return ReturnText(cx, args, *value);
}

// The result is set to undefined before the lookup, so each early "return true" below hands the
// script undefined and not an error.
bool FilePropertyDateFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString name;
    if (!CheckOneArgument(cx, args, "filePropertyDate", name))
        return false;
    args.rval().setUndefined();
    std::optional<QString> value = LookUpProperty(name, false);
    if (!value || value->isEmpty())
        return true;
    if (StartsWith(name, QLatin1StringView("exif:"))) {
        // The EXIF form "2024:05:01 10:20:30" has colons at positions 4 and 7, which become
        // slashes to suit the first format of ParseLocalDateTime. Writing position 7 needs at
        // least 8 characters.
        if (value->size() < 8)
            return true;
        (*value)[4] = u'/';
        (*value)[7] = u'/';
    }
    const std::optional<QDateTime> time = ParseLocalDateTime(*value);
    if (!time || time->date().year() < 1900)
        return true;
    const qint64 seconds = time->toSecsSinceEpoch();
    // Zero counts as no time, so a text that names exactly the start of 1970 in UTC gives
    // undefined.
    if (seconds == 0)
        return true;
    return SetDateResult(cx, args, seconds);
}

// Drops everything but ASCII digits and blanks, then reads the first group of digits. "1,920"
// gives 1920, "1 920" gives 1, and "about 40" keeps " 40" and gives 40. A text without digits
// gives 0; only a missing or empty value gives undefined.
bool FilePropertyNumFunction(JSContext* cx, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    QString name;
    if (!CheckOneArgument(cx, args, "filePropertyNum", name))
        return false;
    args.rval().setUndefined();
    const std::optional<QString> value = LookUpProperty(name, false);
    if (!value || value->isEmpty())
        return true;
    QString kept;
    for (const QChar c : *value) {
        if ((c >= u'0' && c <= u'9') || c == u' ')
            kept += c;
    }
    // Read like the C library's decimal reading of a 32-bit long: leading blanks, then digits up
    // to the first other character, saturating at the largest value.
    qint64 number = 0;
    qsizetype i = 0;
    while (i < kept.size() && kept.at(i) == u' ')
        ++i;
    for (; i < kept.size() && kept.at(i) != u' '; ++i) {
        number = number * 10 + (kept.at(i).unicode() - u'0');
        // Checking after each digit keeps the 64-bit sum far from overflow: 4294967296 passes the
        // limit at its tenth digit and becomes 2147483647, which fits setInt32.
        if (number > INT_MAX) {
            number = INT_MAX;
            break;
        }
    }
    args.rval().setInt32(static_cast<int>(number));
    return true;
}

} // namespace ScriptInternal
