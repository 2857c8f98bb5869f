// The picture viewer while the user moves through a folder of large photos: what one selection
// change costs the UI thread (ShowPicture, the decode going to the viewer's worker), beside reading
// the same photo on the spot, in the same run.
#include "dialogs/pictureviewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

namespace
{

/// A folder of eight 24-megapixel JPEG photos (6000 x 4000), made once.
const QStringList& Photos()
{
    static QTemporaryDir folder;
    static QStringList paths;
    if (paths.isEmpty()) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        for (int k = 0; k < 8; ++k) {
            painter.fillRect(image.rect(), QColor::fromHsv(k * 40, 200, 200));
            painter.drawEllipse(QRect(500 + k * 100, 500, 3000, 2500));
            paths << folder.filePath(QStringLiteral("photo%1.jpg").arg(k));
            image.save(paths.back(), "JPG", 90);
        }
    }
    return paths;
}

/// One selection change: the viewer is told the new path; the photo is read on its worker.
void BM_ViewerSelectionChange(benchmark::State& state)
{
    const QStringList& photos = Photos();
    CPictureViewer viewer;
    viewer.SetActive(true);
    int k = 0;
    for (auto _ : state) {
        viewer.ShowPicture(photos[k++ % photos.size()]);
        QCoreApplication::processEvents();
    }
    state.SetLabel("UI thread per selection change");
}
BENCHMARK(BM_ViewerSelectionChange)->Unit(benchmark::kMicrosecond);

/// The baseline: the same photo read on the UI thread.
void BM_ReadPhotoOnTheSpot(benchmark::State& state)
{
    const QStringList& photos = Photos();
    int k = 0;
    for (auto _ : state) {
        QImageReader reader(photos[k++ % photos.size()]);
        reader.setAutoTransform(true);
        benchmark::DoNotOptimize(reader.read());
    }
    state.SetLabel("reading the photo on the UI thread");
}
BENCHMARK(BM_ReadPhotoOnTheSpot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
