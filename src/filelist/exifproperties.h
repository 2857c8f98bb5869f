#pragma once

#include "filelist/metadatacache.h"

#include <QString>
#include <QStringList>

#include <map>

/// Result codes of ReadExifProperties (the values the callers have always compared with).
constexpr qint32 kExifPropertiesOk = 0;
constexpr qint32 kExifFileNotOpened = static_cast<qint32>(0x80030002u);
constexpr qint32 kExifNothingFound = static_cast<qint32>(0x80030006u);

/// The "exif:" properties of one picture: keys such as "exif:Make" with their display texts.
struct ExifProperties
{
    QString path;                      ///< the file's path as the caller passed it
    std::map<QString, QString> values; ///< by exact key
    QStringList keys;                  ///< the keys in the order they were added

    bool operator==(const ExifProperties&) const = default;
};

/// Fills `record` with the "exif:" properties of the picture at `path` (a JPEG or a TIFF-structured
/// file, EXIF and XMP): one key per value that is present, in a fixed order. Consults the
/// process-wide cache before it reads the file, and stores what it read. Returns kExifPropertiesOk,
/// kExifFileNotOpened (not a regular file that can be opened) or kExifNothingFound (neither EXIF nor
/// XMP data); on a failure `record` is not touched. Any thread.
qint32 ReadExifProperties(QString path, ExifProperties& record);

/// The keys and texts of the values read from a picture (the part of ReadExifProperties after the
/// parse), in the fixed key order.
struct ExifMetadata;
void BuildExifProperties(const ExifMetadata& metadata, ExifProperties& record);

/// The cache of ReadExifProperties by path (exact match): each entry is the result code and the
/// properties read; at most 10000 entries.
struct ExifPropertiesEntry
{
    qint32 result = kExifPropertiesOk;
    ExifProperties properties;
};
CMetadataCache<ExifPropertiesEntry>& ExifPropertyCache();
