#include "app/base64.h"

#include <gtest/gtest.h>

namespace
{

std::string Encode(const std::string& bytes)
{
    return Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), std::uint32_t(bytes.size()));
}

} // namespace

TEST(Base64Test, EncodesWithPaddingAndNoLineBreaks)
{
    const struct
    {
        std::string bytes;
        std::string text;
    } rows[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Encode(row.bytes), row.text);
    }
    const std::string long_text = Encode(std::string(1000, 'x'));
    EXPECT_EQ(long_text.size(), 1336u);
    EXPECT_EQ(long_text.find_first_of("\r\n"), std::string::npos);
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    for (std::size_t cut = 0; cut < 3; ++cut) {
        const std::string part = bytes.substr(cut);
        EXPECT_EQ(Base64Decode(Encode(part)), part) << cut;
    }
}

// The decoder's narrow acceptance is the stored format's rule: anything outside the alphabet
// ends the data silently, and only the leading part is decoded.
TEST(Base64Test, DecodingStopsAtTheFirstCharacterOutsideTheData)
{
    const struct
    {
        std::string text;
        std::string bytes;
    } rows[] = {
        {"Zm9v\nYmFy", "foo"}, {"Zg==Zm9v", "f"},
        {"Zm8=====", "fo"},    {"Zm9vY", "foo"}, // one dangling character gives nothing
        {"Zm9vYm", "foob"},                      // two give one byte
        {"Zm9 vYmFy", "fo"},                     // a blank ends it inside a group
        {"Zm9v-_Zm", "foo"},                     // URL-safe characters are not in the alphabet
        {"=Zm9v", ""},         {" Zm9v", ""},
        {"\xc3\xa4Zm9v", ""},  {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Base64Decode(row.text), row.bytes);
    }
}
