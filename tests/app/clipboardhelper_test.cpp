/*
 * Exercises the clipboard holder and the free functions built around it on the real application
 * clipboard. A ClipboardHelper holds the clipboard from opening until Close or its destructor, and
 * while it does, other holders and the free functions are refused; the inner scopes therefore
 * matter, since they release it before the next check. Opening without a window allows reading,
 * while writing through a holder needs an owner object. The last tests cover source addresses and
 * plain QMimeData objects.
 */
#include "app/ui/clipboardhelper.h"

#include "app/clipboardtext.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{

// Every test starts from a clipboard holding one known text that "another program" put there.
class ClipboardHelperTest : public ::testing::Test
{
protected:
    void SetUp() override { QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere")); }

    // Puts one format on the clipboard directly through Qt, past the helper, with an optional
    // plain text beside it. An empty text adds no text format.
    static void PutForeign(const QString& format, const QByteArray& bytes, const QString& text = QString())
    {
        // setMimeData takes ownership of the object, so it is not deleted here.
        auto* data = new QMimeData;
        if (!text.isEmpty())
            data->setText(text);
        data->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    // A plain QObject is enough as owner.
    QObject m_window;
};

} // namespace

TEST_F(ClipboardHelperTest, ReaderWithoutWindowReadsTextAndReleasesTheClipboard)
{
    {
        // The default constructor opens at once without an owner, unlike the one given a null
        // window, which stays closed.
        ClipboardHelper reader;
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(reader.GetText(), QStringLiteral("from elsewhere"));
        // A second holder is refused while the first one holds the clipboard.
        ClipboardHelper second;
        EXPECT_FALSE(second.IsOpen());
        // The free functions need the clipboard for themselves, so they fail too while reader
        // holds it: the read gives an empty text and the write returns false.
        EXPECT_TRUE(ReadClipboardText().isEmpty());
        EXPECT_FALSE(PutClipboardText(QStringLiteral("x")));
        // Writing needs an owner: the clipboard stays as it is.
        EXPECT_FALSE(reader.SetText(QStringLiteral("mine")));
        EXPECT_FALSE(reader.Empty());
        EXPECT_TRUE(reader.Close());
        // The second Close has nothing left to release and says so.
        EXPECT_FALSE(reader.Close());
        // With emptying turned off a null window is accepted, and second can now get what reader
        // gave up. It releases the clipboard at the end of the block, which the read below depends
        // on.
        EXPECT_TRUE(second.Open(nullptr, false));
    }
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("from elsewhere"));
    ClipboardHelper afterwards;
    EXPECT_TRUE(afterwards.IsOpen());
}

TEST_F(ClipboardHelperTest, WriterRoundTripsTextsInSeveralFormats)
{
    {
        ClipboardHelper writer(&m_window);
        ASSERT_TRUE(writer.IsOpen());
        EXPECT_EQ(writer.Owner(), &m_window);
        // Opening for a window empties the clipboard by default, so the text from SetUp is already
        // gone.
        EXPECT_FALSE(ClipboardHelper::IsTextAvailable());
        const QList<ClipboardItem> items{
            ClipboardItem(QStringLiteral(u"\u4E2D\u6587 text")),
            ClipboardItem(QString::fromLatin1(kHtmlClipboardFormat), QStringLiteral("<b>bold</b>")),
            ClipboardItem(QStringLiteral("application/x-korvane-test"), QStringLiteral("custom")),
        };
        EXPECT_TRUE(writer.SetTexts(items));
        EXPECT_EQ(writer.GetText(), QStringLiteral(u"\u4E2D\u6587 text"));

        // The stale entry must vanish: ListFormats replaces the list's contents, and its result is
        // the number of formats found.
        QList<ClipboardItem> listed{ClipboardItem(QStringLiteral("stale"))};
        EXPECT_EQ(writer.ListFormats(listed), 3);
        QStringList formats;
        for (const ClipboardItem& item : listed)
            formats.append(item.format + u'=' + item.text);
        // Sorting keeps the comparison independent of the order in which the formats are listed.
        formats.sort();
        EXPECT_EQ(formats, (QStringList{"application/x-korvane-test=custom", "text/html=<b>bold</b>",
                                        QStringLiteral(u"text/plain=\u4E2D\u6587 text")}));
    }
    // What was written stays on the clipboard after the writer is destroyed.
    EXPECT_TRUE(HasClipboardUnicodeText());
    EXPECT_EQ(ReadClipboardText(QString::fromLatin1(kHtmlClipboardFormat)), QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(ReadClipboardText(QStringLiteral("application/x-korvane-test")), QStringLiteral("custom"));
    EXPECT_TRUE(ReadClipboardText(QStringLiteral("application/x-missing")).isEmpty());
}

TEST_F(ClipboardHelperTest, ListFormatsSkipsImages)
{
    ClipboardHelper writer(&m_window);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(writer.SetBitmap(image));
    // A null image is refused and does not disturb the one set before, whose size is still found
    // below.
    EXPECT_FALSE(writer.SetBitmap(QImage()));
    // Within one opening the formats add up: the text joins the image and does not replace it.
    EXPECT_TRUE(writer.SetText(QStringLiteral("caption")));
    EXPECT_EQ(writer.GetBitmap().size(), QSize(4, 4));
    QList<ClipboardItem> listed;
    EXPECT_EQ(writer.ListFormats(listed), 1);
    EXPECT_EQ(listed.value(0).text, QStringLiteral("caption"));
    EXPECT_FALSE(writer.SetData(QStringLiteral("application/octet-stream"), QByteArray()));
}

TEST_F(ClipboardHelperTest, OpeningRules)
{
    // Passing a null window explicitly leaves the helper closed; emptying needs an owner, so both
    // Open calls below fail as well.
    ClipboardHelper helper(nullptr);
    EXPECT_FALSE(helper.IsOpen());
    EXPECT_FALSE(helper.Open(nullptr));
    EXPECT_FALSE(helper.Open(nullptr, true));
    // Opening for a window without emptying keeps what is there and adds to it.
    EXPECT_TRUE(helper.Open(&m_window, false));
    EXPECT_TRUE(helper.SetText(QStringLiteral("extra"), QStringLiteral("application/x-extra")));
    EXPECT_EQ(helper.GetText(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(helper.GetText(QStringLiteral("application/x-extra")), QStringLiteral("extra"));
    // Empty works here because the helper has an owner; the reader without one was refused.
    EXPECT_TRUE(helper.Empty());
    EXPECT_TRUE(helper.GetText().isEmpty());
    QObject other;
    // Opening again while already open succeeds and passes ownership to the new window.
    EXPECT_TRUE(helper.Open(&other));
    EXPECT_EQ(helper.Owner(), &other);
}

TEST_F(ClipboardHelperTest, PutClipboardTextReplacesOrAdds)
{
    // The last argument turns emptying off, so the custom format is added beside the existing
    // text. The later call leaves it at its default and wipes both.
    EXPECT_TRUE(PutClipboardText(QStringLiteral("added"), nullptr, QStringLiteral("application/x-a"), false));
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(ReadClipboardText(QStringLiteral("application/x-a")), QStringLiteral("added"));
    EXPECT_TRUE(PutClipboardText(QStringLiteral("only")));
    EXPECT_EQ(ReadClipboardText(), QStringLiteral("only"));
    EXPECT_TRUE(ReadClipboardText(QStringLiteral("application/x-a")).isEmpty());
}

TEST_F(ClipboardHelperTest, SourceUrlFromEachFormatInTurn)
{
    struct Row
    {
        QString format;
        QByteArray bytes;
        QString expected;
    };
    QString html = QStringLiteral("<p>x</p>");
    // Wraps the fragment in place and records the page address in its header, where GetSourceUrl
    // has to find it.
    BuildHtmlClipboardText(html, QStringLiteral("https://html.test/page"));
    // The UTF-16 address has 17 characters, hence 34 bytes without a terminator. In the address
    // list the "#" line is skipped, the first address is trimmed of its spaces and the second is
    // ignored.
    const Row rows[] = {
        // Browsers publish the source address as UTF-16.
        {QString::fromLatin1(kSourceUrlClipboardFormat),
         QByteArray(reinterpret_cast<const char*>(u"https://src.test/"), 34), QStringLiteral("https://src.test/")},
        {QString::fromLatin1(kUrlClipboardFormat), QByteArray("# comment\r\n https://list.test/a \r\nhttps://b/\r\n"),
         QStringLiteral("https://list.test/a")},
        {QString::fromLatin1(kHtmlClipboardFormat), html.toUtf8(), QStringLiteral("https://html.test/page")},
        {QStringLiteral("application/x-unrelated"), QByteArray("https://no.test/"), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format.toStdString());
        PutForeign(row.format, row.bytes, QStringLiteral("plain"));
        ClipboardHelper reader;
        // The stale value shows that url is cleared when no format yields an address, as in the
        // last row.
        QString url = QStringLiteral("stale");
        EXPECT_EQ(reader.GetSourceUrl(url), !row.expected.isEmpty());
        EXPECT_EQ(url, row.expected);
    }
}

TEST_F(ClipboardHelperTest, DataObjectFormatsAndTexts)
{
    QMimeData data;
    data.setText(QStringLiteral("t"));
    // The length is given because the bytes contain zeros: 2 for the byte order mark, 4 for "hi",
    // 2 for a zero character and 4 for "tail". The decoded text stops at the zero character.
    data.setData(QStringLiteral("application/x-utf16"), QByteArray("\xFF\xFEh\0i\0\0\0tail", 12));
    QStringList formats{"kept"};
    QStringList names;
    // The result is the length of the whole formats list, the entry already there included: one
    // kept plus two appended.
    EXPECT_EQ(ListDataObjectFormatNames(&data, formats, names), 3);
    EXPECT_EQ(formats.mid(1), (QStringList{"text/plain", "application/x-utf16"}));
    EXPECT_EQ(names, (QStringList{"", "application/x-utf16"}));
    EXPECT_EQ(DataObjectText(&data, QStringLiteral("application/x-utf16")), QStringLiteral("hi"));
    // A null format name asks for the plain text.
    EXPECT_EQ(DataObjectText(&data, QString()), QStringLiteral("t"));
    EXPECT_TRUE(DataObjectText(&data, QStringLiteral("text/html")).isEmpty());
    EXPECT_TRUE(DataObjectText(nullptr, QString()).isEmpty());
    QStringList none;
    EXPECT_EQ(ListDataObjectFormats(nullptr, none), 0);
    EXPECT_EQ(ClipboardHelper::FormatName(QString()), QString());
}
