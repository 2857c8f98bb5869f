/*
 * Checks how numbers, sizes, times and separators are read and written for a locale, and how text
 * is converted to and from code page bytes. Some functions take a QLocale as an argument, while
 * others follow the default locale of the process. For the second kind a test must call Use first,
 * and the fixture puts the earlier default back afterwards. English and German serve as the pair
 * because they swap the decimal and grouping signs.
 */
#include "app/localefuncs.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{

/// Makes `locale` the user's locale for one test.
class LocaleFuncsTest : public ::testing::Test
{
protected:
    // The default locale belongs to the whole process. TearDown runs even after a failed
    // assertion, so the change cannot leak into the next test.
    void TearDown() override { QLocale::setDefault(m_saved); }
    void Use(const QLocale& locale) { QLocale::setDefault(locale); }

    // A default-constructed QLocale copies the current default, so this holds the setting from
    // before the test body runs.
    QLocale m_saved;
};

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

} // namespace

TEST_F(LocaleFuncsTest, LocaleSeparatorsAndFormats)
{
    EXPECT_EQ(ReadDecimalSeparator(kEnglish), QStringLiteral("."));
    EXPECT_EQ(ReadDecimalSeparator(kGerman), QStringLiteral(","));
    EXPECT_EQ(ReadListSeparator(kEnglish), QStringLiteral(","));
    EXPECT_EQ(ReadListSeparator(kGerman), QStringLiteral(";"));
    EXPECT_EQ(ReadTimeSeparator(kGerman), QStringLiteral(":"));
    EXPECT_EQ(ReadDateSeparator(kGerman), QStringLiteral("."));
    EXPECT_EQ(ReadDateSeparator(kEnglish), QStringLiteral("/"));
    // In a Qt time format an unquoted t stands for the time zone, which the result must not
    // contain.
    EXPECT_FALSE(ReadTimeFormat(kGerman).contains(u't'));
    EXPECT_TRUE(ReadTimeFormat(kGerman).contains(QStringLiteral("ss")));

    // The separator goes together with the seconds, while the rest stays: "h:mm:s AP" keeps its AP
    // mark. A format without seconds comes back as it was.
    const struct
    {
        const char* format;
        const char* withoutSeconds;
    } cases[] = {{"HH:mm:ss", "HH:mm"}, {"h:mm:s AP", "h:mm AP"}, {"HH:mm", "HH:mm"}};
    for (const auto& c : cases)
        EXPECT_EQ(RemoveSecondsFromTimeFormat(QString::fromLatin1(c.format), QStringLiteral(":")),
                  QString::fromLatin1(c.withoutSeconds));

    // The cached getters answer something sensible whatever the machine's locale is.
    EXPECT_FALSE(GetDecimalSeparator().isEmpty());
    EXPECT_FALSE(GetListSeparator().isEmpty());
    EXPECT_EQ(GetDecimalSeparator(), GetDecimalSeparator());
    EXPECT_TRUE(GetLocaleShortDateFormat(true).startsWith(QStringLiteral("ddd ")));
    EXPECT_EQ(GetLocaleTimeFormat(true), GetLocaleTimeFormat(true));
    EXPECT_EQ(GetAnsiCodePageText(), QStringLiteral("65001"));
}

TEST_F(LocaleFuncsTest, NumberTextsFollowTheUserLocale)
{
    Use(kGerman);
    EXPECT_EQ(FormatDecimal(2.5, 2), QStringLiteral("2,50"));
    // A negative count of decimals gives six places.
    EXPECT_EQ(FormatDecimal(2.5, -1), QStringLiteral("2,500000"));
    // No grouping here: the thousands stay unseparated, unlike in FormatNumberLocale.
    EXPECT_EQ(FormatDecimalWithSuffix(1234.5, 1, QStringLiteral(" m")), QStringLiteral("1234,5 m"));
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("1.234,5")), 1.234); // a full stop makes it English
    Use(kEnglish);
    EXPECT_EQ(FormatDecimal(2.5, 2), QStringLiteral("2.50"));
    // With English as the locale the comma ends the number, so only the 1 is read.
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("1,5")), 1.0);
    // Leading blanks are skipped and the text after the number is ignored. Text without a number
    // gives 0, which a caller cannot tell from a real zero.
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("  -3.25kg")), -3.25);
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("+2")), 2.0);
    EXPECT_DOUBLE_EQ(TextToDouble(QStringLiteral("abc")), 0.0);
    EXPECT_DOUBLE_EQ(TextToDouble(QString()), 0.0);
    EXPECT_EQ(FormatLongWithSuffix(-5, QStringLiteral("x")), QStringLiteral("-5x"));
    EXPECT_EQ(FormatULong(4294967295u), QStringLiteral("4294967295"));
}

TEST_F(LocaleFuncsTest, RoundingAndTextTests)
{
    // Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond 32 bits stop at
    // the nearest limit and NaN gives 0; a plain cast of either would be undefined behaviour.
    const struct
    {
        double value;
        std::int32_t nearest;
    } rounding[] = {{2.5, 3},
                    {-2.5, -3},
                    {2.49, 2},
                    {0.0, 0},
                    {1e12, std::numeric_limits<std::int32_t>::max()},
                    {-1e12, std::numeric_limits<std::int32_t>::min()},
                    {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& r : rounding)
        EXPECT_EQ(NearestInt(r.value), r.nearest) << r.value;

    // This passes although it is no valid number, so a true answer does not promise that the text
    // can be parsed.
    EXPECT_TRUE(IsNumericText(QStringLiteral("+-.5")));
    EXPECT_FALSE(IsNumericText(QStringLiteral("1e5")));
    EXPECT_FALSE(IsNumericText(QString()));
    EXPECT_TRUE(HasNoAlphanumeric(QStringLiteral("--")));
    EXPECT_FALSE(HasNoAlphanumeric(QStringLiteral("a-")));
    // Letters outside ASCII count as alphanumeric too.
    EXPECT_FALSE(HasNoAlphanumeric(QStringLiteral(u"-中")));
    EXPECT_FALSE(HasNoAlphanumeric(QString()));
}

TEST_F(LocaleFuncsTest, NumberAndSizeTexts)
{
    Use(kEnglish);
    // The unit is chosen before rounding: 1048575 is just below 1024 KB, so it shows as 1,024.00
    // KB and not as 1.00 MB. GB is the largest unit, whatever the size. Zero gets no unit letter,
    // and the blank after the number stays even when no unit follows.
    const struct
    {
        std::uint64_t size;
        bool units;
        const char* text;
    } sizes[] = {
        {0, true, "0 "},
        {1023, true, "1,023 B"},
        {1024, true, "1.00 KB"},
        {1536, true, "1.50 KB"},
        {1048575, true, "1,024.00 KB"},
        {1048576, true, "1.00 MB"},
        {1073741824, true, "1.00 GB"},
        {3489660928ull, true, "3.25 GB"},
        {1234567, false, "1,234,567 "},
        {0, false, "0 "},
        {std::numeric_limits<std::uint64_t>::max(), true, "17,179,869,184.00 GB"},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        EXPECT_EQ(FormatByteSizeText(s.size, s.units), QString::fromLatin1(s.text));
    }

    EXPECT_EQ(FormatNumberLocale(QStringLiteral("1234567")), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatNumberLocale(QStringLiteral("-1234.5")), QStringLiteral("-1,234.5"));
    // Text that is not a number as a whole comes back unchanged.
    EXPECT_EQ(FormatNumberLocale(QStringLiteral("12 apples")), QStringLiteral("12 apples"));
    EXPECT_EQ(FormatNumberLocale(QString()), QString());

    Use(kGerman);
    EXPECT_EQ(FormatByteSizeText(1536, true), QStringLiteral("1,50 KB"));
    EXPECT_EQ(FormatByteSizeText(1234567, false), QStringLiteral("1.234.567 "));
    // The decimals counted after the locale's separator: a '.' text has none here and is rounded.
    EXPECT_EQ(FormatNumberLocale(QStringLiteral("1234.5")), QStringLiteral("1.235"));

    // Rounding works on the decimal digits: 0.995 as a double lies slightly below that value and
    // would give 0,99. A carry may add a digit and a group, as 999.5 becomes 1.000, and a result
    // of zero loses its minus sign.
    const struct
    {
        const char* number;
        int decimals;
        const char* text;
    } numbers[] = {
        {"0.995", 2, "1,00"}, {"999.5", 0, "1.000"}, {"-0.001", 2, "0,00"}, {"007", 0, "7"}, {".5", 1, "0,5"}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.number);
        EXPECT_EQ(FormatNumberText(QString::fromLatin1(n.number), n.decimals, kGerman).value_or(QStringLiteral("?")),
                  QString::fromLatin1(n.text));
    }
    // The whole text must be a number; nothing is read from a valid start, as TextToDouble would
    // do.
    for (const char* bad : {"", "-", "1.2.3", "1e5", "--1", "1-"})
        EXPECT_FALSE(FormatNumberText(QString::fromLatin1(bad), 0, kGerman).has_value()) << bad;
}

TEST_F(LocaleFuncsTest, CodePageBuffersAndPacking)
{
    QString text = QStringLiteral("abc");
    PackToCodePage(text, 65001);
    // Two bytes share one UTF-16 unit, the first in the low half. The three bytes of "abc" thus
    // need two units: 0x6261, then 0x0063 with an empty high half.
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text[0].unicode(), 'a' | ('b' << 8));
    EXPECT_EQ(text[1].unicode(), 'c');
    UnpackUtf8(text);
    // The unused half comes back as a trailing zero character. The length of 4 is given because
    // fromUtf16 would otherwise stop at that zero.
    EXPECT_EQ(text, QString::fromUtf16(u"abc\0", 4));

    // Three bytes in UTF-8, so again two units and one zero of padding.
    QString chinese = QStringLiteral(u"中");
    PackToCodePage(chinese, 65001);
    EXPECT_EQ(UnpackUtf8(chinese), QString::fromUtf16(u"中\0", 2));

    QString unchanged = QStringLiteral("x");
    PackToCodePage(unchanged, 4242); // a code page nobody knows: nothing written through nothing
    EXPECT_EQ(unchanged, QStringLiteral("x"));

    EXPECT_EQ(WideTextToCodePageBuffer(u"é", 65001).value_or("?"), QByteArray("\xC3\xA9"));
    EXPECT_FALSE(WideTextToCodePageBuffer(nullptr, 65001).has_value());
    EXPECT_EQ(CodePageTextToWideBuffer("\xC3\xA9", 65001).value_or(QStringLiteral("?")), QStringLiteral(u"é"));
    EXPECT_FALSE(CodePageTextToWideBuffer(nullptr, 65001).has_value());
    // Empty text is a valid input with an empty result; only a null pointer gives no value.
    EXPECT_EQ(CodePageToWideBuffer("", 65001).value_or(QStringLiteral("?")), QString());
}
