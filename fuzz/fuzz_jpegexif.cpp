// The JPEG EXIF reader over any bytes: it must end, stay inside the bytes and keep its values sane.
#include "filelist/jpegexifreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemoryBytes source(reinterpret_cast<const char*>(data), size);
    JpegExifReader reader;
    if (reader.ReadSections(source)) {
        const JpegExifInfo& info = reader.Info();
        if (info.make.size() > 31 || info.model.size() > 39 || info.comment.size() > 998)
            std::abort();
        (void)reader.FormatAperture();
        (void)reader.FormatShutterSpeed();
        (void)reader.GetUserComment();
    }
    return 0;
}
