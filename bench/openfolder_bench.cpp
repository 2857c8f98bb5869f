// Opening a big folder on the user's path, each figure beside its floor from the same run:
//
// - a folder of N files (1,000,000 by default) listed until every row shows, sorted by name in natural
//   order: through the model alone, through the model with the file list view attached and its
//   current row held (a persistent index, as the window always has), and through the real window
//   (started on the folder, shown, until the list is painted), each beside a readdir + statx loop;
// - the recompute right after that listing through the window (a keystroke in the Add panel's
//   prefix box until every new name shows, twice: every name changes each time), each beside the
//   engine's recompute over the same rows (listed once, its pass right before or right after the
//   keystroke), and the heap the window holds per row after it, every row renamed, beside a plain
//   record of the name and five numbers;
// - a folder of 1,000 files beside a sibling of N files, opened in the window, beside the same
//   folder with no such sibling;
// - a folder of 100,000 files given on the command line, the last favourite a rule that changes
//   every name and "select all items after listing" on, as a user keeps them, until the window
//   shows every row with its new name, beside a bare QTableView over a list of the same names read
//   from the folder (readdir and statx, as every listing that shows sizes and times must);
// - a folder of 100,000 files whose names have no extension opened in the window until every row
//   shows, beside the same names with ".txt".
//
// The folders' names vary as users' do (BenchFileName). Each figure is checked to have done its
// work (every row listed; every row selected and renamed where new names are named); the bench
// stops with a message otherwise.
//
// Wall-clock ms, the median of --repeat runs (5 by default), figure and baseline taking turns at
// going first, offscreen unless QT_QPA_PLATFORM says otherwise. The folders are made once in the
// temporary folder (TMPDIR: TMPDIR=/dev/shm lists a folder in memory, where the file system's own
// cost is least) and removed at the end; HOME and the XDG folders point into a temporary folder, so
// the window's settings stay there.
//
//   openfolder_bench [--files=N] [--repeat=R]
//                    [--only=recompute (the keystrokes and their baseline alone)
//                     | --only=open (the sorted listing through the model, the view and the window alone)]

#include "benchsupport.h"

#include "engine/favouritesfile.h"
#include "engineovermodel.h"
#include "filelist/filelistmodel.h"
#include "filelist/rowarena.h"
#include "filelist/ui/shelllistctrl.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/mainwindowoptions.h"
#include "mainwnd/recomputescheduler.h"
#include "program/programservices.h"
#include "support/memorylayoutstore.h"

#include "app/inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace
{

/// Runs the event loop until `done` holds, as the program's own loop runs while the user waits: it
/// sleeps until an event comes. The condition is looked at every millisecond; a loop that called
/// processEvents over and over instead would keep a core busy that the program leaves to its workers.
void WaitUntil(const std::function<bool()>& done)
{
    if (done())
        return;
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    loop.exec();
}

/// The bytes the heap has handed out, big blocks (mapped on their own) and the rows' big chunks
/// (straight from the system) included.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + CRowArena::MappedBytes();
}

/// Stops the bench: a figure that did not do the work it names is no figure.
[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "bench failed: %s\n", qPrintable(what));
    std::exit(1);
}

/// Checks that the window listed `expected` rows, all selected, each with a new name of its own.
void CheckEveryRowRenamed(CKorvaneDlg& dlg, int expected, const char* figure)
{
    const CFileListModel& model = dlg.Model();
    if (model.rowCount() != expected)
        Fail(QStringLiteral("%1: %2 rows listed of %3").arg(QLatin1String(figure)).arg(model.rowCount()).arg(expected));
    const qsizetype selected = dlg.List()->selectionModel()->selectedRows().size();
    if (selected != expected)
        Fail(QStringLiteral("%1: %2 rows selected of %3").arg(QLatin1String(figure)).arg(selected).arg(expected));
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.GetItemNewName(row) == model.GetItemName(row))
            Fail(QStringLiteral("%1: row %2 (%3) kept its name")
                     .arg(QLatin1String(figure))
                     .arg(row)
                     .arg(model.GetItemName(row)));
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double TimeMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e6;
}

double ReaddirStatxMs(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return TimeMs([&] { ReaddirStatx(path); });
}

/// The model lists the folder sorted by name; with `view`, the file list view is attached and shown
/// and its current row set on the first rows that arrive, so the view holds a persistent index.
double ModelListingMs(const QString& folder, bool view)
{
    CFileListModel model;
    model.SetFillParams({.listFiles = true, .listFolders = true});
    model.SetSortColumn(kColumnName, true, false, false);
    model.SetLogicalSort(true);
    std::unique_ptr<CShellListCtrl> list;
    if (view) {
        list = std::make_unique<CShellListCtrl>(nullptr, std::make_unique<CMemoryLayoutStore>());
        list->SetFileListModel(&model);
        list->resize(1200, 800);
        list->show();
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, list.get(), [&list, &model] {
            if (!list->currentIndex().isValid())
                list->setCurrentIndex(model.index(0, 0));
        });
    }
    return TimeMs([&] {
        QEventLoop loop;
        QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        model.StartFillList(folder);
        loop.exec();
        if (list)
            list->viewport()->repaint();
    });
}

/// The engine alone over the folder's rows, all selected, listed once: each pass puts a prefix
/// before every name, as a keystroke in the window does.
class CBareRecompute
{
public:
    explicit CBareRecompute(const QString& folder)
    {
        m_model.SetFillParams({.listFiles = true, .listFolders = true});
        QEventLoop loop;
        QObject::connect(&m_model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        m_model.StartFillList(folder);
        loop.exec();
        m_bare.emplace(m_model, QString());
    }
    double PassMs(const QString& prefix)
    {
        m_bare->Prefix(prefix);
        return TimeMs([this] { m_bare->engine.ComputeAllNewNames(); });
    }

private:
    CFileListModel m_model;
    std::optional<EngineOverModel> m_bare;
};

struct WindowFigures
{
    double openMs = 0;
    double firstKeystrokeMs = 0;
    double secondKeystrokeMs = 0;
    double bytesPerRow = 0; ///< heap in use after the recompute, less before the window
    int rows = 0;
    double bareFirstMs = 0; ///< the engine alone, beside the first keystroke
    double bareSecondMs = 0;
};

/// The engine alone beside the window's keystrokes, right before or right after each, so that
/// both see the machine as it is at that moment.
struct KeystrokeBaseline
{
    CBareRecompute* bare = nullptr;
    bool first = false; ///< the engine's pass goes before the keystroke
};

/// The real window started on `folder` (as from the command line), shown, until the listing has
/// ended and the list is painted; with `baseline`, then a letter typed in the Add panel's prefix
/// box twice, each until every new name shows (each keystroke changes every name), each beside the
/// baseline's pass with the same prefix.
WindowFigures WindowOpen(const QString& folder, const QString& settings, const KeystrokeBaseline& baseline = {})
{
    WindowFigures figures;
    const size_t heapBefore = HeapInUse();
    CKorvaneDlg dlg(ProgramSessionServices());
    dlg.SetSettingsPath(settings);
    dlg.SetMessageBoxHook([](const QString&, unsigned) { return MessageBoxFlags::kIdOk; });
    figures.openMs = TimeMs([&] {
        dlg.Start({folder});
        dlg.resize(1400, 1000);
        dlg.show();
        WaitUntil([&dlg] { return !dlg.IsListing(); });
        dlg.List()->viewport()->repaint();
    });
    figures.rows = dlg.Model().rowCount();
    if (baseline.bare == nullptr)
        return figures;
    dlg.SelectAll();
    WaitUntil([&dlg] { return !dlg.Recompute().IsQueued() && !dlg.Recompute().IsRunning(); });
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("1039"));
    if (edit == nullptr || !edit->text().isEmpty())
        Fail(QStringLiteral("the Add panel's prefix box is not there, or not empty"));
    bool computed = false;
    QObject::connect(&dlg, &CKorvaneDlg::NamesComputed, &dlg, [&computed] { computed = true; });
    // The baseline's passes write new names into rows of their own: their heap is no part of the
    // window's.
    qint64 baselineHeap = 0;
    const auto bareBeside = [&](double* bareFigure, const QString& prefix) {
        const size_t before = HeapInUse();
        *bareFigure = baseline.bare->PassMs(prefix);
        baselineHeap += qint64(HeapInUse()) - qint64(before);
    };
    const std::pair<double*, double*> keystrokes[] = {{&figures.firstKeystrokeMs, &figures.bareFirstMs},
                                                      {&figures.secondKeystrokeMs, &figures.bareSecondMs}};
    for (const auto& [figure, bareFigure] : keystrokes) {
        const QString prefix = edit->text() + u'a';
        if (baseline.first)
            bareBeside(bareFigure, prefix);
        computed = false;
        *figure = TimeMs([&] {
            QTest::keyClick(edit, Qt::Key_A);
            WaitUntil([&computed] { return computed; });
            dlg.List()->viewport()->repaint();
        });
        WaitUntil([&dlg] { return !dlg.Recompute().IsQueued() && !dlg.Recompute().IsRunning(); });
        if (!baseline.first)
            bareBeside(bareFigure, prefix);
        if (edit->text() != prefix)
            Fail(QStringLiteral("the keystroke gave the prefix box \"%1\"").arg(edit->text()));
    }
    if (edit->text() != QStringLiteral("aa"))
        Fail(QStringLiteral("the keystrokes gave the prefix box \"%1\"").arg(edit->text()));
    CheckEveryRowRenamed(dlg, figures.rows, "recompute after the listing");
    figures.bytesPerRow = double(qint64(HeapInUse() - heapBefore) - baselineHeap) / std::max(figures.rows, 1);
    return figures;
}

/// The names in a folder as readdir gives them, dot files left out; with `status`, each item's
/// status is read too, as any listing that shows sizes and times must.
QStringList ReadNames(const QString& folder, bool status = false)
{
    QStringList names;
    if (DIR* dir = opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            struct statx st;
            if (status &&
                statx(dirfd(dir), entry->d_name, AT_STATX_SYNC_AS_STAT,
                      STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME, &st) != 0)
                continue;
            names << QFile::decodeName(entry->d_name);
        }
        closedir(dir);
    }
    return names;
}

/// The heap a plain record of each name and five numbers takes per row.
double PlainRecordBytesPerRow(const QString& folder)
{
    struct Record
    {
        QString name;
        qint64 numbers[5] = {};
    };
    const QStringList names = ReadNames(folder);
    const size_t heapBefore = HeapInUse();
    std::vector<Record> records;
    records.reserve(size_t(names.size()));
    for (const QString& name : names)
        records.push_back({QString(name.constData(), name.size())});
    const double bytes = double(HeapInUse() - heapBefore) / std::max<qsizetype>(names.size(), 1);
    return bytes;
}

/// The names of a folder in a bare table of two columns (name, new name): the least a window can do.
class CNamesModel final : public QAbstractTableModel
{
public:
    explicit CNamesModel(QStringList names)
        : m_names(std::move(names))
    {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_names[index.row()]) : QVariant();
    }

private:
    QStringList m_names;
};

double BareTableMs(const QString& folder)
{
    return TimeMs([&] {
        CNamesModel model(ReadNames(folder, true));
        QTableView view;
        view.setModel(&model);
        view.resize(1400, 1000);
        view.show();
        view.viewport()->repaint();
    });
}

/// Settings as a user who renames by a rule keeps them: the last favourite replaces the spaces of a
/// name and puts the year before it, and every item is selected after a listing.
void WriteRuleSettings(const QString& settings, const QString& favourite)
{
    KorvaneCriteria criteria;
    criteria.replaceText = QStringLiteral(" ");
    criteria.replaceWith = QStringLiteral("_");
    criteria.addPrefix = QStringLiteral("2024-");
    if (const Result<> saved = CFavouritesFile::Save(favourite, criteria, QString()); !saved)
        Fail(saved.Message());
    QFile::remove(settings);
    CINIFile ini;
    ini.SetPath(settings);
    MainWindowOptions options = ReadMainWindowOptions(ini);
    options.favouritePath = favourite;
    options.autoSelectEntries = 1;
    if (const Result<> written = WriteMainWindowOptions(ini, options); !written)
        Fail(written.Message());
}

/// The window started on `folder` with the settings of WriteRuleSettings until the listing and the
/// recompute that follows it are done and the list is painted; then checked that every row is
/// selected and renamed.
double WindowWithNewNamesMs(const QString& folder, const QString& settings, int expectedRows)
{
    CKorvaneDlg dlg(ProgramSessionServices());
    dlg.SetSettingsPath(settings);
    dlg.SetMessageBoxHook([](const QString&, unsigned) { return MessageBoxFlags::kIdOk; });
    const double ms = TimeMs([&] {
        dlg.Start({folder});
        dlg.resize(1400, 1000);
        dlg.show();
        WaitUntil([&dlg] { return !dlg.IsListing() && !dlg.Recompute().IsQueued() && !dlg.Recompute().IsRunning(); });
        dlg.List()->viewport()->repaint();
    });
    CheckEveryRowRenamed(dlg, expectedRows, "100,000 files on the command line");
    return ms;
}

/// A name of BenchFileName without any extension.
QString NameWithoutExtension(std::mt19937& random, int i)
{
    QString name = BenchFileName(random, i);
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return name;
}

QString NameWithTxt(std::mt19937& random, int i)
{
    return NameWithoutExtension(random, i) + QStringLiteral(".txt");
}

/// The window opened on `folder` until every row shows, checked to have listed `expectedRows`.
double WindowOpenCheckedMs(const QString& folder, const QString& settings, int expectedRows)
{
    const WindowFigures figures = WindowOpen(folder, settings);
    if (figures.rows != expectedRows)
        Fail(QStringLiteral("%1: %2 rows listed of %3").arg(folder).arg(figures.rows).arg(expectedRows));
    return figures.openMs;
}

void MakeSmallFolder(const QString& folder)
{
    QDir().mkpath(folder);
    for (int i = 0; i < 1000; ++i) {
        QFile file(folder + QStringLiteral("/DSC_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window reads and writes its settings: in a home of its own, never the user's.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toLocal8Bit());
    QApplication application(argc, argv);
    int files = 1000000;
    int repeat = 5;
    bool recomputeOnly = false;
    bool openOnly = false;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QStringLiteral("--files=")))
            files = argument.mid(8).toInt();
        else if (argument.startsWith(QStringLiteral("--repeat=")))
            repeat = std::max(1, argument.mid(9).toInt());
        else if (argument == QStringLiteral("--only=recompute"))
            recomputeOnly = true;
        else if (argument == QStringLiteral("--only=open"))
            openOnly = true;
    }
    QTemporaryDir root;
    const QString big = root.filePath(QStringLiteral("beside/big"));
    const QString small = root.filePath(QStringLiteral("beside/small"));
    const QString alone = root.filePath(QStringLiteral("alone/small"));
    const QString commandLine = root.filePath(QStringLiteral("command/line"));
    const QString noExtension = root.filePath(QStringLiteral("extension/none"));
    const QString txt = root.filePath(QStringLiteral("extension/txt"));
    std::printf("making %d files...\n", files);
    std::fflush(stdout);
    MakeBenchFolder(big, files);
    MakeSmallFolder(small);
    MakeSmallFolder(alone);
    MakeBenchFolder(commandLine, 100000);
    MakeNamedBenchFolder(noExtension, 100000, NameWithoutExtension);
    MakeNamedBenchFolder(txt, 100000, NameWithTxt);
    const QString settings = root.filePath(QStringLiteral("Korvane.ini"));
    const QString ruleSettings = root.filePath(QStringLiteral("rule/Korvane.ini"));
    QDir().mkpath(root.filePath(QStringLiteral("rule")));
    const QString favourite = root.filePath(QStringLiteral("rule/rule.kvn"));

    // Fonts, icons and the MIME database load once per process: a first window takes them out.
    WindowOpen(alone, settings);
    // The engine's baseline lists the big folder once; its passes go beside the keystrokes.
    std::unique_ptr<CBareRecompute> bareRecompute;
    if (!openOnly)
        bareRecompute = std::make_unique<CBareRecompute>(big);

    std::vector<double> floor, model, view, window, first, second, bareFirst, bareSecond, beside, aloneMs, bytes,
        cmdWindow, cmdBare, bareNames, txtNames;
    int rows = 0;
    for (int run = 0; run < repeat; ++run) {
        // The figures and their baselines take turns at going first: a machine that grows busier or
        // quieter over a run then favours neither side.
        const bool baselinesFirst = run % 2 == 0;
        if (baselinesFirst && !recomputeOnly)
            floor.push_back(ReaddirStatxMs(big));
        if (!recomputeOnly) {
            model.push_back(ModelListingMs(big, false));
            view.push_back(ModelListingMs(big, true));
        }
        const WindowFigures figures = WindowOpen(big, settings, {bareRecompute.get(), baselinesFirst});
        rows = figures.rows;
        window.push_back(figures.openMs);
        if (!openOnly) {
            first.push_back(figures.firstKeystrokeMs);
            second.push_back(figures.secondKeystrokeMs);
            bareFirst.push_back(figures.bareFirstMs);
            bareSecond.push_back(figures.bareSecondMs);
            bytes.push_back(figures.bytesPerRow);
        }
        if (!baselinesFirst && !recomputeOnly)
            floor.push_back(ReaddirStatxMs(big));
        if (recomputeOnly || openOnly)
            continue;
        const auto inTurn = [baselinesFirst](const std::function<void()>& baseline,
                                             const std::function<void()>& figure) {
            if (baselinesFirst)
                baseline();
            figure();
            if (!baselinesFirst)
                baseline();
        };
        inTurn([&] { aloneMs.push_back(WindowOpen(alone, settings).openMs); },
               [&] { beside.push_back(WindowOpen(small, settings).openMs); });
        WriteRuleSettings(ruleSettings, favourite);
        inTurn([&] { cmdBare.push_back(BareTableMs(commandLine)); },
               [&] { cmdWindow.push_back(WindowWithNewNamesMs(commandLine, ruleSettings, 100000)); });
        inTurn([&] { txtNames.push_back(WindowOpenCheckedMs(txt, settings, 100000)); },
               [&] { bareNames.push_back(WindowOpenCheckedMs(noExtension, settings, 100000)); });
    }

    std::printf("%d files (%d rows in the window), median of %d runs, ms          figure   baseline  ratio  "
                "ratio per run (min median)  goal\n",
                files, rows, repeat);
    // On a busy machine the medians of figure and baseline may come from different moments: the
    // ratio of each run to the baseline of that run is given too.
    const auto line = [](const char* what, const std::vector<double>& figures, const std::vector<double>& baselines,
                         const char* goal) {
        std::vector<double> ratios;
        for (size_t i = 0; i < figures.size() && i < baselines.size(); ++i)
            ratios.push_back(figures[i] / baselines[i]);
        const double figure = Median(figures);
        const double baseline = Median(baselines);
        std::printf("  %-58s %9.1f %9.1f %6.2f  %6.2f %6.2f  %s\n", what, figure, baseline, figure / baseline,
                    ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end()), Median(ratios), goal);
    };
    if (recomputeOnly) {
        line("recompute after the listing, 1st keystroke / engine", first, bareFirst, "<= 1.2");
        line("recompute after the listing, 2nd keystroke / engine", second, bareSecond, "<= 1.2");
        std::printf("  %-58s %9.1f\n", "heap per row after the recompute, B", Median(bytes));
        return 0;
    }
    line("listing sorted, model alone / readdir+statx", model, floor, "");
    line("listing sorted, view attached, index held / readdir+statx", view, floor, "<= 1.3");
    line("open in the window until every row shows / readdir+statx", window, floor, "<= 1.3");
    if (openOnly)
        return 0;
    line("recompute after the listing, 1st keystroke / engine", first, bareFirst, "<= 1.2");
    line("recompute after the listing, 2nd keystroke / engine", second, bareSecond, "<= 1.2");
    line("1,000 files beside a big sibling / the same alone", beside, aloneMs, "<= 1.2");
    line("100,000 files on the command line, new names shown / bare table", cmdWindow, cmdBare, "<= 1.5");
    line("100,000 names without extension / the same with .txt", bareNames, txtNames, "<= 1.2");
    const double plain = PlainRecordBytesPerRow(big);
    std::printf("  %-58s %9.1f %9.1f %6.2f  %s\n", "heap per row after the recompute, B / plain record", Median(bytes),
                plain, Median(bytes) / plain, "<= 200 B");
    return 0;
}
