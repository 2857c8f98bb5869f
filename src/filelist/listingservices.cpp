/*
 * Answers the three metadata reads with std::nullopt, so a source that overrides none of them
 * reports everything as not read.
 */
#include "filelist/listingservices.h"

std::optional<ExifReadout> CListingMetadataSource::ReadExif(const QString&, ExifFileKind) const
{
    return std::nullopt;
}

std::optional<Id3Readout> CListingMetadataSource::ReadId3v1(const QString&) const
{
    return std::nullopt;
}

std::optional<ItemDateReadout> CListingMetadataSource::ReadItemDate(const QString&) const
{
    return std::nullopt;
}
