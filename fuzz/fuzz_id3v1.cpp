// The ID3v1 reader over any bytes.
#include "filelist/id3v1reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemoryBytes source(reinterpret_cast<const char*>(data), size);
    Id3v1Reader reader;
    const bool read = reader.ReadId3v1Tag(source);
    // 127 bytes must answer false and 128 true, whatever they hold; an abort is how the fuzzer
    // learns of a broken rule.
    if (read != (size >= 128) || reader.Track() < 0 || reader.Track() > 255 || reader.Title().size() > 30)
        std::abort();
    return 0;
}
