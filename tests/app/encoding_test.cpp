/*
 * Checks text conversion between QString and UTF-8, the locale's "ANSI" encoding and numbered code
 * pages, along with the code page lookup and a few character tests. There are two UTF-8 pairs,
 * which differ in whether an embedded NUL ends the text; both replace invalid input instead of
 * failing. The checked variants return the text together with a status. The ANSI results depend on
 * the locale environment, so that test sets it itself.
 */
#include "app/encoding.h"
#include "support/localeenv.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace
{

// Shows bytes as spaced hex, so a failed comparison stays readable. The explicit size keeps NUL
// bytes in.
std::string Hex(const std::string& bytes)
{
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toHex(' ').toStdString();
}

} // namespace

TEST(EncodingTest, Utf8ConversionsWithAndWithoutNulCut)
{
    const QString cjk = QStringLiteral(u"中文字");
    EXPECT_EQ(WideToUtf8(cjk), "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"s);
    EXPECT_EQ(Utf8ToWide("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"), cjk);

    // The script and hash paths cut at an embedded NUL; the regular-expression paths keep it.
    const QString withNul = QString::fromUtf16(u"ab\0cd", 5);
    EXPECT_EQ(WideToUtf8(withNul), "ab");
    EXPECT_EQ(Utf8ToWide("ab\0cd"s), QStringLiteral("ab"));
    // The s suffix matters here: a plain literal would end at its own NUL and compare as "ab".
    EXPECT_EQ(ToUtf8(withNul), "ab\0cd"s);
    EXPECT_EQ(FromUtf8("ab\0cd"s), withNul);

    EXPECT_TRUE(WideToUtf8(QString()).empty());
    EXPECT_TRUE(Utf8ToWide("").isEmpty());
    EXPECT_TRUE(ToUtf8(QString()).empty());
    EXPECT_TRUE(FromUtf8("").isEmpty());
}

TEST(EncodingTest, InvalidInputBecomesReplacementCharacters)
{
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue it. Only the 0xC3 is replaced, and
    // the "(" survives.
    EXPECT_EQ(Utf8ToWide("\xC3\x28"), QString::fromUtf16(u"\uFFFD("));
    EXPECT_EQ(FromUtf8("\xC3\x28"), QString::fromUtf16(u"\uFFFD("));
    // Half a surrogate pair has no UTF-8 form, so it becomes ef bf bd, the encoding of U+FFFD.
    const QString loneSurrogate = QString(QChar(0xD800)) + u'x';
    EXPECT_EQ(Hex(WideToUtf8(loneSurrogate)), "ef bf bd 78");
    EXPECT_EQ(Hex(ToUtf8(loneSurrogate)), "ef bf bd 78");
}

TEST(EncodingTest, SurrogatePairsAndSubstringsRoundTrip)
{
    const QString smiley = QString::fromUtf16(u"\U0001F600");
    ASSERT_EQ(smiley.size(), 2);
    EXPECT_EQ(Hex(ToUtf8(smiley)), "f0 9f 98 80");
    EXPECT_EQ(FromUtf8(ToUtf8(smiley)), smiley);

    // Regular-expression groups are cut at character boundaries and must come back unchanged.
    const QString name = QString::fromUtf16(u"Ä\U0001F600中x");
    const std::string utf8 = ToUtf8(name);
    // In bytes the name is 2 + 4 + 3 + 1 long, so 7 bytes from offset 2 cover the emoji and 中.
    EXPECT_EQ(FromUtf8(std::string_view(utf8).substr(2, 7)), QString::fromUtf16(u"\U0001F600中"));
    EXPECT_EQ(FromUtf8(utf8), name);
}

TEST(EncodingTest, CheckedConversions)
{
    const auto utf8 = WideToUtf8Checked(QStringLiteral(u"Grüße"));
    ASSERT_TRUE(utf8.Ok());
    // The final e is written as \x65 because a plain e would be read as one more hex digit of
    // \x9F.
    EXPECT_EQ(utf8.text, "Gr\xC3\xBC\xC3\x9F\x65"s);
    EXPECT_EQ(Utf8ToWideChecked(utf8.text).text, QStringLiteral(u"Grüße"));
    EXPECT_TRUE(WideToUtf8Checked(QString()).text.empty());

    // "ANSI": UTF-8 when the bytes are valid UTF-8, otherwise the code page of the user's locale;
    // written as UTF-8.
    {
        const CScopedLocaleEnv locale("zh_CN.UTF-8");
        // These bytes are not valid UTF-8, so the locale decides: two double-byte characters here,
        // four single-byte ones under the German locale below.
        EXPECT_EQ(AnsiToWideChecked("\xD6\xD0\xCE\xC4").text, QStringLiteral(u"中文"));
    }
    {
        const CScopedLocaleEnv locale("de_DE.UTF-8");
        EXPECT_EQ(AnsiToWideChecked("\xD6\xD0\xCE\xC4").text, QStringLiteral(u"ÖÐÎÄ"));
    }
    EXPECT_EQ(AnsiToWideChecked("\xE4\xB8\xAD").text, QStringLiteral(u"中"));
    EXPECT_EQ(WideToAnsiChecked(QStringLiteral(u"中")).text, "\xE4\xB8\xAD"s);
}

TEST(EncodingTest, LookupCodePageByName)
{
    // Case and the separator after "cp" do not matter. An empty or unknown name falls back to
    // 65001, which is UTF-8.
    const struct
    {
        const char16_t* name;
        std::uint32_t codePage;
    } cases[] = {
        {u"", 65001},    {u"UTF-8", 65001}, {u"Windows-1252", 1252}, {u"cp_1251", 1251},       {u"CP-1251", 1251},
        {u"IBM037", 37}, {u"ibm037", 37},   {u"gb18030", 54936},     {u"no-such-page", 65001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(LookupCodePage(QString::fromUtf16(c.name)), c.codePage);
    }
    // The lookup keeps no state between calls.
    EXPECT_EQ(LookupCodePage(QStringLiteral("IBM037")), 37u);
    EXPECT_EQ(LookupCodePage(QStringLiteral("IBM037")), 37u);
}

TEST(EncodingTest, CodePageConversions)
{
    EXPECT_EQ(WideToCodePageString(QStringLiteral(u"é€"), 65001), "\xC3\xA9\xE2\x82\xAC"s);
    EXPECT_EQ(CodePageToWideString("\xC3\xA9", 65001), QStringLiteral(u"é"));
    // The check is skipped where the system has no converter for the page.
    if (IsCodePageSupported(1252)) {
        EXPECT_EQ(WideToCodePageString(QStringLiteral(u"é€"), 1252), "\xE9\x80"s);
        EXPECT_EQ(CodePageToWideString("\xE9\x80", 1252), QStringLiteral(u"é€"));
    }
    if (IsCodePageSupported(936)) {
        EXPECT_EQ(CodePageToWideString("\xD6\xD0", 936), QStringLiteral(u"中"));
    }
    // A code page nobody knows gives empty results, not garbage.
    EXPECT_FALSE(IsCodePageSupported(4242));
    EXPECT_TRUE(WideToCodePageString(QStringLiteral("x"), 4242).empty());
    EXPECT_TRUE(CodePageToWideString("x", 4242).isEmpty());
}

TEST(EncodingTest, CharacterClasses)
{
    // The loop also visits the literal's closing NUL, which must not count as a separator; hence
    // the comparison with c != 0.
    for (char16_t c : u"\t\n\v\f\r -_")
        EXPECT_EQ(IsWordSeparatorChar(QChar(c)), c != 0) << int(c);
    for (char16_t c : u"!\".:;<=>?|")
        EXPECT_EQ(IsSentencePunctChar(QChar(c)), c != 0) << int(c);
    for (char16_t c : u"aZ0,'/\u00A0\u3000")
        EXPECT_FALSE(IsWordSeparatorChar(QChar(c)) || IsSentencePunctChar(QChar(c))) << int(c);
    // The product is 2^32, which only fits if the factors are widened before multiplying.
    EXPECT_EQ(MultiplyInt32(65536, 65536), 4294967296LL);
}
