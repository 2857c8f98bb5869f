/*
 * Registers the program with the KDE, Nautilus, Nemo and Thunar file managers inside a temporary
 * folder and checks the entries by using them. A test reads the command back out of the written
 * file, takes it apart as that file manager would, starts the result and compares the arguments
 * that arrive with the selected paths. The helpers follow that order: KeyFileValue undoes the
 * file's escapes, ExpandDesktopExec or ExpandQuotedCommand fills in the paths, and RunRecorded
 * starts the argument recorder. Further tests cover removal, damaged or blocked files, unusable
 * program paths, the command-line registration tool and the hand-over to a running copy.
 */
#include "shellext/filemanageractions.h"

#include "app/shareddata.h"
#include "app/singleinstance.h"
#include "toolkit/pathfunctions.h"

#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace
{

// Names that break a careless command line: blanks, quotes, a shell's special characters, a name
// that looks like an option, field codes, line breaks, and the "/here:" separator.
const QStringList kHostileNames = {
    u"a b.jpg"_qs,        u"it's.txt"_qs,      u"say \"hi\".txt"_qs, u"a|b.jpg"_qs,
    u"$(touch pwned)"_qs, u"`touch pwned`"_qs, u"back\\slash"_qs,    u"-reverse"_qs,
    u"100%F %%.txt"_qs,   u"line\nbreak"_qs,   u"*.jpg"_qs,          u"写真 1.jpg"_qs,
};

/// The value of `key` in `group` of a desktop-entry style key file, with the key file's escapes undone.
QString KeyFileValue(const QByteArray& file, const QString& group, const QString& key)
{
    // The group seen last while reading downwards. The same key may occur in several groups, so a
    // key line counts only while this matches; the first match is returned.
    QString current;
    for (const QString& line : QString::fromUtf8(file).split(u'\n')) {
        if (line.startsWith(u'[')) {
            // Drops both brackets: "[Nemo Action]" has 13 characters, and 11 of them from index 1
            // give "Nemo Action".
            current = line.mid(1, line.size() - 2);
        } else if (current == group && line.startsWith(key + u'=')) {
            QString value;
            const QString raw = line.mid(key.size() + 1);
            for (qsizetype i = 0; i < raw.size(); ++i) {
                // A backslash as the very last character has nothing to escape and is kept as it
                // is.
                if (raw[i] == u'\\' && i + 1 < raw.size()) {
                    const QChar next = raw[++i];
                    // This undoes the key file's own layer and no more: "\\\\" in the file comes
                    // out as "\\", which ExpandDesktopExec or SplitLikeAShell then reads as one
                    // escaped backslash. Undoing both layers here would hide a missing one in the
                    // written entry.
                    value += next == u's'   ? u' '
                             : next == u'n' ? u'\n'
                             : next == u't' ? u'\t'
                             : next == u'r' ? u'\r'
                                            : next;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
    }
    // A missing group or key gives a null string, which differs from every non-empty value the
    // tests expect.
    return QString();
}

/// A desktop entry's Exec line as a launcher takes it apart: arguments in double quotes with '"',
/// '`', '$' and '\' escaped; a lone "%F" becomes one argument per path; "%%" is a '%'.
QStringList ExpandDesktopExec(const QString& exec, const QStringList& paths)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Tells an argument that is empty from no argument at all: `""` sets it without adding a
    // character, while a second blank in a row leaves it unset and adds nothing.
    bool started = false;
    const auto finish = [&]() {
        if (!started)
            return;
        // The code is expanded only if it is the whole argument. With two paths,
        // `"/opt/korvane/korvane" /here: %F` becomes four arguments: the program, "/here:" and the
        // two paths, which are inserted as they are and not scanned for "%%".
        if (current == u"%F")
            arguments += paths;
        else
            arguments += current.replace(u"%%"_qs, u"%"_qs);
        current.clear();
        started = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes) {
            // Takes the next character literally, so an escaped quote does not close the argument.
            // This has to be tested before the closing quote.
            if (c == u'\\' && i + 1 < exec.size())
                current += exec[++i];
            else if (c == u'"')
                inQuotes = false;
            else
                current += c;
        } else if (c == u' ') {
            finish();
        } else if (c == u'"') {
            inQuotes = started = true;
        } else {
            current += c;
            started = true;
        }
    }
    // The last argument has no blank after it to finish it.
    finish();
    return arguments;
}

/// A command line split the way GLib's shell parser does it (no shell runs): single quotes take
/// everything literally, double quotes let '\' escape '$', '`', '"' and '\', a '\' outside quotes
/// escapes the next character.
QStringList SplitLikeAShell(const QString& line)
{
    QStringList arguments;
    QString current;
    bool started = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A blank ends an argument only if one has begun, so several blanks in a row do not
        // produce empty arguments.
        if (c == u' ' || c == u'\t') {
            if (started)
                arguments += current;
            current.clear();
            started = false;
        } else if (c == u'\'') {
            started = true;
            // Stops on the closing quote, which the outer loop then steps over. The argument stays
            // open, so adjoining pieces join: `'it'\''s.txt'` is read as `it`, an escaped quote
            // and `s.txt`, giving one argument, it's.txt.
            while (++i < line.size() && line[i] != u'\'')
                current += line[i];
        } else if (c == u'"') {
            started = true;
            while (++i < line.size() && line[i] != u'"') {
                // Inside double quotes a backslash is dropped only before one of these four
                // characters; before another one, as in "a\b", both characters stay.
                if (line[i] == u'\\' && i + 1 < line.size() && QStringView(u"$`\"\\").contains(line[i + 1]))
                    ++i;
                current += line[i];
            }
        } else if (c == u'\\' && i + 1 < line.size()) {
            started = true;
            current += line[++i];
        } else {
            started = true;
            current += c;
        }
    }
    // Adds the last argument, which is ended by the end of the line and not by a blank.
    if (started)
        arguments += current;
    return arguments;
}

/// A command whose field codes Nemo (Quote=single) and Thunar fill in: every path in shell single
/// quotes for "%F", a '%' for "%%"; then split like a shell.
QStringList ExpandQuotedCommand(const QString& command, const QStringList& paths)
{
    QStringList quoted;
    // The paths are quoted by the program's own function and read back by the independent splitter
    // above, so a mistake in the quoting shows up as a different argument.
    for (const QString& path : paths)
        quoted += QuoteShellArgument(path);
    QString line;
    for (qsizetype i = 0; i < command.size(); ++i) {
        if (command[i] == u'%' && i + 1 < command.size()) {
            const QChar code = command[++i];
            // Field codes other than F and % are replaced by nothing. Only the command is scanned,
            // not the inserted paths, so a file named "100%F %%.txt" comes through unchanged.
            line += code == u'F' ? quoted.join(u' ') : code == u'%' ? u"%"_qs : QString();
        } else {
            line += command[i];
        }
    }
    return SplitLikeAShell(line);
}

/// Runs `arguments` (program first) and returns what the argument recorder wrote.
QStringList RunRecorded(const QStringList& arguments, const QString& workingFolder = QString())
{
    QProcess process;
    // An empty folder leaves the process in the test's own working folder.
    process.setWorkingDirectory(workingFolder);
    process.start(arguments.first(), arguments.mid(1));
    // Also false when the program could not be started. The marker returned then is not equal to
    // any expected list, so the comparison fails with a readable reason.
    if (!process.waitForFinished(30000))
        return {u"<did not finish>"_qs};
    // A NUL follows every argument, so "a" and "b" split into "a", "b" and an empty piece, which
    // is taken off below. Empty output splits into one empty piece, so there is always something
    // to remove.
    QStringList received = QString::fromUtf8(process.readAllStandardOutput()).split(QChar(u'\0'));
    received.removeLast();
    return received;
}

} // namespace

class FileManagerActionsTest : public TempDirTest
{
protected:
    // Both folders lie in the temporary folder, which keeps the real entries of the user running
    // the tests out of reach.
    FileManagerFolders Folders() const { return {PathOf(u"data"_qs), PathOf(u"config"_qs)}; }

    /// The argument recorder, copied into a folder whose name needs quoting itself.
    QString RecorderInAnAwkwardFolder() const
    {
        // The program's path must survive quoting as well as the file names do, so this folder
        // name holds a single and a double quote, blanks, a dollar sign, a percent sign and a
        // backslash.
        const QString path = MakeDir(u"bin's $HOME \"x\" 50% back\\slash"_qs) + u"/recorder"_qs;
        EXPECT_TRUE(QFile::copy(QStringLiteral(KVN_ARGV_RECORDER), path));
        return path;
    }

    static void ExpectAllOk(const QList<FileManagerEntryOutcome>& outcomes)
    {
        // A failed ASSERT leaves this helper but not the test that called it; it protects the loop
        // below from judging an incomplete list.
        ASSERT_EQ(outcomes.size(), 5);
        for (const FileManagerEntryOutcome& outcome : outcomes)
            EXPECT_TRUE(outcome.ok) << outcome.fileManager.toStdString() << ": " << outcome.message.toStdString();
    }
};

TEST_F(FileManagerActionsTest, WritesEveryEntryReadsItBackAndRemovesIt)
{
    const CFileManagerActions actions(u"/opt/korvane/korvane"_qs, Folders());
    ExpectAllOk(actions.Register());

    const QByteArray kde = ReadFile(u"data/kio/servicemenus/korvane-rename.desktop"_qs);
    EXPECT_EQ(KeyFileValue(kde, u"Desktop Entry"_qs, u"Actions"_qs), u"korvaneRename;");
    EXPECT_EQ(KeyFileValue(kde, u"Desktop Action korvaneRename"_qs, u"Name"_qs), u"Korv 重命名");
    // Compared after the key file's escapes are undone, so this is the Exec line in the form a
    // launcher parses.
    EXPECT_EQ(KeyFileValue(kde, u"Desktop Action korvaneRename"_qs, u"Exec"_qs), u"\"/opt/korvane/korvane\" /here: %F");
    const QByteArray nemo = ReadFile(u"data/nemo/actions/korvane-rename.nemo_action"_qs);
    EXPECT_EQ(KeyFileValue(nemo, u"Nemo Action"_qs, u"Name"_qs), u"Korv 重命名");
    EXPECT_EQ(KeyFileValue(nemo, u"Nemo Action"_qs, u"Comment"_qs), u"在此启动 Korvane");
    EXPECT_EQ(KeyFileValue(nemo, u"Nemo Action"_qs, u"Quote"_qs), u"single");
    EXPECT_TRUE(ReadFile(u"data/nautilus/scripts/Korv 重命名"_qs).startsWith("#!/bin/sh\n"));
    // KDE reads a user's service menu, and Nautilus runs a script, only when it is executable.
    EXPECT_TRUE(QFileInfo(actions.KdeServiceMenuPath()).isExecutable());
    EXPECT_TRUE(QFileInfo(actions.NautilusScriptPath()).isExecutable());

    QDomDocument thunar;
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    const QDomElement action = thunar.documentElement().firstChildElement(u"action"_qs);
    EXPECT_EQ(action.firstChildElement(u"name"_qs).text(), u"Korv 重命名");
    EXPECT_EQ(action.firstChildElement(u"description"_qs).text(), u"在此启动 Korvane");
    EXPECT_EQ(action.firstChildElement(u"command"_qs).text(), u"'/opt/korvane/korvane' /here: %F");
    // Thunar offers an action for folders only if this element is present. It has no content, so
    // its presence is what is tested.
    EXPECT_FALSE(action.firstChildElement(u"directories"_qs).isNull());

    // Every entry that can show an icon shows the program's, installed in the user's icon theme.
    EXPECT_EQ(KeyFileValue(kde, u"Desktop Action korvaneRename"_qs, u"Icon"_qs), u"korvane");
    EXPECT_EQ(KeyFileValue(nemo, u"Nemo Action"_qs, u"Icon-Name"_qs), u"korvane");
    EXPECT_EQ(action.firstChildElement(u"icon"_qs).text(), u"korvane");
    EXPECT_EQ(actions.IconPath(), PathOf(u"data/icons/hicolor/scalable/apps/korvane.svg"_qs));
    EXPECT_TRUE(ReadFile(u"data/icons/hicolor/scalable/apps/korvane.svg"_qs).startsWith("<svg"));

    // Registering again replaces our entries instead of adding a second one.
    ExpectAllOk(actions.Register());
    // Parsed again from disk, since the document in memory still shows the state before the second
    // registration.
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    EXPECT_EQ(thunar.documentElement().elementsByTagName(u"action"_qs).size(), 1);

    ExpectAllOk(actions.Unregister());
    for (const QString& path :
         {actions.KdeServiceMenuPath(), actions.NautilusScriptPath(), actions.NemoActionPath(), actions.IconPath()})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // The Thunar file is shared with the user's own actions, so it is not deleted with the entry:
    // it stays as a valid document without actions.
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    EXPECT_EQ(thunar.documentElement().elementsByTagName(u"action"_qs).size(), 0);
    // Nothing left to remove is no failure.
    ExpectAllOk(actions.Unregister());
}

// Uses real files with awkward names and a recorder in an awkward folder. All four file managers
// must deliver the same list, "/here:" followed by the full paths, although each has its own rules
// for quoting.
TEST_F(FileManagerActionsTest, EveryEntryHandsEveryNameOverWholeAndUnread)
{
    const QString items = MakeDir(u"items"_qs);
    QStringList paths;
    for (const QString& name : kHostileNames)
        paths += WriteFile(u"items/"_qs + name);
    const CFileManagerActions actions(RecorderInAnAwkwardFolder(), Folders());
    ExpectAllOk(actions.Register());

    QStringList expected = {u"/here:"_qs};
    expected += paths;

    const QString kdeExec = KeyFileValue(ReadFile(u"data/kio/servicemenus/korvane-rename.desktop"_qs),
                                         u"Desktop Action korvaneRename"_qs, u"Exec"_qs);
    // Two layers are undone in the order a launcher does it: KeyFileValue has removed the key
    // file's escapes, and ExpandDesktopExec now removes the quoting of the Exec line.
    EXPECT_EQ(RunRecorded(ExpandDesktopExec(kdeExec, paths)), expected) << "KDE";

    const QString nemoExec =
        KeyFileValue(ReadFile(u"data/nemo/actions/korvane-rename.nemo_action"_qs), u"Nemo Action"_qs, u"Exec"_qs);
    EXPECT_EQ(RunRecorded(ExpandQuotedCommand(nemoExec, paths)), expected) << "Nemo";

    QDomDocument thunar;
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    const QString thunarCommand =
        thunar.documentElement().firstChildElement(u"action"_qs).firstChildElement(u"command"_qs).text();
    EXPECT_EQ(RunRecorded(ExpandQuotedCommand(thunarCommand, paths)), expected) << "Thunar";

    // Nautilus runs the script in the shown folder with the names relative to it, and a path for
    // an item elsewhere.
    QStringList relative = kHostileNames;
    // An absolute path outside `items`, which the script must pass on without putting the shown
    // folder in front of it.
    relative += PathOf(u"data"_qs);
    QStringList nautilusExpected = expected;
    nautilusExpected += PathOf(u"data"_qs);
    // The script gets bare names but must hand over full paths: "-reverse" has to arrive as the
    // path of that file in `items`, not as something that looks like an option.
    EXPECT_EQ(RunRecorded(QStringList{actions.NautilusScriptPath()} + relative, items), nautilusExpected) << "Nautilus";

    // Had a shell evaluated "$(touch pwned)" or the form in backquotes, a file of that name would
    // now exist: in `items` for the Nautilus run, in the test's own working folder for the others.
    EXPECT_FALSE(QFileInfo::exists(items + u"/pwned"_qs));
    EXPECT_FALSE(QFileInfo::exists(u"pwned"_qs));
}

TEST_F(FileManagerActionsTest, KeepsTheUsersOtherThunarActionsAndNeverRewritesADamagedFile)
{
    const QByteArray own = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                           "\t<name>Open Terminal Here</name>\n\t<unique-id>1234-1</unique-id>\n"
                           "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
                           "\t<directories/>\n</action>\n</actions>\n";
    WriteFile(u"config/Thunar/uca.xml"_qs, own);
    const CFileManagerActions actions(u"/opt/korvane/korvane"_qs, Folders());
    ExpectAllOk(actions.Register());
    QDomDocument thunar;
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    QStringList ids;
    for (QDomElement a = thunar.documentElement().firstChildElement(u"action"_qs); !a.isNull();
         a = a.nextSiblingElement(u"action"_qs))
        ids += a.firstChildElement(u"unique-id"_qs).text();
    // The user's action keeps its id and its place, and ours is added behind it.
    EXPECT_EQ(ids, (QStringList{u"1234-1"_qs, CFileManagerActions::ThunarActionId()}));

    ExpectAllOk(actions.Unregister());
    ASSERT_TRUE(thunar.setContent(ReadFile(u"config/Thunar/uca.xml"_qs)));
    const QDomElement kept = thunar.documentElement().firstChildElement(u"action"_qs);
    // The user's command contains a field code of its own, %f, which must survive two rewrites of
    // the file unexpanded and unescaped.
    EXPECT_EQ(kept.firstChildElement(u"command"_qs).text(),
              u"exo-open --working-directory %f --launch TerminalEmulator");
    EXPECT_TRUE(kept.nextSiblingElement(u"action"_qs).isNull());

    // Cut off inside the closing tag, so it cannot be parsed as XML while the user's action is
    // still readable in it.
    const QByteArray damaged = "<actions><action><name>mine</name></actio";
    WriteFile(u"config/Thunar/uca.xml"_qs, damaged);
    // Both calls are made, in this order, while the list is built, before the first round of the
    // loop. The content check therefore sees the file after a registration and a removal have both
    // been tried.
    for (const QList<FileManagerEntryOutcome>& outcomes : {actions.Register(), actions.Unregister()}) {
        ASSERT_EQ(outcomes.size(), 5);
        // The outcomes come in a fixed order, and index 3 is Thunar, as the path below confirms.
        // The other entries do not depend on this file and are not judged here.
        EXPECT_FALSE(outcomes[3].ok);
        EXPECT_EQ(outcomes[3].path, actions.ThunarActionsPath());
        EXPECT_FALSE(outcomes[3].message.isEmpty());
        EXPECT_EQ(ReadFile(u"config/Thunar/uca.xml"_qs), damaged);
    }
}

TEST_F(FileManagerActionsTest, UnregisterReportsAnEntryThatCannotBeRemoved)
{
    const CFileManagerActions actions(u"/opt/korvane/korvane"_qs, Folders());
    ExpectAllOk(actions.Register());
    // A folder where the script should be cannot be removed as a file (whoever runs the test).
    ASSERT_TRUE(QFile::remove(actions.NautilusScriptPath()));
    // Creating "inside" makes the script's path a folder that is not empty, so removing it as a
    // file fails whatever rights the user has.
    ASSERT_TRUE(QDir().mkpath(actions.NautilusScriptPath() + u"/inside"_qs));

    const QList<FileManagerEntryOutcome> outcomes = actions.Unregister();
    ASSERT_EQ(outcomes.size(), 5);
    EXPECT_TRUE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[1].ok);
    EXPECT_EQ(outcomes[1].fileManager, u"Nautilus");
    EXPECT_EQ(outcomes[1].path, actions.NautilusScriptPath());
    EXPECT_FALSE(outcomes[1].message.isEmpty());
    EXPECT_TRUE(outcomes[2].ok);
    EXPECT_TRUE(outcomes[3].ok);
    // One failure does not stop the rest: the entries before and after the Nautilus script are
    // still dealt with.
    EXPECT_FALSE(QFileInfo::exists(actions.KdeServiceMenuPath()));
}

TEST_F(FileManagerActionsTest, RefusesAProgramPathThatCannotStandInACommandLine)
{
    // The first is no absolute path, so what it starts would depend on the search path or the
    // working folder; the second contains a line break, which would split the command line.
    for (const QString& program : {u"korvane"_qs, u"/opt/line\nbreak/korvane"_qs}) {
        const QList<FileManagerEntryOutcome> outcomes = CFileManagerActions(program, Folders()).Register();
        ASSERT_EQ(outcomes.size(), 5);
        for (const FileManagerEntryOutcome& outcome : outcomes)
            EXPECT_FALSE(outcome.ok);
    }
    // The refusal comes before any writing: not even the folders are created.
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"data"_qs)));
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"config"_qs)));
}

TEST_F(FileManagerActionsTest, KvnshellRegistersTheProgramBesideItAndUnregisters)
{
    // The tool is a separate process and takes its folders from these two variables, so they are
    // set to the same places that Folders() names.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_qs, PathOf(u"data"_qs));
    environment.insert(u"XDG_CONFIG_HOME"_qs, PathOf(u"config"_qs));
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KVN_KVNSHELL_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        return process.exitCode();
    };
    // Serves only to name the paths of the entries, for which no program path is needed; the tool
    // does the registering.
    const CFileManagerActions actions(QString(), Folders());

    EXPECT_EQ(run({u"--register"_qs}), 0);
    const QString beside = QFileInfo(QStringLiteral(KVN_KVNSHELL_PROGRAM)).absolutePath() + u"/korvane"_qs;
    // The build folder may have any name, so the expected text is built with the same quoting
    // function instead of being written out.
    EXPECT_EQ(KeyFileValue(ReadFile(u"data/kio/servicemenus/korvane-rename.desktop"_qs),
                           u"Desktop Action korvaneRename"_qs, u"Exec"_qs),
              QuoteDesktopExecArgument(beside) + u" /here: %F"_qs);
    EXPECT_TRUE(QFileInfo::exists(actions.NautilusScriptPath()));
    // The size of a missing file is 0, so this checks for existence and content at once.
    EXPECT_TRUE(QFileInfo(PathOf(u"data/icons/hicolor/scalable/apps/korvane.svg"_qs)).size() > 0);

    EXPECT_EQ(run({u"--unregister"_qs}), 0);
    EXPECT_FALSE(QFileInfo::exists(PathOf(u"data/icons/hicolor/scalable/apps/korvane.svg"_qs)));
    EXPECT_FALSE(QFileInfo::exists(actions.KdeServiceMenuPath()));
    EXPECT_FALSE(QFileInfo::exists(actions.NautilusScriptPath()));

    // A folder in the place of the Nemo entry makes its removal fail, which the tool reports as
    // exit code 1. Wrong usage, with no argument or one too many, gives 2.
    ASSERT_TRUE(QDir().mkpath(actions.NemoActionPath() + u"/inside"_qs));
    EXPECT_EQ(run({u"--unregister"_qs}), 1);
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({u"--register"_qs, u"extra"_qs}), 2);
}

TEST_F(FileManagerActionsTest, TheProgramStartedFromTheServiceMenuHandsTheSelectionToTheRunningCopy)
{
    // This test plays the running copy of the program; the real program, started from the
    // service menu's command line, is the second start that hands its selection over.
    InitSharedInstanceData();
    ASSERT_TRUE(g_SharedData.valid);
    CSingleInstance running;
    ASSERT_EQ(running.ForwardToRunningInstance({}), 1);
    ASSERT_TRUE(running.StartReceiving());
    QStringList handedOver;
    QEventLoop loop;
    // Keeps the received arguments and ends the wait below. Using the loop as context object cuts
    // the connection when the loop is destroyed, so the captured variables are not used after
    // that.
    QObject::connect(&running, &CSingleInstance::HandOverReceived, &loop, [&](const QStringList& arguments) {
        handedOver = arguments;
        loop.quit();
    });

    const QStringList paths = {WriteFile(u"photos/a b.jpg"_qs), WriteFile(u"photos/x|y \"z\".jpg"_qs),
                               WriteFile(u"photos/line\nbreak $(x).jpg"_qs), MakeDir(u"photos/sub"_qs)};
    const CFileManagerActions actions(QStringLiteral(KVN_KORVANE_PROGRAM), Folders());
    ExpectAllOk(actions.Register());
    const QString exec = KeyFileValue(ReadFile(u"data/kio/servicemenus/korvane-rename.desktop"_qs),
                                      u"Desktop Action korvaneRename"_qs, u"Exec"_qs);
    const QStringList command = ExpandDesktopExec(exec, paths);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the real program start on a machine without a display.
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(command.first(), command.mid(1));
    // A way out after a minute: if no hand-over arrives, the loop ends, `handedOver` is still
    // empty and the comparison fails instead of the test hanging.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();

    // The program's own reading of its command line lists exactly the selection.
    EXPECT_EQ(ParseHereArguments(handedOver), paths);
    EXPECT_EQ(handedOver.value(0), u"/here:");
    // waitForFinished returns false for a process that has already ended, so the state is asked
    // first.
    ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1) << "a second start ends once it has handed over";
    // Receiving stops before the shared data is released, the reverse of the order in which they
    // were set up.
    running.StopReceiving();
    ReleaseSharedInstanceData();
}
