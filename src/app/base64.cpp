/*
 * Converts bytes to base64 text and back, three bytes against four characters of six bits each.
 * Encoding writes the full groups and then pads a remainder of one or two bytes. Decoding fills a
 * group of four and writes its bytes out, and an unfinished last group goes through the same step
 * with fewer bytes kept. IsBase64 decides where decoding stops while BASE64_ALPHABET supplies the
 * values, so the two must cover the same characters.
 */
#include "app/base64.h"

#include "app/textconstants.h"

bool IsBase64(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string Base64Encode(const unsigned char* data, std::uint32_t length)
{
    std::string result;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters. Widening first keeps
    // the addition from wrapping at 32 bits.
    result.reserve((std::size_t(length) + 2) / 3 * 4);
    std::uint32_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
        result += BASE64_ALPHABET[b0 >> 2];
        result += BASE64_ALPHABET[((b0 & 3) << 4) + (b1 >> 4)];
        result += BASE64_ALPHABET[((b1 & 15) << 2) + (b2 >> 6)];
        result += BASE64_ALPHABET[b2 & 63];
    }
    const std::uint32_t remaining = length - i;
    if (remaining > 0) {
        const unsigned b0 = data[i];
        const unsigned b1 = remaining > 1 ? data[i + 1] : 0;
        // The single byte 65 gives 65 >> 2 = 16 and (65 & 3) << 4 = 16, so "QQ==".
        result += BASE64_ALPHABET[b0 >> 2];
        result += BASE64_ALPHABET[((b0 & 3) << 4) + (b1 >> 4)];
        result += remaining > 1 ? BASE64_ALPHABET[(b1 & 15) << 2] : '=';
        result += '=';
    }
    return result;
}

std::string Base64Decode(const std::string& text)
{
    // A character outside the group (a padding position of an unfinished group) counts as 255, as
    // the program always did; only the bits that reach the kept bytes matter.
    const auto valueOf = [](char c) -> unsigned {
        const std::size_t pos = BASE64_ALPHABET.find(c);
        return pos == std::string::npos ? 255u : unsigned(pos);
    };
    std::string result;
    result.reserve(text.size() / 4 * 3 + 2);
    unsigned group[4] = {};
    int count = 0;
    const auto flush = [&](int keep) {
        const unsigned a = group[0], b = group[1], c = group[2], d = group[3];
        const unsigned char bytes[3] = {
            static_cast<unsigned char>((a << 2) + ((b >> 4) & 3)),
            static_cast<unsigned char>((b << 4) + ((c >> 2) & 15)),
            static_cast<unsigned char>((c << 6) + d),
        };
        result.append(reinterpret_cast<const char*>(bytes), std::size_t(keep));
    };
    for (const char c : text) {
        if (c == '=' || !IsBase64(c))
            break;
        group[count++] = valueOf(c);
        if (count == 4) {
            flush(3);
            count = 0;
        }
    }
    if (count > 0) {
        for (int k = count; k < 4; ++k)
            group[k] = 255;
        // Two characters hold one whole byte and three hold two. The filler 255 reaches only bytes
        // that are not kept: "QQ" gives (16 << 2) + 1 = 65.
        flush(count - 1);
    }
    return result;
}
