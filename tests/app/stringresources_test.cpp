/*
 * Checks how a string table picks a text by id and language, how a text is copied into a caller's
 * buffer, and what some of the program's own texts are. The first two tests build a local table
 * with Add, so they don't depend on the built-in texts that the last test reads. Find tells a
 * missing id from an empty text, whereas the copy returns 0 for both.
 */
#include "app/stringresources.h"

#include <gtest/gtest.h>

namespace
{

constexpr std::uint16_t kChinese = 0x0804;
constexpr std::uint16_t kGerman = 0x0407;

} // namespace

TEST(StringResourcesTest, LanguagesFallBackByBlock)
{
    CStringTable table;
    table.Add(100, QStringLiteral("neutral 100"));
    table.Add(101, QStringLiteral("neutral 101"));
    table.Add(100, QStringLiteral(u"中文 100"), kChinese);
    table.Add(200, QStringLiteral("nur deutsch"), kGerman);

    EXPECT_EQ(table.Find(100, kChinese), QStringLiteral(u"中文 100"));
    // German holds only id 200, whose block is 192-207, so id 100 falls through to the neutral
    // text.
    EXPECT_EQ(table.Find(100, kGerman), QStringLiteral("neutral 100"));
    // Chinese has the block of 101 (96-111), so it answers for 101 too: with an empty text.
    EXPECT_EQ(table.Find(101, kChinese), QString());
    EXPECT_EQ(table.Find(101), QStringLiteral("neutral 101"));
    EXPECT_EQ(table.Find(200, kChinese), QStringLiteral("nur deutsch")); // the only language with it
    EXPECT_FALSE(table.Find(5000).has_value());
}

TEST(StringResourcesTest, LoadStringCopiesIntoTheBuffer)
{
    CStringTable table;
    table.Add(7, QStringLiteral("0123456789"));
    table.Add(8, QString());

    // The count leaves out the terminator: size 5 takes 4 characters, 11 takes all ten, and 1 has
    // room for the terminator alone.
    const struct
    {
        std::uint32_t id;
        int bufferSize;
        int count;
        const char16_t* text;
    } cases[] = {
        {7, 5, 4, u"0123"}, {7, 11, 10, u"0123456789"}, {7, 64, 10, u"0123456789"}, {7, 1, 0, u""},
        {8, 64, 0, u""},    {999, 64, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " / " << c.bufferSize);
        char16_t buffer[80];
        // The filler exposes a missing terminator or a write past the end; bufferSize must stay
        // below 80 to keep buffer[bufferSize] in range.
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        EXPECT_EQ(LoadStringForLanguage(table, c.id, buffer, c.bufferSize, CStringTable::kNeutralLanguage), c.count);
        EXPECT_EQ(QString::fromUtf16(buffer), QString::fromUtf16(c.text));
        EXPECT_EQ(buffer[c.bufferSize], u'#'); // nothing written past the buffer
    }
    EXPECT_EQ(LoadStringForLanguage(table, 7, nullptr, 10, 0), 0);
}

TEST(StringResourcesTest, ProgramTexts)
{
    EXPECT_EQ(LoadProgramString(1080), QStringLiteral(u"勾选此框以防止显示此警告"));
    EXPECT_EQ(LoadProgramString(503), QStringLiteral(u"每日提示文件不在程序目录中"));
    EXPECT_TRUE(LoadProgramString(9001).isEmpty()); // the message box then shows its built-in caption
}
