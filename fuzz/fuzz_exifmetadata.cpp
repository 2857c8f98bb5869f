// The reader of the "exif:" properties (EXIF directories and the XMP packet) over any bytes, with
// the texts built from what it found.
#include "filelist/exifmetadata.h"
#include "filelist/exifproperties.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemoryBytes source(reinterpret_cast<const char*>(data), size);
    const ExifMetadata metadata = ParseExifMetadata(source);
    ExifProperties record;
    BuildExifProperties(metadata, record);
    if (static_cast<std::size_t>(record.keys.size()) != record.values.size())
        std::abort();
    return 0;
}
