#include "controls/htmlcolors.h"
#include "controls/htmlescape.h"
#include "controls/htmlparser.h"
#include "controls/htmlrenderer.h"
#include "htmltestsupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <random>

namespace
{

// A compact picture of a display list: runs as 'text' with B (bold), I (italic), L (link) in
// front, breaks as |, rules as -, cells as [...], pictures as P.
QString Dump(const HtmlElementList& list)
{
    QStringList parts;
    for (const auto& e : list) {
        switch (e->type) {
        case HtmlElement::Run:
            parts << QString(e->bold ? "B" : "") + (e->italic ? "I" : "") + (e->link >= 0 ? "L" : "") + u'\'' +
                         e->text + u'\'';
            break;
        case HtmlElement::Break:
            parts << (e->height > 0 ? QStringLiteral("-") : QStringLiteral("|"));
            break;
        case HtmlElement::Cell:
            parts << u'[' + Dump(e->children) + u']';
            break;
        default:
            parts << QStringLiteral("P");
        }
    }
    return parts.join(u' ');
}

struct TitleHost : CHTMLProgress
{
    QString title;
    QStringList clicked;
    void OnTitle(const QString& t) override { title = t; }
    void OnLinkClicked(const QString& url) override { clicked << url; }
};

QString Parse(const QString& html)
{
    HTMLRenderer r;
    r.Load(html, QString(), -13, 0);
    return Dump(r.Elements());
}

} // namespace

TEST(HtmlParserTest, ModelOfTrickyInputs)
{
    struct Case
    {
        const char* html;
        const char* model;
    };
    const Case cases[] = {
        {"a<xyz>b", "'ab'"},                         // unknown tags vanish, the letters join
        {"a<br/>b", "'ab'"},                         // a slash right after the name: unknown
        {"a<br />b", "'a' ' ' | 'b'"},               // a blank before the slash: a break
        {"a < b", "'a' ' '"},                        // a "<" that starts no tag eats up to ">"
        {"<b>bold</b> x", "B'bold' ' ' 'x'"},        // bold, then plain
        {"<B>x</b>y", "B'x' 'y'"},                   // tags ignore case
        {"<b>open", "B'open'"},                      // an unclosed tag lasts to the end
        {"&lt;b&gt;", "'<b>'"},                      // entities are text, never tags
        {"&#65;B", "'AB'"},                          // with the semicolon
        {"&copy;&mdash;&euro;", "'\u00A9-\u20AC'"},  // named entities
        {" a", "'a'"},                               // a leading space makes no run
        {"a  \t\n b", "'a' ' ' 'b'"},                // whitespace collapses to one space
        {"<i><a href=\"x.htm\">l</a></i>", "IL'l'"}, // link inside italic
        {"a<!-- <b>c</b> -->b", "'ab'"},             // comments go
        {"a<script>x<y</script>b", "'ab'"},          // scripts go
        {"x<hr>y", "'x' ' ' - ' ' | 'y'"},           // a rule is a block end with a blank line
        {"<ul><li>a<li>b</ul>", "| [' \u2022 '] ['a'] | [' \u2022 '] ['b'] | |"},
        {"<table><tr><td>a</td><td>b</td></tr></table>", "| ['a'] ['b'] | |"},
        {"<table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>",
         "| ['a' | ['b'] | |] | |"},         // nested tables nest
        {"<table><tr><td>a", "| ['a'] | |"}, // an unclosed table ends with the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(Parse(QString::fromUtf8(c.html)), QString::fromUtf8(c.model));
    }
}

TEST(HtmlParserTest, NumericReferencesNeverGiveBrokenCharacters)
{
    struct Case
    {
        const char* text;
        QString decoded;
    };
    const Case cases[] = {
        {"&#0;x", QStringLiteral("\uFFFDx")},       // NUL would cut the text
        {"&#;x", QStringLiteral("\uFFFDx")},        // no number at all
        {"&#55296;x", QStringLiteral("\uFFFDx")},   // a lone surrogate
        {"&#1114112;x", QStringLiteral("\uFFFDx")}, // past U+10FFFF
        {"&#99999999999999999999;x", QStringLiteral("\uFFFDx")},
        {"&#128512;", QString::fromUtf8("\xF0\x9F\x98\x80")}, // beyond the BMP: a surrogate pair
        {"&#233", QStringLiteral("\u00E9")},                  // at the end of the text
        {"&#65 B", QStringLiteral("AB")},                     // without ";" the space after it goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromUtf8(c.text);
        DecodeEntities(text);
        EXPECT_EQ(text, c.decoded);
    }
}

TEST(HtmlParserTest, FontSizesTitleAndAttributes)
{
    HTMLRenderer r;
    r.Load(QStringLiteral("<font size=3>a</font><font size=+2>b</font>c"), QString(), -12, 0);
    ASSERT_EQ(r.Elements().size(), 3u);
    EXPECT_EQ(r.Elements()[0]->fontHeight, 20);  // unsigned size n gives n * 4 + 8
    EXPECT_EQ(r.Elements()[1]->fontHeight, -10); // signed: base + n, a smaller character height
    EXPECT_EQ(r.Elements()[2]->fontHeight, -12);

    TitleHost host;
    HTMLRenderer titled(&host);
    titled.Load(QStringLiteral("<title> My &amp; page </title>text"), QString(), -12, 0);
    EXPECT_EQ(host.title, QStringLiteral("My & page"));
    EXPECT_EQ(Dump(titled.Elements()), QStringLiteral("'text'"));
    titled.Load(QStringLiteral("a<title>open"), QString(), -12, 0);
    EXPECT_EQ(Dump(titled.Elements()), QStringLiteral("'a'")); // an unclosed title takes the rest

    const HtmlAttributes spaced(u"<p align = center>");
    ASSERT_EQ(spaced.Rows().size(), 2u);
    EXPECT_EQ(spaced.Rows()[0].name, QStringLiteral("align"));
    EXPECT_EQ(spaced.Rows()[0].value, QString());
    EXPECT_EQ(spaced.Rows()[1].name, QString());
    EXPECT_EQ(spaced.Rows()[1].value, QStringLiteral("center"));
    const HtmlAttributes quoted(u"<a HREF='x y' title=z>");
    EXPECT_EQ(quoted.Value(u"href"), QStringLiteral("x y"));
    EXPECT_EQ(quoted.Value(u"TITLE"), QStringLiteral("z"));
    EXPECT_EQ(quoted.Value(u"missing"), QString());

    EXPECT_EQ(ResolveUrl(QStringLiteral("https://x.org/a")), QStringLiteral("https://x.org/a"));
    EXPECT_EQ(ResolveUrl(QStringLiteral("../../a/b.htm")), QStringLiteral("/a/b.htm"));
    EXPECT_EQ(ResolveUrl(QStringLiteral("command://ID_X")), QStringLiteral("command://ID_X"));
}

TEST(HtmlColorTest, ColourTexts)
{
    struct Case
    {
        const char* text;
        ColorRef view;  // the HTML view's reading
        ColorRef label; // the label's reading
    };
    const Case cases[] = {
        {"red", 0x0000FF, 0x0000FF},
        {"YellowGreen", 0x32CD8B, 0x32CD8B}, // the kept value, not the standard's
        {"gray", 0x7F7F7F, 0x7F7F7F},
        {"#FF8000", 0x0080FF, 0x0080FF},
        {"FF8000", 0x0080FF, 0}, // the label needs the "#"
        {"#12", 0x000012, 0},    // short: reading stops at the end of the text
        {"#", 0, 0},
        {"", 0, 0},
        {"#GG00FF", 0xFF0000, 0xFF0000}, // no digits in a pair count as 0
        {"0,0,128", 0x120000, 0x800000}, // decimal components, label only
        {"nonsense", 0x0E0000, 0},       // unknown names: the view reads what hex it finds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseHtmlColor(QString::fromUtf8(c.text)), c.view);
        EXPECT_EQ(ColorFromLabelText(QString::fromUtf8(c.text)), c.label);
    }
    EXPECT_EQ(ColorToHtml(0, 0, 128), QStringLiteral("#000080"));
    EXPECT_EQ(ColorToHtml(255, 171, 1), QStringLiteral("#FFAB01"));
    EXPECT_EQ(ColorToHtml(256, 0, 0), QStringLiteral("#000000"));
    EXPECT_EQ(ColorToHtml(ColorRef(0x800000)), QStringLiteral("#000080"));
}

TEST(HtmlEscapeTest, OutsideTextStaysText)
{
    const QString name = QStringLiteral("<b>Tom & \"Jerry\"</b>.jpg");
    EXPECT_EQ(HtmlEscape(name), QStringLiteral("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;.jpg"));
    // Through the parser the escaped name comes back exactly, as one run per word.
    HTMLRenderer r;
    r.Load(HtmlEscape(name), QString(), -12, 0);
    QString shown;
    for (const auto& e : r.Elements())
        shown += e->text;
    EXPECT_EQ(shown, name);
    for (const auto& e : r.Elements())
        EXPECT_FALSE(e->bold);
}

namespace
{

struct Laid
{
    HTMLRenderer renderer;
    QRect extent;
    Laid(const QString& html, int width)
    {
        renderer.Load(html, QString(), -13, 0);
        extent = QRect(0, 0, width, 0);
        renderer.Layout(extent);
    }
    const HtmlElement& At(size_t k) const { return *renderer.Elements().at(k); }
    const HtmlElement* Find(const QString& text) const { return Find(renderer.Elements(), text); }
    static const HtmlElement* Find(const HtmlElementList& list, const QString& text)
    {
        for (const auto& e : list) {
            if (e->type == HtmlElement::Run && e->text == text)
                return e.get();
            if (const HtmlElement* inner = Find(e->children, text))
                return inner;
        }
        return nullptr;
    }
};

} // namespace

TEST(HtmlLayoutTest, WordsWrapAndAlign)
{
    // A word wider than the window stands alone on its line and overflows.
    const Laid wide(QStringLiteral("a WWWWWWWWWWWWWWWWWWWWWWWW b"), 60);
    const HtmlElement* a = wide.Find(QStringLiteral("a"));
    const HtmlElement* w = wide.Find(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"));
    const HtmlElement* b = wide.Find(QStringLiteral("b"));
    ASSERT_TRUE(a && w && b);
    EXPECT_EQ(w->x, 0);
    EXPECT_GT(w->y, a->y);
    EXPECT_GT(b->y, w->y);
    EXPECT_GT(w->width, 60);

    // Text wraps inside the width; the extent reports it.
    const Laid para(QStringLiteral("one two three four five six seven eight nine ten"), 120);
    EXPECT_LE(para.extent.width(), 120);
    EXPECT_GT(para.extent.height(), 2 * para.Find(QStringLiteral("one"))->height);
    // Inside pre nothing wraps.
    const Laid pre(QStringLiteral("<pre>one two three four five six seven eight nine ten</pre>"), 120);
    EXPECT_EQ(pre.Find(QStringLiteral("one"))->y, pre.Find(QStringLiteral("ten"))->y);
    EXPECT_GT(pre.extent.width(), 120);

    // A centred line wider than the window starts at the left edge.
    const Laid centred(QStringLiteral("<center>WWWWWWWWWWWWWWWWWWWWWWWW</center>"), 60);
    EXPECT_EQ(centred.Find(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"))->x, 0);
    // A short centred line sits in the middle.
    const Laid mid(QStringLiteral("<center>ab</center>"), 300);
    const HtmlElement* ab = mid.Find(QStringLiteral("ab"));
    EXPECT_NEAR(ab->x + ab->width / 2, (300 - 2) / 2, 8);
    // A justified line that wrapped reaches the right edge; its last line does not.
    const Laid justified(QStringLiteral("<p align=justify>aa bb cc dd ee ff gg hh ii jj kk ll mm nn oo pp</p>"), 120);
    int firstLineRight = 0;
    int lastLineRight = 0;
    const int firstY = justified.Find(QStringLiteral("aa"))->y;
    const int lastY = justified.Find(QStringLiteral("pp"))->y;
    for (const auto& e : justified.renderer.Elements())
        if (e->type == HtmlElement::Run && !e->IsSpaceRun()) {
            if (e->y == firstY)
                firstLineRight = std::max(firstLineRight, e->x + e->width);
            if (e->y == lastY)
                lastLineRight = std::max(lastLineRight, e->x + e->width);
        }
    EXPECT_GE(firstLineRight, 120 - 2 - justified.Find(QStringLiteral(" "))->width);
    EXPECT_LT(lastLineRight, 100);

    // A trailing space does not count for a right-aligned line: the word ends at the edge.
    const Laid right(QStringLiteral("<p align=right>abc </p>"), 200);
    const HtmlElement* abc = right.Find(QStringLiteral("abc"));
    EXPECT_EQ(abc->x + abc->width, 200 - 2);
}

TEST(HtmlLayoutTest, TablesSizeToContentAndWidth)
{
    const QString cells = QStringLiteral("<tr><td>a</td><td>bb</td></tr></table>");
    const Laid natural(QStringLiteral("<table>") + cells, 500);
    const Laid full(QStringLiteral("<table width=\"100%\">") + cells, 500);
    EXPECT_LT(natural.extent.width(), 100);  // only as wide as its preferred widths
    EXPECT_EQ(full.extent.width(), 500 - 2); // fills the usable width
    const HtmlElement* a = full.Find(QStringLiteral("a"));
    const HtmlElement* bb = full.Find(QStringLiteral("bb"));
    EXPECT_EQ(a->y, bb->y);
    EXPECT_LT(a->x, bb->x);

    // A fixed cell wider than a narrow window shrinks towards its content but keeps over 10 pixels.
    const Laid fixed(QStringLiteral("<table><tr><td width=300>x</td></tr></table>"), 60);
    const HtmlElement& frame = fixed.At(0);
    EXPECT_LT(frame.width, 300);
    EXPECT_GE(frame.width, 10);

    // A cell spanning columns that all have fixed widths: the layout ends (it used to loop).
    const Laid spanned(QStringLiteral("<table><tr><td width=20>a</td><td width=20>b</td></tr>"
                                      "<tr><td colspan=2>averyveryverylongwordthatneedsroom</td></tr></table>"),
                       400);
    EXPECT_GT(spanned.extent.width(), 40);

    // Rows stack; a row span covers the rows below it.
    const Laid grid(QStringLiteral("<table><tr><td rowspan=2>L</td><td>r1</td></tr><tr><td>r2</td></tr></table>"), 400);
    const HtmlElement* r1 = grid.Find(QStringLiteral("r1"));
    const HtmlElement* r2 = grid.Find(QStringLiteral("r2"));
    EXPECT_EQ(r1->x, r2->x);
    EXPECT_GT(r2->y, r1->y);
    EXPECT_LT(grid.Find(QStringLiteral("L"))->x, r1->x);
}

TEST(HtmlLayoutTest, HugeNumbersInTheDocumentAreClampedBeforeTheLayoutAddsThem)
{
    // Sizes near the integer limit overflowed the layout's sums (undefined behaviour, found by
    // fuzzing): the document's extent then came out negative or wrapped round.
    struct Case
    {
        const char* label;
        QString html;
    };
    const Case cases[] = {
        {"a cell's width", QStringLiteral("<table><tr><td width=555555555555>x</td><td>y</td></tr></table>after")},
        {"a picture's width", QStringLiteral("<img width=10777777777 height=20>x")},
        {"a picture's height", QStringLiteral("<img width=20 height=-10777777777>x<br>y")},
        {"a table's padding and spacing",
         QStringLiteral("<table cellpadding=2147483647 cellspacing=2147483647 border=2147483647><tr><td>x</td></tr>"
                        "</table>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Laid laid(c.html, 400);
        EXPECT_GE(laid.extent.right(), 0);
        EXPECT_GE(laid.extent.bottom(), 0);
        EXPECT_LE(laid.extent.right(), 1 << 20);
        EXPECT_LE(laid.extent.bottom(), 1 << 20);
    }

    // A font size times four, and headings nested in headings, stay a font height a screen can show.
    HTMLRenderer r;
    r.Load(QStringLiteral("<font size=999999999>big</font><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1>"
                          "<h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1><h1>deep"),
           QString(), -13, 0);
    for (const auto& e : r.Elements()) {
        if (e->type != HtmlElement::Run || e->text == u" ")
            continue;
        SCOPED_TRACE(e->text.toStdString());
        EXPECT_GE(std::abs(e->fontHeight), 1);
        EXPECT_LE(std::abs(e->fontHeight), 1000);
    }
}

TEST(HtmlLayoutTest, FloatsAndClear)
{
    const Laid floated(QStringLiteral("<img align=left width=50 height=60>next to it<br clear=all>below"), 400);
    const HtmlElement* next = floated.Find(QStringLiteral("next"));
    const HtmlElement* below = floated.Find(QStringLiteral("below"));
    ASSERT_TRUE(next && below);
    EXPECT_GE(next->x, 50);
    EXPECT_LT(next->y, 60);
    EXPECT_EQ(below->x, 0);
    EXPECT_GE(below->y, 60);
}

TEST(HtmlLayoutTest, SelectionCopyAndLinks)
{
    TitleHost host;
    HTMLRenderer r(&host);
    r.Load(QStringLiteral("first line<br>second <a href=\"command://ID_GO\">go</a>"
                          "<table><tr><td>c1</td><td>c2</td></tr></table>"),
           QString(), -13, 0);
    QRect extent(0, 0, 400, 0);
    r.Layout(extent);
    r.SelectRect(0, 0, INT_MAX, INT_MAX);
    EXPECT_EQ(r.CopySelection(), QStringLiteral("first line \r\nsecond goc1 c2 \r\n\r\n"));
    r.SelectRect(-10, -10, -5, -5);
    EXPECT_EQ(r.CopySelection(), QString());

    const HtmlElement* go = FindRun(r.Elements(), QStringLiteral("go"));
    ASSERT_TRUE(go);
    EXPECT_TRUE(r.HitTest(go->x + 1, go->y + 1, true));
    EXPECT_EQ(host.clicked, QStringList{QStringLiteral("command://ID_GO")});
    EXPECT_EQ(r.HoveredLink(), 0);
    EXPECT_FALSE(r.HitTest(go->x + 1, go->y + 200, true));
    EXPECT_EQ(r.HoveredLink(), -1);
}

TEST(HtmlLayoutTest, DeeplyNestedTablesLayOut)
{
    // Nested tables are measured once per cell and layout (cached), so deep nesting stays linear.
    QString html;
    for (int k = 0; k < 12; ++k)
        html += QStringLiteral("<table border=1><tr><td>cell %1 text</td><td>").arg(k);
    for (int k = 0; k < 12; ++k)
        html += QStringLiteral("</td></tr></table>");
    const Laid nested(html, 600);
    EXPECT_GT(nested.extent.width(), 0);
}

TEST(HtmlParserTest, TagSoupNeverBreaksParserOrLayout)
{
    // Random mixes of the known tags, attributes, entities and stray characters: every document
    // loads, lays out at several widths, paints its selection and copies without failing.
    const QStringList pieces = {
        "<table",
        "<tr",
        "<td",
        "</td>",
        "</tr>",
        "</table>",
        "<th colspan=3>",
        "<td rowspan=1000>",
        "<td width=300>",
        "<td colspan=0>",
        "<td width=50%>",
        "<table width=100% border=2 cellpadding=-5>",
        "<ul>",
        "<ol>",
        "<li>",
        "</ul>",
        "</ol>",
        "<pre>",
        "</pre>",
        "<p align=center>",
        "<p align=right ",
        "</p>",
        "<div align=justify>",
        "</div>",
        "<center>",
        "</center>",
        "<b>",
        "</b>",
        "<font size=+9>",
        "<font size=-99 color=\"#12\">",
        "</font>",
        "<a href=\"x\">",
        "</a>",
        "<img align=left width=30 height=20>",
        "<img width=0>",
        "<br clear>",
        "<hr>",
        "<h1>",
        "</h1>",
        "<sub>",
        "<sup>",
        "<strike>",
        "<input size=99999>",
        "<select><option>a<option>bb</select>",
        "<textarea cols=5>x</textarea>",
        "<blockquote>",
        "</blockquote>",
        "&#0;",
        "&#1114112;",
        "&amp",
        "&",
        "<",
        ">",
        "\"",
        "'",
        " ",
        "\t",
        "\n",
        "word",
        "longerword",
        "<title>",
        "<!--",
        "-->",
        "<script>",
        "<style>",
        "<body bgcolor=red>",
        "<form action=x>",
        "</form>",
    };
    std::mt19937 random(16);
    std::uniform_int_distribution<qsizetype> pick(0, pieces.size() - 1);
    for (int doc = 0; doc < 300; ++doc) {
        QString html;
        const int count = 5 + doc % 60;
        for (int k = 0; k < count; ++k)
            html += pieces.at(pick(random));
        SCOPED_TRACE(html.toStdString());
        HTMLRenderer r;
        r.Load(html, QString(), -13, 0);
        for (int width : {0, 37, 600}) {
            QRect extent(0, 0, width, 0);
            r.Layout(extent);
            EXPECT_GE(extent.width(), 0);
        }
        r.SelectRect(0, 0, INT_MAX, INT_MAX);
        (void)r.CopySelection();
        r.HitTest(5, 5, false);
    }
}

TEST(HtmlPictureTest, SourcesAPictureIsReadFrom)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const struct
    {
        const char* src;
        QString path;
    } cases[] = {
        {":/pictures/a.png", QStringLiteral(":/pictures/a.png")},
        {"qrc:/pictures/a.png", QStringLiteral(":/pictures/a.png")},
        {"qrc:///pictures/a.png", QStringLiteral(":/pictures/a.png")},
        {"logo.png", folder + QStringLiteral("/logo.png")},
        {"res/logo.png", folder + QStringLiteral("/res/logo.png")},
        {"res\\logo.png", folder + QStringLiteral("/res/logo.png")},
        // Nothing outside the program's folder and its resources.
        {"../logo.png", QString()},
        {"res/../../logo.png", QString()},
        {"/etc/logo.png", QString()},
        {"file:///etc/logo.png", QString()},
        {"http://example.com/logo.png", QString()},
        {"C:/logo.png", QString()},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlPicturePath(QString::fromLatin1(c.src)), c.path) << c.src;
}

TEST(HtmlPictureTest, PicturesAreDrawnFromTheProgramFolderAndTheResources)
{
    // A 4 × 2 red picture beside the program, and the first picture of the resources.
    const QString name = QStringLiteral("kvn_html_picture_%1.png").arg(QCoreApplication::applicationPid());
    const QString path = QCoreApplication::applicationDirPath() + u'/' + name;
    QImage red(4, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    QString resource;
    for (QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext() && resource.isEmpty();)
        resource = it.next();
    ASSERT_FALSE(resource.isEmpty());
    const QSize resourceSize = QImage(resource).size();

    HTMLRenderer r;
    r.Load(QStringLiteral("<img src=\"%1\" width=40><br><img src=\"%1\" height=10><br><img src=\"%1\"><br>"
                          "<img src=\"qrc%2\"><br><img src=\"/%1\" width=7 height=3>")
               .arg(name, resource),
           QString(), -13, 0);
    QRect area(0, 0, 400, 400);
    r.Layout(area);
    std::vector<const HtmlElement*> pictures;
    for (const auto& e : r.Elements())
        if (e->type == HtmlElement::Picture)
            pictures.push_back(e.get());
    ASSERT_EQ(pictures.size(), 5u);
    const QSize expected[] = {{40, 20}, {20, 10}, {4, 2}, resourceSize, {7, 3}};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(QSize(pictures[k]->width, pictures[k]->height), expected[k]) << k;
    EXPECT_LT(pictures[4]->picture, 0); // an absolute path stays an empty box

    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        r.Paint(painter, canvas.rect(), 0, 0);
    }
    const HtmlElement& first = *pictures[0];
    EXPECT_EQ(canvas.pixelColor(first.x + 20, first.y + 10), QColor(Qt::red));
    QFile::remove(path);
}
