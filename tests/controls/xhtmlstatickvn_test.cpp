/*
 * Checks the HTML label control from outside: which link a click runs, which URLs may open, how
 * high a text is for a given width, and what is drawn for correct and broken markup. Height tests
 * ask heightForWidth without showing the label, while drawing tests call grab first and then read
 * DrawnLines, LinkRects or LinkTargets. Links end in one of two recorders, CommandCatcher for app
 * commands and UrlCatcher for web, mail and file addresses, so a click can be checked without a
 * browser or a main window.
 */
#include "controls/htmllinkcommand.h"
#include "controls/xhtmlstatickvn.h"
#include "grabpicture.h"
#include "urlcatcher.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <random>

// Consumes app command events and keeps their WParam in order of arrival. Other events go on to
// QObject::event, so normal QObject handling such as deferred deletion keeps working.
bool CommandCatcher::event(QEvent* e)
{
    // The type must be compared before the cast below, because static_cast does no check of its
    // own.
    if (e->type() == CAppCommandEvent::EventType()) {
        commands.push_back(static_cast<CAppCommandEvent*>(e)->WParam());
        return true;
    }
    return QObject::event(e);
}

namespace
{

// A parent that counts the mouse presses that reach it.
class ClickParent : public QWidget
{
public:
    // Counted by the test to tell whether the label kept a press or let it through.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// Follows one label through three kinds of click: on a link, beside the links, and on a text that
// has no links. The counters run on through the whole test, so later checks also prove that
// nothing extra happened.
TEST(HtmlLabelTest, LinksRunCommandsOrOpenCheckedUrls)
{
    // The two recorders are declared before the parent, so they are destroyed after it and the
    // label it owns; neither goes away while the label can still send to it.
    UrlCatcher urls;
    CommandCatcher window;
    ClickParent parent;
    parent.resize(420, 120);
    auto* label = new CXHTMLStaticKVN(&parent);
    label->setGeometry(0, 0, 420, 120);
    // The entry is written in capitals while the link below says check_for_updates. The click
    // still has to deliver 32823, so names are matched without regard to case.
    label->SetAppLinks({{&window, kWmCommand, 32823, QStringLiteral("CHECK_FOR_UPDATES")}});
    label->SetWindowText(QStringLiteral("Check <A HREF=\"APP:check_for_updates\">now</A> or read "
                                        "<a href=\"https://example.org/Help.html\">the page</a>. "
                                        "<A HREF=abcd>x</A>"));
    parent.show();
    // The link areas are laid out when the label is first painted.
    (void)QTest::qWaitFor([label] { return !label->LinkRects().empty(); });
    GrabPicture(parent, QStringLiteral("htmllabel_links"));
    // This has to be an ASSERT: the clicks below index the list, and a shorter one would be read
    // past its end.
    ASSERT_EQ(label->LinkRects().size(), 3u);
    EXPECT_EQ(label->LinkTargets(),
              (QStringList{QStringLiteral("APP:check_for_updates"), QStringLiteral("https://example.org/Help.html"),
                           QStringLiteral("bc")})); // an unquoted target loses its first and last character

    // The result is checked right after the click without running the event loop, so the command
    // has to be delivered during the click itself.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->LinkRects()[0].center());
    EXPECT_EQ(window.commands, std::vector<quintptr>{32823});
    QTest::mouseClick(label, Qt::LeftButton, {}, label->LinkRects()[1].center());
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://example.org/Help.html")});
    // A click beside the links does nothing and stays with the label.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(415, 115));
    // Covers all three clicks so far: the two on links must not have reached the parent either.
    EXPECT_EQ(parent.presses, 0);
    EXPECT_EQ(window.commands.size(), 1u);

    // Without links the click belongs to the parent.
    label->SetWindowText(QStringLiteral("plain"));
    // Qt hands a mouse press that a widget ignores on to its parent, which is how the count gets
    // to one.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(parent.presses, 1);
}

// A label may outlive the window its links point to. RunLink then has to report false rather than
// send to the deleted object, and it reports the same for a name that was never registered.
TEST(HtmlLabelTest, AppLinkWithoutWindowDoesNothing)
{
    CXHTMLStaticKVN label;
    {
        auto* gone = new CommandCatcher;
        label.SetAppLinks({{gone, kWmCommand, 1, QStringLiteral("GONE")}});
        delete gone;
    }
    EXPECT_FALSE(label.RunLink(QStringLiteral("APP:GONE")));
    EXPECT_FALSE(label.RunLink(QStringLiteral("\"APP:missing")));
}

TEST(HtmlLabelTest, OnlyWellFormedLinksOfKnownSchemesOpen)
{
    // Has no handler for ftp or javascript, so for those two cases the returned bool is the check
    // that decides.
    UrlCatcher urls;
    struct Case
    {
        const char* target;
        bool opens;
    };
    const Case cases[] = {
        {"http://example.org/a", true},
        {"mailto:someone@example.org", true},
        {"file:///home/Me/Photos/IMG 01.JPG", true}, // opened as written, case kept
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"/usr/bin/xterm", false}, // no scheme: never a program to run
        {"xterm -e rm -rf ~", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // One catcher serves all cases, so an address left from the case before would spoil the
        // count.
        urls.opened.clear();
        EXPECT_EQ(OpenCheckedUrl(QString::fromUtf8(c.target)), c.opens);
        EXPECT_EQ(urls.opened.size(), c.opens ? 1 : 0);
    }
    urls.opened.clear();
    OpenCheckedUrl(QStringLiteral("file:///home/Me/Photos/IMG 01.JPG"));
    ASSERT_EQ(urls.opened.size(), 1);
    // Compares only up to the blank in the file name, so the result does not depend on whether the
    // blank is written as %20. The capitals in Me, Photos and IMG are still covered.
    EXPECT_TRUE(urls.opened.front().contains(QStringLiteral("/home/Me/Photos/IMG")));
}

TEST(HtmlLabelTest, HeightFollowsTextWrapAndBreaks)
{
    CXHTMLStaticKVN label;
    label.SetWindowText(QStringLiteral("word"));
    const int one = label.heightForWidth(300);
    label.SetWindowText(QStringLiteral("one<BR>two<br>three"));
    const int three = label.heightForWidth(300);
    // A loose lower bound that holds for different fonts: if one line measures 24, three lines
    // must exceed 2 * (24 - 8) = 32.
    EXPECT_GT(three, 2 * (one - 8));
    const QString longText = QStringLiteral("many words that will not fit on one narrow line of the label at all");
    label.SetWindowText(longText);
    EXPECT_GT(label.heightForWidth(120), label.heightForWidth(2000));
    label.SetWindowText(QStringLiteral("<NOWRAP>") + longText + QStringLiteral("</NOWRAP>"));
    // At width 120 the same text wrapped above; inside NOWRAP it must be exactly as high as the
    // single word measured at 300.
    EXPECT_EQ(label.heightForWidth(120), one);
    // Entities never open tags: the text &lt;B&gt; stays on one line like any word.
    label.SetWindowText(QStringLiteral("&lt;B&gt;x"));
    EXPECT_EQ(label.heightForWidth(300), one);
}

TEST(HtmlLabelTest, AHeightMeasuredOnceFollowsEveryChangeOfWhatItDependsOn)
{
    // Heights are kept between questions: each change that moves the text must be measured anew.
    const QString text = QStringLiteral("many words that will not fit on one narrow line of the label at all");
    struct Case
    {
        const char* change;
        std::function<void(CXHTMLStaticKVN&)> apply;
        bool taller;
    };
    // The margins, spacing and inset are plain fields written directly, so the label gets no call
    // at that moment. It has to notice the new values when it is next asked for a height.
    const Case cases[] = {
        {"left margin", [](CXHTMLStaticKVN& l) { l.m_leftMargin = 60; }, true},
        {"right margin", [](CXHTMLStaticKVN& l) { l.m_rightMargin = 60; }, true},
        {"line spacing", [](CXHTMLStaticKVN& l) { l.m_lineSpacing = 10; }, true},
        {"no inset", [](CXHTMLStaticKVN& l) { l.m_inset = false; }, false},
        {"bigger font",
         [](CXHTMLStaticKVN& l) {
             QFont font = l.font();
             // pixelSize() is -1 for a font whose size was given in points, and doubling that
             // would be no valid size; 24 is used then. A font of 13 pixels becomes 26.
             font.setPixelSize(font.pixelSize() > 0 ? font.pixelSize() * 2 : 24);
             l.setFont(font);
         },
         true},
        {"shorter text", [](CXHTMLStaticKVN& l) { l.SetWindowText(QStringLiteral("word")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new label for each case keeps the changes from adding up.
        CXHTMLStaticKVN label;
        label.SetWindowText(text);
        const int before = label.heightForWidth(160);
        EXPECT_EQ(label.heightForWidth(160), before);
        c.apply(label);
        const int after = label.heightForWidth(160);
        if (c.taller)
            EXPECT_GT(after, before);
        else
            EXPECT_LT(after, before);
        // Growing or shrinking alone could also come from a partly outdated height. A second label
        // with the same settings, never asked before, gives the full answer to compare with.
        CXHTMLStaticKVN fresh;
        fresh.SetWindowText(label.WindowText());
        fresh.m_leftMargin = label.m_leftMargin;
        fresh.m_rightMargin = label.m_rightMargin;
        fresh.m_lineSpacing = label.m_lineSpacing;
        fresh.m_inset = label.m_inset;
        fresh.setFont(label.font());
        EXPECT_EQ(after, fresh.heightForWidth(160));
    }
}

TEST(HtmlLabelTest, PictureOfFormatting)
{
    QWidget parent;
    parent.resize(420, 230);
    auto* label = new CXHTMLStaticKVN(&parent);
    label->setGeometry(0, 0, 420, 230);
    label->SetWindowText(QStringLiteral(
        "Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u>, <STRIKE>struck</STRIKE>, <BIG><BIG>big</BIG></BIG>, "
        "<SMALL>small</SMALL>, H<SUB>2</SUB>O, x<SUP>2</SUP>, <CODE>code()</CODE>, "
        "<FONT COLOR=\"0,0,128\">navy</FONT>, <font color=\"#C00000\" bgcolor=\"yellow\">red on yellow</font>."
        "<HR SIZE=1>&lt;B&gt; is not a tag, &copy; &euro; &trade; &amp;<BR>"
        "<NOWRAP>A very long line that is cut at the right edge with an ellipsis instead of wrapping</NOWRAP><br>"
        "<b>bold <b>still bold</b> still bold</b> plain"));
    parent.show();
    (void)QTest::qWaitForWindowExposed(&parent);
    GrabPicture(parent, QStringLiteral("htmllabel_formatting"));
    // Asked only after painting, since link areas do not exist before it and the list would be
    // empty anyway. FONT and the other tags must not count as links.
    EXPECT_TRUE(label->LinkRects().empty());
}

namespace
{

// What a label of `width` pixels draws for `html`: each piece as its text, "*" after bold ones.
QStringList Drawn(const QString& html, int width = 400)
{
    CXHTMLStaticKVN label;
    label.resize(width, 200);
    label.SetWindowText(html);
    // grab() paints the widget into a pixmap without showing it. The picture is dropped; the
    // painting is needed because it fills DrawnLines.
    label.grab();
    QStringList pieces;
    for (const auto& line : label.DrawnLines())
        pieces << line.text.trimmed() + (line.bold ? QStringLiteral("*") : QString());
    return pieces;
}

} // namespace

TEST(HtmlLabelTest, TagsAndEntities)
{
    struct Case
    {
        const char* html;
        QStringList pieces;
    };
    // In the fourth case the bold depth is 2 at x, 1 at y and stays 0 through the surplus closing
    // tags, so the last <b> makes it 1 and w is bold. Without the stop at zero it would be -2 by
    // then, and w would come out plain.
    const Case cases[] = {
        {"&lt;B&gt;x", {"<B>x"}},                                   // entities never make tags
        {"<b>a</B> b", {"a*", "b"}},                                // tags ignore case
        {"<B >x", {"<", "B >x"}},                                   // a blank before ">": no tag, drawn as text
        {"<b><b>x</b>y</b></b></b>z<b>w", {"x*", "y*", "z", "w*"}}, // counted, never below zero
        {"abc<", {"abc", "<"}},                                     // a lone "<" at the end is still drawn
        {"a &amp; b &copy;", {"a & b \u00A9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Drawn(QString::fromUtf8(c.html)), c.pieces);
    }

    // "</FONT>" returns to the first colours, not to an outer FONT.
    CXHTMLStaticKVN label;
    label.resize(400, 100);
    label.SetTextColor(ColorRef(0x123456));
    label.SetWindowText(QStringLiteral("<FONT COLOR=\"red\"><FONT COLOR=\"0,0,255\">a</FONT>b"));
    label.grab();
    ASSERT_EQ(label.DrawnLines().size(), 2u);
    // The last of the three numbers lands in the highest byte: "0,0,255" becomes 0xFF0000, which
    // is blue here and not red.
    EXPECT_EQ(label.DrawnLines()[0].colour, ColorRef(0xFF0000));
    EXPECT_EQ(label.DrawnLines()[1].colour, ColorRef(0x123456));

    // A no-wrap run is cut at the edge with an ellipsis instead of wrapping.
    const QStringList cut = Drawn(QStringLiteral("<NOWRAP>a long line that cannot fit in the label</NOWRAP>"), 80);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.front().endsWith(QChar(0x2026))) << cut.front().toStdString();
}

// Builds random texts from whole, broken and unclosed tags. The exact drawing is not checked, only
// that the label returns and its results stay consistent.
TEST(HtmlLabelTest, TagSoupAlwaysFinishes)
{
    const QStringList pieces = {"<B>",
                                "</B>",
                                "<I>",
                                "<U>",
                                "<BIG>",
                                "</SMALL>",
                                "<SMALL>",
                                "<SUB>",
                                "<SUP>",
                                "<FONT SIZE=\"9\" COLOR=\"#12\">",
                                "<FONT FACE=x>",
                                "</FONT>",
                                "<CODE>",
                                "</CODE>",
                                "<NOWRAP>",
                                "</NOWRAP>",
                                "<A HREF=\"APP:X\">",
                                "<A HREF=",
                                "</A>",
                                "<HR SIZE=99>",
                                "<HR",
                                "<BR>",
                                "&amp;",
                                "&nbsp;",
                                "<",
                                ">",
                                " ",
                                "\r\n",
                                "\n",
                                "word",
                                "averyveryverylongwordwithoutanyspace"};
    // The fixed seed makes a failing text come back on the next run with the same build.
    std::mt19937 random(9);
    // Both ends of the range are included, hence size() - 1.
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    // Shared by all 200 texts on purpose of the checks below: state left from one text must not
    // disturb the next.
    CXHTMLStaticKVN label;
    label.resize(90, 60);
    for (int doc = 0; doc < 200; ++doc) {
        QString html;
        // Gives 5 to 44 pieces: text 0 has 5, text 39 has 44, and text 40 starts again at 5.
        for (int k = 0; k < 5 + doc % 40; ++k)
            html += pieces.at(pick(random));
        SCOPED_TRACE(html.toStdString());
        label.SetWindowText(html);
        label.grab();
        EXPECT_GE(label.heightForWidth(90), 0);
        EXPECT_EQ(label.LinkRects().size(), size_t(label.LinkTargets().size()));
    }
}

TEST(HtmlLabelTest, TextWithoutSpacesWrapsAndEveryLineFitsItsHeight)
{
    const struct
    {
        const char* text;
        bool mayWrap;
    } cases[] = {
        {"批量重命名文件和文件夹，按规则预览每一个新名称，并可以撤消。选择一个文件夹开始。", true},
        {"one two three four five six seven eight nine ten eleven twelve thirteen fourteen", true},
        {"第一行<BR>second line with words<br>第三行的中文文本比较长一些，需要换行显示出来。", true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        CXHTMLStaticKVN label;
        label.SetWindowText(text);
        const int width = 160;
        // The text must be set first, as the height is worked out from it. The label then gets
        // exactly the height it asked for, with nothing to spare for a line too many.
        label.resize(width, label.heightForWidth(width));
        label.grab();
        QString drawn;
        int bottom = 0;
        for (const auto& line : label.DrawnLines()) {
            drawn += line.text;
            bottom = std::max(bottom, line.rect.bottom());
            EXPECT_LE(line.rect.right(), width) << c.text;
        }
        EXPECT_GT(label.DrawnLines().size(), 2u) << c.text;
        // QRect::bottom() is the last row inside the rectangle, so in a label 48 high a line may
        // end at row 47 at most.
        EXPECT_LT(bottom, label.height()) << c.text;
        // Every character is drawn, none cut at the end.
        QString expected = text;
        expected.replace(QRegularExpression(QStringLiteral("<[Bb][Rr]>")), QString());
        // Blanks are taken out on both sides, so a blank dropped or moved where a line wraps does
        // not count as a difference.
        expected.remove(u' ');
        drawn.remove(u' ');
        EXPECT_EQ(drawn, expected) << c.text;
    }
}
