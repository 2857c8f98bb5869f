#include "platform/ansicodec.h"

#include <gtest/gtest.h>

TEST(AnsiCodecTest, ReadsUtf8WhenValidElseGb18030)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("plain.txt"), QStringLiteral("plain.txt")},
        {QByteArray("\xE4\xB8\xAD\xE6\x96\x87"), QStringLiteral(u"中文")}, // UTF-8
        {QByteArray("\xD6\xD0\xCE\xC4"), QStringLiteral(u"中文")},         // GBK bytes, not UTF-8
        {QByteArray("a\x81\x30\x81\x30z"), QStringLiteral(u"a\u0080z")},   // a GB18030 four-byte sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Platform::DecodeAnsi(c.bytes), c.text);
    }
}

TEST(AnsiCodecTest, WritesUtf8)
{
    EXPECT_EQ(Platform::EncodeAnsi(QStringLiteral(u"中文.txt")), QByteArray("\xE4\xB8\xAD\xE6\x96\x87.txt"));
    EXPECT_TRUE(Platform::IsValidUtf8(QByteArray("\xE4\xB8\xAD")));
    EXPECT_FALSE(Platform::IsValidUtf8(QByteArray("\xE4\xB8")));
}

TEST(AnsiCodecTest, NoByteVanishesAndEachUndecodableByteStandsForItself)
{
    // Bytes that start no complete GB18030 character used to wait in the converter's state for a
    // continuation and were lost at the end of the text.
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QByteArray("caf\xE9"), QStringLiteral(u"caf\u00E9")},                       // lead byte at the end
        {QByteArray("\xE9"), QStringLiteral(u"\u00E9")},                             // only that byte
        {QByteArray("\xE9 bar"), QStringLiteral(u"\u00E9 bar")},                     // no valid second byte
        {QByteArray("\x80x\xFF"), QStringLiteral(u"\u0080x\u00FF")},                 // never lead bytes
        {QByteArray("\xD6\xD0\x81\x30"), QStringLiteral(u"\u4E2D\u0081\u0030")},     // four-byte start cut off
        {QByteArray("\xD6\xD0\xCE\xC4\xE9"), QStringLiteral(u"\u4E2D\u6587\u00E9")}, // GBK then a stray byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(Platform::DecodeAnsi(c.bytes), c.text);
    }
}
