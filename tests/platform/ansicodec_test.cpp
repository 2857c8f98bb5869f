/*
 * Checks the conversion between bytes in a legacy code page and text. Most tests run tables of
 * cases: a locale is put into the environment for one case, the bytes are decoded, and the text is
 * compared. The code page follows from the locale variables at the time of the call, so the
 * environment must be set before decoding. Decoding tries UTF-8 first and falls back to that code
 * page, while encoding gives UTF-8.
 */
#include "platform/ansicodec.h"

#include "support/localeenv.h"

#include <gtest/gtest.h>

// The locale matters just for bytes that are not valid UTF-8. The same bytes appear under two
// locales to show it: E9 6C is "él" for en_US, but one double-byte character for zh_CN, so
// "B\xE9la" becomes "B閘a".
TEST(AnsiCodecTest, ReadsUtf8WhenValidElseTheCodePageOfTheLocale)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xE1cs"
    // written in one piece would read the c as part of the escape. The split ends the escape after
    // E1.
    const struct
    {
        const char* locale;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"zh_CN.UTF-8", QByteArray(), QString()},
        {"zh_CN.UTF-8", QByteArray("plain.txt"), QStringLiteral("plain.txt")},
        {"en_US.UTF-8", QByteArray("\xE4\xB8\xAD\xE6\x96\x87"), QStringLiteral(u"中文")}, // UTF-8 in any locale
        {"zh_CN.UTF-8", QByteArray("\xD6\xD0\xCE\xC4"), QStringLiteral(u"中文")},         // GBK bytes, not UTF-8
        {"zh_CN.UTF-8", QByteArray("a\x81\x30\x81\x30z"), QStringLiteral(u"a\u0080z")}, // a GB18030 four-byte sequence
        {"en_US.UTF-8",
         QByteArray("B\xE9la Kov\xE1"
                    "cs"),
         QStringLiteral(u"Béla Kovács")},
        {"zh_CN.UTF-8",
         QByteArray("B\xE9la Kov\xE1"
                    "cs"),
         QStringLiteral(u"B閘a Kov醕s")},
        {"C", QByteArray("\x80 \x93x\x94"), QStringLiteral(u"€ “x”")},
        {"zh_TW.UTF-8", QByteArray("\xA4\xA4\xA4\xE5"), QStringLiteral(u"中文")},
        {"ja_JP.UTF-8", QByteArray("\x93\xFA\x96\x7B\xB1"), QStringLiteral(u"日本ｱ")},
        {"ko_KR.UTF-8", QByteArray("\xC7\xD1\xB1\xDB"), QStringLiteral(u"한글")},
        {"pl_PL.UTF-8",
         QByteArray("\xB3\xF3"
                    "d\x9F"),
         QStringLiteral(u"łódź")},
        {"ru_RU.UTF-8", QByteArray("\xCC\xEE\xF1\xEA\xE2\xE0"), QStringLiteral(u"Москва")},
        {"el_GR.UTF-8", QByteArray("\xC1\xE8\xE7\xED\xE1"), QStringLiteral(u"Αθηνα")},
        {"tr_TR.UTF-8", QByteArray("\xDDstanbul \xFE"), QStringLiteral(u"İstanbul ş")},
        {"he_IL.UTF-8", QByteArray("\xF9\xEC\xE5\xED"), QStringLiteral(u"שלום")},
        {"ar_EG.UTF-8", QByteArray("\xE3\xD5\xD1"), QStringLiteral(u"مصر")},
        {"lt_LT.UTF-8", QByteArray("\xD0\xEB"), QStringLiteral(u"Šė")},
        {"vi_VN.UTF-8", QByteArray("\xD0\xF0"), QStringLiteral(u"Đđ")},
        {"th_TH.UTF-8", QByteArray("\xA1\xD2"), QStringLiteral(u"กา")},
    };
    for (const auto& c : cases) {
        // The bytes are traced in hex because many of them are not printable as they stand.
        SCOPED_TRACE(std::string(c.locale) + " " + c.bytes.toHex().toStdString());
        // Lives for one round of the loop, so each case decodes under its own locale and the next
        // one starts from the restored environment.
        const CScopedLocaleEnv locale(c.locale);
        EXPECT_EQ(Platform::DecodeAnsi(c.bytes), c.text);
    }
}

// Language and, for Chinese, the region decide: zh_SG gives 936 but zh_TW gives 950. The encoding
// and modifier after them do not count, so ja_JP.eucJP is still 932 and sr_RS@latin still 1251. C,
// POSIX and an empty locale end at 1252.
TEST(AnsiCodecTest, TheCodePageIsTheOneWindowsPicksForTheLocale)
{
    const struct
    {
        const char* locale;
        int codePage;
    } cases[] = {
        {"zh_CN.UTF-8", 936},      {"zh_SG", 936},       {"zh_TW.UTF-8", 950},
        {"zh_HK.Big5-HKSCS", 950}, {"ja_JP.eucJP", 932}, {"ko_KR.UTF-8", 949},
        {"cs_CZ.UTF-8", 1250},     {"pl_PL", 1250},      {"hu_HU", 1250},
        {"sk_SK", 1250},           {"sl_SI", 1250},      {"hr_HR", 1250},
        {"ro_RO", 1250},           {"sq_AL", 1250},      {"ru_RU.KOI8-R", 1251},
        {"uk_UA", 1251},           {"be_BY", 1251},      {"bg_BG", 1251},
        {"sr_RS@latin", 1251},     {"mk_MK", 1251},      {"el_GR", 1253},
        {"tr_TR", 1254},           {"az_AZ", 1254},      {"he_IL", 1255},
        {"ar_SA", 1256},           {"fa_IR", 1256},      {"ur_PK", 1256},
        {"et_EE", 1257},           {"lv_LV", 1257},      {"lt_LT", 1257},
        {"vi_VN", 1258},           {"th_TH", 874},       {"en_US.UTF-8", 1252},
        {"de_DE@euro", 1252},      {"pt_BR", 1252},      {"C", 1252},
        {"POSIX", 1252},           {"C.UTF-8", 1252},    {"", 1252},
        {"EN_us", 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale is passed in directly here, so the environment plays no part.
        EXPECT_EQ(Platform::AnsiCodePageOfLocale(c.locale), c.codePage);
        // A page number is of use for decoding only with a codec name, so a page added to the
        // choice needs a name as well.
        EXPECT_NE(Platform::AnsiCodecName(c.codePage), nullptr);
    }
}

// The order of precedence is LC_ALL, LC_CTYPE, LANG. Each step below changes one part of the
// environment and relies on what the steps before it left there.
TEST(AnsiCodecTest, TheFirstLocaleVariableThatIsSetChooses)
{
    const CScopedLocaleEnv keep("C"); // puts all three back afterwards
    // LC_ALL has to go first, since a value in it would hide the two variables set next.
    qunsetenv("LC_ALL");
    qputenv("LC_CTYPE", "ja_JP.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(Platform::AnsiCodePage(), 932);
    // An empty value counts as not set, so the choice passes on to LANG and its Russian page.
    qputenv("LC_CTYPE", "");
    EXPECT_EQ(Platform::AnsiCodePage(), 1251);
    qputenv("LC_ALL", "el_GR.UTF-8");
    EXPECT_EQ(Platform::AnsiCodePage(), 1253);
    EXPECT_STREQ(Platform::AnsiFallbackCodecName(), "windows-1253");
    // With LC_CTYPE still empty from above, removing these two leaves no locale at all, which
    // gives the default 1252.
    qunsetenv("LC_ALL");
    qunsetenv("LANG");
    EXPECT_EQ(Platform::AnsiCodePage(), 1252);
}

TEST(AnsiCodecTest, WritesUtf8)
{
    // These bytes are the UTF-8 form, three for each Chinese character, and no locale is set up
    // for them.
    EXPECT_EQ(Platform::EncodeAnsi(QStringLiteral(u"中文.txt")), QByteArray("\xE4\xB8\xAD\xE6\x96\x87.txt"));
    // A name's stray byte goes back as itself.
    EXPECT_EQ(Platform::EncodeAnsi(QStringLiteral(u"caf") + QChar(0xDCE9)), QByteArray("caf\xE9"));
    // E4 announces a three-byte character, so the same start with one byte missing is invalid. ED
    // A0 80 would be U+D800, and C0 AF would be a slash written in two bytes instead of one.
    EXPECT_TRUE(Platform::IsValidUtf8(QByteArray("\xE4\xB8\xAD")));
    EXPECT_FALSE(Platform::IsValidUtf8(QByteArray("\xE4\xB8")));
    EXPECT_FALSE(Platform::IsValidUtf8(QByteArray("\xED\xA0\x80"))) << "a surrogate";
    EXPECT_FALSE(Platform::IsValidUtf8(QByteArray("\xC0\xAF"))) << "an overlong form";
}

// A byte that cannot be decoded becomes the character of the same number, E9 giving U+00E9, and
// decoding goes on with the very next byte. In D6 D0 81 30 the first pair is 中, 81 stands for
// itself as U+0081, and 30 is read afresh as the digit 0.
TEST(AnsiCodecTest, NoByteVanishesAndEachUndecodableByteStandsForItself)
{
    // Bytes that start no complete character used to wait in the converter's state for a
    // continuation and were lost at the end of the text.
    const struct
    {
        const char* locale;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"zh_CN", QByteArray("caf\xE9"), QStringLiteral(u"caf\u00E9")},                       // lead byte at the end
        {"zh_CN", QByteArray("\xE9"), QStringLiteral(u"\u00E9")},                             // only that byte
        {"zh_CN", QByteArray("\xE9 bar"), QStringLiteral(u"\u00E9 bar")},                     // no valid second byte
        {"zh_CN", QByteArray("\x80x\xFF"), QStringLiteral(u"\u0080x\u00FF")},                 // never lead bytes
        {"zh_CN", QByteArray("\xD6\xD0\x81\x30"), QStringLiteral(u"\u4E2D\u0081\u0030")},     // four-byte start cut off
        {"zh_CN", QByteArray("\xD6\xD0\xCE\xC4\xE9"), QStringLiteral(u"\u4E2D\u6587\u00E9")}, // GBK then a stray byte
        {"ja_JP", QByteArray("\x85\x40z\x82"), QStringLiteral(u"\u0085@z\u0082")},            // unmapped pair, cut lead
        {"ko_KR", QByteArray("\xC7\xD1\xFF"), QStringLiteral(u"한\u00FF")},
        {"zh_TW", QByteArray("\xA4\xA4\x80"), QStringLiteral(u"中\u0080")},
        {"el_GR", QByteArray("\xAA\xD2\xC1"), QStringLiteral(u"\u00AA\u00D2Α")}, // undefined in 1253
        {"th_TH", QByteArray("\xA1\xDB"), QStringLiteral(u"ก\u00DB")},           // undefined in 874
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.bytes.toHex().toStdString());
        const CScopedLocaleEnv locale(c.locale);
        EXPECT_EQ(Platform::DecodeAnsi(c.bytes), c.text);
    }
}
