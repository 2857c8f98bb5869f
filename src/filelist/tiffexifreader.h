#pragma once

#include "filelist/bytesource.h"

#include <QByteArray>
#include <QString>

/// Reads the EXIF dates and exposure values of TIFF-structured files (TIFF and the camera raw files
/// built like it) straight from the file, without loading it: the chain of image directories from
/// the header, and the SubIFDs and Exif directories they link to. Each directory is read once and the
/// walk has caps on its depth and size, so a damaged or hostile file cannot make it loop, recurse
/// without end or read outside the file. One reader serves one thread at a time.
class TiffExifReader
{
public:
    /// Opens the file for ReadFile. False when it is not a regular file that can be opened.
    bool Open(const QString& path);
    void Close() { m_file.Close(); }
    /// Clears the values, then reads the open file. False only when no file is open; a file that is
    /// not TIFF-structured gives true with every value cleared.
    bool ReadFile();
    /// The same over bytes already at hand.
    bool ReadFile(CByteSource& source);

    qint64 DateTimeOriginal() const { return m_dateTimeOriginal; }
    qint64 DateTimeDigitized() const { return m_dateTimeDigitized; }
    qint64 DateTime() const { return m_dateTime; }
    /// The greatest of the three dates; 0 when none was read.
    qint64 LatestDate() const { return m_latestDate; }
    float FNumber() const { return m_fNumber; }
    float ExposureTime() const { return m_exposureTime; }
    float FocalLength() const { return m_focalLength; }
    float ExposureBias() const { return m_exposureBias; }
    const QByteArray& Comment() const { return m_comment; }

    QString FormatAperture() const;
    QString FormatShutterSpeed() const;
    QString FormatExposureBias() const;
    QString FormatFocalLength() const;
    /// The comment decoded as the system's 8-bit texts are (UTF-8, else GB18030).
    QString GetUserComment() const;

private:
    void Clear();
    /// Reads the directory at `position`; false when a read reached past the end of the file, which
    /// ends the whole walk.
    bool ParseDirectory(CByteSource& source, quint64 position, int depth);
    void SetDate(qint64& field, qint64 value);

    CRegularFile m_file;
    bool m_bigEndian = false;
    CDirectoryGuard* m_guard = nullptr;
    qint64 m_dateTimeOriginal = 0;
    qint64 m_dateTimeDigitized = 0;
    qint64 m_dateTime = 0;
    qint64 m_latestDate = 0;
    QByteArray m_comment;
    float m_fNumber = 0;
    float m_exposureTime = 0;
    float m_focalLength = 0;
    float m_exposureBias = 0;
};
