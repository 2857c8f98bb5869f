/*
 * Checks how an HTML fragment is wrapped for the clipboard and unwrapped again.
 * BuildHtmlClipboardText replaces the fragment with a header of byte offsets followed by a small
 * page, and ParseHtmlClipboardText cuts that page out by the offsets and returns the source
 * address. Both change the text they are given. The helpers read an offset from the header and
 * compute the same position independently.
 */
#include "app/clipboardtext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Reads the ten-digit number behind the first occurrence of key, or gives -1 when the key is
// missing. Ten characters is the padded width of the header's numbers.
qsizetype Offset(const QString& text, const char* key)
{
    const qsizetype at = text.indexOf(QString::fromLatin1(key));
    return at < 0 ? -1 : text.mid(at + qsizetype(std::strlen(key)), 10).toLongLong();
}

// Counts the UTF-8 bytes in front of what, which must occur in text; otherwise left(-1) would
// return the whole string.
qsizetype Utf8Position(const QString& text, const QString& what)
{
    return text.left(text.indexOf(what)).toUtf8().size();
}

} // namespace

TEST(ClipboardTextTest, OffsetsOfAnEmptyFragmentPointAtTheMarkers)
{
    QString text;
    BuildHtmlClipboardText(text, QString());
    EXPECT_EQ(Offset(text, "StartHTML:"), text.indexOf(QStringLiteral("<html>")));
    // The start marker is 20 characters long. This text is plain ASCII, so character positions and
    // byte offsets agree.
    const qsizetype afterStart = text.indexOf(QStringLiteral("<!--StartFragment-->")) + 20;
    EXPECT_EQ(Offset(text, "StartFragment:"), afterStart);
    EXPECT_EQ(Offset(text, "EndFragment:"), afterStart);
    EXPECT_EQ(Offset(text, "EndHTML:"), text.size());
    EXPECT_TRUE(text.startsWith(QStringLiteral("Version:0.9\nStartHTML:0000000")));
}

TEST(ClipboardTextTest, BuildAndParseRoundTrip)
{
    struct Row
    {
        QString fragment;
        QString source;
        QString expectedFragment;
    };
    // In the second row the fragment comes back with plain line feeds and without its trailing
    // spaces and line break.
    const Row rows[] = {
        {QStringLiteral("<b>bold</b>"), QStringLiteral("https://example.org/a"), QStringLiteral("<b>bold</b>")},
        {QStringLiteral(u"<i>\u4E2D\u6587 caf\u00E9</i>\r\n<p>x</p>  \r\n"), QStringLiteral("https://x.test/"),
         QStringLiteral(u"<i>\u4E2D\u6587 caf\u00E9</i>\n<p>x</p>")},
        // The placeholder letters inside a fragment are content, not header.
        {QStringLiteral("EEEEEEEEEE CCCCCCCCCC"), QString(), QStringLiteral("EEEEEEEEEE CCCCCCCCCC")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fragment.toStdString());
        QString text = row.fragment;
        BuildHtmlClipboardText(text, row.source);
        // Offsets count bytes of the UTF-8 form.
        EXPECT_EQ(Offset(text, "StartFragment:"), Utf8Position(text, QStringLiteral("<!--StartFragment-->")) + 20);
        // In the second row this differs from the character index by 5: two extra bytes for each
        // of the two Chinese characters and one for the accented letter.
        EXPECT_EQ(Offset(text, "EndFragment:"), Utf8Position(text, QStringLiteral("<!--EndFragment-->")));
        EXPECT_EQ(Offset(text, "EndHTML:"), text.toUtf8().size());

        QString source;
        ParseHtmlClipboardText(text, source);
        EXPECT_EQ(source, row.source);
        EXPECT_EQ(text, QStringLiteral("<html>\n<body>\n<!--StartFragment-->") + row.expectedFragment +
                            QStringLiteral("<!--EndFragment-->\n</body>\n</html>"));
    }
}

TEST(ClipboardTextTest, ParseLeavesOtherTextsAndClampsBadOffsets)
{
    QString plain = QStringLiteral("<b>no header</b>");
    QString source = QStringLiteral("kept");
    ParseHtmlClipboardText(plain, source);
    EXPECT_EQ(plain, QStringLiteral("<b>no header</b>"));
    EXPECT_EQ(source, QStringLiteral("kept"));

    // Index 10 is the "9" of "Version:0.9", so the result starts there; the end, far beyond the
    // text, is clamped to its length.
    QString broken = QStringLiteral("Version:0.9\nStartHTML:0000000010\nEndHTML:0000099999\nrest");
    ParseHtmlClipboardText(broken, source);
    EXPECT_EQ(broken, QStringLiteral("9\nStartHTML:0000000010\nEndHTML:0000099999\nrest"));

    // A start behind the end gives an empty text, not a negative length.
    QString reversed = QStringLiteral("StartHTML:50\nEndHTML:10\n");
    ParseHtmlClipboardText(reversed, source);
    EXPECT_TRUE(reversed.isEmpty());

    QString lineBreak;
    // Line breaks are taken out of the address, so its remainder cannot become a header line of
    // its own.
    BuildHtmlClipboardText(lineBreak, QStringLiteral("https://a.test/\r\nInjected:1"));
    EXPECT_TRUE(lineBreak.contains(QStringLiteral("SourceURL:https://a.test/Injected:1\n")));
}
