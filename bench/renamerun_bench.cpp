// The rename run as the window makes it, side by side with a bare renameat2 loop over the same
// files, in one process: each folder is listed by a rename session (the window's rows, selection,
// name engine and run), shown in the list view the window uses, every row selected there, the new
// names computed by the session, and then renamed by the session's Rename command through those
// rows and that selection, with the window's events let through while it goes. Three rows:
//
//   the run with the activity log off    beside the bare loop
//   the run with the log on              beside the bare loop writing the same log lines
//   the undo of that run, log on         beside the bare loop backwards, writing its log lines
//
//   renamerun_bench [--files=N[,M...]] [--rounds=R] [--folder=/dev/shm]
//
// Every round makes fresh folders of the same names (untimed) and measures each row once beside
// its baseline, in folders of its own; which of the two goes first alternates from round to round,
// so that what the file system carries over from one folder to the next weighs on both alike. The
// ratio of a round is the row's time over its baseline's time in that round. Printed: the median
// time of each, and the median ratio with its spread (lowest to highest round). The baselines
// rename by full paths with renameat2 and its no-replace flag, as the run does; with the log on,
// the baseline also writes the log's lines (the same text, stamp and encoding) to a file, buffered;
// two last lines show what renaming by names relative to an open folder would save, and what the
// bare loop costs when it goes in the order of the window's list (the run's order) instead of the
// order the files were made in. Beside each time: the page faults per file of the whole process
// while it ran (a page touched for the first time costs a fault, on some virtual machines tens of
// microseconds, more than a rename). The names vary as a user's folder has them: with and without
// an extension, several extensions, long names.
// Each row checks that it did the work: every row selected, every new name the one the bare loop
// gives, every file under its new name on disk (and under its old one after the undo), every
// renamed row showing its new name and the same status, and the same log lines on both sides.
//
// The program sets the offscreen platform itself, so no display is needed. HOME and the XDG
// folders point into a temporary folder, so the activity log and the settings stay there.

#include "app/ui/processingstatus.h"
#include "engine/activitylog.h"
#include "engine/engineinterfaces.h"
#include "engine/filelistcolumns.h"
#include "engine/nameengine.h"
#include "engine/renamerun.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelllistctrl.h"
#include "session/renamesession.h"
#include "support/memorylayoutstore.h"

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{

const QByteArray kPrefix = "Trip ";

/// Names as a user's folder has them: photos, documents, names without an extension, two
/// extensions, and long names.
QByteArray OldName(int i)
{
    const QByteArray n = QByteArray::number(i).rightJustified(7, '0');
    switch (i % 5) {
    case 0:
        return "IMG_" + n + ".jpg";
    case 1:
        return "Notes " + n + ".txt";
    case 2:
        return "build-output-" + n;
    case 3:
        return "backup " + n + ".tar.gz";
    default:
        return "Minutes of the meeting about the new office building, draft number " + n +
               " with the comments of everyone.docx";
    }
}

QByteArray NewName(int i)
{
    return kPrefix + OldName(i);
}

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "renamerun_bench: %s\n", what);
    std::exit(1);
}

double Seconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

/// The page faults of the process so far (every thread's).
long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

/// What one timed part took: its seconds and the page faults of the process meanwhile.
struct Cost
{
    double seconds = 0;
    long faults = 0;
};

/// Measures what `work` costs.
template <typename Work>
Cost Measure(Work work)
{
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    work();
    Cost cost;
    cost.seconds = Seconds(timer);
    cost.faults = PageFaults() - faults;
    return cost;
}

/// The cheapest way to put the activity log's lines into a file: each line made in a buffer in the
/// log's encoding (UTF-16 LE, a new file with its mark; the stamp made once a second, as the log
/// makes it), and the buffer written by one call per 64 KB and at the end.
class CBareLog
{
public:
    explicit CBareLog(const QByteArray& path)
        : m_fd(::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
    {
        static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the buffer holds the file's bytes as they are");
        if (m_fd < 0)
            Fail("the bare loop's log cannot be opened");
        m_buffer.reserve(kFlushUnits + 1024);
        if (::lseek(m_fd, 0, SEEK_END) == 0)
            m_buffer.push_back(u'\xFEFF');
    }
    ~CBareLog()
    {
        Flush();
        ::close(m_fd);
    }
    CBareLog(const CBareLog&) = delete;
    CBareLog& operator=(const CBareLog&) = delete;

    /// One line: the stamp, then `head`, `from`, `middle`, `to` and a closing quote.
    void Line(std::u16string_view head, const QByteArray& from, std::u16string_view middle, const QByteArray& to)
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec != m_second) {
            m_second = now.tv_sec;
            m_stamp =
                RenameLogFile::FormatTime(QDateTime::fromSecsSinceEpoch(m_second, Qt::UTC)) + QStringLiteral(" - ");
        }
        m_buffer.append(reinterpret_cast<const char16_t*>(m_stamp.utf16()), static_cast<size_t>(m_stamp.size()));
        m_buffer.append(head);
        // The bench's names are ASCII: each byte is a code unit.
        m_buffer.append(from.begin(), from.end());
        m_buffer.append(middle);
        m_buffer.append(to.begin(), to.end());
        m_buffer.append(u"\"\r\n");
        if (m_buffer.size() >= kFlushUnits)
            Flush();
    }

private:
    void Flush()
    {
        const size_t bytes = m_buffer.size() * sizeof(char16_t);
        if (bytes != 0 && ::write(m_fd, m_buffer.data(), bytes) != static_cast<ssize_t>(bytes))
            Fail("the bare loop's log cannot be written");
        m_buffer.clear();
    }

    static constexpr size_t kFlushUnits = 32 * 1024;
    int m_fd;
    std::u16string m_buffer;
    qint64 m_second = -1;
    QString m_stamp;
};

/// The baseline: renames every file of `from` to the same index of `to` (backwards: `to` back to
/// `from`, the last first, as an undo goes), as the run does, with renameat2 and its no-replace
/// flag; with a `logPath`, each rename's line goes to that file as the activity log words it.
Cost BareLoop(const std::vector<QByteArray>& from, const std::vector<QByteArray>& to, bool backwards,
              const QByteArray& logPath = {})
{
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    std::optional<CBareLog> log;
    if (!logPath.isEmpty())
        log.emplace(logPath);
    const size_t count = from.size();
    for (size_t step = 0; step < count; ++step) {
        const size_t i = backwards ? count - 1 - step : step;
        const QByteArray& source = backwards ? to[i] : from[i];
        const QByteArray& target = backwards ? from[i] : to[i];
        if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
            std::perror("renameat2");
            std::exit(1);
        }
        if (log) {
            if (backwards)
                log->Line(u"UNDO! Renamed \"", source, u"\" back to \"", target);
            else
                log->Line(u"Renamed \"", source, u"\" to \"", target);
        }
    }
    log.reset();
    return {Seconds(timer), PageFaults() - faults};
}

/// The same renames by names relative to the open folder `folder` (not a baseline: the run names
/// its items by full paths, as the bare loop does; this shows what the walk of the folder's path
/// costs).
Cost FolderRelativeLoop(const QByteArray& folder, const std::vector<QByteArray>& from,
                        const std::vector<QByteArray>& to)
{
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    const int dir = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        Fail("the folder cannot be opened");
    const qsizetype skip = folder.size() + 1;
    for (size_t i = 0; i < from.size(); ++i) {
        if (::renameat2(dir, from[i].constData() + skip, dir, to[i].constData() + skip, RENAME_NOREPLACE) != 0) {
            std::perror("renameat2");
            std::exit(1);
        }
    }
    ::close(dir);
    return {Seconds(timer), PageFaults() - faults};
}

/// The lines of the log at `path` without their stamps.
QStringList LogLinesWithoutStamps(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail("a log cannot be read");
    const QByteArray bytes = file.readAll();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line.remove(0, line.indexOf(QStringLiteral(" - ")) + 3);
    return lines;
}

/// The names in `folder` on disk.
std::unordered_set<std::string> NamesOnDisk(const QByteArray& folder)
{
    std::unordered_set<std::string> names;
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        Fail("the folder cannot be read");
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            names.insert(entry->d_name);
    closedir(dir);
    return names;
}

/// Whether `folder` holds exactly the names `name(0..count-1)`.
template <typename NameOf>
bool FolderHolds(const QByteArray& folder, int count, NameOf name)
{
    const std::unordered_set<std::string> names = NamesOnDisk(folder);
    if (names.size() != static_cast<size_t>(count))
        return false;
    for (int i = 0; i < count; ++i)
        if (names.count(name(i).toStdString()) == 0)
            return false;
    return true;
}

/// The window's side of a run as the window has it for a run that asks nothing: its events let
/// through by the window's own pump, and the Undo question answered Yes. Any other question fails
/// the bench.
class CBenchRunUi final : public IRenameRunUi
{
public:
    RenameAnswer Ask(const RenameQuestion& question) override
    {
        RenameAnswer answer;
        if (question.kind == RenameQuestionKind::MessageBox && (question.flags & RenameBox::kYesNo) != 0 &&
            m_undoQuestions > 0) {
            --m_undoQuestions;
            answer.button = RenameBox::kIdYes;
            return answer;
        }
        std::fprintf(stderr, "unexpected question: %s\n", qPrintable(question.text));
        std::exit(1);
    }
    bool ShowPreviewDialog(const RenameWorkList&, const PreviewRecord&) override { Fail("the preview was shown"); }
    void ReportProgress(const RenameProgress&) override { PumpWaitingMessages(); }
    /// The next question "undo all last changes?" is answered Yes.
    void ExpectUndoQuestion() { m_undoQuestions = 1; }
    bool UndoAsked() const { return m_undoQuestions == 0; }

private:
    int m_undoQuestions = 0;
};

/// The window's file list over one folder as the window has it: a rename session holding the rows,
/// their selection, the name engine and the run, and the list view the window shows them in. The
/// folder is listed by the session, every row selected in the view, the new names computed and the
/// commands run through the session, as the window's buttons run them.
class CWindowSession
{
public:
    explicit CWindowSession(const QString& folder)
        : m_folder(folder)
        , m_list(nullptr, std::make_unique<CMemoryLayoutStore>())
    {
        m_session.SetScreen(&m_hooks, &m_ui);
        KorvaneCriteria criteria;
        criteria.addPrefix = QString::fromLatin1(kPrefix);
        m_session.SetCriteria(criteria);
        m_session.CriteriaReplaced();
        m_session.Rows().SetSortColumn(kColumnName, true, false, false);
        m_list.SetFileListModel(&m_session.Rows());
        m_list.setSelectionModel(&m_session.Selection());
        m_list.resize(1200, 800);
        m_list.show();
        // An undo asks for the folder to be listed again, as the window lists it then.
        QObject::connect(&m_session, &CRenameSession::ListAgainWanted, &m_session, [this] {
            ++m_scans;
            m_session.List(m_folder);
        });
        if (!m_session.List(folder))
            Fail("the folder's listing did not start");
        WaitForListing();
        m_list.selectAll();
        QCoreApplication::processEvents();
    }

    /// Waits for the end of the running listing.
    void WaitForListing()
    {
        if (!m_session.IsListing())
            return;
        QEventLoop loop;
        QObject::connect(&m_session, &CRenameSession::FolderListingEnded, &loop, &QEventLoop::quit);
        loop.exec();
    }

    /// Computes the new names as the window does after a change of the criteria; checks that
    /// every row is selected and gets the name the bare loop gives it.
    void ComputeNames(int count)
    {
        const CFileListModel& rows = m_session.Rows();
        if (rows.rowCount() != count || m_session.SelectedRows().size() != count)
            Fail("not every file is listed and selected");
        const std::optional<RecomputeOutcome> names = m_session.ComputeNames();
        if (!names || names->status != RecomputeStatus::Computed || names->changedItemCount != count)
            Fail("the recompute did not change every name");
        for (int row = 0; row < count; ++row)
            if (rows.GetItemNewName(row) != QString::fromLatin1(kPrefix) + rows.GetItemName(row))
                Fail("a new name differs from the bare loop's");
    }

    /// The Rename command's run; what it cost.
    Cost Rename(int count, bool log)
    {
        RenameRunOptions options;
        options.displayWarningMessage = 0;
        options.displayConfirmationMessage = 0;
        options.logActivity = log ? 1 : 0;
        m_options = options;
        std::optional<RenameRunResult> result;
        const Cost cost = Measure([&] { result = m_session.RunRenameCommand(RenameRunKind::Rename, options); });
        if (!result || !result->ran || result->summary.renamed != count || result->summary.errors != 0 ||
            m_session.Run().History().Count() != count)
            Fail("the run did not rename every file");
        const CFileListModel& rows = m_session.Rows();
        const QString done = rows.data(rows.index(0, kColumnStatus)).toString();
        for (int row = 0; row < count; ++row)
            if (!rows.GetItemName(row).startsWith(QString::fromLatin1(kPrefix)) ||
                rows.data(rows.index(row, kColumnStatus)).toString() != done)
                Fail("a row does not show its new name and status after the run");
        if (done.isEmpty())
            Fail("the renamed rows show no status");
        return cost;
    }

    /// The Undo command, its question answered Yes; what it cost.
    Cost Undo(int count)
    {
        m_ui.ExpectUndoQuestion();
        std::optional<RenameRunResult> result;
        const Cost cost = Measure([&] { result = m_session.RunRenameCommand(RenameRunKind::Undo, m_options); });
        if (!result || !result->listAgain || !m_ui.UndoAsked() || m_scans != 1 ||
            m_session.Run().History().Count() != 0)
            Fail("the undo did not undo the run");
        WaitForListing();
        if (m_session.Rows().rowCount() != count)
            Fail("the list after the undo does not show every file");
        return cost;
    }

    /// The file of each row, in the list's order, as its index among the names `OldName(i)`.
    std::vector<int> RowOrder(int count) const
    {
        QHash<QString, int> indexOf;
        indexOf.reserve(count);
        for (int i = 0; i < count; ++i)
            indexOf.insert(QString::fromLatin1(OldName(i)), i);
        std::vector<int> order;
        const CFileListModel& rows = m_session.Rows();
        for (int row = 0; row < rows.rowCount(); ++row) {
            const auto it = indexOf.constFind(rows.GetItemName(row));
            if (it == indexOf.constEnd())
                Fail("a row shows a name the folder does not hold");
            order.push_back(it.value());
        }
        if (order.size() != static_cast<size_t>(count))
            Fail("not every file is listed");
        return order;
    }

private:
    QString m_folder;
    IRecomputeHooks m_hooks;
    CBenchRunUi m_ui;
    CRenameSession m_session;
    CShellListCtrl m_list;
    RenameRunOptions m_options;
    int m_scans = 0;
};

/// A folder below `base` with `count` fresh empty files of the old names; their paths, old and new.
std::unique_ptr<QTemporaryDir> FreshFolder(const QString& base, int count, std::vector<QByteArray>& oldPaths,
                                           std::vector<QByteArray>& newPaths)
{
    auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/korvane-bench-XXXXXX"));
    if (!dir->isValid())
        Fail("no folder for the files");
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
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The list view needs a platform; none needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QList<int> counts = {100000};
    int rounds = 7;
    QString base = QStringLiteral("/dev/shm");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--files="))) {
            counts.clear();
            for (const QString& part : arg.mid(8).split(u','))
                counts.append(part.toInt());
        } else if (arg.startsWith(QStringLiteral("--rounds="))) {
            rounds = std::max(1, arg.mid(9).toInt());
        } else if (arg.startsWith(QStringLiteral("--folder="))) {
            base = arg.mid(9);
        } else {
            std::fprintf(stderr, "usage: renamerun_bench [--files=N[,M...]] [--rounds=R] [--folder=PATH]\n");
            return 2;
        }
    }
    QTemporaryDir home(base + QStringLiteral("/korvane-bench-home-XXXXXX"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                             "XDG_DOCUMENTS_DIR", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString logPath = home.filePath(QStringLiteral("bench.log"));
    SetLogFilePath(logPath);

    const QString bareLogPath = home.filePath(QStringLiteral("bare.log"));

    std::printf("the rename run through a rename session (the window's rows, selection and run), in %s; %d rounds\n",
                qPrintable(base), rounds);
    std::printf("%-8s %-46s %9s %9s %9s %7s %15s %9s %9s\n", "files", "row", "run s", "base s", "us/file", "ratio",
                "spread", "run flt/f", "base flt/f");
    for (const int count : counts) {
        std::vector<QByteArray> oldPaths;
        std::vector<QByteArray> newPaths;
        // The order of the window's list (by name), from a listing of a folder of these names.
        std::vector<int> listOrder;
        {
            const auto dir = FreshFolder(base, count, oldPaths, newPaths);
            CWindowSession list(dir->path());
            listOrder = list.RowOrder(count);
        }
        std::vector<Cost> bare, relative, inListOrder, bareLog, backLog, off, on, undo;
        std::vector<double> offRatio, onRatio, onBareRatio, undoRatio, relativeRatio, listOrderRatio;
        for (int round = 0; round < rounds; ++round) {
            QString runFolder;
            QString bareFolder;
            // Each row beside its baseline, the one first in one round and the other in the next,
            // so that neither side always meets what the other left in the file system.
            const bool runFirst = round % 2 == 1;
            const auto pair = [runFirst](const auto& baseline, const auto& run) {
                if (runFirst) {
                    run();
                    baseline();
                } else {
                    baseline();
                    run();
                }
            };
            pair(
                [&] {
                    {
                        const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                        bare.push_back(BareLoop(oldPaths, newPaths, false));
                    }
                    {
                        const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                        std::vector<QByteArray> from;
                        std::vector<QByteArray> to;
                        from.reserve(oldPaths.size());
                        to.reserve(newPaths.size());
                        for (const int i : listOrder) {
                            from.push_back(oldPaths[static_cast<size_t>(i)]);
                            to.push_back(newPaths[static_cast<size_t>(i)]);
                        }
                        inListOrder.push_back(BareLoop(from, to, false));
                        if (!FolderHolds(QFile::encodeName(dir->path()), count, NewName))
                            Fail("the files on disk do not carry their new names after the loop in the list's order");
                    }
                    const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                    relative.push_back(FolderRelativeLoop(QFile::encodeName(dir->path()), oldPaths, newPaths));
                    if (!FolderHolds(QFile::encodeName(dir->path()), count, NewName))
                        Fail("the files on disk do not carry their new names after the loop by folder");
                },
                [&] {
                    const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                    CWindowSession list(dir->path());
                    list.ComputeNames(count);
                    off.push_back(list.Rename(count, false));
                    if (!FolderHolds(QFile::encodeName(dir->path()), count, NewName))
                        Fail("the files on disk do not carry their new names after the run, log off");
                });
            pair(
                [&] {
                    const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                    bareFolder = dir->path();
                    bareLog.push_back(BareLoop(oldPaths, newPaths, false, QFile::encodeName(bareLogPath)));
                    backLog.push_back(BareLoop(oldPaths, newPaths, true, QFile::encodeName(bareLogPath)));
                },
                [&] {
                    const auto dir = FreshFolder(base, count, oldPaths, newPaths);
                    CWindowSession list(dir->path());
                    runFolder = dir->path();
                    list.ComputeNames(count);
                    on.push_back(list.Rename(count, true));
                    if (!FolderHolds(QFile::encodeName(dir->path()), count, NewName))
                        Fail("the files on disk do not carry their new names after the run, log on");
                    undo.push_back(list.Undo(count));
                    if (!FolderHolds(QFile::encodeName(dir->path()), count, OldName))
                        Fail("the files on disk do not carry their old names after the undo");
                });
            // The baseline wrote the lines the run and the undo wrote, but for the folders' names
            // (of the same length).
            QStringList runLines = LogLinesWithoutStamps(logPath);
            QStringList bareLines = LogLinesWithoutStamps(bareLogPath);
            if (runLines.size() != 2 * count || bareLines.size() != runLines.size() ||
                QFile(logPath).size() != QFile(bareLogPath).size())
                Fail("the bare loop's log and the run's log differ");
            runLines.replaceInStrings(runFolder, QStringLiteral("<folder>"));
            bareLines.replaceInStrings(bareFolder, QStringLiteral("<folder>"));
            // The run goes in the list's order, the loop in the order the files were made.
            runLines.sort();
            bareLines.sort();
            if (runLines != bareLines)
                Fail("a line of the bare loop's log differs from the run's");
            QFile::remove(logPath);
            QFile::remove(bareLogPath);
            offRatio.push_back(off.back().seconds / bare.back().seconds);
            onRatio.push_back(on.back().seconds / bareLog.back().seconds);
            onBareRatio.push_back(on.back().seconds / bare.back().seconds);
            undoRatio.push_back(undo.back().seconds / backLog.back().seconds);
            relativeRatio.push_back(relative.back().seconds / bare.back().seconds);
            listOrderRatio.push_back(inListOrder.back().seconds / bare.back().seconds);
        }
        const auto line = [&](const char* what, const std::vector<Cost>& costs, const std::vector<Cost>& baseline,
                              const std::vector<double>& ratios) {
            const auto median = [](const std::vector<Cost>& of, auto field) {
                std::vector<double> values;
                for (const Cost& cost : of)
                    values.push_back(static_cast<double>(cost.*field));
                return Median(values);
            };
            const double t = median(costs, &Cost::seconds);
            std::printf("%-8d %-46s %9.3f %9.3f %9.3f %7.2f %7.2f - %5.2f %9.3f %9.3f\n", count, what, t,
                        median(baseline, &Cost::seconds), t * 1e6 / count, Median(ratios),
                        *std::min_element(ratios.begin(), ratios.end()),
                        *std::max_element(ratios.begin(), ratios.end()), median(costs, &Cost::faults) / count,
                        median(baseline, &Cost::faults) / count);
        };
        line("run, log off / bare loop", off, bare, offRatio);
        line("run, log on / bare loop writing the same log", on, bareLog, onRatio);
        line("run, log on / bare loop without a log", on, bare, onBareRatio);
        line("undo, log on / loop backwards, same log", undo, backLog, undoRatio);
        line("(loop by names in an open folder / bare loop)", relative, bare, relativeRatio);
        line("(bare loop in the list's order / bare loop)", inListOrder, bare, listOrderRatio);
        std::fflush(stdout);
    }
    return 0;
}
