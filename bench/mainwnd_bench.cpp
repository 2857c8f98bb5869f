// The live preview through the whole window: from a keystroke in the Replace box to the list
// showing every new name, beside the engine's bare recompute of the same rows. One run each, at
// 100,000 and 1,000,000 rows, offscreen.
#include "engineovermodel.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recomputescheduler.h"
#include "program/programservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace
{

// Times the window on rows built in memory rather than read from disk. For each count, main first
// takes the engine's bare time over a model of its own, then opens a window on an empty folder,
// adds the same kind of rows, selects them and times one keystroke and one deselection. The
// window's steps run on the event loop, so WaitUntil pumps it until the window reports that it is
// done.
std::vector<std::unique_ptr<ListItemData>> MakeRows(int count, const QString& folder)
{
    std::vector<std::unique_ptr<ListItemData>> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<ListItemData>();
        item->SetNames(QStringLiteral("IMG_%1 holiday a photo.jpg").arg(i, 6, 10, QLatin1Char('0')));
        item->SetFolderPath(folder);
        item->SetTypeName(QStringLiteral("JPEG image"));
        item->created = item->modified = item->accessed = 1700000000 + i;
        rows.push_back(std::move(item));
    }
    return rows;
}

// Polls without sleeping: a round with no pending events returns at once. There is no timeout, so
// a condition that never holds hangs the bench.
void WaitUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

double BareRecomputeMs(int count, const QString& folder)
{
    CFileListModel model;
    std::vector<std::unique_ptr<ListItemData>> rows = MakeRows(count, folder);
    model.AddRows(rows);
    // Building the rows and the engine stays outside the timer; only the pass over the names
    // counts.
    EngineOverModel bare(model, QStringLiteral("a"));
    QElapsedTimer timer;
    timer.start();
    bare.engine.ComputeAllNewNames();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct WindowFigures
{
    double keystrokeMs = 0;
    double selectNoneMs = 0;
};

WindowFigures WindowKeystroke(int count, const QString& folder, const QString& settings)
{
    CKorvaneDlg dlg(ProgramSessionServices());
    dlg.SetSettingsPath(settings);
    dlg.SetMessageBoxHook([](const QString&, unsigned) { return MessageBoxFlags::kIdOk; });
    dlg.Start({folder});
    dlg.resize(1400, 1000);
    dlg.show();
    // The listing of the empty folder must end before the rows go in, so that it cannot mix with
    // them.
    WaitUntil([&dlg] { return !dlg.IsListing(); });
    std::vector<std::unique_ptr<ListItemData>> rows = MakeRows(count, folder);
    dlg.Model().AddRows(rows);
    dlg.SelectAll();
    // The recompute set off by the selection must finish here, or its end could be taken for the
    // keystroke's.
    WaitUntil([&dlg] { return !dlg.Recompute().IsQueued() && !dlg.Recompute().IsRunning(); });
    QCoreApplication::processEvents();

    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("1029"));
    bool computed = false;
    QObject::connect(&dlg, &CKorvaneDlg::NamesComputed, &dlg, [&computed] { computed = true; });
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(edit, Qt::Key_A);
    WaitUntil([&computed] { return computed; });
    // repaint() paints at once, where update() would only queue it, so the painting falls within
    // the measured time.
    dlg.List()->viewport()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const QString shown = dlg.Model().index(0, kColumnNewName).data().toString();
    // Typing "a" with nothing to replace it takes out each "a": "holiday a photo" becomes "holidy
    // photo", with two spaces left. A mismatch is only reported; the figures are still printed.
    if (shown != QStringLiteral("IMG_000000 holidy  photo.jpg"))
        std::fprintf(stderr, "unexpected new name: %s\n", qPrintable(shown));

    // Deselecting every row puts every pending change back.
    timer.restart();
    dlg.SelectNone();
    WaitUntil([&dlg] { return !dlg.Recompute().IsQueued() && !dlg.Recompute().IsRunning(); });
    dlg.List()->viewport()->repaint();
    return {ms, double(timer.nsecsElapsed()) / 1e6};
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication, which picks its platform plugin when constructed; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(folder);
    for (const int count : {100000, 1000000}) {
        const double bare = BareRecomputeMs(count, folder);
        const WindowFigures window = WindowKeystroke(count, folder, dir.filePath(QStringLiteral("Korvane.ini")));
        std::printf("%8d rows: keystroke to shown names %8.1f ms, bare recompute %8.1f ms, ratio %.2f; "
                    "select none %8.1f ms\n",
                    count, window.keystrokeMs, bare, window.keystrokeMs / bare, window.selectNoneMs);
    }
    return 0;
}
