/*
 * Walks the sections of a JPEG file up to the start of its image data and collects the camera data
 * and comment found on the way in m_info. ReadSections finds the sections and hands an Exif one to
 * ParseExifBlock, which reads the byte order and lets ParseDirectory descend through the linked
 * directories; UseEntry stores the single values. The getters format or decode what m_info holds,
 * so they belong after ReadSections. A walk that returns false keeps the values gathered before it
 * failed.
 */
#include "filelist/jpegexifreader.h"

#include "filelist/exifvalues.h"
#include "platform/ansicodec.h"

#include <cmath>

namespace
{

constexpr int kSectionSlots = 100;
constexpr int kMaxFillBytes = 6;
constexpr int kMaxSubDirectories = 20; // below each link of the first directory
constexpr qsizetype kCommentSectionCap = 1000;
constexpr qsizetype kUserCommentCap = 199;

/// The text of a comment section: CR LF becomes LF, other control characters become "?".
QByteArray CommentSectionText(const QByteArray& payload)
{
    QByteArray text;
    text.reserve(payload.size());
    for (qsizetype i = 0; i < payload.size(); ++i) {
        const auto c = static_cast<unsigned char>(payload[i]);
        // Only the CR is dropped here; the LF is added on the next round. "a", CR, LF, "b", CR
        // thus gives "a", LF, "b?".
        if (c == '\r' && i + 1 < payload.size() && payload[i + 1] == '\n')
            continue;
        if (c == '\r' || c < 9 || (c >= 11 && c < 32))
            text += '?';
        else
            text += static_cast<char>(c);
    }
    return text;
}

} // namespace

// Opening leaves m_info alone: the values of an earlier picture stay until ReadSections clears
// them.
bool JpegExifReader::Open(const QString& path)
{
    return m_file.Open(path) == CRegularFile::OpenError::None;
}

bool JpegExifReader::ReadSections()
{
    if (!m_file.IsOpen()) {
        m_info = {};
        return false;
    }
    CFileBytes source(m_file);
    return ReadSections(source);
}

bool JpegExifReader::ReadSections(CByteSource& source)
{
    m_info = {};
    quint8 soi[2];
    if (!source.Read(0, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8)
        return false;
    quint64 position = 2;
    // Set by the first comment section and kept even if an Exif block later clears that comment,
    // so a second comment section is skipped in any case.
    bool commentTaken = false;
    // Sections that stay in the table count against its 100 usedSlots, as the sections the reader
    // skips at once do not.
    for (int usedSlots = 0; usedSlots < kSectionSlots;) {
        quint8 marker = 0;
        int fills = 0;
        for (;;) {
            if (!source.U8(position++, marker))
                return false;
            if (marker != 0xFF)
                break;
            // Up to six 0xFF bytes may stand before the marker; a seventh ends the walk.
            if (++fills > kMaxFillBytes)
                return false;
        }
        quint16 length = 0;
        // The length counts its own two bytes, so 2 is the smallest valid value and means an empty
        // payload; a length of 16 leaves 14 bytes.
        if (!source.U16(position, true, length) || length < 2)
            return false;
        const quint64 payloadStart = position + 2;
        const quint64 payloadSize = length - 2u;
        if (!source.Contains(payloadStart, payloadSize))
            return false;
        position = payloadStart + payloadSize;
        ++usedSlots;
        switch (marker) {
        case 0xD9: // end of image before any image data
            return false;
        // The one way to succeed: running out of data or of slots before this marker returns
        // false.
        case 0xDA: // start of scan: the image data follows
            return true;
        case 0xE0:
            --usedSlots;
            break;
        case 0xE1: {
            quint8 head[4] = {};
            if (payloadSize >= 4 && source.Read(payloadStart, head, 4) && std::memcmp(head, "Exif", 4) == 0) {
                const std::optional<QByteArray> payload = source.Bytes(payloadStart, payloadSize);
                if (!payload)
                    return false;
                // A damaged block does not stop the walk. With several Exif sections the last one
                // decides hasExif, while the values stored by the earlier ones stay unless
                // overwritten.
                m_info.hasExif = ParseExifBlock(*payload);
            } else {
                --usedSlots;
            }
            break;
        }
        case 0xFE:
            if (commentTaken) {
                --usedSlots;
            } else {
                commentTaken = true;
                // At most 998 bytes are taken; the walk still skips the whole section, because
                // position has already moved past it.
                const quint64 capped = std::min<quint64>(payloadSize, kCommentSectionCap - 2);
                const std::optional<QByteArray> payload = source.Bytes(payloadStart, capped);
                if (!payload)
                    return false;
                // The text ends at a NUL byte, as the 8-bit text it was copied into did.
                QByteArray text = CommentSectionText(*payload);
                const qsizetype nul = text.indexOf('\0');
                m_info.comment = nul >= 0 ? text.left(nul) : text;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool JpegExifReader::ParseExifBlock(const QByteArray& payload)
{
    // An Exif block discards the text of a comment section before it, even when the block turns
    // out to be unusable. A first comment section after it replaces the user comment instead.
    m_info.comment.clear();
    if (payload.size() < 6 || std::memcmp(payload.constData(), "Exif\0\0", 6) != 0)
        return false;
    // Offsets inside the block count from the TIFF header, which follows the six identifying
    // bytes, so the block has to start there.
    CMemoryBytes block(payload.constData() + 6, static_cast<quint64>(payload.size() - 6));
    const std::optional<ExifValues::TiffHeader> header = ExifValues::ReadTiffHeader(block);
    if (!header)
        return false;
    m_bigEndian = header->bigEndian;
    // Every directory is entered once, so a link back to a directory already read (or to itself)
    // cannot make the walk go round.
    CDirectoryGuard guard(1 + 2 * (kMaxSubDirectories + 1), 1u << 20);
    // ParseDirectory uses m_guard without a null test and may run only between these assignments;
    // the reset keeps no pointer to the local guard.
    m_guard = &guard;
    const bool ok = ParseDirectory(block, header->firstDirectory, nullptr, 0);
    m_guard = nullptr;
    return ok;
}

// Reads the directory at `position`: a 2-byte count, then 12 bytes per entry. `counter` is null
// for the first directory and otherwise shared by all directories below one of its links, so the
// 21st is refused. False means that reading stopped early; values already stored stay. The link to
// a following directory is not followed.
bool JpegExifReader::ParseDirectory(CByteSource& block, quint64 position, int* counter, int depth)
{
    if (counter && ++*counter > kMaxSubDirectories)
        return false;
    if (depth > kMaxSubDirectories || !m_guard->Enter(position))
        return false;
    quint16 count = 0;
    if (!block.U16(position, m_bigEndian, count))
        return false;
    const quint64 end = position + 2 + 12ull * count;
    const quint64 size = block.Size();
    // A directory without room for its link to the next one is still read when it ends exactly at
    // the block's end or two bytes before it.
    if (!(end + 4 <= size || end == size || end + 2 == size))
        return false;
    if (count == 0)
        return true;
    if (!m_guard->CountEntries(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const std::optional<ExifValues::DirectoryEntry> e = ExifValues::ReadEntry(block, m_bigEndian, position, i);
        if (!e)
            return false;
        const quint16 tag = e->tag;
        const quint16 type = e->type;
        const quint32 components = e->count;
        const quint32 offset = e->valueOrOffset;
        const quint64 entry = e->position;
        // An unknown type fails the whole directory, whereas an unusable component count below
        // skips just its own entry.
        if (type > 12)
            return false;
        if (components > 65536 || components == 0)
            continue;
        const quint64 valueSize = quint64{components} * ExifValues::TypeSize(type);
        quint64 valuePosition = entry + 8;
        // A value of up to four bytes lies in the entry itself, at its byte 8; a longer one lies
        // at the offset stored there. A 2-byte number is read in place, a 20-byte text at its
        // offset.
        if (valueSize > 4) {
            if (!block.Contains(offset, valueSize))
                return false;
            valuePosition = offset;
        }
        if (tag == 0x8769 || tag == 0xA005) {
            quint32 link = 0;
            // A link outside the block fails this directory, unlike a fault found inside the
            // directory it leads to.
            if (!block.U32(valuePosition, m_bigEndian, link) || link >= size)
                return false;
            // Each link of the first directory starts its own count of the directories below it;
            // a broken sub-directory does not fail its parent.
            int fresh = 0;
            ParseDirectory(block, link, counter ? counter : &fresh, depth + 1);
            continue;
        }
        UseEntry(block, tag, type, valueSize, valuePosition);
    }
    return true;
}

// Stores the date and raises latestDate if it is newer. latestDate does not fall again within a
// walk, even if a repeated tag replaces the field with an older date.
void JpegExifReader::SetDate(qint64& field, qint64 value)
{
    field = value;
    if (value > m_info.latestDate)
        m_info.latestDate = value;
}

void JpegExifReader::UseEntry(CByteSource& block, quint16 tag, quint16 type, quint64 size, quint64 valuePosition)
{
    // Both helpers read the block when called, so an entry with another tag costs no decoding.
    const auto number = [&] { return ExifValues::ValueAsNumber(block, m_bigEndian, type, valuePosition); };
    const auto date = [&] {
        return ExifValues::ParseDateText(ExifValues::ValueText(block, valuePosition, size, 19), 1971);
    };
    switch (tag) {
    case 0x010F:
        m_info.make = ExifValues::ValueText(block, valuePosition, size, 31);
        break;
    case 0x0110:
        m_info.model = ExifValues::ValueText(block, valuePosition, size, 39);
        break;
    case 0x0132:
        SetDate(m_info.dateTime, date());
        break;
    case 0x9003:
        SetDate(m_info.dateTimeOriginal, date());
        break;
    case 0x9004:
        SetDate(m_info.dateTimeDigitized, date());
        break;
    case 0x829A:
        m_info.exposureTime = static_cast<float>(number());
        break;
    case 0x829D:
        m_info.fNumber = static_cast<float>(number());
        break;
    case 0x9201:
        // This value is a base-2 logarithm and fills in only where no exposure time is known: 7
        // gives 1/128 s. The direct value above overwrites it if it comes later, so the entry
        // order does not matter.
        if (m_info.exposureTime == 0.0f)
            m_info.exposureTime = static_cast<float>(1.0 / std::exp2(number()));
        break;
    case 0x9202:
    case 0x9205:
        // The f-number is 2 to the power of half the value, so 6 gives 8. Of these two tags, the
        // first to give a non-zero result counts, until a direct f-number replaces it.
        if (m_info.fNumber == 0.0f)
            m_info.fNumber = static_cast<float>(std::exp2(number() / 2.0));
        break;
    case 0x9204:
        m_info.exposureBias = static_cast<float>(number());
        break;
    case 0x920A:
        m_info.focalLength = static_cast<float>(number());
        break;
    case 0x9286:
        if (const std::optional<QByteArray> value = block.Bytes(valuePosition, size))
            SetUserComment(*value);
        break;
    default:
        break;
    }
}

void JpegExifReader::SetUserComment(QByteArray value)
{
    // Trailing spaces end the text, as if they were NUL bytes.
    qsizetype end = value.size();
    while (end > 0 && value[end - 1] == ' ')
        --end;
    value.truncate(end);
    qsizetype start = 8;
    // The text normally starts after an 8-byte character code. Behind "ASCII" it starts at the
    // first byte from 5 to 9 that is neither NUL nor a space, so a code without full padding loses
    // no text.
    if (value.startsWith("ASCII")) {
        start = -1;
        for (qsizetype i = 5; i <= 9 && i < value.size(); ++i) {
            if (value[i] != '\0' && value[i] != ' ') {
                start = i;
                break;
            }
        }
        // With nothing but padding in that range the earlier comment stays as it was.
        if (start < 0)
            return;
    }
    // A value shorter than the start position gives an empty text here, which clears the comment.
    QByteArray text = value.mid(start, kUserCommentCap);
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    m_info.comment = text;
}

QString JpegExifReader::FormatAperture() const
{
    return ExifValues::FormatAperture(m_info.fNumber);
}

QString JpegExifReader::FormatShutterSpeed() const
{
    return ExifValues::FormatShutterSpeed(m_info.exposureTime);
}

QString JpegExifReader::FormatExposureBias() const
{
    return ExifValues::FormatExposureBias(m_info.exposureBias);
}

QString JpegExifReader::FormatFocalLength() const
{
    return ExifValues::FormatFocalLength(m_info.focalLength);
}

QString JpegExifReader::GetUserComment() const
{
    // The comment is kept as raw bytes and decoded on each call, as are make and model.
    return Platform::DecodeAnsi(m_info.comment);
}

QString JpegExifReader::GetMake() const
{
    return Platform::DecodeAnsi(m_info.make);
}

QString JpegExifReader::GetModel() const
{
    return Platform::DecodeAnsi(m_info.model);
}
