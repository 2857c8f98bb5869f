#include "filelist/folderenumerator.h"

#include "app/mimenameglobs.h"
#include "filelist/rowarena.h"
#include "platform/pathtext.h"
#include "toolkit/duplicatetags.h"
#include "toolkit/textpositions.h"
#include "toolkit/timeutilities.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QScopeGuard>

#include <cerrno>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString ConditionErrorText(const QString& name, const QString& error)
{
    return QStringLiteral("Condition Error\r\n\r\n") + QStringLiteral("对象: ") + name + QStringLiteral("\r\n\r\n") +
           error;
}

/// Extension of a name from its last "." on, lower-cased; "" without a ".".
QString LowerExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool IsExifExtension(const QString& lowerExtension, ExifFileKind* kind = nullptr)
{
    static const QString jpeg[] = {QStringLiteral(".jpg"), QStringLiteral(".jpeg")};
    static const QString tiff[] = {QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".cr2"),
                                   QStringLiteral(".crw"), QStringLiteral(".nef")};
    for (const QString& e : jpeg)
        if (lowerExtension == e) {
            if (kind)
                *kind = ExifFileKind::Jpeg;
            return true;
        }
    for (const QString& e : tiff)
        if (lowerExtension == e) {
            if (kind)
                *kind = ExifFileKind::Tiff;
            return true;
        }
    return false;
}

qint64 SecondsOrZero(const struct statx_timestamp& t)
{
    // Times before 1970 are stored as "no time".
    return t.tv_sec > 0 ? static_cast<qint64>(t.tv_sec) : 0;
}

/// Widens `length` ASCII bytes into `out`.
void WidenAscii(const char* raw, size_t length, char16_t* out)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto widen16 = [&](size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at + 8), _mm_unpackhi_epi8(bytes, zero));
    };
    if (length >= 16) {
        for (; i + 16 <= length; i += 16)
            widen16(i);
        // The last characters in a block that overlaps the one before.
        if (i < length)
            widen16(length - 16);
        return;
    }
#endif
    for (; i < length; ++i)
        out[i] = static_cast<unsigned char>(raw[i]);
}

/// The length of a name given by the file system, and whether it is ASCII alone (nearly all are).
struct RawNameShape
{
    size_t length = 0;
    bool ascii = true;
};

#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__)
/// Sixteen bytes at a time: the end of the name and any byte outside ASCII show in one test per
/// block. A block is only read where it does not reach into the next page, so the bytes read past
/// the end of the name are always readable; near a page's end the bytes are read one by one.
RawNameShape ShapeOfRawName(const char* raw)
{
    constexpr uintptr_t kPage = 4096;
    const __m128i zero = _mm_setzero_si128();
    const char* at = raw;
    bool ascii = true;
    for (;;) {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(at) & (kPage - 1);
        if (offset <= kPage - 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero)));
            const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
            if (ends != 0) {
                const unsigned end = static_cast<unsigned>(__builtin_ctz(ends));
                ascii = ascii && (high & ((1u << end) - 1)) == 0;
                return {static_cast<size_t>(at - raw) + end, ascii};
            }
            ascii = ascii && high == 0;
            at += 16;
            continue;
        }
        for (const char* pageEnd = at + (kPage - offset); at < pageEnd; ++at) {
            if (*at == 0)
                return {static_cast<size_t>(at - raw), ascii};
            ascii = ascii && static_cast<unsigned char>(*at) < 0x80;
        }
    }
}
#else
RawNameShape ShapeOfRawName(const char* raw)
{
    RawNameShape shape;
    shape.length = std::strlen(raw);
    for (size_t i = 0; i < shape.length && shape.ascii; ++i)
        shape.ascii = static_cast<unsigned char>(raw[i]) < 0x80;
    return shape;
}
#endif

/// Reads a name as the file system gives it into `name`: names of ASCII alone (nearly all) are
/// widened into the text's own buffer, which a folder's items reuse one after another, so that a
/// million items cost no allocation each; any other name is decoded as every path is, so that a
/// name that is not UTF-8 keeps its bytes.
void DecodeNameInto(const char* raw, QString& name)
{
    const RawNameShape shape = ShapeOfRawName(raw);
    if (!shape.ascii) {
        name = Platform::PathText(QByteArrayView(raw, static_cast<qsizetype>(shape.length)));
        return;
    }
    name.resize(static_cast<qsizetype>(shape.length));
    WidenAscii(raw, shape.length, reinterpret_cast<char16_t*>(name.data()));
}

} // namespace

// ---------------------------------------------------------------------------------------------------

CListingMasks::CListingMasks(const FillParams& params)
    : m_caseSensitive(params.caseSensitive)
{
    QString text = params.mask;
    const bool useRegex = params.useRegex;
    if (!params.caseSensitive && !useRegex)
        text = text.toLower();

    if (useRegex) {
        // A leading "!" negates the expression; it is not part of the pattern (compiled with it, the
        // expression would look for a literal "!" and, negated, list nothing at all).
        QString pattern = text;
        if (pattern.startsWith(u'!')) {
            m_regexNegated = true;
            pattern.remove(0, 1);
        }
        if (pattern.isEmpty())
            pattern = QStringLiteral(".*");
        m_regex = CWildcardRegex::FromPattern(pattern, params.caseSensitive);
        if (m_regex.IsValid()) {
            m_masks.push_back({params.mask, m_regexNegated});
            m_applyCount = 1;
            return;
        }
        // An expression that does not compile lists nothing: the one mask "!*", tested as a wildcard.
        // The text "*" alone is the exception: it lists everything, so there is no failure to report.
        m_masks.push_back({QStringLiteral("*"), true});
        m_applyCount = text == QStringLiteral("*") ? 0 : 1;
        if (m_applyCount > 0)
            m_error = m_regex.ErrorText();
        return;
    }

    if (text.isEmpty())
        text = QStringLiteral("*");
    QStringList pieces;
    if (text.contains(u'"'))
        SplitEscapedList(text, QStringLiteral(" "), QStringLiteral("\""), pieces);
    else
        SplitList(text, QStringLiteral(" "), pieces);
    // A list that starts by excluding something means "everything except ...".
    if (!pieces.isEmpty() && pieces.first().startsWith(u'!'))
        pieces.prepend(QStringLiteral("*"));
    for (QString piece : pieces) {
        piece.remove(u'"');
        Mask mask;
        if (piece.startsWith(u'!')) {
            mask.negated = true;
            piece.remove(0, 1);
        }
        mask.pattern = piece;
        m_masks.push_back(mask);
    }
    m_applyCount = text == QStringLiteral("*") ? 0 : static_cast<int>(m_masks.size());
}

CListingMasks::~CListingMasks() = default;

QStringList CListingMasks::Masks() const
{
    QStringList result;
    for (const Mask& mask : m_masks)
        result << (mask.negated && !m_regex.IsValid() ? u'!' + mask.pattern : mask.pattern);
    return result;
}

bool CListingMasks::Matches(const QString& name) const
{
    if (m_applyCount <= 0)
        return true;
    if (m_regex.IsValid())
        return m_regex.Contains(name) != m_regexNegated;
    const QString matching = m_caseSensitive ? name : name.toLower();
    bool matched = false;
    for (const Mask& mask : m_masks)
        if (WildcardMatch(matching, mask.pattern))
            matched = !mask.negated;
    return matched;
}

// ---------------------------------------------------------------------------------------------------

CFolderEnumerator::CFolderEnumerator(const FillParams& params, const std::atomic<bool>& cancel, Sink& sink,
                                     std::shared_ptr<const CListingMetadataSource> metadata,
                                     std::shared_ptr<const CListingConditionFactory> conditions)
    : m_params(params)
    , m_cancel(cancel)
    , m_sink(sink)
    , m_metadata(std::move(metadata))
    , m_conditionFactory(std::move(conditions))
    , m_masks(params)
{}

CFolderEnumerator::~CFolderEnumerator() = default;

bool CFolderEnumerator::Run()
{
    if (m_params.hasCondition && m_conditionFactory && m_params.conditionError.isEmpty()) {
        QString error;
        m_condition = m_conditionFactory->Compile(m_params, error);
        if (!m_condition)
            m_params.conditionError = error.isEmpty() ? QStringLiteral("无法编译条件。") : error;
    }

    if (m_params.singleItemMode) {
        FolderContext folder;
        folder.path = m_params.startFolder;
        folder.name = folder.path.mid(folder.path.lastIndexOf(u'/') + 1);
        if (folder.path.size() > m_params.startPathLength)
            folder.subFolder = folder.path.mid(m_params.startPathLength);
        folder.dirFd = AT_FDCWD;
        folder.pathPrefixLength = folder.path.size() + (folder.path.endsWith(u'/') ? 0 : 1);
        const QString& item = m_params.singleItemPath;
        AddListItem(folder, Platform::PathBytes(item).constData(), item.mid(item.lastIndexOf(u'/') + 1),
                    m_params.listFolders);
        return true;
    }
    if (EnumFolderItems(m_params.startFolder, 0))
        return true;
    // Sub-folders that cannot be read are passed over quietly, but a start folder that cannot be read
    // would leave an empty list without a word.
    m_startError = StartErrorText(m_params.startFolder, errno);
    return false;
}

QString CFolderEnumerator::StartErrorText(const QString& folder, int error)
{
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("CFolderEnumerator", "找不到文件夹：%1").arg(folder);
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("CFolderEnumerator", "无法读取文件夹：%1（没有读取权限）").arg(folder);
    case ENOTDIR:
        return QCoreApplication::translate("CFolderEnumerator", "无法读取文件夹：%1（不是文件夹）").arg(folder);
    default:
        return QCoreApplication::translate("CFolderEnumerator", "无法读取文件夹：%1（%2）")
            .arg(folder, QString::fromLocal8Bit(strerror(error)));
    }
}

bool CFolderEnumerator::EnumFolderItems(const QString& folderPath, int depth)
{
    const int fd = open(Platform::PathBytes(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat folderStat = {};
    if (fstat(fd, &folderStat) != 0 ||
        !m_enteredFolders.insert({static_cast<quint64>(folderStat.st_dev), static_cast<quint64>(folderStat.st_ino)})
             .second) {
        // Already entered in this listing: a directory link back up the tree (or a second way into
        // the same folder) would list the same items again, endlessly for a loop.
        close(fd);
        return false;
    }
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }

    FolderContext folder;
    folder.path = folderPath;
    folder.dirFd = fd;
    folder.pathPrefixLength = folderPath.size() + (folderPath.endsWith(u'/') ? 0 : 1);
    folder.name = folderPath.mid(folderPath.lastIndexOf(u'/') + 1);
    if (folderPath.size() > m_params.startPathLength)
        folder.subFolder = folderPath.mid(m_params.startPathLength);
    m_sink.FolderEntered(folderPath);

    const int limit = m_params.subFolderDepth > 0 ? m_params.subFolderDepth : 0;
    const bool listFoldersHere = !(limit > 0 && depth >= limit) && m_params.listFolders;

    QString name;
    while (!m_cancel.load(std::memory_order_relaxed)) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        const char* raw = entry->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        if (raw[0] == '.' && !m_params.includeHidden)
            continue;
        DecodeNameInto(raw, name);
        const ItemAnswer answer = AddListItem(folder, raw, name, listFoldersHere);
        if (answer.stop)
            break;
        if (m_params.includeSubFolders && answer.isFolder && (limit == 0 || depth < limit)) {
            const QString child = folderPath.endsWith(u'/') ? folderPath + name : folderPath + u'/' + name;
            EnumFolderItems(child, depth + 1);
        }
    }
    closedir(dir);
    return true;
}

CFolderEnumerator::ItemAnswer CFolderEnumerator::AddListItem(const FolderContext& folder, const char* localName,
                                                             const QString& name, bool listFolders)
{
    ItemAnswer answer;
    // Two names of system folders are never listed; a name of another length cannot be either.
    static constexpr QLatin1StringView kSystemVolume("System Volume Information");
    static constexpr QLatin1StringView kRecycler("RECYCLER");
    if ((name.size() == kSystemVolume.size() && name.compare(kSystemVolume, Qt::CaseInsensitive) == 0) ||
        (name.size() == kRecycler.size() && name.compare(kRecycler, Qt::CaseInsensitive) == 0))
        return answer;

    // A fresh record per item: when the item cannot be read (it vanished since the folder was read)
    // it is left out rather than given any other item's values.
    struct statx st = {};
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
    if (statx(folder.dirFd, localName, AT_STATX_SYNC_AS_STAT, mask, &st) != 0 &&
        statx(folder.dirFd, localName, AT_STATX_SYNC_AS_STAT | AT_SYMLINK_NOFOLLOW, mask, &st) != 0)
        return answer;
    const bool isFolder = S_ISDIR(st.stx_mode);
    answer.isFolder = isFolder;

    if (!m_masks.Matches(name))
        return answer;

    const qsizetype nameLength = name.size();
    const qsizetype pathLength = folder.pathPrefixLength + nameLength;
    if (nameLength < m_params.minNameLength || pathLength < m_params.minPathLength)
        return answer;
    if (m_params.maxNameLength >= 1 && nameLength > m_params.maxNameLength)
        return answer;
    if (m_params.maxPathLength >= 1 && pathLength > m_params.maxPathLength)
        return answer;
    if (isFolder ? !listFolders : !m_params.listFiles)
        return answer;

    // An item the condition drops gives its arena memory back once its record is gone: the guard
    // is made before the record, so it ends after it.
    CRowArena* const arena = m_arena;
    const CRowArena::Mark mark = arena != nullptr ? arena->Position() : CRowArena::Mark{};
    bool handedOn = false;
    const auto rewind = qScopeGuard([&] {
        if (arena != nullptr && !handedOn)
            arena->Rewind(mark);
    });
    auto row = ListItemData::Create(arena);
    ListItemData& item = *row;
    item.SetNames(name, arena);
    item.SetSharedTexts(SharedTextsFor(folder, TypeNameOf(name, isFolder)));
    item.size = isFolder ? 0 : static_cast<quint64>(st.stx_size);
    item.created = (st.stx_mask & STATX_BTIME) ? SecondsOrZero(st.stx_btime) : 0;
    item.modified = SecondsOrZero(st.stx_mtime);
    item.accessed = SecondsOrZero(st.stx_atime);
    item.isFolder = isFolder;
    quint32 attributes = isFolder ? 0x10u : 0u;
    if (!(st.stx_mode & S_IWUSR))
        attributes |= 0x1u;
    if (name.startsWith(u'.'))
        attributes |= 0x2u;
    item.attributes = attributes;
    item.newAttributes = attributes;

    if (!isFolder && !name.isEmpty() && m_metadata && (m_params.readExif || m_params.readId3))
        ReadMetadata(item, folder.path.endsWith(u'/') ? folder.path + name : folder.path + u'/' + name);
    // The same text as TimeTakenCellText; the extension's answer is kept from the item before.
    if (item.hasExifDates && item.TimeTaken() != 0)
        item.SetTimeTakenText(CTimeUtilities::FormatFileTime(item.TimeTaken()));
    else if (!m_params.readExif && !isFolder && m_typeCache.exifExtension)
        item.timeTakenHint = true;

    if (m_params.hasCondition) {
        ConditionOutcome outcome;
        if (!m_params.conditionError.isEmpty())
            outcome = {ConditionOutcome::State::Failed, m_params.conditionError};
        else if (m_condition)
            outcome = m_condition->Evaluate(item, m_params.rowIndex, m_params);
        if (outcome.state == ConditionOutcome::State::Failed) {
            m_sink.ConditionFailed(ConditionErrorText(name, outcome.error));
            answer.stop = true;
            return answer;
        }
        if (outcome.state == ConditionOutcome::State::Rejected)
            return answer;
    }

    ++m_params.rowIndex;
    handedOn = true;
    m_sink.RowListed(std::move(row));
    return answer;
}

void CFolderEnumerator::ReadMetadata(ListItemData& item, const QString& fullPath)
{
    if (!m_metadata || (!m_params.readExif && !m_params.readId3))
        return;
    const QString extension = LowerExtension(item.Name());
    ExifFileKind kind = ExifFileKind::Jpeg;
    if (m_params.readExif && IsExifExtension(extension, &kind)) {
        if (const std::optional<ExifReadout> exif = m_metadata->ReadExif(fullPath, kind)) {
            item.hasExifDates = true;
            ListItemMetadata& m = item.Metadata();
            m.exifDateTimeOriginal = exif->dateTimeOriginal;
            m.exifDateTimeDigitized = exif->dateTimeDigitized;
            m.exifDateTime = exif->dateTime;
            if (kind == ExifFileKind::Jpeg) {
                // The first date the camera wrote, in the order of their meaning.
                item.SetTimeTaken(exif->dateTimeOriginal    ? exif->dateTimeOriginal
                                  : exif->dateTimeDigitized ? exif->dateTimeDigitized
                                                            : exif->dateTime);
                m.exifMake = exif->make;
                m.exifModel = exif->model;
            } else {
                item.SetTimeTaken(std::max({exif->dateTimeOriginal, exif->dateTimeDigitized, exif->dateTime}));
            }
            m.exifAperture = exif->aperture;
            m.exifShutterSpeed = exif->shutterSpeed;
            m.exifExposureBias = exif->exposureBias;
            m.exifFocalLength = exif->focalLength;
            m.exifUserComment = exif->userComment;
        }
    }
    if (m_params.readId3 && extension == QLatin1String(".mp3")) {
        if (const std::optional<Id3Readout> tag = m_metadata->ReadId3v1(fullPath)) {
            ListItemMetadata& m = item.Metadata();
            m.id3Title = tag->title;
            m.id3Artist = tag->artist;
            m.id3Album = tag->album;
            m.id3Track = tag->track;
        }
    }
}

QString CFolderEnumerator::TimeTakenCellText(const ListItemData& item, bool readExif)
{
    if (item.hasExifDates && item.TimeTaken() != 0)
        return CTimeUtilities::FormatFileTime(item.TimeTaken());
    if (readExif || item.isFolder)
        return {};
    if (IsExifExtension(LowerExtension(item.Name())))
        return ExifHintText();
    return {};
}

const QString& CFolderEnumerator::ExifHintText()
{
    return ListItemData::ExifHintText();
}

QExplicitlySharedDataPointer<ListItemSharedTexts> CFolderEnumerator::SharedTextsFor(const FolderContext& folder,
                                                                                    const QString& typeName)
{
    // The type text mostly is the very text the last row was given: the same characters in memory.
    if (folder.lastShared && ((folder.lastShared->typeName.constData() == typeName.constData() &&
                               folder.lastShared->typeName.size() == typeName.size()) ||
                              folder.lastShared->typeName == typeName))
        return folder.lastShared;
    QExplicitlySharedDataPointer<ListItemSharedTexts>& shared = folder.sharedByType[typeName];
    if (!shared) {
        shared = new ListItemSharedTexts;
        shared->folderPath = folder.path;
        shared->folderName = folder.name;
        shared->subFolder = folder.subFolder;
        shared->typeName = typeName;
    }
    folder.lastShared = shared;
    return shared;
}

const QString& CFolderEnumerator::TypeNameOf(const QString& name, bool isFolder)
{
    static const QMimeDatabase database;
    if (isFolder) {
        if (m_folderTypeName.isNull())
            m_folderTypeName = database.mimeTypeForName(QStringLiteral("inode/directory")).comment();
        m_typeCache.exifExtension = false;
        return m_folderTypeName;
    }
    // One look-up per extension: the type text depends on the extension only (names without one
    // are looked up by their whole name, which is what the MIME globs match). Items of one folder
    // mostly share their extension, so the last one's answer is tried first, as written.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QStringView written = dot < 0 ? QStringView(name) : QStringView(name).sliced(dot);
    if (m_typeCache.valid && written == m_typeCache.written && dot >= 0)
        return m_typeCache.type;
    // Most names without an extension match no glob at all: they share the default type's text.
    if (dot < 0 && IsUntypedPlainName(name)) {
        if (m_untypedTypeName.isNull())
            m_untypedTypeName = database.mimeTypeForName(QStringLiteral("application/octet-stream")).comment();
        m_typeCache.valid = false;
        m_typeCache.exifExtension = false;
        return m_untypedTypeName;
    }
    const QString key = dot < 0 ? name : written.toString().toLower();
    auto found = m_typeNames.constFind(key);
    if (found == m_typeNames.constEnd())
        found = m_typeNames.insert(key, database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment());
    m_typeCache.valid = true;
    m_typeCache.written = written.toString();
    m_typeCache.type = *found;
    m_typeCache.exifExtension = dot >= 0 && IsExifExtension(key);
    return m_typeCache.type;
}
