#pragma once

// Builders of small picture and music files for the metadata tests, benchmarks and fuzz corpora:
// TIFF-structured blocks with any directories, JPEG files around them, and ID3v1 blocks.

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace Samples
{

/// TIFF entry types.
enum : quint16
{
    kByte = 1,
    kAscii = 2,
    kShort = 3,
    kLong = 4,
    kRational = 5,
    kUndefined = 7,
    kSRational = 10,
    kFloat = 11,
    kDouble = 12,
};

/// A TIFF-structured block built from directories. Values are given as numbers or texts and written
/// in the block's byte order; a link entry points at another directory by its index, which also lets a
/// test build cycles and self-references.
class TiffBuilder
{
public:
    explicit TiffBuilder(bool bigEndian = false)
        : m_big(bigEndian)
    {}

    /// A new, empty directory; returns its index.
    int Directory()
    {
        m_dirs.push_back({});
        return static_cast<int>(m_dirs.size()) - 1;
    }
    /// An entry with raw value bytes (already in the block's byte order) and its component count.
    void Raw(int dir, quint16 tag, quint16 type, quint32 count, const QByteArray& value)
    {
        m_dirs[dir].entries.push_back({tag, type, count, value, -1, {}});
    }
    void Ascii(int dir, quint16 tag, const QByteArray& text)
    {
        QByteArray value = text;
        value.append('\0');
        Raw(dir, tag, kAscii, static_cast<quint32>(value.size()), value);
    }
    void Short(int dir, quint16 tag, quint16 v) { Raw(dir, tag, kShort, 1, U16(v)); }
    void Long(int dir, quint16 tag, quint32 v) { Raw(dir, tag, kLong, 1, U32(v)); }
    void Rational(int dir, quint16 tag, quint32 n, quint32 d, quint16 type = kRational)
    {
        Raw(dir, tag, type, 1, U32(n) + U32(d));
    }
    void Rationals(int dir, quint16 tag, std::initializer_list<std::pair<quint32, quint32>> values)
    {
        QByteArray bytes;
        for (const auto& [n, d] : values)
            bytes += U32(n) + U32(d);
        Raw(dir, tag, kRational, static_cast<quint32>(values.size()), bytes);
    }
    /// An entry whose LONG values are the offsets of the directories `targets`.
    void Link(int dir, quint16 tag, std::vector<int> targets)
    {
        m_dirs[dir].entries.push_back({tag, kLong, static_cast<quint32>(targets.size()), {}, -1, targets});
    }
    /// The link to the next directory of the chain.
    void Next(int dir, int next) { m_dirs[dir].next = next; }
    /// An entry with a value offset given as is (possibly outside the block).
    void Offset(int dir, quint16 tag, quint16 type, quint32 count, quint32 offset)
    {
        m_dirs[dir].entries.push_back({tag, type, count, {}, static_cast<qint64>(offset), {}});
    }

    /// The block: header, then each directory followed by its values. `firstOffset` overrides the
    /// offset of the first directory.
    QByteArray Build(qint64 firstOffset = -1) const
    {
        std::vector<quint32> at(m_dirs.size());
        quint32 pos = 8;
        for (size_t i = 0; i < m_dirs.size(); ++i) {
            at[i] = pos;
            pos += 2 + 12 * static_cast<quint32>(m_dirs[i].entries.size()) + 4;
            for (const Entry& e : m_dirs[i].entries)
                pos += ValueBytes(e).size() > 4 ? Even(ValueBytes(e, &at).size()) : 0;
        }
        // Second pass with the offsets known.
        QByteArray out = m_big ? QByteArray("MM") : QByteArray("II");
        out += U16(42);
        out += U32(firstOffset >= 0 ? static_cast<quint32>(firstOffset) : (m_dirs.empty() ? 0 : at[0]));
        for (size_t i = 0; i < m_dirs.size(); ++i) {
            const Dir& d = m_dirs[i];
            QByteArray values;
            quint32 valuePos = at[i] + 2 + 12 * static_cast<quint32>(d.entries.size()) + 4;
            out += U16(static_cast<quint16>(d.entries.size()));
            for (const Entry& e : d.entries) {
                const QByteArray v = ValueBytes(e, &at);
                out += U16(e.tag) + U16(e.type) + U32(e.count);
                if (e.offset >= 0) {
                    out += U32(static_cast<quint32>(e.offset));
                } else if (v.size() > 4) {
                    out += U32(valuePos);
                    QByteArray padded = v;
                    padded.resize(Even(v.size()), '\0');
                    values += padded;
                    valuePos += static_cast<quint32>(padded.size());
                } else {
                    QByteArray inline4 = v;
                    inline4.resize(4, '\0');
                    out += inline4;
                }
            }
            out += U32(d.next >= 0 ? at[static_cast<size_t>(d.next)] : 0);
            out += values;
        }
        return out;
    }

    QByteArray U16(quint16 v) const
    {
        QByteArray b(2, '\0');
        b[m_big ? 0 : 1] = static_cast<char>(v >> 8);
        b[m_big ? 1 : 0] = static_cast<char>(v & 0xFF);
        return b;
    }
    QByteArray U32(quint32 v) const
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[m_big ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    }

private:
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray value;
        qint64 offset;
        std::vector<int> links;
    };
    struct Dir
    {
        std::vector<Entry> entries;
        int next = -1;
    };
    static qsizetype Even(qsizetype n) { return n + (n & 1); }
    QByteArray ValueBytes(const Entry& e, const std::vector<quint32>* at = nullptr) const
    {
        if (e.links.empty())
            return e.value;
        QByteArray bytes;
        for (int target : e.links)
            bytes += U32(at ? (*at)[static_cast<size_t>(target)] : 0);
        return bytes;
    }

    bool m_big;
    std::vector<Dir> m_dirs;
};

/// One JPEG section: marker, big-endian length (payload + 2), payload.
inline QByteArray Section(quint8 marker, const QByteArray& payload)
{
    const auto length = static_cast<quint16>(payload.size() + 2);
    QByteArray out;
    out += '\xFF';
    out += static_cast<char>(marker);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    return out + payload;
}

/// The APP1 section of an EXIF block.
inline QByteArray ExifSection(const QByteArray& tiff)
{
    return Section(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

/// A JPEG file: start of image, the sections, a start of scan with a few bytes of image data and the
/// end of image. Without `scan` the file ends after the sections.
inline QByteArray Jpeg(const QList<QByteArray>& sections, bool scan = true)
{
    QByteArray out("\xFF\xD8", 2);
    out += Section(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
    for (const QByteArray& s : sections)
        out += s;
    if (scan) {
        out += Section(0xDA, QByteArray("\x01\x01\0\0\x3F\0", 6));
        out += QByteArray(64, '\x55');
        out += QByteArray("\xFF\xD9", 2);
    }
    return out;
}

/// An ID3v1.1 block: "TAG", title, artist, album (30 bytes each, NUL-padded), year, comment (28),
/// a zero byte, the track and the genre.
inline QByteArray Id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album, quint8 track,
                        char byte125 = '\0')
{
    const auto field = [](QByteArray text, int width) {
        text.resize(width, '\0');
        return text;
    };
    QByteArray out("TAG");
    out += field(title, 30) + field(artist, 30) + field(album, 30) + QByteArray("2001") + field("comment", 28);
    out += byte125;
    out += static_cast<char>(track);
    out += '\x0C';
    return out;
}

} // namespace Samples
