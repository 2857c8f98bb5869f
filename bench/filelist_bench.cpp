// Folder listing into the file list model beside a plain readdir + statx loop over the same folder,
// the delay until the first rows reach the model, sorting by name in natural order, and the memory
// a row costs.
//
//   filelist_bench [--files=N] [google benchmark flags]
//
// The folder of N files (100,000 by default) is made once in the temporary folder and removed at
// the end.

#include "benchsupport.h"

#include "filelist/filelistmodel.h"
#include "filelist/folderenumerator.h"
#include "filelist/rowarena.h"

#include "folderbenchmain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <random>

namespace
{

int g_fileCount = 100000;
QString g_folder;

/// The floor: what reading the folder costs without building a single row.
void BM_ReaddirStatx(benchmark::State& state)
{
    const QByteArray folder = QFile::encodeName(g_folder);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReaddirStatx(folder));
    state.counters["items"] = g_fileCount;
}
BENCHMARK(BM_ReaddirStatx)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The worker's share alone: the walk with the filters, building every record, no model.
void BM_EnumerateRecords(benchmark::State& state)
{
    class CCountingSink final : public CFolderEnumerator::Sink
    {
    public:
        void FolderEntered(const QString&) override {}
        void RowListed(std::unique_ptr<ListItemData>) override { ++rows; }
        void ConditionFailed(const QString&) override {}
        int rows = 0;
    };
    FillParams params;
    params.startFolder = g_folder;
    params.startPathLength = g_folder.size();
    params.listFiles = params.listFolders = true;
    const std::atomic<bool> cancel{false};
    for (auto _ : state) {
        CCountingSink sink;
        CFolderEnumerator enumerator(params, cancel, sink, nullptr, nullptr);
        enumerator.Run();
        benchmark::DoNotOptimize(sink.rows);
    }
}
BENCHMARK(BM_EnumerateRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A whole listing as the window sees it: worker thread, batches into the model, the final sort.
void BM_ListIntoModel(benchmark::State& state)
{
    const bool sortAtEnd = state.range(0) != 0;
    double firstBatchMs = 0;
    double bytesPerRow = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<CFileListModel>();
        model->SetFillParams({.listFiles = true, .listFolders = true});
        // Column 15 (status) of empty texts is the cheapest order: it leaves the listing alone.
        model->SetSortColumn(sortAtEnd ? kColumnName : kColumnStatus, true, false, false);
        model->SetLogicalSort(true);
        QElapsedTimer clock;
        bool seenFirst = false;
        QObject::connect(model.get(), &QAbstractItemModel::rowsInserted, [&] {
            if (!seenFirst) {
                seenFirst = true;
                firstBatchMs = clock.nsecsElapsed() / 1e6;
            }
        });
        QEventLoop loop;
        QObject::connect(model.get(), &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        const size_t heapBefore = mallinfo2().uordblks + CRowArena::MappedBytes();
        state.ResumeTiming();

        clock.start();
        model->StartFillList(g_folder);
        loop.exec();

        state.PauseTiming();
        rows = model->rowCount();
        bytesPerRow = double(mallinfo2().uordblks + CRowArena::MappedBytes() - heapBefore) / std::max(rows, 1);
        model.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["first_batch_ms"] = firstBatchMs;
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(BM_ListIntoModel)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMillisecond)->UseRealTime();

/// Sorting the listed rows by name in natural order, from a shuffled list each time.
void BM_SortByNameNatural(benchmark::State& state)
{
    CFileListModel model;
    model.SetFillParams({.listFiles = true, .listFolders = true});
    model.SetSortColumn(kColumnStatus, true, false, false);
    {
        QEventLoop loop;
        QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        model.StartFillList(g_folder);
        loop.exec();
    }
    model.SeedRandomOrder(1);
    for (auto _ : state) {
        state.PauseTiming();
        model.SetRandomOrder(true);
        model.SortItems();
        model.SetSortColumn(kColumnName, true, false, false);
        model.SetLogicalSort(state.range(0) != 0);
        state.ResumeTiming();
        model.SortItems();
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_SortByNameNatural)->Arg(1)->Arg(0)->ArgName("natural")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return RunFolderBenchmarks(argc, argv, "listing", g_fileCount, g_folder, MakeBenchFolder);
}
