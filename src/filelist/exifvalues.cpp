/*
 * Turns the bytes of a TIFF-structured block into numbers, dates and display texts. The byte order
 * and first directory offset from ReadTiffHeader feed ReadEntry, whose type and position tell
 * ValueAsNumber or ValueText what to read; ParseDateText then takes a date text further. Nothing
 * is kept between calls, so the byte order has to be handed on each time. A failed read gives
 * nullopt for the header or an entry, but 0 or an empty text for a value.
 */
#include "filelist/exifvalues.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace ExifValues
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

/// The C library's reading of an integer: leading blanks, a sign, digits up to the first other
/// character; 0 without digits. Bounded so that a long run of digits cannot overflow.
int CInteger(const QByteArray& text, qsizetype from, qsizetype length)
{
    // mid() cuts the range at the end of the text, so a field beyond it is empty and reads as 0.
    const QByteArray part = text.mid(from, length);
    qsizetype i = 0;
    while (i < part.size() && IsBlank(part[i]))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    int value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i)
        value = value * 10 + (part[i] - '0');
    return negative ? -value : value;
}

// Month is 1 to 12 here. An isDst of -1 lets the C library decide whether summer time applies, and
// 0 forces standard time.
std::optional<qint64> MakeLocal(int year, int month, int day, int hour, int minute, int second, int isDst)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = isDst;
    const std::time_t t = std::mktime(&tm);
    // -1 is mktime's error value but also the second before 1970 UTC. It counts as a time only
    // when the fields read 31 December 1969 (year 69, month 11 counted from 0).
    if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31))
        return std::nullopt;
    return static_cast<qint64>(t);
}

} // namespace

std::optional<TiffHeader> ReadTiffHeader(CByteSource& source)
{
    // Both order bytes are the same letter, so they can be checked before the byte order is known;
    // the number 42 is then read in that order.
    quint8 order[2] = {};
    if (!source.Read(0, order, 2) || order[0] != order[1] || (order[0] != 'I' && order[0] != 'M'))
        return std::nullopt;
    TiffHeader header;
    header.bigEndian = order[0] == 'M';
    quint16 magic = 0;
    if (!source.U16(2, header.bigEndian, magic) || magic != 42 ||
        !source.U32(4, header.bigEndian, header.firstDirectory))
        return std::nullopt;
    return header;
}

std::optional<DirectoryEntry> ReadEntry(CByteSource& source, bool bigEndian, quint64 directory, quint32 index)
{
    DirectoryEntry e;
    // The entries follow a 2-byte entry count: entry 3 of a directory at 8 starts at 8 + 2 + 36 =
    // 46. The index is not compared with that count, so the caller has to stay below it.
    e.position = directory + 2 + 12ull * index;
    // The last field is read as one 32-bit number. A big-endian 16-bit 5 stored as 00 05 00 00
    // thus arrives as 0x00050000; such short values are to be read by their type at position + 8.
    if (!source.U16(e.position, bigEndian, e.tag) || !source.U16(e.position + 2, bigEndian, e.type) ||
        !source.U32(e.position + 4, bigEndian, e.count) || !source.U32(e.position + 8, bigEndian, e.valueOrOffset))
        return std::nullopt;
    return e;
}

quint32 TypeSize(quint16 type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    case 3:
    case 8:
        return 2;
    case 4:
    case 9:
    case 11:
    case 13:
        return 4;
    case 5:
    case 10:
    case 12:
        return 8;
    default:
        return 0;
    }
}

double ValueAsNumber(CByteSource& source, bool bigEndian, quint16 type, quint64 offset)
{
    // A failed read leaves this 0.0 in place, so the caller cannot tell it from a stored zero.
    double value = 0.0;
    quint8 u8 = 0;
    quint16 u16 = 0;
    quint32 u32 = 0;
    quint32 u32b = 0;
    switch (type) {
    case 1:
        if (source.U8(offset, u8))
            value = u8;
        break;
    case 6:
        if (source.U8(offset, u8))
            value = static_cast<qint8>(u8);
        break;
    case 3:
        if (source.U16(offset, bigEndian, u16))
            value = u16;
        break;
    case 8:
        if (source.U16(offset, bigEndian, u16))
            value = static_cast<qint16>(u16);
        break;
    case 4:
        if (source.U32(offset, bigEndian, u32))
            value = u32;
        break;
    case 9:
        if (source.U32(offset, bigEndian, u32))
            value = static_cast<qint32>(u32);
        break;
    case 5:
    case 10:
        // Both rational types are read as signed numbers: a negative exposure bias is often stored
        // as an unsigned rational by mistake.
        if (source.U32(offset, bigEndian, u32) && source.U32(offset + 4, bigEndian, u32b) && u32b != 0)
            value = static_cast<double>(static_cast<qint32>(u32)) / static_cast<qint32>(u32b);
        break;
    case 11:
        if (source.U32(offset, bigEndian, u32)) {
            float f;
            // The bits are copied because reading an integer through a float pointer is undefined
            // in C++.
            std::memcpy(&f, &u32, 4);
            value = f;
        }
        break;
    case 12:
        if (source.U32(offset, bigEndian, u32) && source.U32(offset + 4, bigEndian, u32b)) {
            // U32 has put each half in order already; the halves still need joining, the first
            // being the high one only in big-endian data.
            const quint64 bits = bigEndian ? (quint64{u32} << 32 | u32b) : (quint64{u32b} << 32 | u32);
            std::memcpy(&value, &bits, 8);
        }
        break;
    default:
        break;
    }
    return std::isfinite(value) ? value : 0.0;
}

QByteArray ValueText(CByteSource& source, quint64 offset, quint64 size, quint64 maxBytes)
{
    // The limit is applied before the read, so a huge size in a damaged entry does not cause a
    // huge read.
    const quint64 n = std::min(size, maxBytes);
    std::optional<QByteArray> bytes = source.Bytes(offset, n);
    if (!bytes)
        return {};
    const qsizetype nul = bytes->indexOf('\0');
    if (nul >= 0)
        bytes->truncate(nul);
    return *bytes;
}

qint64 ParseDateText(const QByteArray& text, int fallbackYear)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    // Fields are taken by position and the separators are not looked at: "2021-07-04T12:30:05"
    // reads like the EXIF form. A bare "2021:07:04" gives midnight, while "2021" has month 0 and
    // takes the fallback.
    const int year = CInteger(trimmed, 0, 4);
    const int month = CInteger(trimmed, 5, 2);
    const int day = CInteger(trimmed, 8, 2);
    const int hour = CInteger(trimmed, 11, 2);
    const int minute = CInteger(trimmed, 14, 2);
    const int second = CInteger(trimmed, 17, 2);
    std::optional<qint64> seconds;
    // The calendar of the file times ends with the year 3000.
    if (year >= 1970 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour <= 23 &&
        minute <= 59 && second <= 59) {
        seconds = MakeLocal(year, month, day, hour, minute, second, -1);
        // Early on 1 January 1970, local time east of Greenwich lies before the epoch; that counts
        // as no date and takes the fallback.
        if (seconds && *seconds < 0)
            seconds.reset();
    }
    if (!seconds)
        seconds = MakeLocal(fallbackYear, 1, 1, 23, 59, 59, 0).value_or(0);
    // Rebuilding the instant from its own local fields would give it back unchanged for every year
    // of the range above, so the result of the conversion is the date.
    return *seconds;
}

QString FormatAperture(float fNumber)
{
    const double value = fNumber;
    // 8 shows as "8" and 2.8 as "2.8". The whole-number test sees the unrounded value, so 7.96
    // shows as "8.0".
    return value == std::trunc(value) ? QString::asprintf("%.0f", value) : QString::asprintf("%.1f", value);
}

QString FormatShutterSpeed(float exposureTime)
{
    // Without this test the division would give infinity. An exposure of 0.008 s shows as "125".
    if (exposureTime == 0.0f)
        return QStringLiteral("0");
    return QString::asprintf("%.0f", static_cast<double>(1.0f / exposureTime));
}

QString FormatExposureBias(float exposureBias)
{
    return QString::asprintf("%.3f", static_cast<double>(exposureBias));
}

QString FormatFocalLength(float focalLength)
{
    return QString::asprintf("%.0f", static_cast<double>(focalLength));
}

} // namespace ExifValues
