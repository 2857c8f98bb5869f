// The Windows extension module as built (both architectures), and under Wine, in a prefix of its own: registered with
// the system's registration tool, created through its class factory by a probe program that plays the file manager, and
// started on selections; a stand-in beside the module records the command line it gets. Skipped, with the reason, where
// the module was not built or Wine cannot start.
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

namespace
{

// The module's folder as Windows programs see it. Wine shows the prefix's drive_c directory as C:,
// so this is the directory the fixture makes and fills as prefix/drive_c/Tools/Korvane; the two
// spellings must change together.
const QString kFolder = u"C:\\Tools\\Korvane"_qs;
const QString kModule = kFolder + u"\\kvnshell.dll"_qs;
// The start of every expected command line: the quoted program path and the space before the
// quoted "/here:" argument.
const QString kProgram = u"\"C:\\Tools\\Korvane\\Korvane.exe\" "_qs;
const QString kClsid = u"{5D924130-4CB1-11DB-B0DE-0800200C9A66}"_qs;

struct WineRun
{
    // False when the process could not be started or ran past the time limit in Wine(). The exit
    // code tells nothing then, so SetUp() looks at both.
    bool finished = false;
    int exitCode = -1;
    QString errors;
};

} // namespace

// Gives each test a Wine prefix in its temporary folder. SetUp() prepares the environment, makes
// the prefix with a first Wine command and copies the programs in; after that RegisterTool() and
// Probe() both go through Wine(), and what they do to the registry lasts from one call to the next
// within a test.
class WineModuleTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const QString built = QStringLiteral(KVN_WIN64_DIR);
        if (built.isEmpty() || !QFileInfo::exists(built + u"/kvnshell.dll"_qs))
            GTEST_SKIP() << "the Windows module was not built: MinGW-w64 (g++-mingw-w64-x86-64-win32) is missing";
        if (QStringLiteral(KVN_WINE64).isEmpty() || !QFileInfo(QStringLiteral(KVN_WINE64)).isExecutable())
            GTEST_SKIP() << "Wine is not installed (package wine64)";
        if (QStringLiteral(KVN_WINESERVER).isEmpty())
            GTEST_SKIP() << "Wine's server program (wineserver) is missing";

        // Wine still needs the ordinary variables, so the system's environment is the base.
        // WINEPREFIX then keeps registrations out of the user's own Wine registry.
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(u"WINEPREFIX"_qs, PathOf(u"prefix"_qs));
        // Turns Wine's debug output off, so that the error text kept in a WineRun is not buried in
        // it.
        m_environment.insert(u"WINEDEBUG"_qs, u"-all"_qs);
        // No downloads of Wine's .NET and HTML engines into the prefix.
        m_environment.insert(u"WINEDLLOVERRIDES"_qs, u"mscoree,mshtml="_qs);

        // Windows without a display: the null graphics driver, read when the server starts anew.
        const WineRun graphics = Wine({u"reg"_qs, u"add"_qs, u"HKCU\\Software\\Wine\\Drivers"_qs, u"/v"_qs,
                                       u"Graphics"_qs, u"/d"_qs, u"null"_qs, u"/f"_qs});
        // This first command also makes the prefix, which makes it the trial of whether Wine works
        // on this machine at all: a failure here skips the test instead of failing it.
        if (!graphics.finished || graphics.exitCode != 0)
            GTEST_SKIP() << "Wine cannot start here: " << graphics.errors.toStdString();
        StopWineServer();
        // Set only once a Wine command has succeeded, and before the copies, so that a failed copy
        // still has TearDown() stop the server. After one of the skips above it stays false.
        m_started = true;

        // The Linux side of kFolder. The Korvane.exe copied here is the one from the test
        // programs; it has to lie beside the module, because that is where the module looks for
        // the program it starts.
        const QString folder = MakeDir(u"prefix/drive_c/Tools/Korvane"_qs);
        for (const QString& file : {built + u"/kvnshell.dll"_qs, built + u"/testprograms/Korvane.exe"_qs,
                                    built + u"/testprograms/kvnshell_probe.exe"_qs})
            ASSERT_TRUE(QFile::copy(file, folder + u'/' + QFileInfo(file).fileName())) << file.toStdString();
    }

    void TearDown() override
    {
        // Done before the base class tears down, while the folder the server works in is still
        // there.
        if (m_started)
            StopWineServer();
        TempDirTest::TearDown();
    }

    // Runs one Windows program, named by the first argument, in this test's prefix and waits up to
    // 90 seconds for it. A program that hangs is killed and reported as not finished.
    WineRun Wine(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.start(QStringLiteral(KVN_WINE64), arguments);
        WineRun run;
        run.finished = process.waitForFinished(90000);
        if (!run.finished)
            process.kill();
        run.exitCode = process.exitCode();
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    /// Ends this prefix's Wine server and everything it runs (and only this prefix's).
    void StopWineServer()
    {
        // "-k" ends the server and "-w" waits until it has gone; without the wait the next Wine
        // command could still meet the old server. The server is picked by WINEPREFIX, so
        // m_environment must be filled in first.
        QProcess server;
        server.setProcessEnvironment(m_environment);
        server.start(QStringLiteral(KVN_WINESERVER), {u"-k"_qs});
        server.waitForFinished(30000);
        server.start(QStringLiteral(KVN_WINESERVER), {u"-w"_qs});
        server.waitForFinished(30000);
    }

    // Returns the tool's exit code, 0 for success. "/s" keeps regsvr32 from showing its result in
    // a message box, which nobody would be there to close. With "/u" before the module it
    // unregisters.
    int RegisterTool(const QStringList& arguments)
    {
        return Wine(QStringList{u"regsvr32"_qs, u"/s"_qs} + arguments).exitCode;
    }

    /// Runs the probe on `script` lines and returns its report.
    QMap<QString, QString> Probe(const QStringList& script)
    {
        // One command a line, its fields parted by tabs, in UTF-8 so that names outside ASCII
        // survive.
        WriteFile(u"prefix/drive_c/Tools/Korvane/script.txt"_qs, script.join(u'\n').toUtf8());
        // Without this, a probe that dies before writing would leave the previous call's report to
        // be read as its own.
        QFile::remove(PathOf(u"prefix/drive_c/Tools/Korvane/report.txt"_qs));
        const WineRun run =
            Wine({kFolder + u"\\kvnshell_probe.exe"_qs, kFolder + u"\\script.txt"_qs, kFolder + u"\\report.txt"_qs});
        EXPECT_TRUE(run.finished);
        QMap<QString, QString> report;
        const QString text = QString::fromUtf8(ReadFile(u"prefix/drive_c/Tools/Korvane/report.txt"_qs));
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
            // Splits at the first '=' only, so a value may hold more of them: "two.menuid=100"
            // gives the key "two.menuid" and the value "100". Should a key come twice, the later
            // line wins.
            const qsizetype equals = line.indexOf(u'=');
            report.insert(line.left(equals), line.mid(equals + 1));
        }
        // Not an ASSERT: those return without a value and so cannot be used in a function that
        // returns the report.
        EXPECT_EQ(report.value(u"done"_qs), u"yes") << run.errors.toStdString();
        return report;
    }

    QProcessEnvironment m_environment;
    bool m_started = false;
};

// Takes one prefix through the module's whole life. The steps depend on each other: a refused
// registration, a good one, the probe's long run, a start without the program, an unregistration
// that is blocked halfway, and the final one.
TEST_F(WineModuleTest, RegistersCreatesTheHandlerStartsTheProgramAndUnregisters)
{
    // The three handler keys exist on Windows and are opened, not created: without them the
    // registration fails. A fresh Wine prefix lacks some of them.
    Wine({u"reg"_qs, u"delete"_qs, u"HKCR\\Drive\\shellex"_qs, u"/f"_qs});
    // The deletion before this may find no key, so its result is not looked at; what counts is
    // that one of the three keys is missing now.
    EXPECT_NE(RegisterTool({kModule}), 0);
    for (const char* key : {"HKCR\\*\\shellex\\ContextMenuHandlers", "HKCR\\Directory\\shellex\\ContextMenuHandlers",
                            "HKCR\\Drive\\shellex\\ContextMenuHandlers"})
        ASSERT_EQ(Wine({u"reg"_qs, u"add"_qs, QLatin1String(key), u"/f"_qs}).exitCode, 0);
    ASSERT_EQ(RegisterTool({kModule}), 0);
    ASSERT_EQ(RegisterTool({kModule}), 0) << "registering twice";

    // For the commands with a tag, the second field is the tag and becomes the first part of the
    // report keys: "select", "two" and two paths give "two.init", "two.invoke", "two.started" and
    // so on. The line break in a file name is written %0A, since a real one would end the command.
    const QMap<QString, QString> report = Probe({
        u"keys"_qs,
        u"server\t"_qs + kModule,
        u"version\t"_qs + kModule,
        u"factory"_qs,
        u"select\tone\tD:\\Music"_qs,
        u"select\ttwo\tC:\\Photos\\a.jpg\tC:\\Photos\\b.jpg"_qs,
        u"select\troot\tE:\\"_qs,
        u"select\tunicode\tC:\\写真\\猫 1.jpg"_qs,
        u"select\tbar\tC:\\Photos\\a.jpg\tC:\\Photos\\a|b.jpg"_qs,
        u"select\tquote\tC:\\Photos\\say \"hi\".jpg"_qs,
        u"select\tnewline\tC:\\Photos\\line%0Abreak.jpg"_qs,
        u"fill\tmax\t32668"_qs,
        u"fill\tover\t32669"_qs,
        u"verb\tcaps\tVERB1"_qs,
        u"verb\tother\tverb2"_qs,
        u"ansiverb\tansicaps\tVerb1"_qs,
        u"ansiverb\tansiother\tverb"_qs,
        u"offset\toffset1\t1"_qs,
        u"noui\tnoui\tC:\\x"_qs,
        u"defaultonly\tdefault"_qs,
        u"select\tempty"_qs,
    });

    const QMap<QString, QString> expected = {
        {u"keys.clsid"_qs, u"KVN context menu handler"_qs},
        {u"keys.inproc"_qs, kModule},
        {u"keys.threading"_qs, u"Apartment"_qs},
        {u"keys.approved"_qs, u"KVN context menu handler"_qs},
        {u"keys.files"_qs, kClsid},
        {u"keys.folders"_qs, kClsid},
        {u"keys.drives"_qs, kClsid},
        {u"server.exports"_qs, u"all"_qs},
        {u"server.otherclass"_qs, u"0x80040111"_qs}, // CLASS_E_CLASSNOTAVAILABLE
        {u"server.otherclass.out"_qs, u"null"_qs},
        {u"server.otherinterface"_qs, u"0x80004002"_qs}, // E_NOINTERFACE
        {u"server.otherinterface.out"_qs, u"null"_qs},
        {u"server.unload.idle"_qs, u"0x00000000"_qs},
        {u"server.factory"_qs, u"0x00000000"_qs},
        {u"server.unload.factory"_qs, u"0x00000001"_qs},
        {u"server.unlock.none"_qs, u"0x8000FFFF"_qs}, // E_UNEXPECTED
        {u"server.aggregate"_qs, u"0x80040110"_qs},   // CLASS_E_NOAGGREGATION
        {u"server.aggregate.out"_qs, u"null"_qs},
        {u"server.instance.unknown"_qs, u"0x80004002"_qs},
        {u"server.unload.locked"_qs, u"0x00000001"_qs},
        {u"server.unlock"_qs, u"0x00000000"_qs},
        {u"server.unload.free"_qs, u"0x00000000"_qs},
        {u"version.ProductName"_qs, u"Korvane Launcher Shell Extension"_qs},
        {u"version.FileDescription"_qs, u"Context Menu Dynamic Link Library"_qs},
        {u"factory"_qs, u"0x00000000"_qs},
        {u"two.init"_qs, u"0x00000000"_qs},
        {u"two.qcm"_qs, u"0x00000001"_qs},
        {u"two.menu"_qs, u"Korv 重命名"_qs},
        {u"two.menuid"_qs, u"100"_qs},
        {u"two.picture"_qs, u"yes"_qs},
        {u"two.verbw"_qs, u"verb1"_qs},
        {u"two.verba"_qs, u"verb1"_qs},
        {u"two.verbw.short"_qs, u"ve"_qs},
        {u"two.verba.short"_qs, u""_qs},
        {u"two.helpw"_qs, u"在此启动 Korvane"_qs},
        {u"two.string.offset1"_qs, u"0x00000001"_qs},  // S_FALSE
        {u"two.string.nobuffer"_qs, u"0x80070057"_qs}, // E_INVALIDARG
        {u"two.invoke"_qs, u"0x00000000"_qs},
        {u"two.box"_qs, u"<none>"_qs},
        {u"one.started"_qs, kProgram + u"\"/here:D:\\Music\""_qs},
        {u"two.started"_qs, kProgram + u"\"/here:C:\\Photos\\a.jpg|C:\\Photos\\b.jpg\""_qs},
        {u"root.started"_qs, kProgram + u"\"/here:E:\\\""_qs},
        {u"unicode.started"_qs, kProgram + u"\"/here:C:\\写真\\猫 1.jpg\""_qs},
        {u"bar.invoke"_qs, u"0x00000000"_qs},
        {u"bar.started"_qs, u"<none>"_qs},
        {u"quote.started"_qs, u"<none>"_qs},
        {u"newline.started"_qs, u"<none>"_qs},
        {u"max.box"_qs, u"<none>"_qs},
        {u"over.invoke"_qs, u"0x00000000"_qs},
        {u"over.box"_qs, u"Korvane|抱歉，选择了太多文件。"_qs},
        {u"over.started"_qs, u"<none>"_qs},
        {u"caps.invoke"_qs, u"0x00000000"_qs},
        {u"caps.started"_qs, u"<none>"_qs},
        {u"other.invoke"_qs, u"0x80070057"_qs},
        {u"ansicaps.invoke"_qs, u"0x00000000"_qs},
        {u"ansiother.invoke"_qs, u"0x80070057"_qs},
        {u"offset1.invoke"_qs, u"0x80070057"_qs},
        {u"noui.invoke"_qs, u"0x00000000"_qs},
        {u"noui.box"_qs, u"<none>"_qs},
        {u"noui.started"_qs, u"<none>"_qs},
        {u"default.qcm"_qs, u"0x00000000"_qs},
        {u"default.items"_qs, u"0"_qs},
        {u"empty.init"_qs, u"0x80004005"_qs}, // E_FAIL
        {u"empty.invoke"_qs, u"0x00000000"_qs},
        {u"empty.started"_qs, u"<none>"_qs},
    };
    // The default text keeps a missing line apart from a reported empty value, such as the ""
    // expected for "two.verba.short".
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(report.value(it.key(), u"<not reported>"_qs), it.value()) << it.key().toStdString();

    // A name the "/here:" form would split is refused with a message that names it.
    for (const char* name : {"bar", "quote", "newline"}) {
        // Paths are joined with '|' inside one quoted argument, so C:\Photos\a|b.jpg would read as
        // C:\Photos\a and b.jpg, and a quote in a name would end the argument early.
        const QString box = report.value(QLatin1String(name) + u".box"_qs);
        EXPECT_TRUE(box.startsWith(u"Korvane|抱歉"_qs)) << name << ": " << box.toStdString();
    }
    // The selection also held a.jpg, which is fine; the message must name the second file.
    EXPECT_TRUE(report.value(u"bar.box"_qs).endsWith(u"C:\\Photos\\a|b.jpg"_qs));

    const QString atLimit = report.value(u"max.started"_qs);
    // The number given to "fill" is the length of the whole command line: 32668 characters, 31 of
    // them kProgram, still start the program, while 32669 bring the "too many files" message.
    EXPECT_EQ(atLimit.size(), 32668);
    EXPECT_TRUE(atLimit.startsWith(kProgram + u"\"/here:C:\\s\\"_qs));

    // Without the program beside the module the start fails and says so.
    ASSERT_TRUE(QFile::remove(PathOf(u"prefix/drive_c/Tools/Korvane/Korvane.exe"_qs)));
    // Each probe is a new process, so the class factory has to be asked for again. Error 2 is
    // Windows' "file not found".
    const QMap<QString, QString> missing = Probe({u"factory"_qs, u"select\tmissing\tC:\\x"_qs});
    EXPECT_EQ(missing.value(u"missing.invoke"_qs), u"0x00000000");
    EXPECT_EQ(missing.value(u"missing.box"_qs),
              u"KVNMenuHandler|Error 2 while starting C:\\Tools\\Korvane\\Korvane.exe");
    EXPECT_EQ(missing.value(u"missing.started"_qs), u"<none>");

    // A handler key that cannot go (a key with a sub-key is not deleted) makes unregistering fail;
    // everything else is still removed.
    const QString folders = u"HKCR\\Directory\\shellex\\ContextMenuHandlers\\KVNMenuHandler"_qs;
    ASSERT_EQ(Wine({u"reg"_qs, u"add"_qs, folders + u"\\added"_qs, u"/f"_qs}).exitCode, 0);
    EXPECT_NE(RegisterTool({u"/u"_qs, kModule}), 0);
    // The folders key keeps its class id, while the files key and the class itself are gone: the
    // failure did not stop the rest of the removal.
    const QMap<QString, QString> stuck = Probe({u"keys"_qs});
    EXPECT_EQ(stuck.value(u"keys.folders"_qs), kClsid);
    EXPECT_EQ(stuck.value(u"keys.files"_qs), u"<missing>");
    EXPECT_EQ(stuck.value(u"keys.clsid"_qs), u"<missing>");
    ASSERT_EQ(Wine({u"reg"_qs, u"delete"_qs, folders + u"\\added"_qs, u"/f"_qs}).exitCode, 0);

    // Most keys went in the blocked attempt, so this success also shows that keys already gone are
    // no error.
    ASSERT_EQ(RegisterTool({u"/u"_qs, kModule}), 0);
    const QMap<QString, QString> after = Probe({u"keys"_qs, u"factory"_qs});
    for (const char* key : {"keys.clsid", "keys.inproc", "keys.approved", "keys.files", "keys.folders", "keys.drives"})
        EXPECT_EQ(after.value(QLatin1String(key)), u"<missing>") << key;
    EXPECT_EQ(after.value(u"factory"_qs), u"0x80040154"_qs); // REGDB_E_CLASSNOTREG
    EXPECT_EQ(RegisterTool({u"/u"_qs, kModule}), 0) << "unregistering what is not registered";
}

// Needs no Wine and so no fixture: it reads the module's headers with objdump, which lets it check
// the 32-bit build as well.
TEST(WindowsModuleBuildTest, ExportsTheServerFunctionsByNameAndNeedsNoRunTimeFiles)
{
    struct Build
    {
        const char* folder;
        const char* objdump;
        const char* format;
    };
    const Build builds[] = {
        {KVN_WIN64_DIR, KVN_OBJDUMP64, "pei-x86-64"},
        {KVN_WIN32_DIR, KVN_OBJDUMP32, "pei-i386"},
    };
    int checked = 0;
    for (const Build& build : builds) {
        const QString module = QLatin1String(build.folder) + u"/kvnshell.dll"_qs;
        // An empty folder or tool name means this architecture cannot be checked here; the test is
        // skipped only when that holds for both.
        if (QLatin1String(build.folder).isEmpty() || QLatin1String(build.objdump).isEmpty())
            continue;
        SCOPED_TRACE(build.format);
        ++checked;
        QProcess objdump;
        objdump.start(QLatin1String(build.objdump), {u"-p"_qs, module});
        ASSERT_TRUE(objdump.waitForFinished(60000));
        const QString headers = QString::fromUtf8(objdump.readAllStandardOutput());
        EXPECT_TRUE(headers.contains(u"file format "_qs + QLatin1String(build.format)));

        // The registration tool and the host find the functions by their plain names; a 32-bit
        // build must not keep the calling convention's "@n" decoration.
        QStringList exports;
        const qsizetype table = headers.indexOf(u"[Ordinal/Name Pointer] Table"_qs);
        ASSERT_GE(table, 0);
        // Reads the rows below the heading up to the first line that does not start with '['. A
        // row like "[   0] DllCanUnloadNow" leaves "DllCanUnloadNow".
        for (const QString& line : headers.mid(table).split(u'\n').mid(1)) {
            if (!line.trimmed().startsWith(u'['))
                break;
            exports += line.section(u']', 1).trimmed();
        }
        // The order counts in this comparison; a DLL's export names are stored sorted.
        EXPECT_EQ(exports, (QStringList{u"DllCanUnloadNow"_qs, u"DllGetClassObject"_qs, u"DllRegisterServer"_qs,
                                        u"DllUnregisterServer"_qs}));

        // Only the system's own libraries: the C++ run time is linked in.
        QStringList imports;
        // "DLL Name: KERNEL32.dll" becomes "kernel32.dll". Lower case and sorting make the
        // comparison independent of the linker's spelling and order, and since the list must match
        // exactly, one more needed library, such as a C++ run-time DLL, fails the test.
        for (const QString& line : headers.split(u'\n')) {
            if (line.trimmed().startsWith(u"DLL Name:"_qs))
                imports += line.section(u':', 1).trimmed().toLower();
        }
        imports.sort();
        EXPECT_EQ(imports, (QStringList{u"advapi32.dll"_qs, u"gdi32.dll"_qs, u"kernel32.dll"_qs, u"msvcrt.dll"_qs,
                                        u"ole32.dll"_qs, u"shell32.dll"_qs, u"user32.dll"_qs}));
    }
    if (checked == 0)
        GTEST_SKIP() << "the Windows module was not built: MinGW-w64 is missing";
}
