#include "app/checksums.h"

#include <array>
#include <cstring>

namespace
{

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
static_assert(kCrcTable[1] == 0x77073096u && kCrcTable[2] == 0xEE0E612Cu && kCrcTable[3] == 0x990951BAu);

// Tables for eight bytes a step: table k gives the CRC of a byte followed by k zero bytes, so the
// eight lookups of one step together advance the CRC by eight bytes (the result is the byte-wise one).
using SliceTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr SliceTables MakeSliceTables()
{
    SliceTables tables{};
    tables[0] = MakeCrcTable();
    for (std::size_t n = 0; n < 256; ++n)
        for (std::size_t k = 1; k < 8; ++k)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    return tables;
}

constexpr SliceTables kSliceTables = MakeSliceTables();

// One running value per thread: two threads summing at once would otherwise mix their bytes.
thread_local std::uint32_t t_crcRunning = 0xFFFFFFFFu;

} // namespace

std::uint32_t Crc32Update(const void* data, std::size_t length)
{
    if (!data) {
        t_crcRunning = 0xFFFFFFFFu;
        return 0;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint32_t c = t_crcRunning;
    std::size_t i = 0;
    const auto& t = kSliceTables;
    for (; i + 8 <= length; i += 8) {
        const std::uint32_t low = c ^ (std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 |
                                       std::uint32_t{bytes[i + 2]} << 16 | std::uint32_t{bytes[i + 3]} << 24);
        c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
            t[3][bytes[i + 4]] ^ t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^ t[0][bytes[i + 7]];
    }
    for (; i < length; ++i)
        c = (c >> 8) ^ kCrcTable[(c ^ bytes[i]) & 0xFFu];
    t_crcRunning = c;
    return c ^ 0xFFFFFFFFu;
}

QString IntToDecimalText(std::int32_t value)
{
    return QString::number(value);
}

QString UIntToDecimalText(std::uint32_t value)
{
    return QString::number(value);
}

int CountCharA(const char* text, char c)
{
    if (!text)
        return 0;
    int count = 0;
    for (; *text; ++text) {
        if (*text == c)
            ++count;
    }
    return count;
}

const char* FindCharA(const char* text, char c)
{
    return text ? std::strchr(text, c) : nullptr;
}
