/*
 * Checks the crash report by really crashing a helper process and then playing the next program
 * start. The child is given three paths: the wanted report, a fallback, and a place for a short
 * note saying whether and where the report was saved. TakeCrashReportMessage turns that note into
 * the message for the user and uses it up, so a second call returns nothing. The report files
 * themselves stay and are read back as UTF-16 text.
 */
#include "app/crashhandler.h"

#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <sys/stat.h>

#include <csignal>

namespace
{

class CrashReportTest : public TempDirTest
{
protected:
    /// Runs the helper that crashes with `kind`; true when it ended by `signal` (or, in a sanitizer
    /// build, by the sanitizer's own handler, which comes after ours and exits with its code).
    bool CrashChild(const char* kind, const CrashReportPaths& paths, int signal)
    {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QStringLiteral(KORVANE_INSTANCE_CHILD),
                    {QStringLiteral("crash"), QLatin1String(kind), paths.report, paths.fallback, paths.notice});
        // Waits at most 30 seconds. A timeout is recorded as a failure but does not stop the
        // function.
        EXPECT_TRUE(child.waitForFinished(30000));
#if defined(__SANITIZE_ADDRESS__)
        (void)signal;
        return child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0;
#else
        // For a process ended by a signal, QProcess gives the signal number as exit code. The
        // handler must therefore let the original signal end the process after writing the report,
        // and not exit normally.
        return child.exitStatus() == QProcess::CrashExit && child.exitCode() == signal;
#endif
    }

    // Puts the three files in separate folders, so a test can block one place and leave the others
    // usable.
    CrashReportPaths Paths() const
    {
        return {PathOf(QStringLiteral("program/korvane.rpt")), PathOf(QStringLiteral("state/korvane.rpt")),
                PathOf(QStringLiteral("run/korvane.rpt.new"))};
    }

    // Splits a report into its lines. A file that cannot be opened gives an empty list, which the
    // size checks in the tests then catch.
    static QStringList ReportLines(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        auto decode = QStringDecoder(QStringDecoder::Utf16LE);
        const QString text = decode(bytes);
        return text.split(QStringLiteral("\r\n"));
    }

    void SetUp() override
    {
        // The base class has to come first, because MakeDir works inside the folder it sets up.
        TempDirTest::SetUp();
        MakeDir(QStringLiteral("program"));
        MakeDir(QStringLiteral("state"));
        MakeDir(QStringLiteral("run"));
    }
};

TEST_F(CrashReportTest, CrashingChildLeavesAReportThatTheNextStartAnnounces)
{
    struct Case
    {
        const char* kind;
        int signal;
        const char* codeLine;
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "Exception code: C0000005 ACCESS_VIOLATION"},
        {"fpe", SIGFPE, "Exception code: C0000094 INT_DIVIDE_BY_ZERO"},
        {"abort", SIGABRT, "Exception code: 40000015 FATAL_APP_EXIT"},
    };
    // The cases share the same paths. Since the code line is expected at index 6 every time, a new
    // report must take the old one's place and not be appended to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const CrashReportPaths paths = Paths();
        EXPECT_TRUE(CrashChild(c.kind, paths, c.signal));

        const QStringList lines = ReportLines(paths.report);
        // Stops the test before the fixed indexes below could run past the end of a short report.
        ASSERT_GT(lines.size(), 12);
        EXPECT_EQ(lines.at(0), QStringLiteral("//====================================================="));
        EXPECT_EQ(lines.at(1), QStringLiteral("Exception report created by Korvane"));
        EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Version details: ")));
        EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral(" 64-bit")));
        EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("System details: Linux - ")));
        EXPECT_EQ(lines.at(6), QLatin1String(c.codeLine));
        EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("Fault address:  ")));
        const qsizetype stack = lines.indexOf(QStringLiteral("Call stack:"));
        ASSERT_GT(stack, 0);
        EXPECT_EQ(lines.at(stack + 1), QStringLiteral("Address   Frame     Function            SourceFile"));
        const QStringList frames = lines.mid(stack + 2);
        // The faulting function and main must both appear by name, so the stack has to reach from
        // the crash down to the program's entry.
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const QString& line) {
            return line.contains(u"KorvaneCrashTestFault+");
        })) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(
            std::any_of(frames.begin(), frames.end(), [](const QString& line) { return line.contains(u"main+"); }));
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(paths.report).constData(), &info), 0);
        // Readable and writable by the owner alone, with no special bits set.
        EXPECT_EQ(info.st_mode & 07777, 0600u);

        const QString message = TakeCrashReportMessage(paths);
        EXPECT_TRUE(message.contains(paths.report)) << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("An unhandled exception has occurred in Korvane.")));
        // The first call used up the note, so the message is shown once per crash.
        EXPECT_EQ(TakeCrashReportMessage(paths), QString());
    }
}

TEST_F(CrashReportTest, ASymbolicLinkAtTheReportPathIsNotFollowed)
{
    const CrashReportPaths paths = Paths();
    const QString victim = WriteFile(QStringLiteral("victim.txt"), "keep me");
    // The report path now leads to a file with contents that must survive.
    ASSERT_TRUE(QFile::link(victim, paths.report));

    EXPECT_TRUE(CrashChild("segv", paths, SIGSEGV));
    EXPECT_EQ(ReadFile(QStringLiteral("victim.txt")), QByteArray("keep me"));
    // The link is left in place as well; the report goes to the fallback and the message names
    // that path.
    EXPECT_TRUE(QFileInfo(paths.report).isSymLink());
    EXPECT_GT(ReportLines(paths.fallback).size(), 12);
    EXPECT_TRUE(TakeCrashReportMessage(paths).contains(paths.fallback));
}

TEST_F(CrashReportTest, NoWritableFolderGivesTheNotSavedMessageOnce)
{
    // The note used to be written beside the report that could not be made, where it could not be
    // made either, so the message never came.
    const QString notSaved = QStringLiteral(
        "An unhandled exception has occurred in Korvane. Korvane has to close. A crash report could not be saved.");
    // Neither report folder exists, but "run" does, so the note can still be written there.
    const CrashReportPaths paths = {PathOf(QStringLiteral("missing/korvane.rpt")),
                                    PathOf(QStringLiteral("missing too/korvane.rpt")),
                                    PathOf(QStringLiteral("run/korvane.rpt.new"))};
    EXPECT_TRUE(CrashChild("segv", paths, SIGSEGV));
    EXPECT_FALSE(QFileInfo::exists(paths.report));
    EXPECT_EQ(TakeCrashReportMessage(paths), notSaved);
    EXPECT_EQ(TakeCrashReportMessage(paths), QString());

    // The report folder exists but the report itself cannot be made (a folder is in the way).
    MakeDir(QStringLiteral("program/korvane.rpt"));
    // With no fallback and no notice path, the message has to come by way of the report path
    // alone.
    const CrashReportPaths blocked = {PathOf(QStringLiteral("program/korvane.rpt")), QString(), QString()};
    EXPECT_TRUE(CrashChild("segv", blocked, SIGSEGV));
    EXPECT_EQ(TakeCrashReportMessage(blocked), notSaved);
}

TEST_F(CrashReportTest, AStaleNoteCannotContradictTheReportThatWasSaved)
{
    // A note of an earlier crash ("not saved") beside the main report, and a link there that sends
    // this crash's report to the fallback: the message used to read the stale note first.
    const CrashReportPaths paths = Paths();
    // "0" in a note means that no report was saved; "1" is followed by the path of the saved one.
    WriteFile(QStringLiteral("program/korvane.rpt.new"), "0");
    ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("victim.txt")), paths.report));
    EXPECT_TRUE(CrashChild("segv", paths, SIGSEGV));
    EXPECT_GT(ReportLines(paths.fallback).size(), 12);
    const QString message = TakeCrashReportMessage(paths);
    EXPECT_TRUE(message.contains(paths.fallback)) << message.toStdString();
    // The stale note must not come to light once the newer one has been used.
    EXPECT_EQ(TakeCrashReportMessage(paths), QString());

    // Notes left without a crash: the newest one tells, a saved note counts only for a report of
    // ours that is there, and a link is no note.
    const auto note = [&](const QString& relative, const QByteArray& content, int ageSeconds) {
        const QString path = WriteFile(relative, content);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
    };
    // The note 10 seconds old beats the one 100 seconds old, and the report it names exists since
    // the crash above.
    note(QStringLiteral("program/korvane.rpt.new"), "0", 100);
    note(QStringLiteral("state/korvane.rpt.new"), "1" + QFile::encodeName(paths.fallback), 10);
    EXPECT_TRUE(TakeCrashReportMessage(paths).contains(paths.fallback));
    // The newest note names a path that is none of the three, so it is passed over and the "0"
    // from 50 seconds ago decides. The state note, 10 seconds old, would win if it were still
    // there, so the previous call must have removed it.
    note(QStringLiteral("program/korvane.rpt.new"), "1/elsewhere/report.rpt", 1);
    note(QStringLiteral("run/korvane.rpt.new"), "0", 50);
    EXPECT_EQ(TakeCrashReportMessage(paths),
              QStringLiteral("An unhandled exception has occurred in Korvane. Korvane has to close. A crash report "
                             "could not be saved."));
    // QFile::link fails when the name is taken, so this also shows that the last call removed the
    // note at the notice path.
    ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("program/korvane.rpt.new")), paths.notice));
    // Neither "0" nor "1" starts this note, so its content is ignored, both directly and through
    // the link.
    note(QStringLiteral("program/korvane.rpt.new"), "junk", 1);
    EXPECT_EQ(TakeCrashReportMessage(paths), QString());
}

TEST(ExceptionCodeNameTest, NamesTheKnownCodesOnly)
{
    EXPECT_EQ(ExceptionCodeName(0xC0000005), QStringLiteral("ACCESS_VIOLATION"));
    EXPECT_EQ(ExceptionCodeName(0xC00000FD), QStringLiteral("STACK_OVERFLOW"));
    EXPECT_EQ(ExceptionCodeName(0x80000002), QStringLiteral("DATATYPE_MISALIGNMENT"));
    // A code that is not in the table gives a null string, not a placeholder name.
    EXPECT_EQ(ExceptionCodeName(0xE06D7363), QString());
}

} // namespace
