// The HTML renderer over any text: parse, lay out at a width taken from the input, hit-test a
// grid of points and copy the whole selection.
#include "controls/htmlrenderer.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

// The font libraries keep their caches for the life of the process and the application object is
// never destroyed: what they hold at the end is not a leak of the renderer's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libharfbuzz.so\nleak:libfreetype.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the width; the rest is the document.
    const int width = 1 + ((data[0] << 8) | data[1]) % 2000;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    HTMLRenderer renderer;
    renderer.Load(text, QStringLiteral("Sans"), -13, 0);
    QRect rect(0, 0, width, 0);
    renderer.Layout(rect);
    for (int y = 0; y <= std::min(rect.bottom(), 4000); y += 37)
        for (int x = 0; x <= std::min(rect.right(), 2000); x += 53)
            renderer.HitTest(x, y, (x + y) % 2 == 0);
    renderer.SelectRect(0, 0, rect.right(), rect.bottom());
    const QString copied = renderer.CopySelection();
    if (copied.size() < 0)
        std::abort();
    return 0;
}
