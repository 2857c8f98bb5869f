// The rename run over the files of one folder on tmpfs, side by side with a bare renameat2 loop
// over the same files, in one process: the run with undo records and the activity log off, then
// with the log on, then the undo of that run with the log on beside the same bare loop backwards.
//
//   renamerun_bench [--files=N[,M...]] [--rounds=R] [--folder=/dev/shm] [--no-log] [--list]
//
// With --list (QT_QPA_PLATFORM=offscreen) the run also goes through the file list the window uses:
// the folder listed by the model, the list view shown over it with every row selected, the new
// names in the rows, and the window's events let through while the run goes, as the window does.
//
// For every N (100000 and 1000000 by default) each round times the bare loop and the run, each on
// the same names in a fresh folder below --folder, made untimed. The best round of each is reported, and the ratio of
// the two. HOME and the XDG folders point at a temporary folder, so the activity log and the settings stay there.

#include "engine/activitylog.h"
#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "filelist/renamerows.h"
#include "filelist/ui/shelllistctrl.h"
#include "support/memorylayoutstore.h"
#include "support/renamerunfakes.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{

QByteArray OldName(int i)
{
    return "IMG_" + QByteArray::number(i).rightJustified(7, '0') + ".jpg";
}

QByteArray NewName(int i)
{
    return "Trip " + QByteArray::number(i).rightJustified(7, '0') + ".jpg";
}

// Renames every file of `from` to the same index of `to`; returns the seconds taken.
double BareLoop(const std::vector<QByteArray>& from, const std::vector<QByteArray>& to)
{
    QElapsedTimer timer;
    timer.start();
    for (size_t i = 0; i < from.size(); ++i) {
        if (::renameat2(AT_FDCWD, from[i].constData(), AT_FDCWD, to[i].constData(), RENAME_NOREPLACE) != 0) {
            std::perror("renameat2");
            std::exit(1);
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Renames every file of `to` back to `from`, the last first (as an undo does); returns the seconds.
double BareLoopBackwards(const std::vector<QByteArray>& from, const std::vector<QByteArray>& to)
{
    QElapsedTimer timer;
    timer.start();
    for (size_t i = from.size(); i-- > 0;) {
        if (::renameat2(AT_FDCWD, to[i].constData(), AT_FDCWD, from[i].constData(), RENAME_NOREPLACE) != 0) {
            std::perror("renameat2");
            std::exit(1);
        }
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The run's seconds; with `undoSeconds`, the run is then undone with the log on (the undo command
// without its question) and that is timed too.
double TimedRun(const QString& folder, int count, bool log, const QString& logPath, double* undoSeconds = nullptr)
{
    CNameEngine engine;
    const RecomputeOutcome names = NamesToRename(count);
    FakeRenameRows rows;
    rows.rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows.Add(folder, QString::fromLatin1(OldName(i)), QString::fromLatin1(NewName(i)));
    ScriptedRenameUi ui; // no answers: the run is to ask nothing
    CRenameRun run(engine);
    run.SetComputedNames(names);
    run.SetRows(&rows);
    run.SetUi(&ui);
    RenameRunOptions options = UnaskedOptions();
    options.logActivity = log ? 1 : 0;
    run.SetOptions(options);
    if (log)
        SetLogFilePath(logPath);

    QElapsedTimer timer;
    timer.start();
    const RenameRunResult result = run.Run({&rows, false, false});
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    for (const QString& question : ui.AskedTexts())
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(question));
    if (result.summary.renamed != count || run.History().Count() != count) {
        std::fprintf(stderr, "the run renamed %lld of %d files\n", static_cast<long long>(result.summary.renamed),
                     count);
        std::exit(1);
    }
    if (undoSeconds) {
        timer.restart();
        RenameLogFile undoLog;
        undoLog.Open();
        const UndoOutcome outcome = run.History().Undo(&undoLog);
        undoLog.Close();
        *undoSeconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        if (!outcome.failures.isEmpty()) {
            std::fprintf(stderr, "the undo failed for %lld files\n", static_cast<long long>(outcome.failures.size()));
            std::exit(1);
        }
    }
    return seconds;
}

// The run through the file list as the window has it (see the file comment); the seconds of the run.
double ListRun(const QString& folder, int count)
{
    CFileListModel model;
    model.SetFillParams({.listFiles = true, .listFolders = true});
    model.SetSortColumn(kColumnName, true, false, false);
    CShellListCtrl list(nullptr, std::make_unique<CMemoryLayoutStore>());
    list.SetFileListModel(&model);
    list.resize(1200, 800);
    list.show();
    {
        QEventLoop loop;
        QObject::connect(&model, &CFileListModel::ScanFinished, &loop, &QEventLoop::quit);
        model.StartFillList(folder);
        loop.exec();
    }
    for (int row = 0; row < model.rowCount(); ++row)
        model.UpdateItem(row, ItemUpdate{.newName = QStringLiteral("Trip ") + model.GetItemName(row).mid(4)});
    list.selectAll();
    QCoreApplication::processEvents();
    CFileListRenameRows rows(model, list.selectionModel());

    CNameEngine engine;
    const RecomputeOutcome names = NamesToRename(count);
    ScriptedRenameUi ui;
    ui.onPump = [] { QCoreApplication::processEvents(); };
    CRenameRun run(engine);
    run.SetComputedNames(names);
    run.SetUi(&ui);
    run.SetOptions(UnaskedOptions());
    QElapsedTimer timer;
    timer.start();
    const RenameRunResult result = run.Run({&rows, false, false});
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (result.summary.renamed != count) {
        std::fprintf(stderr, "the run through the list renamed %lld of %d files\n",
                     static_cast<long long>(result.summary.renamed), count);
        std::exit(1);
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QList<int> counts = {100000, 1000000};
    int rounds = 3;
    bool withLog = true;
    bool withList = false;
    QString base = QStringLiteral("/dev/shm");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--files="))) {
            counts.clear();
            for (const QString& part : arg.mid(8).split(u','))
                counts.append(part.toInt());
        } else if (arg.startsWith(QStringLiteral("--rounds="))) {
            rounds = arg.mid(9).toInt();
        } else if (arg == QStringLiteral("--no-log")) {
            withLog = false;
        } else if (arg == QStringLiteral("--list")) {
            withList = true;
        } else if (arg.startsWith(QStringLiteral("--folder="))) {
            base = arg.mid(9);
        }
    }
    QTemporaryDir home(base + QStringLiteral("/korvane-bench-home-XXXXXX"));
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    // The list view needs the widgets; the other measurements run as before without them.
    const std::unique_ptr<QCoreApplication> app =
        withList ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);

    std::printf("%-10s %-28s %10s %12s %8s\n", "files", "what", "seconds", "us/file", "ratio");
    for (const int count : counts) {
        // Every measurement gets a fresh folder of fresh files: a folder's index grows with every
        // rename, so reusing one would favour whichever went first.
        const auto freshFolder = [&](std::vector<QByteArray>& oldPaths, std::vector<QByteArray>& newPaths) {
            auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/korvane-bench-XXXXXX"));
            const QByteArray prefix = QFile::encodeName(dir->path()) + '/';
            oldPaths.clear();
            newPaths.clear();
            oldPaths.reserve(static_cast<size_t>(count));
            newPaths.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                oldPaths.push_back(prefix + OldName(i));
                newPaths.push_back(prefix + NewName(i));
                const int fd = ::open(oldPaths.back().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                if (fd < 0) {
                    std::perror("open");
                    std::exit(1);
                }
                ::close(fd);
            }
            return dir;
        };

        std::vector<QByteArray> oldPaths;
        std::vector<QByteArray> newPaths;
        double bestBare = 1e300;
        double bestBackwards = 1e300;
        double bestRun = 1e300;
        double logged = 1e300;
        double undone = 1e300;
        double listed = 1e300;
        const int roundsHere = count > 200000 ? 1 : rounds;
        // Each round measures every kind once, in the same order, so that what the file system
        // carries over from one folder to the next weighs on all of them alike.
        for (int round = 0; round < roundsHere; ++round) {
            {
                const auto dir = freshFolder(oldPaths, newPaths);
                bestBare = std::min(bestBare, BareLoop(oldPaths, newPaths));
                bestBackwards = std::min(bestBackwards, BareLoopBackwards(oldPaths, newPaths));
            }
            {
                const auto dir = freshFolder(oldPaths, newPaths);
                bestRun = std::min(bestRun, TimedRun(dir->path(), count, false, {}));
            }
            if (withLog) {
                const auto dir = freshFolder(oldPaths, newPaths);
                double undoSeconds = 0;
                logged = std::min(logged, TimedRun(dir->path(), count, true, home.filePath(QStringLiteral("bench.log")),
                                                   &undoSeconds));
                undone = std::min(undone, undoSeconds);
                QFile::remove(home.filePath(QStringLiteral("bench.log")));
            }
            if (withList) {
                const auto dir = freshFolder(oldPaths, newPaths);
                listed = std::min(listed, ListRun(dir->path(), count));
            }
        }

        const auto line = [&](const char* what, double seconds, double baseline) {
            std::printf("%-10d %-28s %10.3f %12.3f %8.2f\n", count, what, seconds, seconds * 1e6 / count,
                        seconds / baseline);
        };
        line("bare renameat2 loop", bestBare, bestBare);
        line("rename run, log off", bestRun, bestBare);
        if (withLog) {
            line("rename run, log on", logged, bestBare);
            line("bare loop backwards", bestBackwards, bestBackwards);
            line("undo, log on", undone, bestBackwards);
        }
        if (withList)
            line("run through the list, off", listed, bestBare);
        std::fflush(stdout);
    }
    return 0;
}
