#pragma once

#include "filelist/bytesource.h"

#include <QByteArray>
#include <QString>

/// The EXIF values of one JPEG file that the file list and the scripts use. Times are seconds since
/// 1970 (0 = absent); the other numbers are 0 when absent; texts are the file's 8-bit bytes.
struct JpegExifInfo
{
    QByteArray make;  ///< tag Make, at most 31 bytes
    QByteArray model; ///< tag Model, at most 39 bytes
    qint64 dateTimeOriginal = 0;
    qint64 dateTimeDigitized = 0;
    qint64 dateTime = 0;
    qint64 latestDate = 0;  ///< the greatest of the three dates
    float focalLength = 0;  ///< millimetres
    float exposureTime = 0; ///< seconds
    float fNumber = 0;
    float exposureBias = 0;
    QByteArray comment;   ///< the first comment section or the EXIF UserComment, whichever came last
    bool hasExif = false; ///< an EXIF block was found and its first directory parsed without error
};

/// Reads the EXIF values of a JPEG file: walks its sections from the start up to the compressed image
/// data (which it never reads) and parses the EXIF block of the APP1 section. Damaged or hostile
/// bytes give "not read" (false) or an EXIF block marked as not read; every offset is checked
/// against the end of its block. One reader serves one thread at a time.
class JpegExifReader
{
public:
    /// Opens the file for ReadSections. False when it is not a regular file that can be opened.
    bool Open(const QString& path);
    void Close() { m_file.Close(); }
    /// Reads the open file; true only when the start of the image data was reached. The values are
    /// reset first, so nothing of an earlier file is left.
    bool ReadSections();
    /// The same over bytes already at hand.
    bool ReadSections(CByteSource& source);

    const JpegExifInfo& Info() const { return m_info; }
    QString FormatAperture() const;
    QString FormatShutterSpeed() const;
    QString FormatExposureBias() const;
    QString FormatFocalLength() const;
    /// The 8-bit texts, decoded as the system's 8-bit texts are (UTF-8, else GB18030).
    QString GetUserComment() const;
    QString GetMake() const;
    QString GetModel() const;

private:
    bool ParseExifBlock(const QByteArray& payload);
    bool ParseDirectory(CByteSource& block, quint64 position, int* counter, int depth);
    void UseEntry(CByteSource& block, quint16 tag, quint16 type, quint64 size, quint64 valuePosition);
    void SetDate(qint64& field, qint64 value);
    void SetUserComment(QByteArray value);

    CRegularFile m_file;
    JpegExifInfo m_info;
    bool m_bigEndian = false;
    CDirectoryGuard* m_guard = nullptr;
};
