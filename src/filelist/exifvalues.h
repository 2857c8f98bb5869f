#pragma once

#include "filelist/bytesource.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Pieces shared by the JPEG and the TIFF/RAW readers: the value types of a TIFF directory entry, the
// date text of the EXIF tags, and the texts the file list shows for the exposure values.

namespace ExifValues
{

/// The header of a TIFF-structured block: its byte order ("II" little-endian, "MM" big-endian),
/// the number 42 and the offset of the first directory.
struct TiffHeader
{
    bool bigEndian = false;
    quint32 firstDirectory = 0;
};
/// The header at the start of `source`; nullopt when the bytes are not one.
std::optional<TiffHeader> ReadTiffHeader(CByteSource& source);

/// One 12-byte entry of a directory: tag, type, component count, and the value itself (when it
/// fits in 4 bytes) or its offset.
struct DirectoryEntry
{
    quint64 position = 0; ///< of the entry; its own 4 value bytes start at position + 8
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    quint32 valueOrOffset = 0;
};
/// Entry `index` of the directory at `directory`; nullopt when it does not lie inside the source.
std::optional<DirectoryEntry> ReadEntry(CByteSource& source, bool bigEndian, quint64 directory, quint32 index);

/// Bytes per component of a TIFF entry type (1-12; 13, a directory offset, takes 4); 0 for others.
quint32 TypeSize(quint16 type);

/// The first component of a value of `type` at `offset`, as a number: unsigned and signed integers,
/// rationals (0 for a zero denominator), single and double floats. Types without a number, values
/// that do not lie inside the source and results that are not finite give 0.
double ValueAsNumber(CByteSource& source, bool bigEndian, quint16 type, quint64 offset);

/// The text of a value: at most `maxBytes` bytes and never more than the value's `size`, ending at
/// the first NUL byte. Empty when the bytes do not lie inside the source.
QByteArray ValueText(CByteSource& source, quint64 offset, quint64 size, quint64 maxBytes);

/// Seconds since 1970 of an EXIF date text "YYYY:MM:DD HH:MM:SS" read as local time; 0 for an empty
/// or blank text. A text whose fields are out of range (or a time the local calendar cannot hold)
/// gives 23:59:59 local standard time of `fallbackYear`-01-01, so that such a picture still has a date.
qint64 ParseDateText(const QByteArray& text, int fallbackYear);

/// The texts of the exposure columns: the F-number ("%.1f", or "%.0f" when whole), the shutter speed
/// (1 / exposure time, "%.0f"; "0" without an exposure time), the exposure bias ("%.3f") and the
/// focal length ("%.0f").
QString FormatAperture(float fNumber);
QString FormatShutterSpeed(float exposureTime);
QString FormatExposureBias(float exposureBias);
QString FormatFocalLength(float focalLength);

} // namespace ExifValues
