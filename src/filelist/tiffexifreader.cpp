/*
 * Walks the directories of a TIFF-structured byte source and keeps the dates, exposure values and
 * comment it meets in plain fields, which the Format methods and GetUserComment turn into text.
 * ReadFile follows the chain of top-level directories in a loop, while ParseDirectory recurses
 * into the directories that an entry links to. Both ask one CDirectoryGuard, held in m_guard for
 * the length of the walk, before they enter a directory. A failed read ends the walk but not the
 * result: what was read up to there stays, and ReadFile still returns true.
 */
#include "filelist/tiffexifreader.h"

#include "filelist/exifvalues.h"
#include "platform/ansicodec.h"

#include <cmath>

namespace
{

// Real files hold a handful of directories a few levels deep; the caps only stop hostile ones.
constexpr int kMaxDirectories = 256;
// Directories of the main chain have depth 0, so links are followed from depths 0 to 7 and the
// deepest directory read is at depth 8.
constexpr int kMaxDepth = 8;
constexpr quint64 kMaxEntries = 1u << 16;
constexpr quint64 kCommentCap = 999;

} // namespace

bool TiffExifReader::Open(const QString& path)
{
    return m_file.Open(path) == CRegularFile::OpenError::None;
}

void TiffExifReader::Clear()
{
    m_dateTimeOriginal = m_dateTimeDigitized = m_dateTime = m_latestDate = 0;
    m_comment.clear();
    m_fNumber = m_exposureTime = m_focalLength = m_exposureBias = 0;
}

bool TiffExifReader::ReadFile()
{
    Clear();
    if (!m_file.IsOpen())
        return false;
    CFileBytes source(m_file);
    return ReadFile(source);
}

bool TiffExifReader::ReadFile(CByteSource& source)
{
    Clear();
    const std::optional<ExifValues::TiffHeader> header = ExifValues::ReadTiffHeader(source);
    if (!header)
        return true;
    m_bigEndian = header->bigEndian;
    quint32 next = header->firstDirectory;
    CDirectoryGuard guard(kMaxDirectories, kMaxEntries);
    // ParseDirectory uses m_guard without a null check, so it must be set before the first call;
    // it is cleared again below because the guard lives on this stack frame.
    m_guard = &guard;
    while (next != 0 && guard.Enter(next)) {
        const quint64 position = next;
        quint16 count = 0;
        // The link to the next directory lies behind the entries: 2 bytes of count, then 12 bytes
        // an entry. A directory at 8 with 10 entries has it at 8 + 2 + 120 = 130.
        if (!ParseDirectory(source, position, 0) || !source.U16(position, m_bigEndian, count) ||
            !source.U32(position + 2 + 12ull * count, m_bigEndian, next))
            break;
    }
    m_guard = nullptr;
    return true;
}

void TiffExifReader::SetDate(qint64& field, qint64 value)
{
    field = value;
    if (value > m_latestDate)
        m_latestDate = value;
}

bool TiffExifReader::ParseDirectory(CByteSource& source, quint64 position, int depth)
{
    quint16 count = 0;
    if (!source.U16(position, m_bigEndian, count))
        return false;
    if (!m_guard->CountEntries(count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const std::optional<ExifValues::DirectoryEntry> e = ExifValues::ReadEntry(source, m_bigEndian, position, i);
        if (!e)
            return false;
        const quint16 type = e->type;
        const quint32 components = e->count;
        // Widened to 64 bits first, since a 32-bit count from the file times the type's size could
        // wrap and pass the bounds check below.
        const quint64 size = quint64{components} * ExifValues::TypeSize(type);
        // Up to 4 bytes sit in the entry itself, behind tag, type and count (2 + 2 + 4 = 8 bytes);
        // a larger value is stored elsewhere and the entry holds its offset. One SHORT is inline,
        // one 8-byte RATIONAL is not.
        const quint64 valuePosition = size > 4 ? quint64{e->valueOrOffset} : e->position + 8;
        if (size == 0)
            continue;
        if (!source.Contains(valuePosition, size))
            return false;
        // Each value is read as its own type: a SHORT is a SHORT, not half of a rational.
        const auto number = [&] { return ExifValues::ValueAsNumber(source, m_bigEndian, type, valuePosition); };
        const auto date = [&] {
            return ExifValues::ParseDateText(ExifValues::ValueText(source, valuePosition, size, 19), 1970);
        };
        switch (e->tag) {
        case 306:
            SetDate(m_dateTime, date());
            break;
        case 36867:
            SetDate(m_dateTimeOriginal, date());
            break;
        case 36868:
            SetDate(m_dateTimeDigitized, date());
            break;
        case 33434:
            m_exposureTime = static_cast<float>(number());
            break;
        case 33437:
            m_fNumber = static_cast<float>(number());
            break;
        case 37378:
        case 37381:
            // These tags hold the aperture as a base-2 logarithm: 4 gives 2^(4/2) = f/4. They fill
            // in only while no f-number is known, whereas tag 33437 overwrites whatever is there.
            if (m_fNumber == 0.0f)
                m_fNumber = static_cast<float>(std::exp2(number() / 2.0));
            break;
        case 37380:
            m_exposureBias = static_cast<float>(number());
            break;
        case 37386:
            m_focalLength = static_cast<float>(number());
            break;
        case 37510:
            // The first 8 bytes name the character code and are not part of the text.
            if (size > 8)
                m_comment = ExifValues::ValueText(source, valuePosition + 8, size - 8, kCommentCap);
            else
                m_comment.clear();
            break;
        case 330:
        case 34665:
            if (depth >= kMaxDepth || ExifValues::TypeSize(type) != 4)
                break;
            for (quint32 k = 0; k < components; ++k) {
                quint32 link = 0;
                if (!source.U32(valuePosition + 4ull * k, m_bigEndian, link))
                    return false;
                // A link back to a directory already read (itself included) is not followed.
                if (m_guard->Enter(link) && !ParseDirectory(source, link, depth + 1))
                    return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

QString TiffExifReader::FormatAperture() const
{
    return ExifValues::FormatAperture(m_fNumber);
}

QString TiffExifReader::FormatShutterSpeed() const
{
    return ExifValues::FormatShutterSpeed(m_exposureTime);
}

QString TiffExifReader::FormatExposureBias() const
{
    return ExifValues::FormatExposureBias(m_exposureBias);
}

QString TiffExifReader::FormatFocalLength() const
{
    return ExifValues::FormatFocalLength(m_focalLength);
}

QString TiffExifReader::GetUserComment() const
{
    return Platform::DecodeAnsi(m_comment);
}
