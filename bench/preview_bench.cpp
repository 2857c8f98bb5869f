// The live preview through the real path: the file list model with its selection model and the
// engine's row adapter, every row selected, as the main window drives it. Each figure is printed
// beside its baseline, measured in the same run:
//
//   recompute (Replace + Case + Numbering)  beside the same engine over a plain vector of rows
//   RegEx step (rows in the order made, and as a sorted listing leaves them)
//                                           beside the same RegEx straight on PCRE2's JIT over the
//                                           same names (CBareRegExLoop), its new names checked
//                                           against the model's; median of runs that alternate the
//                                           two, with the spread and the median ratio of the pairs
//   listing into the model (sorted or not)  beside a bare readdir + statx loop over the folder
//   memory per row after listing / recompute beside a plain record of a name and five numbers
//   natural sort by name                    beside std::sort with strcmp over the same names
//
//   preview_bench [--rows=100000,1000000] [--runs=5] [--only=recompute,regex,listing,sort,memory]
//                 [--no-baselines (the measured paths alone, for a profiler)]
//
// Times are the best of the runs, except where a median is said.
//
// The folders to list are made in the temporary folder and removed at the end, unless
// KORVANE_BENCH_DIR names a folder to keep them in between runs.

#include "benchsupport.h"
#include "regexbaseline.h"

#include "engine/nameengine.h"
#include "filelist/enginerows.h"
#include "filelist/filelistmodel.h"
#include "filelist/rowarena.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

int g_runs = 5;
bool g_baselines = true; ///< off (--no-baselines) to profile the measured path alone

/// The best wall time of `runs` calls of `run`, each after a call of `prepare` that is not timed.
/// The best, not the median: on a machine shared with other work the slower runs measure the others.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& run, int runs = g_runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        run();
        times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

/// The heap's bytes in use, with the rows' big chunks that come straight from the system.
size_t HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + CRowArena::MappedBytes();
}

double PeakRssMb()
{
    struct rusage usage
    {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

QString Count(int n)
{
    return QLocale(QLocale::English).toString(n);
}

void PrintHeader()
{
    std::printf("%-46s %12s   %12s  %-34s %6s  %s\n", "figure", "measured", "baseline", "(baseline is)", "ratio",
                "target");
}

void PrintRow(const QString& figure, double measured, const char* unit, double baseline, const char* baselineIs,
              const QString& target)
{
    std::printf("%-46s %9.1f %-2s   %9.1f %-2s  %-34s %6.2f  %s\n", qPrintable(figure), measured, unit, baseline, unit,
                baselineIs, baseline > 0 ? measured / baseline : 0.0, qPrintable(target));
    std::fflush(stdout);
}

/// Rows as a listing makes them: records and names in an arena, appended to the model in batches;
/// named by BenchName, or by `names` when given. The arena must outlive the model's rows.
[[nodiscard]] std::shared_ptr<CRowArena> FillModel(CFileListModel& model, int count,
                                                   const std::vector<QString>* names = nullptr)
{
    auto arena = std::make_shared<CRowArena>();
    // One block of folder and type texts for every row, as a listing shares it.
    QExplicitlySharedDataPointer<ListItemSharedTexts> shared(new ListItemSharedTexts);
    shared->folderPath = QStringLiteral("/home/user/Pictures/2021");
    shared->folderName = QStringLiteral("2021");
    shared->typeName = QStringLiteral("JPG File");
    for (int first = 0; first < count; first += 4096) {
        std::vector<std::unique_ptr<ListItemData>> rows;
        for (int i = first; i < std::min(count, first + 4096); ++i) {
            auto row = ListItemData::Create(arena.get());
            row->SetNames(names != nullptr ? (*names)[size_t(i)] : BenchName(i), arena.get());
            row->SetSharedTexts(shared);
            row->created = row->modified = row->accessed = 1614852672;
            rows.push_back(std::move(row));
        }
        model.AddRows(rows);
    }
    arena->Trim();
    return arena;
}

/// The whole list selected, as Ctrl+A selects it in the window.
void SelectAll(CFileListModel& model, QItemSelectionModel& selection)
{
    selection.select(QItemSelection(model.index(0, 0), model.index(model.rowCount() - 1, model.columnCount() - 1)),
                     QItemSelectionModel::Select);
}

void SetReplaceCaseNumbering(KorvaneCriteria& c)
{
    c.replaceText = QStringLiteral("IMG_");
    c.replaceWith = QStringLiteral("Photo ");
    c.caseMode = CaseMode::Title;
    c.numberingMode = NumberingMode::Suffix;
    c.numberingSeparator = QStringLiteral(" - ");
    c.numberingPad = QStringLiteral("6");
}

/// The best time of a recompute through the model, its selection (every row) and the engine rows;
/// `lastNewName` receives the new name of the last row. With `shuffled`, the rows stand in another
/// order than their records were made in, as a listing sorted by name leaves them (a folder reads
/// in no order of names).
double RecomputeThroughModelMs(int count, const std::function<void(KorvaneCriteria&)>& set, QString& lastNewName,
                               bool shuffled = false)
{
    std::shared_ptr<CRowArena> arena;
    CFileListModel model;
    arena = FillModel(model, count);
    if (shuffled) {
        model.SeedRandomOrder(1);
        model.SetRandomOrder(true);
        model.SortItems();
        model.SetRandomOrder(false);
    }
    QItemSelectionModel selection(&model);
    SelectAll(model, selection);
    CFileListEngineRows rows(model, &selection);
    CNameEngine engine;
    engine.SetRows(&rows);
    KorvaneCriteria criteria;
    set(criteria);
    engine.SetCriteria(criteria);
    const double ms = BestMs([] {}, [&engine] { engine.ComputeAllNewNames(); });
    lastNewName = model.GetItemNewName(count - 1);
    if (lastNewName == model.GetItemName(count - 1))
        std::printf("  (the criteria changed nothing: check the bench)\n");
    return ms;
}

/// Recompute through the model beside the engine over vector rows, for one criteria set.
void BenchRecompute(const QString& label, int count, const std::function<void(KorvaneCriteria&)>& set, double targetMs)
{
    QString lastNewName;
    const double measured = RecomputeThroughModelMs(count, set, lastNewName);

    if (!g_baselines)
        return;
    CBenchVectorRows vectorRows(count);
    CNameEngine vectorEngine;
    vectorEngine.SetRows(&vectorRows);
    KorvaneCriteria vectorCriteria;
    set(vectorCriteria);
    vectorEngine.SetCriteria(vectorCriteria);
    const double baseline = BestMs([] {}, [&vectorEngine] { vectorEngine.ComputeAllNewNames(); });
    if (vectorRows.NewName(count - 1) != lastNewName)
        std::printf("  (model and vector rows disagree: %s / %s)\n", qPrintable(lastNewName),
                    qPrintable(vectorRows.NewName(count - 1)));
    PrintRow(label + QStringLiteral(", ") + Count(count) + QStringLiteral(" rows"), measured, "ms", baseline,
             "engine over vector rows", targetMs > 0 ? QStringLiteral("<= %1 ms").arg(targetMs) : QString());
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

QString Spread(const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return values.empty() ? QString() : QStringLiteral("%1-%2").arg(*low, 0, 'f', 2).arg(*high, 0, 'f', 2);
}

/// The rows of the RegEx step: the model filled with `names`, every row selected, the engine over
/// it with the bench's RegEx; with `shuffled`, the rows stand in another order than their records
/// were made in, as a listing sorted by name leaves them (a folder reads in no order of names).
struct RegExThroughModel
{
    RegExThroughModel(const std::vector<QString>& names, bool shuffled)
        : selection(&model)
        , rows(model, &selection)
    {
        arena = FillModel(model, int(names.size()), &names);
        if (shuffled) {
            model.SeedRandomOrder(1);
            model.SetRandomOrder(true);
            model.SortItems();
            model.SetRandomOrder(false);
        }
        SelectAll(model, selection);
        engine.SetRows(&rows);
        KorvaneCriteria criteria;
        SetBenchRegEx(criteria);
        engine.SetCriteria(criteria);
    }
    /// Whether every row's new name is the one the bare loop gave its name, and differs from it.
    bool SameAs(const QHash<QString, QString>& expected) const
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString name = model.GetItemName(row);
            const QString newName = model.GetItemNewName(row);
            if (newName == name || newName != expected.value(name)) {
                std::printf("  (the model and the bare loop disagree on %s: %s / %s)\n", qPrintable(name),
                            qPrintable(newName), qPrintable(expected.value(name)));
                return false;
            }
        }
        return true;
    }

    std::shared_ptr<CRowArena> arena; ///< declared first: it outlives the rows
    CFileListModel model;
    QItemSelectionModel selection;
    CFileListEngineRows rows;
    CNameEngine engine;
};

/// The RegEx step through the model (rows in the order made, and sorted) beside CBareRegExLoop over
/// the same names. The runs alternate the three, so that a busy moment of the machine falls on
/// all of them; each ratio is the median of the runs' own ratios. Exits when the outputs differ.
void BenchRegEx(int count)
{
    const std::vector<QString> names = BenchFileNames(count);
    RegExThroughModel inOrder(names, false);
    RegExThroughModel sorted(names, true);
    CBareRegExLoop bare;
    std::vector<QString> results;
    std::vector<double> ordered, shuffled, baseline, orderedRatios, shuffledRatios;
    const auto time = [](const std::function<void()>& work) {
        QElapsedTimer clock;
        clock.start();
        work();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    if (!g_baselines) {
        // The two model paths alone, for a profiler.
        for (int run = 0; run < g_runs; ++run) {
            ordered.push_back(time([&] { inOrder.engine.ComputeAllNewNames(); }));
            shuffled.push_back(time([&] { sorted.engine.ComputeAllNewNames(); }));
        }
        std::printf("%-46s %9.1f ms   (sorted %.1f ms)\n",
                    qPrintable(QStringLiteral("RegEx step, ") + Count(count) + QStringLiteral(" rows")),
                    Median(ordered), Median(shuffled));
        return;
    }
    for (int run = 0; run < g_runs; ++run) {
        ordered.push_back(time([&] { inOrder.engine.ComputeAllNewNames(); }));
        shuffled.push_back(time([&] { sorted.engine.ComputeAllNewNames(); }));
        baseline.push_back(time([&] { bare.Run(names, results); }));
        orderedRatios.push_back(ordered.back() / baseline.back());
        shuffledRatios.push_back(shuffled.back() / baseline.back());
        if (run == 0) {
            QHash<QString, QString> expected;
            expected.reserve(qsizetype(names.size()));
            for (size_t i = 0; i < names.size(); ++i)
                expected.insert(names[i], results[i]);
            if (!inOrder.SameAs(expected) || !sorted.SameAs(expected))
                std::exit(1);
        }
    }
    for (const bool isSorted : {false, true}) {
        const std::vector<double>& figures = isSorted ? shuffled : ordered;
        const std::vector<double>& ratios = isSorted ? shuffledRatios : orderedRatios;
        std::printf("%-46s %9.1f ms   %9.1f ms  %-34s %6.2f  <= 1.3x\n",
                    qPrintable(QStringLiteral("RegEx step, ") + Count(count) +
                               QLatin1String(isSorted ? " rows, sorted" : " rows")),
                    Median(figures), Median(baseline), "the same RegEx straight on PCRE2", Median(ratios));
        std::printf("%-46s %12s   %12s  %-34s %s\n", "  spread (min-max) of runs and ratios",
                    qPrintable(Spread(figures)), qPrintable(Spread(baseline)), "", qPrintable(Spread(ratios)));
    }
    std::fflush(stdout);
}

// ---- listing --------------------------------------------------------------------------------------------

QString FolderOf(const QString& root, int count)
{
    return root + QStringLiteral("/listing-") + QString::number(count);
}

/// The floor: reading the folder without building a single row.
double ReaddirStatxMs(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return BestMs([] {},
                  [&path] {
                      const int items = ReaddirStatx(path);
                      if (items == 0)
                          std::printf("  (nothing listed)\n");
                  });
}

void ListAndWait(CFileListModel& model, const QString& folder)
{
    QEventLoop loop;
    QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
    model.StartFillList(folder);
    loop.exec();
}

void ConfigureListing(CFileListModel& model, bool sorted)
{
    model.SetFillParams({.listFiles = true, .listFolders = true});
    // Unsorted: no column chosen yet, the rows stay in the order they were listed in.
    if (sorted)
        model.SetSortColumn(kColumnName, true, false, false);
    model.SetLogicalSort(true);
}

struct PlainRecord
{
    QString name;
    qint64 numbers[5] = {};
};

void BenchListing(const QString& root, int count)
{
    const QString folder = FolderOf(root, count);
    MakeBenchFolder(folder, count);
    const double bare = ReaddirStatxMs(folder);
    for (const bool sorted : {false, true}) {
        std::unique_ptr<CFileListModel> model;
        const int runs = count >= 1000000 ? std::min(g_runs, 3) : g_runs;
        const double ms = BestMs(
            [&] {
                model.reset();
                model = std::make_unique<CFileListModel>();
                ConfigureListing(*model, sorted);
            },
            [&] { ListAndWait(*model, folder); }, runs);
        if (model->rowCount() != count)
            std::printf("  (listed %d rows of %d)\n", model->rowCount(), count);
        PrintRow(QStringLiteral("listing into the model, %1, ").arg(sorted ? QStringLiteral("sorted") : "unsorted") +
                     Count(count) + QStringLiteral(" files"),
                 ms, "ms", bare, "bare readdir + statx loop", QStringLiteral("<= 1.5x"));
    }
}

/// Bytes per row of the model after a listing and after a recompute of every row, beside a plain
/// vector of records of a name and five numbers holding the same names.
void BenchMemory(const QString& root, int count)
{
    const QString folder = FolderOf(root, count);
    MakeBenchFolder(folder, count);
    malloc_trim(0);
    const size_t before = HeapBytes();
    auto model = std::make_unique<CFileListModel>();
    ConfigureListing(*model, true);
    ListAndWait(*model, folder);
    malloc_trim(0);
    const double listed = double(HeapBytes() - before) / model->rowCount();
    const double peakListing = PeakRssMb();

    QItemSelectionModel selection(model.get());
    SelectAll(*model, selection);
    CFileListEngineRows rows(*model, &selection);
    CNameEngine engine;
    engine.SetRows(&rows);
    KorvaneCriteria criteria;
    SetReplaceCaseNumbering(criteria);
    engine.SetCriteria(criteria);
    engine.ComputeAllNewNames();
    malloc_trim(0);
    const double recomputed = double(HeapBytes() - before) / model->rowCount();
    // Before the baseline's vector adds its own.
    const double peakRecompute = PeakRssMb();

    const size_t plainBefore = HeapBytes();
    {
        std::vector<PlainRecord> plain(static_cast<size_t>(model->rowCount()));
        for (int i = 0; i < model->rowCount(); ++i)
            plain[static_cast<size_t>(i)].name =
                QString(model->GetItemName(i).constData(), model->GetItemName(i).size());
        const double plainBytes = double(HeapBytes() - plainBefore) / model->rowCount();
        PrintRow(QStringLiteral("memory per row after listing, ") + Count(count) + QStringLiteral(" rows"), listed, "B",
                 plainBytes, "vector of {name, five numbers}", QStringLiteral("<= 250 B"));
        PrintRow(QStringLiteral("memory per row after a recompute, ") + Count(count) + QStringLiteral(" rows"),
                 recomputed, "B", plainBytes, "vector of {name, five numbers}", QStringLiteral("<= 250 B"));
    }
    std::printf("%-46s %9.1f MB\n", "peak resident set size through the listing", peakListing);
    std::printf("%-46s %9.1f MB\n", "peak resident set size through the recompute", peakRecompute);
}

/// Natural order by name from a shuffled list, beside std::sort with strcmp over the same names in
/// the same shuffled order.
void BenchSort(const QString& root, int count)
{
    const QString folder = FolderOf(root, count);
    MakeBenchFolder(folder, count);
    CFileListModel model;
    ConfigureListing(model, false);
    ListAndWait(model, folder);
    model.SeedRandomOrder(1);
    const double measured = BestMs(
        [&model] {
            model.SetRandomOrder(true);
            model.SortItems();
            model.SetSortColumn(kColumnName, true, false, false);
            model.SetLogicalSort(true);
        },
        [&model] { model.SortItems(); });

    std::vector<std::string> names;
    for (int i = 0; i < model.rowCount(); ++i)
        names.push_back(model.GetItemName(i).toStdString());
    std::vector<const char*> order;
    std::mt19937 random(1);
    const double baseline = BestMs(
        [&] {
            order.clear();
            for (const std::string& name : names)
                order.push_back(name.c_str());
            std::shuffle(order.begin(), order.end(), random);
        },
        [&order] {
            std::sort(order.begin(), order.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        });
    PrintRow(QStringLiteral("natural sort by name, ") + Count(count) + QStringLiteral(" rows"), measured, "ms",
             baseline, "std::sort with strcmp", QStringLiteral("<= 2x"));
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> counts{100000, 1000000};
    QStringList only;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--rows="))) {
            counts.clear();
            for (const QString& n : arg.mid(7).split(u','))
                counts.push_back(n.toInt());
        } else if (arg.startsWith(QLatin1String("--runs="))) {
            g_runs = std::max(1, arg.mid(7).toInt());
        } else if (arg == QLatin1String("--no-baselines")) {
            g_baselines = false;
        } else if (arg.startsWith(QLatin1String("--only="))) {
            only = arg.mid(7).split(u',');
        }
    }
    QCoreApplication application(argc, argv);
    const auto wanted = [&only](const char* part) { return only.isEmpty() || only.contains(QLatin1String(part)); };
    const QString keep = qEnvironmentVariable("KORVANE_BENCH_DIR");
    QTemporaryDir temporary;
    const QString root = keep.isEmpty() ? temporary.path() : keep;

    PrintHeader();
    if (wanted("recompute"))
        for (const int count : counts)
            BenchRecompute(QStringLiteral("recompute Replace+Case+Numbering"), count, SetReplaceCaseNumbering,
                           count <= 100000 ? 50.0 : 500.0 * count / 1000000);
    if (wanted("regex"))
        for (const int count : counts)
            BenchRegEx(count);
    if (wanted("listing"))
        for (const int count : counts)
            BenchListing(root, count);
    if (wanted("sort"))
        for (const int count : counts)
            BenchSort(root, count);
    if (wanted("memory"))
        BenchMemory(root, counts.back());
    std::printf("%-46s %9.1f MB\n", "peak resident set size", PeakRssMb());
    return 0;
}
