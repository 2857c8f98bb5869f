#pragma once

#include "engine/engineinterfaces.h"
#include "filelist/listingservices.h"
#include "filelist/metadatacache.h"

#include <optional>

/// The metadata readers behind the listing, the file list's Item Date column and the renaming
/// engine's property tags: JPEG and TIFF/RAW EXIF values, ID3v1 tags, the "exif:" property map, file
/// hashes and the file properties. Every function may be called from any thread at the same time.
///
/// What the listing reads is kept in caches of this object by path, each entry stamped with the
/// file's identity, size and times, so a second listing of the same folder reads no file again while
/// a changed file is read anew.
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

private:
    static std::optional<ExifReadout> ReadExifFile(const QString& path, ExifFileKind kind);

    mutable CMetadataCache<std::optional<ExifReadout>> m_exifCache;
    mutable CMetadataCache<std::optional<Id3Readout>> m_id3Cache;
};
