// The TIFF/RAW EXIF reader over any bytes: it must end (no cycle, no endless recursion) and stay
// inside the bytes.
#include "filelist/tiffexifreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemoryBytes source(reinterpret_cast<const char*>(data), size);
    TiffExifReader reader;
    if (!reader.ReadFile(source))
        std::abort(); // only a reader without a file answers false
    if (reader.Comment().size() > 999)
        std::abort();
    (void)reader.FormatAperture();
    (void)reader.FormatShutterSpeed();
    (void)reader.GetUserComment();
    return 0;
}
