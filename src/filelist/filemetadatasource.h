#pragma once

#include "engine/engineinterfaces.h"
#include "filelist/listingservices.h"
#include "filelist/metadatacache.h"

#include <memory>
#include <optional>

/// The metadata readers behind the listing, the file list's Item Date column and the renaming
/// engine's property tags: JPEG and TIFF/RAW EXIF values, ID3v1 tags, the "exif:" property map, file
/// hashes and the file properties. Every function may be called from any thread at the same time.
///
/// What the listing reads is kept in caches of this object by the file's identity (device and inode),
/// each entry stamped with the file's size and times, so a second listing of the same folder reads no
/// file again while a changed file is read anew. An entry costs about 400 bytes.
class CFileMetadataSource final : public CListingMetadataSource, public IMetadataSource
{
public:
    /// `listingCacheLimit`: entries per cache of what the listing reads (EXIF values, ID3v1 tags).
    explicit CFileMetadataSource(qsizetype listingCacheLimit = kDefaultListingCacheLimit);

    // CListingMetadataSource
    std::optional<ExifReadout> ReadExif(const QString& path, ExifFileKind kind) const override;
    std::optional<Id3Readout> ReadId3v1(const QString& path) const override;
    std::optional<ItemDateReadout> ReadItemDate(const QString& path) const override;

    // IMetadataSource
    bool ReadExifProperties(const QString& path, QHash<QString, QString>& properties) override;
    int GetFileHashProperty(const QString& path, const QString& key, QString& value) override;
    bool EnumerateFileProperties(const QString& path, QHash<QString, QString>& byCanonicalName,
                                 QHash<QString, QString>& byLabel) override;

    /// Empties the process-wide caches of the "exif:" and "hash:" properties; the main window calls it
    /// when a folder listing starts.
    static void ClearPropertyCaches();

    static constexpr qsizetype kDefaultListingCacheLimit = 20000;

    /// The EXIF values of a picture as the cache keeps them: numbers instead of the texts shown, which
    /// are made again on each hit.
    struct CompactExif
    {
        qint64 dateTimeOriginal = 0;
        qint64 dateTimeDigitized = 0;
        qint64 dateTime = 0;
        float fNumber = 0;
        float exposureTime = 0;
        float exposureBias = 0;
        float focalLength = 0;
        QString userComment;
        QString make;
        QString model;
    };

private:
    static std::optional<CompactExif> ReadExifFile(const QString& path, ExifFileKind kind);

    mutable CMetadataCache<std::optional<CompactExif>, FileKey> m_exifCache;
    mutable CMetadataCache<std::optional<Id3Readout>, FileKey> m_id3Cache;
};

/// The process's one metadata source, made at the first call: the list, the renaming engine and the
/// scripts share it, and with it its caches. Any thread.
std::shared_ptr<CFileMetadataSource> SharedFileMetadataSource();
