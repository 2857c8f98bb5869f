/*
 * Checks that file names, which are plain bytes, survive the trip to text and back. Valid UTF-8
 * becomes ordinary text; any other byte becomes a lone low surrogate, 0xDC00 plus the byte, so E9
 * is U+DCE9. A second pair of functions swaps these surrogates for carriers that pass through code
 * accepting only valid Unicode.
 */
#include "platform/pathtext.h"

#include <gtest/gtest.h>

TEST(PathTextTest, EveryNameComesBackAsItsOwnBytes)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("plain.txt"), QStringLiteral("plain.txt")},
        {QByteArray("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"), QStringLiteral(u"café 中 😀")},
        {QByteArray("caf\xE9.txt"), QStringLiteral(u"caf") + QChar(0xDCE9) + QStringLiteral(".txt")},
        // Stray bytes amid UTF-8, a cut sequence, a surrogate, an overlong form and a byte that
        // never starts one: each byte that forms no character stands for itself.
        {QByteArray("\xC3\xA9\xE9\xC3"), QStringLiteral(u"é") + QChar(0xDCE9) + QChar(0xDCC3)},
        {QByteArray("\xE4\xB8z"), QString(QChar(0xDCE4)) + QChar(0xDCB8) + u'z'},
        {QByteArray("\xED\xA0\x80"), QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80)},
        {QByteArray("\xC0\xAF"), QString(QChar(0xDCC0)) + QChar(0xDCAF)},
        {QByteArray("\xFF\xFE"), QString(QChar(0xDCFF)) + QChar(0xDCFE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Platform::PathText(c.bytes), c.text);
        EXPECT_EQ(Platform::PathBytes(c.text), c.bytes);
    }
    // Every byte after every byte survives the trip.
    for (int first = 0; first < 256; ++first) {
        QByteArray bytes;
        // Zero is left out, as a file name cannot contain it; a first byte of 0 is replaced by 'a'
        // for the same reason.
        for (int second = 1; second < 256; ++second) {
            bytes += char(first == 0 ? 'a' : first);
            bytes += char(second);
        }
        ASSERT_EQ(Platform::PathBytes(Platform::PathText(bytes)), bytes) << first;
    }
}

TEST(PathTextTest, OtherLoneSurrogatesAreWrittenAsQtWritesThem)
{
    // Only surrogates that stand for a stray byte turn back into one. U+D800 and U+DC10 do not,
    // and each becomes a question mark.
    EXPECT_EQ(Platform::PathBytes(QString(QChar(0xD800)) + u'a'), QByteArray("?a"));
    EXPECT_EQ(Platform::PathBytes(QString(QChar(0xDC10)) + QChar(0xDCE9)), QByteArray("?\xE9"));
}

TEST(PathTextTest, CarriersTakeStrayBytesThroughUnicodeOnlyCodeAndBack)
{
    const QString name = QStringLiteral(u"caf") + QChar(0xDCE9) + QStringLiteral(u"😀.txt");
    const QString carried = Platform::StrayBytesToCarriers(name);
    EXPECT_TRUE(carried.isValidUtf16());
    // A lone surrogate would not survive UTF-8 or wide strings, but the carriers must.
    EXPECT_EQ(QString::fromUtf8(carried.toUtf8()), carried);
    EXPECT_EQ(Platform::CarriersToStrayBytes(QString::fromStdWString(carried.toStdWString())), name);
    // Text without stray bytes passes unchanged.
    EXPECT_EQ(Platform::StrayBytesToCarriers(QStringLiteral("plain")), QStringLiteral("plain"));
}
