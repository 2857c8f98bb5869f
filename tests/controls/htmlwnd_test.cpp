/*
 * Feeds a live HTML view with made-up mouse, wheel and key events and compares its scroll
 * position, selected text, clipboard and link actions with fixed results. A test shows a window
 * through ShownView, sets the text, and then aims its clicks at coordinates read from the
 * renderer's display list. The text therefore has to be set before FindRun is called, and the
 * pointers it returns belong to that list. The clipboard is shared by the whole process, so the
 * copy test first puts a known text in it.
 */
#include "controls/htmlwnd.h"
#include "grabpicture.h"
#include "htmltestsupport.h"
#include "urlcatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

namespace
{

// The number in each line lets a test tell from the selected text where a selection began. Sixty
// such lines are far taller than the 200-pixel views used here, which the scrolling tests rely on.
QString LongText(int lines)
{
    QString text;
    for (int k = 0; k < lines; ++k)
        text += QStringLiteral("Line %1 of the document<br>").arg(k);
    return text;
}

} // namespace

TEST(HtmlViewTest, ScrollBarsWheelAndKeys)
{
    ShownView shown(QSize(300, 200));
    CHTMLWnd* view = shown.view;
    QWidget& parent = shown.window;
    view->SetDocumentText(QStringLiteral("short text"));
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    const int fullWidth = view->DocumentSize().width();

    view->SetDocumentText(LongText(60));
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_LT(view->viewport()->width(), 300); // the bar takes room from the text
    (void)fullWidth;

    QScrollBar* v = view->verticalScrollBar();
    // The keys below move the bar by relative steps, so the expected values hold only from a known
    // start of 0.
    v->setValue(0);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(v->value(), 10);
    QTest::keyClick(view, Qt::Key_PageDown);
    // A page is the full viewport height with no overlap: the 10 left by the Down key plus that
    // height. PageUp and Up then undo both steps and end at exactly 0.
    EXPECT_EQ(v->value(), 10 + view->viewport()->height());
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(v->value(), 0);
    // Qt counts 120 units of wheel angle as one notch, and a negative vertical angle scrolls down.
    // The bar stands at 0 here, so the value checked afterwards is the step of this notch alone.
    QWheelEvent down(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    EXPECT_EQ(v->value(), 30); // one notch: three lines of 10 pixels
    GrabPicture(parent, QStringLiteral("htmlview_scrolled"));
}

TEST(HtmlViewTest, SelectionAndCopy)
{
    ShownView shown(QSize(400, 200));
    CHTMLWnd* view = shown.view;
    view->SetDocumentText(QStringLiteral("alpha beta <a href=\"command://X\">link</a><br>gamma delta epsilon"));
    // With a known text in place, a Ctrl+C that copied an empty selection would show up as the
    // loss of "before".
    QApplication::clipboard()->setText(QStringLiteral("before"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")); // nothing selected

    // A click on a word selects it; on empty space nothing; on a link no selection starts.
    const HtmlElement* beta = FindRun(view->Renderer().Elements(), QStringLiteral("beta"));
    ASSERT_TRUE(beta);
    // Display list coordinates serve as viewport coordinates here because the view is not
    // scrolled. Two pixels inwards lands inside the run and not on its edge.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(beta->x + 2, beta->y + 2));
    EXPECT_EQ(view->SelectedText(), QStringLiteral("beta"));
    // The point is near the bottom right corner of the 400 x 200 view, clear of both short lines.
    // The click also drops the selection of "beta".
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(390, 190));
    EXPECT_EQ(view->SelectedText(), QString());
    const HtmlElement* link = FindRun(view->Renderer().Elements(), QStringLiteral("link"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(link->x + 2, link->y + 2));
    EXPECT_EQ(view->SelectedText(), QString());

    // A drag from the middle of the first line to the middle of the second selects the end of the
    // first, the break and the start of the second.
    const HtmlElement* delta = FindRun(view->Renderer().Elements(), QStringLiteral("delta"));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(beta->x + 2, beta->y + 2));
    QTest::mouseMove(view->viewport(), QPoint(delta->x + 2, delta->y + 2));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(delta->x + 2, delta->y + 2));
    // Both end words come out whole although the drag starts and ends two pixels inside them. A
    // line break in the document becomes CR LF in the selected text.
    EXPECT_EQ(view->SelectedText(), QStringLiteral("beta link \r\ngamma delta"));

    view->SelectAll();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("alpha beta link \r\ngamma delta epsilon"));
}

TEST(HtmlViewTest, LinksAndTitle)
{
    // Both catchers are declared before the view and so are destroyed after it, which keeps the
    // target pointer in the command table valid for as long as the view lives.
    UrlCatcher urls;
    CommandCatcher target;
    ShownView shown(QSize(400, 200));
    CHTMLWnd* view = shown.view;
    QWidget& parent = shown.window;
    // The table spells the command in upper case and the link in lower case with quotes around it,
    // so the match has to ignore case and quotes.
    view->SetLinkCommands({{&target, kWmCommand, 32944, QStringLiteral("ID_RESET_LOG_LOCATION")}});
    view->SetDocumentText(QStringLiteral("<title>New caption</title>"
                                         "<a href='command://\"id_reset_log_location\"'>reset</a> "
                                         "<a href=\"file:///tmp/Some Folder/File.TXT\">file</a> "
                                         "<a href=\"javascript:alert(1)\">script</a>"));
    EXPECT_EQ(parent.windowTitle(), QStringLiteral("New caption"));
    for (const char* word : {"reset", "file", "script"}) {
        const HtmlElement* e = FindRun(view->Renderer().Elements(), QString::fromLatin1(word));
        ASSERT_TRUE(e);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(e->x + 2, e->y + 2));
    }
    // Three links were clicked, but only "reset" may produce a command and only "file" an opened
    // address. The exact counts here and below show that the script link does neither.
    EXPECT_EQ(target.commands, std::vector<quintptr>{32944});
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(QUrl(urls.opened.front()).toLocalFile(), QStringLiteral("/tmp/Some Folder/File.TXT"));
}

TEST(HtmlViewTest, PictureOfADocument)
{
    ShownView shown(QSize(500, 420));
    CHTMLWnd* view = shown.view;
    QWidget& parent = shown.window;
    view->SetDocumentText(QStringLiteral(
        "<body bgcolor=\"#FFFFF0\"><h2>Heading</h2><p>Some <b>bold</b>, <i>italic</i>, <u>underlined</u> and "
        "<font color=\"green\">green</font> text with a <a href=\"https://example.org\">link</a>.</p>"
        "<center>centred line</center><p align=right>right-aligned line</p><hr>"
        "<table border=1 cellpadding=3 bgcolor=\"lightyellow\"><tr><th>Name</th><th>Size</th></tr>"
        "<tr><td>photo.jpg</td><td align=right>1 024</td></tr>"
        "<tr><td colspan=2 bgcolor=\"lightblue\">spanning both columns</td></tr></table>"
        "<ul><li>first item<li>second item <ol><li>one<li>two</ol></ul>"
        "<pre>pre   formatted\n\ttabbed</pre>"
        "<blockquote>quoted block</blockquote>x<sup>2</sup> H<sub>2</sub>O <strike>struck</strike>"));
    GrabPicture(parent, QStringLiteral("htmlview_document"));
    EXPECT_GT(view->DocumentSize().height(), 200);
}

TEST(HtmlViewTest, DraggingBelowTheWindowScrollsWhileSelecting)
{
    ShownView shown(QSize(300, 200));
    shown.view->SetDocumentText(LongText(60));
    QWidget* port = shown.view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(5, 5));
    // The last viewport row is height - 1, so a pointer at height + 40 is 41 pixels below it. This
    // one move scrolls by that distance, and the release at the same point adds nothing, hence 41.
    QTest::mouseMove(port, QPoint(50, port->height() + 40));
    QTest::mouseRelease(port, Qt::LeftButton, {}, QPoint(50, port->height() + 40));
    EXPECT_EQ(shown.view->verticalScrollBar()->value(), 41);
    EXPECT_TRUE(shown.view->SelectedText().startsWith(QStringLiteral("Line 0 of the document")));
}
