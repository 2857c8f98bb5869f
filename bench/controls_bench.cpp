// Parsing and laying out a long HTML text (the size of a long help page) at 600 pixels, beside
// QTextDocument's setHtml and layout of the same text, in the same run.
#include "controls/htmlrenderer.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QTextDocument>

namespace
{

// About 100 KB of help-page HTML: headings, paragraphs with inline formatting and links, lists,
// tables and preformatted blocks.
QString HelpPage()
{
    QString html;
    int section = 0;
    // The limit counts UTF-16 characters and is tested only between sections, so the page ends a
    // little past 102,400 characters and never in the middle of a tag.
    while (html.size() < 100 * 1024) {
        ++section;
        html += QStringLiteral("<h2>Section %1: renaming by rule</h2>").arg(section);
        html += QStringLiteral(
            "<p>The <b>new name</b> of every file is worked out from the <i>criteria</i> in their order; "
            "see <a href=\"https://example.org/help/criteria.html\">the criteria page</a> for details. "
            "A pattern such as <font color=\"#800000\">IMG_&lt;date&gt;_&lt;count&gt;.jpg</font> numbers "
            "the photos of one day &amp; keeps their order.</p>");
        html += QStringLiteral("<ul><li>Case: upper, lower, title or sentence case</li>"
                               "<li>Remove: characters, words or a range</li>"
                               "<li>Add: a prefix, a suffix or text at a position</li></ul>");
        html += QStringLiteral("<table border=1 cellpadding=3><tr><th>Name</th><th>New name</th></tr>"
                               "<tr><td>DSC0001.JPG</td><td>2024-06-01 Beach 001.jpg</td></tr>"
                               "<tr><td>DSC0002.JPG</td><td>2024-06-01 Beach 002.jpg</td></tr></table>");
        // The newline and tab matter inside a preformatted block, where HTML keeps white space
        // that it collapses elsewhere.
        html += QStringLiteral("<pre>korvane /here:\"/home/user/Photos\"\n\t--preview</pre>");
    }
    return html;
}

const QString& Page()
{
    // Built on the first call and then kept, so both benchmarks parse the identical string.
    static const QString page = HelpPage();
    return page;
}

void BM_HtmlRenderer_LoadAndLayout(benchmark::State& state)
{
    const QFont font = QApplication::font();
    // QFontInfo gives a real pixel size even when the font was set in points, where
    // QFont::pixelSize() returns -1. It is passed negated: 16 pixels become -16.
    const int height = -QFontInfo(font).pixelSize();
    for (auto _ : state) {
        // A new renderer each time makes every iteration pay for a full parse and layout.
        HTMLRenderer renderer;
        renderer.Load(Page(), font.family(), height, 0);
        QRect rect(0, 0, 600, 0);
        renderer.Layout(rect);
        benchmark::DoNotOptimize(rect);
    }
    // QString holds two bytes per character, so 102,400 characters count as 204,800 bytes.
    state.counters["bytes"] = double(Page().size() * 2);
}
BENCHMARK(BM_HtmlRenderer_LoadAndLayout)->Unit(benchmark::kMillisecond);

void BM_QTextDocument_SetHtmlAndLayout(benchmark::State& state)
{
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(Page());
        document.setTextWidth(600);
        // Asking for the size of the whole document makes Qt finish its layout, which it otherwise
        // may put off.
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    }
}
BENCHMARK(BM_QTextDocument_SetHtmlAndLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform on construction. A platform the caller
    // has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
