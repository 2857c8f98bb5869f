// The rename run on real files in a temporary folder: questions and their exact texts, existing
// targets, errors and their answers, folders with their contents, copies, times and attributes,
// Escape, and the undo of each.

#include "engine/activitylog.h"
#include "engine/nameengine.h"
#include "engine/newtimestamp.h"
#include "engine/renamerun.h"
#include "platform/fileops.h"
#include "support/renamerunfakes.h"
#include "support/tempdirtest.h"
#include "toolkit/duplicatetags.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <csignal>
#include <ctime>
#include <sys/stat.h>

namespace
{

RenameAnswer Warned(int button, int showAgain, int confirmEach)
{
    RenameAnswer answer;
    answer.button = button;
    answer.showAgain = showAgain;
    answer.confirmEach = confirmEach;
    return answer;
}

class RenameRunTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        WireRun(run, rows, ui, escape);
        options.displayWarningMessage = 0;
        options.displayConfirmationMessage = 0;
        run.SetComputedNames(NamesToRename());
        folder = m_dir.path();
    }

    /// True when /dev/shm lies on another file system than the test's folder, so that a move there
    /// is a copy and a removal.
    bool SharedMemoryIsAnotherFileSystem() const
    {
        struct stat here = {};
        struct stat shm = {};
        return ::stat("/dev/shm", &shm) == 0 && ::stat(QFile::encodeName(folder).constData(), &here) == 0 &&
               here.st_dev != shm.st_dev;
    }

    /// What the undo script said and how it ended.
    struct ScriptRun
    {
        int exitCode = -1; ///< -1: it did not end normally within 10 s
        QString out;
        QString err;
    };

    /// Saves the undo script of the runs so far in a folder of its own and runs it with /bin/sh.
    ScriptRun RunUndoScript()
    {
        QTemporaryDir scriptDir;
        RenameAnswer save;
        save.button = RenameBox::kIdOk;
        save.path = scriptDir.filePath(QStringLiteral("undo.sh"));
        ui.Then(save);
        run.CreateUndoBatchFile();
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {save.path});
        ScriptRun result;
        if (!sh.waitForFinished(10000) || sh.exitStatus() != QProcess::NormalExit)
            return result;
        result.exitCode = sh.exitCode();
        result.out = QString::fromUtf8(sh.readAllStandardOutput());
        result.err = QString::fromUtf8(sh.readAllStandardError());
        return result;
    }

    /// Changes the criteria the run reads from the engine.
    template <typename Change>
    void EditCriteria(Change change)
    {
        KorvaneCriteria criteria = engine.Criteria();
        change(criteria);
        engine.SetCriteria(criteria);
    }

    QStringList Entries(const QString& relative = {}) const
    {
        return QDir(PathOf(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Adds a row for the file `name` (created with its name as content) that is to get `newName`.
    FakeRenameRow& AddFile(const QString& name, const QString& newName)
    {
        WriteFile(name, name.toUtf8());
        const qsizetype slash = name.lastIndexOf(u'/');
        return rows.Add(slash < 0 ? folder : PathOf(name.left(slash)), name.mid(slash + 1), newName);
    }
    // Runs as the window does: with its options, taking back what the run's questions switched.
    RenameRunResult Rename(bool preview = false, bool manual = false)
    {
        run.SetOptions(options);
        const RenameRunResult result = run.Run({&rows, preview, manual});
        options.TakeAnswers(run.Options());
        return result;
    }
    /// True when the run undid (the folder is then to be listed again).
    bool Undo()
    {
        ui.Then(RenameBox::kIdYes);
        return run.UndoLastRename();
    }

    CNameEngine engine;
    CRenameRun run{engine};
    RenameRunOptions options;
    FakeRenameRows rows;
    ScriptedRenameUi ui;
    FakeEscape escape;
    QString folder;
};

} // namespace

TEST_F(RenameRunTest, RenamesAfterTheWarningReportsAndUndoes)
{
    AddFile("a.txt", "a1.txt");
    AddFile("b.txt", "b1.txt");
    AddFile("c.txt", "c.txt").info.nameChanged = false; // unchanged rows are not in the work list
    RecomputeOutcome names = run.ComputedNames();
    names.changedItemCount = 2;
    names.nextNumberingStart = 7;
    run.SetComputedNames(names);
    options.displayWarningMessage = 1;
    options.displayConfirmationMessage = 1;
    options.retainAutonumber = 1;
    ui.Then(Warned(RenameBox::kIdOk, 0, 0)).Then(Warned(RenameBox::kIdOk, 0, 0));

    const RenameRunResult result = Rename();

    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[0].kind, RenameQuestionKind::WarnRename);
    EXPECT_EQ(ui.asked[0].text, QStringLiteral("2 文件和/或文件夹即将被处理。"));
    EXPECT_EQ(ui.asked[1].kind, RenameQuestionKind::RenameComplete);
    EXPECT_TRUE(ui.asked[1].text.startsWith(QStringLiteral("2 个项目成功处理。\n\n已用时间：")));
    EXPECT_EQ(ui.statusTexts.last(), ui.asked[1].text);
    EXPECT_EQ(options.displayWarningMessage, 0);
    EXPECT_EQ(options.displayConfirmationMessage, 0);
    EXPECT_EQ(Entries(), QStringList({"a1.txt", "b1.txt", "c.txt"}));
    EXPECT_EQ(rows.At(0).info.name, QStringLiteral("a1.txt"));
    EXPECT_EQ(rows.At(0).statusText, QStringLiteral("完成"));
    EXPECT_EQ(rows.At(0).statusBits, 1u);
    EXPECT_EQ(result.processed, 2);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.summary.renamed, 2);
    EXPECT_EQ(run.History().Count(), 2);
    EXPECT_EQ(engine.Criteria().numberingStart, QStringLiteral("7"));

    ui.asked.clear();
    EXPECT_TRUE(Undo()) << "the folder is to be listed again";
    EXPECT_EQ(ui.AskedTexts(), QStringList({QStringLiteral("是否要撤消所有上次更改？[2 次更改]")}));
    EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("上一个修改成功撤销。"));
    // The history went with the undo: a second undo has nothing to ask, and nothing to list again.
    EXPECT_FALSE(run.UndoLastRename());
    EXPECT_EQ(ui.asked.size(), 1u);
}

TEST_F(RenameRunTest, AnExistingTargetIsNumberedSkippedReportedOrReplacedOnlyAsAsked)
{
    struct Case
    {
        const char* name;
        int preventDuplicates;
        int skipIfExists;
        int overwrite;
        std::vector<int> answers;
        QStringList entries;
        QByteArray bContent;
        QString status;
        qint64 errors;
    };
    const QString exists = QStringLiteral("\n要防止重复名称，请启用选项“防止重复”。\n\n是否忽略此错误并继续处理？");
    const Case cases[] = {
        {"reported", 0, 0, 0, {RenameBox::kIdIgnore}, {"a.txt", "b.txt", "b_1.txt"}, "b.txt", "错误。File exists", 1},
        {"numbered", 1, 0, 0, {}, {"b.txt", "b_1.txt", "b_2.txt"}, "b.txt", "完成", 0},
        {"skipped", 0, 1, 0, {RenameBox::kIdYes}, {"a.txt", "b.txt", "b_1.txt"}, "b.txt", "已跳过。文件名已存在。", 0},
        {"replaced", 0, 0, 1, {RenameBox::kIdYes}, {"b.txt", "b_1.txt"}, "a.txt", "完成", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rows.rows.clear();
        ui.asked.clear();
        AddFile("a.txt", "b.txt");
        WriteFile("b.txt", "b.txt");
        WriteFile("b_1.txt", "b_1.txt");
        options.preventDuplicates = c.preventDuplicates;
        options.skipIfExists = c.skipIfExists;
        options.overwriteTargetFiles = c.overwrite;
        for (int answer : c.answers)
            ui.Then(answer);

        Rename();

        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(ReadFile("b.txt"), c.bContent);
        EXPECT_EQ(rows.At(0).statusText, c.status);
        EXPECT_EQ(run.LastSummary().errors, c.errors);
        EXPECT_TRUE(ui.answers.empty());
        if (c.errors > 0) {
            EXPECT_EQ(ui.asked.back().text, QStringLiteral("无法重命名项目：\n") + PathOf("a.txt") +
                                                QStringLiteral("\n目标项目已存在：\n") + PathOf("b.txt") + exists);
            EXPECT_EQ(ui.asked.back().flags, RenameBox::kIgnoreError);
        }
    }
    EXPECT_EQ(rows.At(0).info.name, QStringLiteral("b.txt"));
}

TEST_F(RenameRunTest, NumberedRetryKeepsTheNewNameOfTheRow)
{
    AddFile("a.txt", "b.txt");
    WriteFile("b.txt");
    options.preventDuplicates = 1;
    options.preventDuplicatesFormat = QStringLiteral("%name% (%count%)");
    Rename();
    EXPECT_EQ(Entries(), QStringList({"b (1).txt", "b.txt"}));
    EXPECT_EQ(rows.At(0).info.name, QStringLiteral("b (1).txt"));
    EXPECT_EQ(rows.At(0).info.newName, QStringLiteral("b (1).txt"));
}

TEST_F(RenameRunTest, IgnoreAllAsksOnceAndCancelUndoesWhatTheRunDid)
{
    AddFile("a.txt", "x.txt");
    AddFile("b.txt", "y.txt");
    AddFile("c.txt", "c1.txt");
    WriteFile("x.txt");
    WriteFile("y.txt");
    ui.Then(RenameBox::kIdIgnoreAll);
    Rename();
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt", "c1.txt", "x.txt", "y.txt"}));
    EXPECT_EQ(run.LastSummary().errors, 2);
    EXPECT_TRUE(run.LastSummary().text.startsWith(QStringLiteral("1 个项目成功处理。\n\n2 个错误。\n\n已用时间：")));

    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    rows.rows.clear();
    ui.asked.clear();
    for (const char* name : {"p1", "p2", "p3"})
        AddFile(QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral("-new"));
    AddFile("p4", "taken");
    AddFile("p5", "p5-new");
    WriteFile("taken");
    ui.Then(RenameBox::kIdCancel).Then(RenameBox::kIdYes);
    Rename();
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].text, QStringLiteral("是否要撤消所有上次更改？[3 次更改]"));
    EXPECT_EQ(Entries(), QStringList({"p1", "p2", "p3", "p4", "p5", "taken"}));
    EXPECT_TRUE(run.LastSummary().cancelled);
}

TEST_F(RenameRunTest, TheResultSaysWhatEachItemDidUpToACancel)
{
    AddFile("p1", "p1-new");
    AddFile("p2", "taken");
    AddFile("p3", "p3-new");
    AddFile("same", "same").info.nameChanged = false; // not in the work list
    WriteFile("taken", "in the way");
    ui.Then(RenameBox::kIdCancel).Then(RenameBox::kIdNo); // cancel in the error box, then keep what was done

    const RenameRunResult result = Rename();

    EXPECT_TRUE(result.ran);
    EXPECT_TRUE(result.summary.cancelled);
    EXPECT_EQ(result.processed, 1);
    ASSERT_EQ(result.items.size(), 3u);
    const struct
    {
        int row;
        const char* oldName;
        const char* newName;
        RenameItemAction action;
    } expected[] = {
        {0, "p1", "p1-new", RenameItemAction::Renamed},
        {1, "p2", "taken", RenameItemAction::Failed},
        {2, "p3", "p3-new", RenameItemAction::NotRun},
    };
    for (size_t i = 0; i < result.items.size(); ++i) {
        SCOPED_TRACE(i);
        const RenameItemOutcome& item = result.items[i];
        EXPECT_EQ(item.row, expected[i].row);
        EXPECT_EQ(item.OldPath(), PathOf(QString::fromLatin1(expected[i].oldName)));
        EXPECT_EQ(item.NewPath(), PathOf(QString::fromLatin1(expected[i].newName)));
        EXPECT_EQ(item.action, expected[i].action);
    }
    EXPECT_EQ(result.items[1].Error(), QStringLiteral("目标项目“%1”已存在。").arg(PathOf("taken")));
    EXPECT_EQ(result.summary.failures,
              QStringList({QStringLiteral("%1（%2）").arg(PathOf("p2"), result.items[1].Error())}));
    EXPECT_TRUE(ui.answers.empty());
    EXPECT_EQ(Entries(), QStringList({"p1-new", "p2", "p3", "same", "taken"}));
    EXPECT_EQ(ReadFile("taken"), "in the way");
}

TEST_F(RenameRunTest, AFolderAndItsContentsAreRenamedInOneRunAndUndone)
{
    MakeDir("Photos");
    rows.Add(folder, QStringLiteral("Photos"), QStringLiteral("Trips"), true);
    AddFile("Photos/a.jpg", "a1.jpg");
    AddFile("Photos 2020/b.jpg", "b1.jpg");
    EditCriteria([](KorvaneCriteria& c) { c.filterSubfolders = 1; });
    ui.Then(RenameBox::kIdOk); // the hint to list the folders again
    Rename();
    EXPECT_EQ(ui.AskedTexts(),
              QStringList({QStringLiteral(
                  "一些文件夹已被重命名：如果您想刷新文件夹树和文件列表以反映这些更改，请使用 CTRL+F5。")}));
    EXPECT_EQ(Entries(), QStringList({"Photos 2020", "Trips"}));
    EXPECT_EQ(Entries("Trips"), QStringList({"a1.jpg"}));
    EXPECT_EQ(Entries("Photos 2020"), QStringList({"b1.jpg"}));
    EXPECT_EQ(run.History().Records()[1].NewPath(), PathOf("Trips/a1.jpg"));

    Undo();
    EXPECT_EQ(Entries("Photos"), QStringList({"a.jpg"}));
    EXPECT_EQ(Entries("Photos 2020"), QStringList({"b.jpg"}));
}

TEST_F(RenameRunTest, ACopyToANewLocationIsUndoneByTrashingTheCopy)
{
    AddFile("a.txt", "a.txt").info.newLocation = PathOf("out");
    rows.Add(folder, QStringLiteral("dir"), QStringLiteral("dir"), true).info.newLocation = PathOf("out");
    MakeDir("dir");
    AddFile("dir/inside.txt", "inside2.txt");
    EditCriteria([this](KorvaneCriteria& c) {
        c.newLocationPath = PathOf("out");
        c.copyNotMove = 1;
    });
    Rename();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(Entries(), QStringList({"a.txt", "dir", "out"}));
    // A folder is not copied or moved to a New Location: an empty folder of its name is made there,
    // and the items inside it are still taken from where they are.
    EXPECT_EQ(Entries("out"), QStringList({"a.txt", "dir", "inside2.txt"}));
    EXPECT_TRUE(Entries("out/dir").isEmpty());
    EXPECT_EQ(ReadFile("out/a.txt"), "a.txt");
    EXPECT_EQ(rows.At(0).statusText, QString()); // rows stay as they are with a New Location

    Undo();
    EXPECT_EQ(Entries("out"), QStringList());
    EXPECT_EQ(Entries(), QStringList({"a.txt", "dir", "out"}));
    EXPECT_EQ(Entries("dir"), QStringList({"inside.txt"}));
}

TEST_F(RenameRunTest, EscapeStopsAfterTheCurrentItem)
{
    for (const char* name : {"a", "b", "c", "d"})
        AddFile(QString::fromLatin1(name), QString::fromLatin1(name) + u'1');
    rows.onRenamed = [this](int renamed) { escape.down = renamed == 2; };
    ui.Then(RenameBox::kIdOk);
    Rename();
    EXPECT_EQ(ui.AskedTexts(), QStringList({QStringLiteral("重命名取消。")}));
    EXPECT_EQ(Entries(), QStringList({"a1", "b1", "c", "d"}));
    EXPECT_TRUE(run.LastSummary().text.startsWith(QStringLiteral("2 个项目成功处理。")));
    EXPECT_EQ(run.History().Count(), 2);
}

// The pause comes after each item the run got through, before Escape is looked at; an item that only
// changes its times takes none. The progress counts the items of the work list in processing order.
TEST_F(RenameRunTest, ThePauseFollowsEachItemGotThroughAndTheProgressCountsThem)
{
    struct Case
    {
        const char* name;
        int escapeAtPause; // 0: never
        QStringList entries;
        int pauses;
        RenameProgress last;
    };
    const Case cases[] = {
        {"whole run", 0, {"a1", "b1", "c1", "t"}, 3, {4, 4}},
        {"Escape in the second pause", 2, {"a1", "b1", "c", "t"}, 2, {2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rows = FakeRenameRows();
        ui.progress.clear();
        escape.down = false;
        AddFile("a", "a1");
        AddFile("b", "b1");
        AddFile("t", "t").info.modifiedChanged = true;
        AddFile("c", "c1");
        EditCriteria([](KorvaneCriteria& criteria) {
            criteria.changeTimestamps = 1;
            criteria.timestamps.modified.mode = TimestampMode::Fixed;
            criteria.timestamps.modified.fixedTime = 1600000000;
        });
        QList<QStringList> seenInPauses;
        run.SetItemPause([&] {
            seenInPauses << Entries();
            escape.down = seenInPauses.size() == c.escapeAtPause;
        });
        if (c.escapeAtPause != 0)
            ui.Then(RenameBox::kIdOk);
        Rename();
        run.SetItemPause({});

        EXPECT_EQ(Entries(), c.entries);
        ASSERT_EQ(seenInPauses.size(), c.pauses);
        EXPECT_EQ(seenInPauses[0], QStringList({"a1", "b", "c", "t"}));
        EXPECT_EQ(seenInPauses[1], QStringList({"a1", "b1", "c", "t"}));
        ASSERT_FALSE(ui.progress.empty());
        EXPECT_EQ(ui.progress.front().done, 1) << "the first item reports at once";
        for (size_t i = 0; i < ui.progress.size(); ++i) {
            EXPECT_EQ(ui.progress[i].total, 4);
            if (i > 0) {
                EXPECT_GT(ui.progress[i].done, ui.progress[i - 1].done);
            }
        }
        if (c.escapeAtPause != 0) {
            EXPECT_EQ(ui.progress.back().done, c.last.done) << "the run reports where Escape stopped it";
        }
        EXPECT_LE(ui.progress.back().done, c.last.done);
    }
}
TEST_F(RenameRunTest, ConfirmEachAsksPerItemAndHonoursNoAndYesToAll)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        AddFile(QString::fromLatin1(name), u'1' + QString::fromLatin1(name));
    options.confirmEachOperation = 1;
    ui.Then(RenameBox::kIdYes).Then(RenameBox::kIdNo).Then(RenameBox::kIdYesToAll);
    Rename();
    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[0].kind, RenameQuestionKind::AutoHeightMessageBox);
    EXPECT_EQ(ui.asked[0].flags, RenameBox::kConfirmEach);
    EXPECT_EQ(ui.asked[0].text,
              QStringLiteral("请确认以下操作 (1 / 4)：<br><br><b>Rename </b><br><br>a.txt<br>to<br>1a.txt"));
    EXPECT_TRUE(ui.asked[2].text.startsWith(QStringLiteral("请确认以下操作 (3 / 4)")));
    EXPECT_EQ(Entries(), QStringList({"1a.txt", "1c.txt", "1d.txt", "b.txt"}));
}

TEST_F(RenameRunTest, TimesAndReadOnlyAreWrittenReadBackAndUndoneWhatCannotBeSetIsReported)
{
    const QString path = WriteFile("a.txt", "x");
    ASSERT_TRUE(Platform::WriteItemTimes(path, 1300000000, 1300000000).Ok());
    FakeRenameRow& row = rows.Add(folder, QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    row.info.modified = 1300000000;
    row.info.accessed = 1300000000;
    EditCriteria([](KorvaneCriteria& c) {
        c.changeTimestamps = 1;
        c.timestamps.created.mode = TimestampMode::Now;
        c.timestamps.modified.mode = TimestampMode::Fixed;
        c.timestamps.modified.fixedTime = 1500000000;
        c.changeAttributes = 1;
        c.attributeChangeFlags = kRequestSetReadOnly | kRequestSetHidden;
    });

    Rename();

    const QString renamed = PathOf("b.txt");
    EXPECT_EQ(QFileInfo(renamed).lastModified().toSecsSinceEpoch(), 1500000000);
    EXPECT_FALSE(QFileInfo(renamed).permissions() & QFile::WriteOwner);
    EXPECT_EQ(rows.At(0).info.modified, 1500000000);
    EXPECT_EQ(rows.At(0).info.attributes, Platform::Attr::kReadOnly);
    EXPECT_TRUE(rows.At(0).statusText.contains(QStringLiteral("无法设置创建时间")));
    EXPECT_TRUE(rows.At(0).statusText.contains(QStringLiteral("无法设置“隐藏”属性")));
    EXPECT_EQ(rows.At(0).statusBits, 3u);
    EXPECT_TRUE(run.LastSummary().text.contains(QStringLiteral("\n\n1 个项目的时间或属性未能全部更改。")));

    Undo();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), 1300000000);
    EXPECT_TRUE(QFileInfo(path).permissions() & QFile::WriteOwner);
}

TEST_F(RenameRunTest, AnItemThatOnlyChangesTimesIsProcessedWithoutARename)
{
    const QString path = WriteFile("a.txt", "x");
    FakeRenameRow& row = rows.Add(folder, QStringLiteral("a.txt"), QStringLiteral("a.txt"));
    row.info.modifiedChanged = true;
    EditCriteria([](KorvaneCriteria& c) {
        c.changeTimestamps = 1;
        c.timestamps.modified.mode = TimestampMode::Fixed;
        c.timestamps.modified.fixedTime = 1600000000;
    });
    Rename();
    EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), 1600000000);
    EXPECT_TRUE(
        run.LastSummary().text.startsWith(QStringLiteral("1 个项目已处理, 0 个项目已重命名。 1 个项目无需更改名称。")));
    ASSERT_EQ(run.History().Count(), 1);
    EXPECT_TRUE(run.History().Records()[0].NewPath().isEmpty());
}

TEST_F(RenameRunTest, AnInvalidNameEndsARenameButNotAPreview)
{
    AddFile("a.txt", "a?.txt").info.newNameInvalid = true;
    AddFile("b.txt", "c.txt");
    const QString message =
        QStringLiteral("一个或多个文件名包含无效字符。以下字符在 Windows 文件名中无效：/:*\\?\"<>|");
    ui.Then(RenameBox::kIdOk);
    Rename();
    EXPECT_EQ(ui.AskedTexts(), QStringList({message}));
    EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt"}));

    ui.asked.clear();
    ui.Then(RenameBox::kIdOk);
    ui.previewAnswer = true;
    CUndoHistory earlier;
    earlier.AddHistoryRecord(QStringLiteral("/x"), QStringLiteral("/y"), false, 0, 0, 0, 0);
    run.SetHistory(earlier);
    EXPECT_EQ(Rename(true, false).followUp, RenameFollowUp::Rename);
    EXPECT_EQ(ui.AskedTexts(), QStringList({message}));
    EXPECT_EQ(ui.previewShown, 1);
    ASSERT_EQ(ui.previewList.size(), 2u);
    EXPECT_EQ(ui.previewList[1].NewPath(), PathOf("c.txt"));
    EXPECT_EQ(ui.previewRecord.renamedCount, -1);
    EXPECT_TRUE(run.History().IsEmpty()); // a preview empties the history too
    EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt"}));
}

TEST_F(RenameRunTest, TheWarningsPreviewButtonHandsOverAndCancelEndsWithTheStatus)
{
    AddFile("a.txt", "b.txt");
    options.displayWarningMessage = 1;
    RenameAnswer preview = Warned(RenameBox::kIdCancel, 1, 1);
    preview.preview = true;
    ui.Then(preview).Then(Warned(RenameBox::kIdCancel, 1, 0));
    EXPECT_EQ(Rename().followUp, RenameFollowUp::Preview);
    EXPECT_EQ(options.confirmEachOperation, 1);
    Rename();
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("重命名操作已取消"));
    EXPECT_EQ(options.confirmEachOperation, 0);
    EXPECT_EQ(Entries(), QStringList({"a.txt"}));
}

// The in-place edit changes its one row after the last recompute: whether there is something to
// rename comes from that row, not from the counts of the recompute.
TEST_F(RenameRunTest, AManualRenameGoesByItsRowNotByTheLastRecompute)
{
    RecomputeOutcome nothing;
    nothing.status = RecomputeStatus::Computed;
    run.SetComputedNames(nothing);
    FakeRenameRow& typed = AddFile("a.txt", "b.txt");
    EXPECT_EQ(run.DoRename(false, true).processed, 1);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(Entries(), QStringList({"b.txt"}));

    // The typed row unchanged: nothing to rename, whatever the recompute counted.
    typed.info.newName = typed.info.name;
    typed.info.nameChanged = false;
    RecomputeOutcome many = nothing;
    many.anyItemChanged = true;
    many.changedItemCount = 5;
    run.SetComputedNames(many);
    ui.Then(RenameBox::kIdOk);
    EXPECT_EQ(run.DoRename(false, true).processed, 0);
    EXPECT_EQ(ui.AskedTexts(), QStringList({QStringLiteral("没有选择的项目需要重新命名。")}));
}

TEST_F(RenameRunTest, AManualRenameAsksOnlyTheOptionWarnings)
{
    AddFile("a.txt", "b.txt");
    options.displayWarningMessage = 1;
    options.displayConfirmationMessage = 1;
    options.confirmEachOperation = 1;
    options.overwriteTargetFiles = 1;
    ui.Then(RenameBox::kIdNo);
    const RenameRunResult refused = Rename(false, true);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].text.startsWith(QStringLiteral("选项“覆盖/删除现有文件”当前设置。")));
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("Rename operation canceled."));
    EXPECT_EQ(refused.processed, 0);
    EXPECT_FALSE(refused.ran);

    ui.Then(RenameBox::kIdYes);
    EXPECT_EQ(Rename(false, true).processed, 1);
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(Entries(), QStringList({"b.txt"}));
}

TEST_F(RenameRunTest, TheActivityLogHoldsTheExactLines)
{
    SetLogFilePath(PathOf("log/Korvane.log"));
    MakeDir("log");
    options.logActivity = 1;
    AddFile("a.txt", "b.txt");
    AddFile("c.txt", "d.txt");
    WriteFile("d.txt");
    ui.Then(RenameBox::kIdIgnore);
    Rename();
    Undo();
    ResetLogFilePathForTests();

    const QByteArray bytes = ReadFile("log/Korvane.log");
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.takeLast(), QString());
    for (QString& line : lines) {
        const qsizetype dash = line.indexOf(QStringLiteral(" - "));
        ASSERT_GT(dash, 0) << line.toStdString();
        line = line.mid(dash + 3);
    }
    EXPECT_EQ(lines, QStringList({
                         QStringLiteral("Renamed \"%1\" to \"%2\"").arg(PathOf("a.txt"), PathOf("b.txt")),
                         QStringLiteral("Item '%1' could not be renamed.\nTarget item '%2' already exists. To prevent "
                                        "duplicate names, enable the option 'Prevent Duplicates'.")
                             .arg(PathOf("c.txt"), PathOf("d.txt")),
                         QStringLiteral("UNDO! Renamed \"%1\" back to \"%2\"").arg(PathOf("b.txt"), PathOf("a.txt")),
                     }));
}

// A run killed at a random moment: every file renamed on disk has its line in the activity log but
// for at most the one rename in flight, no line claims a rename that did not happen, and the next
// writer of the log cuts off what the kill left behind the lines.
TEST_F(RenameRunTest, AKilledRunsLogHoldsEveryRenameThatHappened)
{
    constexpr int kFiles = 20000;
    const QString log = PathOf("run.log");
    const QString files = PathOf("files");
    QRandomGenerator random(QRandomGenerator::global()->generate());
    // The child remembers the log it was given in this process's settings; that choice goes again.
    const auto forget = qScopeGuard([] { SetLogFilePath(QString()); });
    const QRegularExpression renamedLine(QStringLiteral("^.* - Renamed \"") + QRegularExpression::escape(files) +
                                         QStringLiteral("/f(\\d{5})\" to \"") + QRegularExpression::escape(files) +
                                         QStringLiteral("/g(\\d{5})\"$"));
    const auto readLog = [&] {
        QFile file(log);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QDir(files).removeRecursively());
        MakeDir("files");
        QFile::remove(log);
        for (int i = 0; i < kFiles; ++i) {
            QFile file(files + QStringLiteral("/f") + QString::number(i).rightJustified(5, u'0'));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const int reportAt = random.bounded(1, kFiles - 2000);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(KORVANE_RUN_CHILD),
                    {files, log, QString::number(kFiles), QString::number(reportAt)});
        ASSERT_TRUE(child.waitForStarted(10000));
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(60000)) << "the child never reached its report";
        ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
        ASSERT_TRUE(child.waitForFinished(10000));

        QSet<QString> renamed;
        for (const QString& name : QDir(files).entryList(QDir::Files))
            if (name.startsWith(u'g'))
                renamed.insert(name.mid(1));
        EXPECT_GE(renamed.size(), reportAt);

        QByteArray bytes = readLog();
        ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
        while (bytes.endsWith('\0') && bytes.size() > 2)
            bytes.chop(1);
        if (bytes.size() % 2 != 0)
            bytes.append('\0');
        const QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
        ASSERT_FALSE(text.contains(QChar(0))) << "zero bytes only ever follow the lines";
        QSet<QString> logged;
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = renamedLine.match(line);
            if (match.hasMatch() && match.captured(1) == match.captured(2))
                logged.insert(match.captured(1));
        }
        for (const QString& number : std::as_const(logged))
            EXPECT_TRUE(renamed.contains(number)) << "logged but not renamed: " << number.toStdString();
        const QSet<QString> unlogged = QSet<QString>(renamed).subtract(logged);
        EXPECT_LE(unlogged.size(), 1) << unlogged.size() << " of " << renamed.size() << " renames have no line";

        RenameLogFile next;
        next.Open(log);
        next.WriteLine(QStringLiteral("after the kill"));
        next.Close();
        const QByteArray repaired = readLog();
        const QByteArray ending = QStringLiteral(" - after the kill\r\n").toUtf8();
        EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(repaired.constData()), repaired.size() / 2)
                        .endsWith(QString::fromUtf8(ending)));
        EXPECT_FALSE(repaired.contains(QByteArray(2, '\0') + QByteArray(2, '\0'))) << "no zeros are left";
    }
}

TEST_F(RenameRunTest, MovesAFileToAnotherFileSystemAndBackButRefusesAFolder)
{
    if (!SharedMemoryIsAnotherFileSystem())
        GTEST_SKIP() << "this machine has no second file system for the temporary folder";
    QTemporaryDir there(QStringLiteral("/dev/shm/korvane-test-XXXXXX"));
    ASSERT_TRUE(there.isValid());

    AddFile("a.txt", "a.txt").info.newLocation = there.path();
    MakeDir("dir");
    rows.Add(folder, QStringLiteral("dir"), QStringLiteral("dir"), true).info.newLocation = there.path();
    ui.Then(RenameBox::kIdIgnore);
    Rename();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].text.contains(QStringLiteral("dir\n错误：文件夹不能移动到另一个驱动器或文件系统")))
        << ui.asked[0].text.toStdString();
    EXPECT_EQ(Entries(), QStringList({"dir"}));
    EXPECT_EQ(QDir(there.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.txt"}));

    Undo();
    EXPECT_EQ(Entries(), QStringList({"a.txt", "dir"}));
    EXPECT_EQ(ReadFile("a.txt"), "a.txt");
    EXPECT_TRUE(QDir(there.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(RenameRunTest, TheUndoScriptRunByShRestoresTheNamesAndNeverOverwrites)
{
    MakeDir("it's here");
    rows.Add(folder, QStringLiteral("it's here"), QStringLiteral("moved $dir"), true);
    AddFile("it's here/a b.txt", "c `d`.txt");
    AddFile("e.txt", "f.txt");
    AddFile("g.txt", "h.txt");
    AddFile("s1", "s2");
    AddFile("s2", "s1");
    Rename();
    ASSERT_EQ(Entries(), QStringList({"f.txt", "h.txt", "moved $dir", "s1", "s2"}));
    WriteFile("e.txt", "newcomer"); // something took an old name since
    MakeDir("g.txt");               // and a folder another one

    const QString script = PathOf("undo.sh");
    RenameAnswer save;
    save.button = RenameBox::kIdOk;
    save.path = script;
    ui.Then(save);
    run.CreateUndoBatchFile();
    EXPECT_EQ(ui.asked.back().kind, RenameQuestionKind::SaveUndoBatchFile);
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("批量文件已创建成功。"));
    EXPECT_TRUE(ReadFile("undo.sh").startsWith("#!/bin/sh\n# Korvane- UNDO 批处理文件\n#\n"));
    EXPECT_TRUE(ReadFile("undo.sh").contains("mv -n -T -- "));

    QProcess sh;
    sh.setWorkingDirectory(folder);
    sh.start(QStringLiteral("sh"), {script});
    ASSERT_TRUE(sh.waitForFinished(10000));
    // Every item that stayed is named, and the script fails.
    const QString out = QString::fromUtf8(sh.readAllStandardOutput());
    const QString err = QString::fromUtf8(sh.readAllStandardError());
    EXPECT_EQ(sh.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sh.exitCode(), 1);
    EXPECT_FALSE(out.contains(QStringLiteral("操作完成!")));
    EXPECT_TRUE(out.contains(QStringLiteral("有项目未能恢复，见上。")));
    EXPECT_TRUE(err.contains(QStringLiteral("未能恢复：") + PathOf("f.txt"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("未能恢复：") + PathOf("h.txt"))) << err.toStdString();
    EXPECT_EQ(Entries(), QStringList({"e.txt", "f.txt", "g.txt", "h.txt", "it's here", "s1", "s2", "undo.sh"}));
    EXPECT_EQ(Entries("it's here"), QStringList({"a b.txt"}));
    EXPECT_EQ(ReadFile("e.txt"), "newcomer");
    EXPECT_EQ(ReadFile("f.txt"), "e.txt");
    EXPECT_TRUE(Entries("g.txt").isEmpty()) << "never moved into the folder in the way";
    EXPECT_EQ(ReadFile("s1"), "s1") << "the swap comes back whole";
    EXPECT_EQ(ReadFile("s2"), "s2");

    // With nothing in the way the script ends well.
    QFile::remove(PathOf("e.txt"));
    QDir(folder).rmdir(QStringLiteral("g.txt"));
    CUndoHistory left;
    left.AddHistoryRecord(PathOf("e.txt"), PathOf("f.txt"), false, RENAMEHISTORY::kNoAttributes, 0, 0, 0);
    left.AddHistoryRecord(PathOf("g.txt"), PathOf("h.txt"), false, RENAMEHISTORY::kNoAttributes, 0, 0, 0);
    run.SetHistory(left);
    ui.Then(save);
    run.CreateUndoBatchFile();
    sh.start(QStringLiteral("sh"), {script});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(sh.exitCode(), 0);
    EXPECT_TRUE(sh.readAllStandardOutput().contains("操作完成!"));
    EXPECT_EQ(ReadFile("e.txt"), "e.txt");
    EXPECT_EQ(ReadFile("g.txt"), "g.txt");

    ui.Then(RenameAnswer{});
    run.CreateUndoBatchFile();
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("批处理文件创建被取消"));
}

TEST_F(RenameRunTest, EachQuestionBeforeTheRunCancelsItWithItsStatus)
{
    // What a question reads of the engine's side: its criteria and options, and what the last
    // recompute found.
    struct EngineSide
    {
        KorvaneCriteria criteria;
        EngineOptions options;
        RecomputeOutcome names;
    };
    struct Case
    {
        const char* name;
        std::function<void(EngineSide&, RenameRunOptions&, FakeRenameRow&)> setUp;
        QString question;
        unsigned flags;
        QString status; // empty: the run ends without a status text of its own
    };
    const QString canceled = QStringLiteral("Rename operation canceled.");
    const unsigned yesNo = RenameBox::kYesNo | RenameBox::kIconWarning;
    const Case cases[] = {
        {"auto date: new creation time",
         [](EngineSide& e, RenameRunOptions&, FakeRenameRow&) {
             e.criteria.autoDateMode = AffixMode::Prefix;
             e.criteria.autoDateType = AutoDateType::CreatedNew;
         },
         QStringLiteral("警告：你已经使用了新的创建日期在你的文件名，但没有选择分配新创建日期。继续吗?"), yesNo,
         canceled},
        {"auto date: date taken without EXIF",
         [](EngineSide& e, RenameRunOptions&, FakeRenameRow&) {
             e.criteria.autoDateMode = AffixMode::Suffix;
             e.criteria.autoDateType = AutoDateType::TakenOriginal;
         },
         QStringLiteral("警告：在文件名你已经使用日期拍摄日期，但没有选择提取 EXIF 数据。 继续吗?"), yesNo, canceled},
        {"skip existing", [](EngineSide&, RenameRunOptions& o, FakeRenameRow&) { o.skipIfExists = 1; },
         QStringLiteral(
             "选项‘如果文件名已经存在则跳过文件重命名’指示Korvane在同一文件夹中已经存在同名文件时跳过文件重命名。"
             "\n\n您想继续吗？"),
         yesNo, canceled},
        {"folder creation",
         [](EngineSide&, RenameRunOptions& o, FakeRenameRow& row) {
             o.allowFolderCreation = 1;
             row.info.newNameHasBackslash = true;
         },
         QStringLiteral(
             "新的文件夹将作为重命名操作的一部分创建，并且文件将重新组织，请参阅选项“允许在重命名标准中使用‘\\’"
             "来创建新文件夹”。\n\n您想继续吗？"),
         yesNo, canceled},
        {"script error",
         [](EngineSide& e, RenameRunOptions&, FakeRenameRow&) { e.names.scriptError = true; },
         QStringLiteral("有一个或多个 Javascript 错误。在继续进行重命名之前，请修正错误。"),
         RenameBox::kIconWarning,
         {}},
        {"nothing changed",
         [](EngineSide& e, RenameRunOptions&, FakeRenameRow&) { e.names.anyItemChanged = false; },
         QStringLiteral("没有选择的项目需要重新命名。"),
         RenameBox::kIconWarning,
         {}},
        {"slow run",
         [](EngineSide& e, RenameRunOptions&, FakeRenameRow&) {
             e.names.changedItemCount = 1001;
             e.options.extractId3Data = 1;
         },
         QStringLiteral(
             "警告：使用以下选项重命名 1001 个文件时，重命名操作可能会变慢：\n\n提取 Windows 文件属性或提取 Exif "
             "数据或提取 ID3 数据。"),
         RenameBox::kOkCancel | RenameBox::kIconInformation,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNameEngine fresh;
        CRenameRun questioned(fresh);
        questioned.SetRows(&rows);
        questioned.SetUi(&ui);
        RenameRunOptions questionedOptions;
        questionedOptions.displayWarningMessage = 0;
        rows.rows.clear();
        ui.asked.clear();
        ui.statusTexts.clear();
        FakeRenameRow& row = AddFile("a.txt", "b.txt");
        EngineSide side;
        side.names.status = RecomputeStatus::Computed;
        side.names.anyItemChanged = true;
        side.names.changedItemCount = 1;
        c.setUp(side, questionedOptions, row);
        fresh.SetCriteria(side.criteria);
        fresh.SetOptions(side.options);
        questioned.SetOptions(questionedOptions);
        questioned.SetComputedNames(side.names);
        ui.Then(RenameBox::kIdNo);
        questioned.DoRename(false, false);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].text, c.question);
        EXPECT_EQ(ui.asked[0].flags, c.flags);
        EXPECT_EQ(ui.statusTexts.isEmpty() ? QString() : ui.statusTexts.last(), c.status);
        EXPECT_TRUE(QFile::exists(PathOf("a.txt")));
        ui.answers.clear();
    }
}

TEST_F(RenameRunTest, UndoNeverOverwritesAndReportsWhatItCouldNotRestore)
{
    AddFile("a.txt", "b.txt");
    AddFile("c.txt", "d.txt");
    Rename();
    WriteFile("a.txt", "newcomer");

    ui.Then(RenameBox::kIdYes).Then(RenameBox::kIdOk);
    run.UndoLastRename();
    EXPECT_EQ(ReadFile("a.txt"), "newcomer");
    EXPECT_EQ(ReadFile("b.txt"), "a.txt");
    EXPECT_EQ(ReadFile("c.txt"), "c.txt");
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("撤销未完成：1 个项目无法恢复。"));
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].kind, RenameQuestionKind::ErrorList);
    EXPECT_EQ(ui.asked[1].text, QStringLiteral("以下项目无法恢复：\n\n无法将“%1”改回“%2”：File exists\n\n"
                                               "其中 1 个项目的撤销记录已保留：可以再次撤销，或创建撤销脚本。")
                                    .arg(PathOf("b.txt"), PathOf("a.txt")));
    // What was not restored stays in the history for a second try.
    ASSERT_EQ(run.History().Count(), 1);
    EXPECT_EQ(run.History().Records()[0].NewPath(), PathOf("b.txt"));
    QFile::rename(PathOf("a.txt"), PathOf("newcomer.txt"));
    Undo();
    EXPECT_EQ(ReadFile("a.txt"), "a.txt");
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("上一个修改成功撤销。"));
    EXPECT_TRUE(run.History().IsEmpty());
}

// Undo after Overwrite Target Files brings the name back but cannot bring back the file that was
// replaced: it says so for that item instead of reporting success.
TEST_F(RenameRunTest, UndoAfterAnOverwriteNamesTheFileThatCannotComeBack)
{
    AddFile("a.txt", "b.txt");
    WriteFile("b.txt", "replaced");
    options.overwriteTargetFiles = 1;
    ui.Then(RenameBox::kIdYes);
    Rename();
    ASSERT_EQ(ReadFile("b.txt"), "a.txt");

    ui.asked.clear();
    ui.Then(RenameBox::kIdYes).Then(RenameBox::kIdOk);
    run.UndoLastRename();
    EXPECT_EQ(Entries(), QStringList({"a.txt"}));
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("撤销未完成：1 个项目无法恢复。"));
    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(ui.asked[1].text, QStringLiteral("以下项目无法恢复：\n\n“%1”已改回“%2”，但重命名时被它覆盖的原有项目“%1”"
                                               "已被删除，无法恢复。")
                                    .arg(PathOf("b.txt"), PathOf("a.txt")));
    EXPECT_TRUE(run.History().IsEmpty()) << "nothing is left that a second try could do";
}

// The undo script moves the name back too, but the file the overwrite replaced is gone: the script
// names it and fails instead of reporting success.
TEST_F(RenameRunTest, TheUndoScriptNamesTheFileAnOverwriteReplacedAndFails)
{
    AddFile("a.txt", "b.txt");
    WriteFile("b.txt", "replaced");
    AddFile("c.txt", "d.txt");
    options.overwriteTargetFiles = 1;
    ui.Then(RenameBox::kIdYes);
    Rename();
    ASSERT_EQ(Entries(), QStringList({"b.txt", "d.txt"}));

    const ScriptRun sh = RunUndoScript();
    EXPECT_EQ(sh.exitCode, 1);
    EXPECT_EQ(sh.err, QStringLiteral("重命名时被覆盖的原有项目已被删除，无法恢复：") + PathOf("b.txt") + u'\n');
    EXPECT_EQ(sh.out, QStringLiteral("有项目未能恢复，见上。\n"));
    EXPECT_EQ(Entries(), QStringList({"a.txt", "c.txt"})) << "the names still come back";
}

TEST_F(RenameRunTest, CommandsArrivingWhileARunPumpsEventsWaitForItsEnd)
{
    AddFile("a.txt", "b.txt");
    AddFile("c.txt", "d.txt");
    int pumps = 0;
    ui.onProgress = [&] {
        ++pumps;
        EXPECT_FALSE(Rename().ran);
        run.UndoLastRename();
        run.CreateUndoBatchFile();
    };
    const RenameRunResult result = Rename();
    EXPECT_GE(pumps, 1);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(Entries(), QStringList({"b.txt", "d.txt"}));
    EXPECT_EQ(run.History().Count(), 2);
    EXPECT_EQ(result.processed, 2);
}

TEST_F(RenameRunTest, ThePicturesDateTakenIsWrittenBeforeTheTimesOrReportedWhenItCannotBe)
{
    struct Case
    {
        const char* name;
        bool writer;
        bool writes;
        QString note; // empty: written
    };
    const Case cases[] = {
        {"written", true, true, {}},
        {"refused", true, false, QStringLiteral("无法写入拍摄日期：no tag.")},
        {"no writer", false, false, QStringLiteral("此系统上无法写入图片的拍摄日期。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows.rows.clear();
        const QString path = WriteFile("p.jpg", "jpeg");
        FakeRenameRow& row = rows.Add(folder, QStringLiteral("p.jpg"), QStringLiteral("p.jpg"));
        row.info.timeTakenSource = 2;
        row.info.dateTaken = 1400000000;
        EditCriteria([](KorvaneCriteria& criteria) {
            criteria.changeTimestamps = 1;
            criteria.timestamps.modified.mode = TimestampMode::Fixed;
            criteria.timestamps.modified.fixedTime = 1500000000;
            criteria.timestamps.dateTakenChangeTo = DateTakenChange::NewModified;
        });
        EngineOptions engineOptions = engine.Options();
        engineOptions.extractExifData = 1;
        engine.SetOptions(engineOptions);
        std::vector<std::pair<QString, qint64>> written;
        if (c.writer) {
            run.SetDateTakenWriter([&](const QString& file, qint64 seconds, QString& reason) {
                written.emplace_back(file, seconds);
                // Writing the tag touches the file, as a real write does.
                EXPECT_TRUE(Platform::WriteItemTimes(file, 1700000000, 1700000000).Ok());
                reason = QStringLiteral("no tag.");
                return c.writes;
            });
        } else {
            run.SetDateTakenWriter({});
        }
        Rename();

        EXPECT_EQ(written.size(), c.writer ? 1u : 0u);
        if (c.writer) {
            EXPECT_EQ(written[0], std::make_pair(path, qint64(1500000000)));
        }
        // The modification time is the one asked for, not the one the write left.
        EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), 1500000000);
        EXPECT_EQ(rows.At(0).timeTakenShown, c.writes ? 1500000000 : 0);
        EXPECT_EQ(rows.At(0).info.timeTakenSource, c.writes ? 0 : 2);
        EXPECT_EQ(rows.At(0).statusText.contains(c.note), true) << rows.At(0).statusText.toStdString();
        EXPECT_EQ(rows.At(0).statusText.isEmpty(), c.note.isEmpty());
    }
}

// Swaps, cycles and chains of names inside one run end as the preview showed them, whatever the
// order and whether Overwrite Target Files is on: no item of the run is ever taken for an existing
// file that may be replaced, and no temporary name is left behind.
TEST_F(RenameRunTest, SwapsCyclesAndChainsEndAsShownWithOrWithoutOverwrite)
{
    struct Moves
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> rows;
    };
    const Moves sets[] = {
        {"swap and cycle", {{"a", "b"}, {"b", "a"}, {"x", "y"}, {"y", "z"}, {"z", "x"}}},
        {"chain", {{"p1", "p2"}, {"p2", "p3"}, {"p3", "p4"}}},
    };
    for (const Moves& set : sets) {
        for (const int overwrite : {0, 1}) {
            for (const int reverse : {0, 1}) {
                SCOPED_TRACE(testing::Message() << set.name << " overwrite " << overwrite << " reverse " << reverse);
                QDir(folder).removeRecursively();
                QDir().mkpath(folder);
                rows.rows.clear();
                ui.asked.clear();
                QStringList expected;
                for (const auto& [from, to] : set.rows) {
                    AddFile(QString::fromLatin1(from), QString::fromLatin1(to));
                    expected.append(QString::fromLatin1(to));
                }
                expected.sort();
                options.overwriteTargetFiles = overwrite;
                options.reverseOrder = reverse;
                if (overwrite != 0)
                    ui.Then(RenameBox::kIdYes);

                Rename();

                EXPECT_EQ(Entries(), expected);
                for (const auto& [from, to] : set.rows)
                    EXPECT_EQ(ReadFile(QString::fromLatin1(to)), QByteArray(from)) << to;
                const qsizetype count = static_cast<qsizetype>(set.rows.size());
                EXPECT_TRUE(
                    run.LastSummary().text.startsWith(QStringLiteral("%1 个项目成功处理。\n\n已用时间").arg(count)))
                    << run.LastSummary().text.toStdString();
                EXPECT_EQ(run.History().Count(), count);
                EXPECT_EQ(ui.asked.size(), overwrite != 0 ? 1u : 0u);
                for (int i = 0; i < count; ++i)
                    EXPECT_EQ(rows.At(i).info.name, QString::fromLatin1(set.rows[static_cast<size_t>(i)].second));

                Undo();
                for (const auto& [from, to] : set.rows)
                    EXPECT_EQ(ReadFile(QString::fromLatin1(from)), QByteArray(from)) << from;
                EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("上一个修改成功撤销。"));
            }
        }
    }
    options.overwriteTargetFiles = 0;
    options.reverseOrder = 0;
}

// Two rows with one new name: the second is handled as the duplicate options say, never by
// replacing the first, and the summary counts what really happened. A file outside the run is
// still replaced when Overwrite Target Files asks for it.
TEST_F(RenameRunTest, TwoRowsWithOneNewNameNeverReplaceEachOther)
{
    struct Case
    {
        const char* name;
        int overwrite;
        int preventDuplicates;
        int skipIfExists;
        bool outsider; // x.txt exists before the run
        std::vector<int> answers;
        QStringList entries;
        QByteArray x;
        QString summary;
        QString qStatus;
    };
    const Case cases[] = {
        {"overwrite",
         1,
         0,
         0,
         false,
         {RenameBox::kIdYes, RenameBox::kIdIgnore},
         {"q.txt", "x.txt"},
         "p.txt",
         "1 个项目成功处理。\n\n1 个错误。",
         "错误。File exists"},
        {"overwrite an outsider",
         1,
         0,
         0,
         true,
         {RenameBox::kIdYes, RenameBox::kIdIgnore},
         {"q.txt", "x.txt"},
         "p.txt",
         "1 个项目成功处理。\n\n1 个错误。",
         "错误。File exists"},
        {"overwrite, numbered",
         1,
         1,
         0,
         false,
         {RenameBox::kIdYes},
         {"x.txt", "x_1.txt"},
         "p.txt",
         "2 个项目成功处理。",
         "完成"},
        {"skipped",
         0,
         0,
         1,
         false,
         {RenameBox::kIdYes},
         {"q.txt", "x.txt"},
         "p.txt",
         "1 个项目成功处理。",
         "已跳过。文件名已存在。"},
        {"reported",
         0,
         0,
         0,
         false,
         {RenameBox::kIdIgnore},
         {"q.txt", "x.txt"},
         "p.txt",
         "1 个项目成功处理。\n\n1 个错误。",
         "错误。File exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rows.rows.clear();
        ui.asked.clear();
        AddFile("p.txt", "x.txt");
        AddFile("q.txt", "x.txt");
        if (c.outsider)
            WriteFile("x.txt", "outsider");
        options.overwriteTargetFiles = c.overwrite;
        options.preventDuplicates = c.preventDuplicates;
        options.skipIfExists = c.skipIfExists;
        for (const int answer : c.answers)
            ui.Then(answer);

        Rename();

        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(ReadFile("x.txt"), c.x);
        EXPECT_TRUE(run.LastSummary().text.startsWith(c.summary + QStringLiteral("\n\n已用时间")))
            << run.LastSummary().text.toStdString();
        EXPECT_EQ(rows.At(1).statusText, c.qStatus);
        EXPECT_TRUE(ui.answers.empty());
        ui.answers.clear();
    }
    options = {};
    options.displayWarningMessage = 0;
    options.displayConfirmationMessage = 0;
}

// When the item that holds a waiting entry's new name cannot move, the waiting item goes back to
// its old name and both are reported; nothing is lost and no temporary name stays.
// A folder that waits under a temporary name for its new name while the run renames items inside
// it: Undo and the undo script bring every item back, also when the folder's old name was taken
// meanwhile, so that Undo itself has to park the folder.
TEST_F(RenameRunTest, ItemsRenamedInsideAWaitingFolderComeBackByUndoAndByTheScript)
{
    for (const bool oldNameTaken : {false, true}) {
        for (const bool byScript : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "old name taken " << oldNameTaken << ", script " << byScript);
            for (const QString& name : Entries())
                ASSERT_TRUE(QFileInfo(PathOf(name)).isDir() ? QDir(PathOf(name)).removeRecursively()
                                                            : QFile::remove(PathOf(name)));
            rows.rows.clear();
            MakeDir("D");
            rows.Add(folder, QStringLiteral("D"), QStringLiteral("x"), true);
            AddFile("D/a", "b");
            if (oldNameTaken)
                AddFile("E", "D");
            AddFile("x", "y");
            Rename();
            ASSERT_EQ(Entries(), oldNameTaken ? QStringList({"D", "x", "y"}) : QStringList({"x", "y"}));
            ASSERT_EQ(Entries("x"), QStringList({"b"}));
            for (const RENAMEHISTORY& record : run.History().Records())
                EXPECT_FALSE(record.OldPath().contains(QStringLiteral(".korvane-")) ||
                             record.NewPath().contains(QStringLiteral(".korvane-")))
                    << record.OldPath().toStdString() << " -> " << record.NewPath().toStdString();

            if (byScript) {
                const ScriptRun sh = RunUndoScript();
                EXPECT_EQ(sh.exitCode, 0) << sh.err.toStdString();
            } else {
                ui.asked.clear();
                Undo();
                EXPECT_EQ(ui.asked.size(), 1u) << "the question only, no failure";
                EXPECT_TRUE(run.History().IsEmpty());
            }
            EXPECT_EQ(Entries(), oldNameTaken ? QStringList({"D", "E", "x"}) : QStringList({"D", "x"}));
            EXPECT_EQ(Entries("D"), QStringList({"a"}));
            EXPECT_EQ(ReadFile("D/a"), "D/a");
            EXPECT_EQ(ReadFile("x"), "x");
        }
    }
}

TEST_F(RenameRunTest, AnEntryWaitingForANameThatStaysTakenGoesBack)
{
    AddFile("a", "b");
    AddFile("b", "c");
    WriteFile("c", "outsider");
    ui.Then(RenameBox::kIdIgnoreAll);
    Rename();
    EXPECT_EQ(Entries(), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ReadFile("a"), "a");
    EXPECT_EQ(ReadFile("b"), "b");
    EXPECT_EQ(ReadFile("c"), "outsider");
    EXPECT_EQ(run.LastSummary().errors, 2);
    EXPECT_TRUE(run.History().IsEmpty());
    EXPECT_EQ(rows.At(0).statusText, QStringLiteral("错误。File exists"));
}

// A kill while an item waited under a temporary name, or while a copy was written, leaves names
// with a fixed prefix; the next run in that folder names them before it starts.
TEST_F(RenameRunTest, LeftoversOfAnInterruptedRunAreReported)
{
    AddFile("a.txt", "b.txt");
    WriteFile(".korvane-move-1f2e-c.txt", "c");
    WriteFile(".korvane-9a8b.part", "half");
    WriteFile(".korvane-notes", "not ours to report");
    ui.Then(RenameBox::kIdOk);
    Rename();
    ASSERT_EQ(ui.asked.size(), 1u);
    const QString text = ui.asked[0].text;
    EXPECT_EQ(
        text,
        QStringLiteral("以下项目在上次被中断的重命名中停在了临时名称下。每个项目下面是它原来的名称（以及该名称现在"
                       "是否已被占用）和它要改成的名称，请检查后手动为它改名：\n\n") +
            PathOf(".korvane-move-1f2e-c.txt") +
            QStringLiteral("\n    原来的名称：c.txt（现在没有项目使用）\n    要改成的名称：未知") +
            QStringLiteral("\n\n以下是上次被中断的复制或移动留下的未完成副本，原文件仍在原处，可以删除：\n\n") +
            PathOf(".korvane-9a8b.part"));
    EXPECT_FALSE(text.contains(QStringLiteral(".korvane-notes")));
    EXPECT_EQ(Entries(), QStringList({".korvane-9a8b.part", ".korvane-move-1f2e-c.txt", ".korvane-notes", "b.txt"}));
}

// A cycle of names a -> b -> c -> a killed after c took the name a: a and b wait under temporary
// names. The next run names, for each, its old name, whether that name is taken now, and the name
// it was going to, so that the user knows which name to give it.
TEST_F(RenameRunTest, TheLeftoversOfAKilledCycleSayWhichNameToGiveThem)
{
    WriteFile("a", "a");
    WriteFile("b", "b");
    WriteFile("c", "c");
    QString waitingA;
    QString waitingB;
    ASSERT_TRUE(Platform::MoveToTemporary(PathOf("a"), waitingA, PathOf("b")).Ok());
    ASSERT_TRUE(Platform::MoveToTemporary(PathOf("b"), waitingB, PathOf("c")).Ok());
    ASSERT_TRUE(Platform::MoveItem(PathOf("c"), PathOf("a"), false).Ok());
    // A record whose item has gone on says nothing and goes quietly.
    QString gone;
    WriteFile("d", "d");
    ASSERT_TRUE(Platform::MoveToTemporary(PathOf("d"), gone, PathOf("e")).Ok());
    ASSERT_TRUE(Platform::MoveItem(gone, PathOf("e"), false).Ok());

    AddFile("x", "y");
    ui.Then(RenameBox::kIdOk);
    options.logActivity = 1;
    const QString log = PathOf("log/run.log");
    MakeDir("log");
    SetLogFilePath(log);
    Rename();
    SetLogFilePath(QString());
    ASSERT_EQ(ui.asked.size(), 1u);
    const QString text = ui.asked[0].text;
    // The temporary names are sorted by their random part.
    QStringList lines = {waitingA +
                             QStringLiteral("\n    原来的名称：a（现在已被另一个项目占用）\n    要改成的名称：b"),
                         waitingB + QStringLiteral("\n    原来的名称：b（现在没有项目使用）\n    要改成的名称：c")};
    if (QFileInfo(waitingB).fileName() < QFileInfo(waitingA).fileName())
        std::swap(lines[0], lines[1]);
    EXPECT_EQ(text,
              QStringLiteral("以下项目在上次被中断的重命名中停在了临时名称下。每个项目下面是它原来的名称（以及该名称"
                             "现在是否已被占用）和它要改成的名称，请检查后手动为它改名：\n\n") +
                  lines.join(u'\n'));
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString logText = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(logText.contains(QStringLiteral("Left under a temporary name by an interrupted run: \"") + waitingA +
                                 QStringLiteral("\"; its old name \"a\" is taken by another item now; it was going "
                                                "to \"b\"\r\n")))
        << logText.toStdString();
    // The leftovers and their records stay until the user has renamed them; the stale record went.
    QStringList left = Entries().filter(QStringLiteral(".korvane-"));
    EXPECT_EQ(left.size(), 4) << left.join(u' ').toStdString();
}

// A move to another file system killed after the copy was put in place but before the source was
// removed leaves the file in both places and a record beside the source: the next run there names
// both paths. The record stays for the next process while the file is in both places.
TEST_F(RenameRunTest, AFileThatAKilledMoveLeftInTwoPlacesIsReported)
{
    if (!SharedMemoryIsAnotherFileSystem())
        GTEST_SKIP() << "this machine has no second file system for the temporary folder";
    QTemporaryDir there(QStringLiteral("/dev/shm/korvane-test-XXXXXX"));
    ASSERT_TRUE(there.isValid());
    const QString target = there.filePath(QStringLiteral("a.txt"));
    WriteFile("a.txt", "a");
    QFile::copy(PathOf("a.txt"), target);
    // The record as the move writes it before it puts the copy in place.
    WriteFile(".korvane-rec-5e1f", QByteArray("across\0a.txt\0", 13) + QFile::encodeName(target) + '\0');

    AddFile("x", "y");
    ui.Then(RenameBox::kIdOk);
    Rename();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text,
              QStringLiteral("以下文件在上次被中断的跨文件系统移动中已复制完成，但原文件没有删除，现在"
                             "同时在两处，请检查后删除其中一份：\n\n") +
                  PathOf("a.txt") + QStringLiteral("\n    另一份：") + target);
    EXPECT_EQ(Entries(), QStringList({".korvane-rec-5e1f", "a.txt", "y"}));

    const QStringList names = Platform::FindLeftovers(folder);
    ASSERT_EQ(names, QStringList({".korvane-rec-5e1f"}));
    const std::optional<Platform::MoveRecord> record = Platform::ReadMoveRecord(PathOf(names[0]));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->path, PathOf("a.txt"));
    EXPECT_EQ(record->target, target);
}

// The folders of a run are read for leftovers while its work list is built: a run stopped before
// its items has looked at none, so the next run still reports them, also those in the New Location.
TEST_F(RenameRunTest, ARunStoppedBeforeItsItemsLeavesTheLeftoversToTheNextRun)
{
    const QString target = PathOf("target");
    ASSERT_TRUE(QDir().mkpath(target));
    EditCriteria([&](KorvaneCriteria& c) { c.newLocationPath = target; });
    AddFile("a.txt", "b.txt");
    WriteFile(".korvane-move-1f2e-c.txt", "c");
    WriteFile("target/.korvane-9a8b.part", "half");

    escape.down = true;
    Rename();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("已取消。"));
    EXPECT_EQ(Entries(), QStringList({".korvane-move-1f2e-c.txt", "a.txt", "target"}));

    escape.down = false;
    ui.Then(RenameBox::kIdOk);
    Rename();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_TRUE(ui.asked[0].text.contains(PathOf(".korvane-move-1f2e-c.txt"))) << ui.asked[0].text.toStdString();
    EXPECT_TRUE(ui.asked[0].text.contains(PathOf("target/.korvane-9a8b.part"))) << ui.asked[0].text.toStdString();
    EXPECT_EQ(Entries(QStringLiteral("target")), QStringList({".korvane-9a8b.part", "b.txt"}));
}

// With Prevent Duplicates numbering from one, a main file and the files linked to it by extension
// end with one base name on disk, whatever the letter case of the option text.
TEST_F(RenameRunTest, ANumberedMainFileTakesItsLinkedFilesAlong)
{
    for (const char* text : {"jpg>xmp", "JPG>XMP", "Jpg>.Xmp"}) {
        SCOPED_TRACE(text);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rows.rows.clear();
        AddFile("IMG_1.JPG", "Trip.JPG");
        AddFile("IMG_1.xmp", "Trip.xmp");
        AddFile("IMG_2.JPG", "Trip.JPG");
        EngineOptions engineOptions = engine.Options();
        engineOptions.linkFilesByExtension = 1;
        engineOptions.linkedExtensions = QString::fromLatin1(text);
        engine.SetOptions(engineOptions);
        options.preventDuplicates = 1;
        options.preventDuplicatesStartFromOne = 1;

        Rename();

        EXPECT_EQ(run.LastSummary().errors, 0);
        EXPECT_EQ(Entries(), QStringList({"Trip_1.JPG", "Trip_1.xmp", "Trip_2.JPG"}));
        EXPECT_EQ(ReadFile("Trip_1.xmp"), QByteArray("IMG_1.xmp"));
        EXPECT_EQ(rows.At(1).info.name, QStringLiteral("Trip_1.xmp"));
    }
}

// A numbered retry stops where the numbered name would no longer fit in 255 bytes, and says that
// the name exists and no numbered name fits instead of "File name too long".
TEST_F(RenameRunTest, ANumberedRetryThatNoLongerFitsSaysSo)
{
    const QString longName = QString(251, u'n') + QStringLiteral(".txt");
    AddFile("a.txt", longName);
    WriteFile(longName, "taken");
    options.preventDuplicates = 1;
    ui.Then(RenameBox::kIdIgnore);
    Rename();
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text,
              QStringLiteral("无法重命名项目：\n%1\n目标项目已存在：\n%2\n没有可用的编号名称：加上编号后，名称超过 255 "
                             "字节。\n\n是否忽略此错误并继续处理？")
                  .arg(PathOf("a.txt"), PathOf(longName)));
    EXPECT_EQ(rows.At(0).statusText, QStringLiteral("错误。文件名已存在，且没有可用的编号名称（超过 255 字节）。"));
    EXPECT_EQ(Entries(), QStringList({"a.txt", longName}));
}

// A time offset that crosses a change of daylight saving time writes the time the list showed:
// the run moves a time by the same rule as the preview columns.
TEST_F(RenameRunTest, ATimeOffsetAcrossDaylightSavingWritesWhatThePreviewShowed)
{
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
        tzset();
    });
    qputenv("TZ", "Europe/Berlin");
    tzset();

    // 2021-03-28 00:30 UTC, 01:30 in Berlin; two hours later the clocks have gone forward.
    const qint64 before = 1616891400;
    const QString path = WriteFile("a.txt", "x");
    ASSERT_TRUE(Platform::WriteItemTimes(path, before, before).Ok());
    for (const int negative : {0, 1}) {
        SCOPED_TRACE(negative);
        const qint64 start = negative != 0 ? before + 7200 : before;
        ASSERT_TRUE(Platform::WriteItemTimes(path, start, start).Ok());
        rows.rows.clear();
        FakeRenameRow& row = rows.Add(folder, QStringLiteral("a.txt"), QStringLiteral("a.txt"));
        row.info.modifiedChanged = true;
        row.info.modified = start;
        KorvaneCriteria criteria = engine.Criteria();
        TimestampChangeSettings::Time& modified = criteria.timestamps.modified;
        criteria.changeTimestamps = 1;
        modified.mode = TimestampMode::NowWithOffset;
        modified.offset = 7200;
        modified.negative = negative;
        engine.SetCriteria(criteria);
        const qint64 shown = ComputeNewTimestamp(start, modified.mode, 0, 0, modified.offset, modified.negative, 0);
        EXPECT_EQ(shown, negative != 0 ? before : before + 7200);

        Rename();

        EXPECT_EQ(QFileInfo(path).lastModified().toSecsSinceEpoch(), shown);
        EXPECT_EQ(rows.At(0).info.modified, shown);
    }
}

// Escape in the middle of a cycle: what waits goes back to its old name; where that name was taken
// meanwhile, the item stays under its temporary name, is reported with it, and Undo brings it back.
TEST_F(RenameRunTest, EscapeInTheMiddleOfACycleLosesNothingAndUndoRestoresIt)
{
    AddFile("x", "y");
    AddFile("y", "z");
    AddFile("z", "x");
    ui.onProgress = [this] { escape.down = true; };
    ui.Then(RenameBox::kIdIgnore).Then(RenameBox::kIdOk);
    Rename();
    ui.onProgress = nullptr;
    escape.down = false;

    ASSERT_EQ(ui.asked.size(), 2u);
    EXPECT_TRUE(ui.asked[0].text.contains(QStringLiteral("现在的名称是：\n") + PathOf(".korvane-move-")))
        << ui.asked[0].text.toStdString();
    EXPECT_EQ(ui.asked[1].text, QStringLiteral("重命名取消。"));
    const QStringList entries = Entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].startsWith(QStringLiteral(".korvane-move-")) && entries[0].endsWith(QStringLiteral("-y")));
    EXPECT_EQ(ReadFile(entries[0]), "y");
    EXPECT_EQ(ReadFile("y"), "x");
    EXPECT_EQ(ReadFile("z"), "z");
    EXPECT_EQ(run.LastSummary().errors, 1);
    EXPECT_EQ(rows.At(1).statusText, QStringLiteral("错误。File exists 现在的名称：") + entries[0]);

    Undo();
    EXPECT_EQ(Entries(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(ReadFile("x"), "x");
    EXPECT_EQ(ReadFile("y"), "y");
    EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("上一个修改成功撤销。"));
}

namespace
{

// Rename runs with "Link Files by Extension" and Prevent Duplicates on real files.
class LinkedFilesRunTest : public RenameRunTest
{
protected:
    static constexpr qint64 kOldTime = 1300000000;
    static constexpr qint64 kNewTime = 1600000000;

    struct Row
    {
        const char* name;
        const char* newName;
        bool retimed = false; ///< in the run for its modification time only
    };

    // A fresh folder with `outside` (files the run does not touch, each holding "outside") and a
    // row per `rows` entry (each file holding its own name), every file with the old time. Runs
    // with Prevent Duplicates numbering per item or from one and the modification time set.
    void Prepare(int fromOne, const std::vector<const char*>& outside, const std::vector<Row>& list)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        rows.rows.clear();
        ui.asked.clear();
        for (const char* name : outside)
            WriteFile(QString::fromUtf8(name), "outside");
        for (const Row& row : list) {
            FakeRenameRow& added = AddFile(QString::fromUtf8(row.name), QString::fromUtf8(row.newName));
            added.info.modifiedChanged = row.retimed;
        }
        for (const QString& name : Entries())
            ASSERT_TRUE(Platform::WriteItemTimes(PathOf(name), kOldTime, kOldTime).Ok());
        EngineOptions engineOptions = engine.Options();
        engineOptions.linkFilesByExtension = 1;
        engineOptions.linkedExtensions = QStringLiteral("jpg>xmp,thm");
        engine.SetOptions(engineOptions);
        EditCriteria([](KorvaneCriteria& c) {
            c.changeTimestamps = 1;
            c.timestamps.modified.mode = TimestampMode::Fixed;
            c.timestamps.modified.fixedTime = kNewTime;
        });
        options.preventDuplicates = 1;
        options.preventDuplicatesStartFromOne = fromOne;
        m_before = Entries();
    }

    // Every row names the file it now is (the file still holds the row's first name), and
    // Undo brings every file back to the name it had.
    void ExpectRowsMatchTheFilesAndUndo(const std::vector<Row>& list)
    {
        for (size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(ReadFile(rows.At(static_cast<int>(i)).info.name), QByteArray(list[i].name))
                << rows.At(static_cast<int>(i)).info.name.toStdString();
        Undo();
        EXPECT_EQ(Entries(), m_before);
        for (const Row& row : list)
            EXPECT_EQ(ReadFile(QString::fromUtf8(row.name)), QByteArray(row.name)) << row.name;
        EXPECT_EQ(ui.statusTexts.last(), QStringLiteral("上一个修改成功撤销。"));
    }

    qint64 ModifiedOf(const QString& name) const { return QFileInfo(PathOf(name)).lastModified().toSecsSinceEpoch(); }

    QStringList m_before;
};

} // namespace

// A main file and the files linked to it by extension take one number together, whether the run
// numbers per item or from one, whichever of their names is taken, and whether the main file is
// renamed or in the run for its times only; a linked file that keeps its name is left alone.
TEST_F(LinkedFilesRunTest, AMainFileAndItsLinkedFilesTakeOneNumberTogether)
{
    struct Case
    {
        const char* name;
        int fromOne;
        std::vector<const char*> outside;
        std::vector<Row> rows;
        QStringList after;
        std::vector<std::pair<const char*, const char*>> contents; // file after the run -> what it holds
        std::vector<const char*> untouched; // files of the run that keep their old time (besides `outside`)
    };
    const std::vector<Row> pair = {{"IMG_1.JPG", "Trip.JPG"}, {"IMG_1.xmp", "Trip.xmp"}};
    const std::vector<Row> single = {{"IMG_1.JPG", "Trip.JPG"}};
    // The main file only changes the letter case of its extension: the linked file keeps its name
    // and has no change of its own.
    const std::vector<Row> extensionCase = {{"Trip.jpg", "Trip.JPG"}, {"Trip.xmp", "Trip.xmp"}};
    const std::vector<Row> retimed = {{"Trip.JPG", "Trip.JPG", true}, {"Trip.xmp", "Trip.xmp"}};
    const std::vector<Row> retimedClash = {
        {"Trip.JPG", "Trip.JPG", true}, {"Trip.xmp", "Trip.xmp"}, {"IMG_2.JPG", "Trip.JPG"}};
    const std::vector<Row> retimedClashAlone = {{"Trip.JPG", "Trip.JPG", true}, {"IMG_2.JPG", "Trip.JPG"}};
    const Case cases[] = {
        {"renamed, free, per item", 0, {}, pair, {"Trip.JPG", "Trip.xmp"}, {{"Trip.xmp", "IMG_1.xmp"}}, {}},
        {"renamed, free, from one", 1, {}, pair, {"Trip.JPG", "Trip.xmp"}, {{"Trip.xmp", "IMG_1.xmp"}}, {}},
        {"main name taken, per item",
         0,
         {"Trip.JPG"},
         pair,
         {"Trip.JPG", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip.JPG", "outside"}, {"Trip_1.JPG", "IMG_1.JPG"}, {"Trip_1.xmp", "IMG_1.xmp"}},
         {}},
        {"main name taken, from one",
         1,
         {"Trip.JPG"},
         pair,
         {"Trip.JPG", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip.JPG", "outside"}, {"Trip_1.xmp", "IMG_1.xmp"}},
         {}},
        {"linked name taken, per item",
         0,
         {"Trip.xmp"},
         pair,
         {"Trip.xmp", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip.xmp", "outside"}, {"Trip_1.JPG", "IMG_1.JPG"}, {"Trip_1.xmp", "IMG_1.xmp"}},
         {}},
        {"linked name taken, from one",
         1,
         {"Trip.xmp"},
         pair,
         {"Trip.xmp", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip.xmp", "outside"}, {"Trip_1.xmp", "IMG_1.xmp"}},
         {}},
        {"main name and the linked file's first number taken",
         0,
         {"Trip.JPG", "Trip_1.xmp"},
         pair,
         {"Trip.JPG", "Trip_1.xmp", "Trip_2.JPG", "Trip_2.xmp"},
         {{"Trip_1.xmp", "outside"}, {"Trip_2.JPG", "IMG_1.JPG"}, {"Trip_2.xmp", "IMG_1.xmp"}},
         {}},
        {"main name taken, no linked file", 0, {"Trip.JPG"}, single, {"Trip.JPG", "Trip_1.JPG"}, {}, {}},
        {"extension case, per item",
         0,
         {"Trip.JPG"},
         extensionCase,
         {"Trip.JPG", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip.JPG", "outside"}, {"Trip_1.JPG", "Trip.jpg"}, {"Trip_1.xmp", "Trip.xmp"}},
         {}},
        {"extension case, from one",
         1,
         {"Trip.JPG"},
         extensionCase,
         {"Trip.JPG", "Trip_1.JPG", "Trip_1.xmp"},
         {{"Trip_1.JPG", "Trip.jpg"}, {"Trip_1.xmp", "Trip.xmp"}},
         {}},
        {"extension case, free", 0, {}, extensionCase, {"Trip.JPG", "Trip.xmp"}, {}, {"Trip.xmp"}},
        {"re-timed, free, per item", 0, {}, retimed, {"Trip.JPG", "Trip.xmp"}, {}, {"Trip.xmp"}},
        {"re-timed, free, from one", 1, {}, retimed, {"Trip.JPG", "Trip.xmp"}, {}, {"Trip.xmp"}},
        {"re-timed, numbered with another row, from one",
         1,
         {},
         retimedClash,
         {"Trip_1.JPG", "Trip_1.xmp", "Trip_2.JPG"},
         {{"Trip_1.JPG", "Trip.JPG"}, {"Trip_1.xmp", "Trip.xmp"}, {"Trip_2.JPG", "IMG_2.JPG"}},
         {}},
        {"re-timed, the other row numbered, per item",
         0,
         {},
         retimedClash,
         {"Trip.JPG", "Trip.xmp", "Trip_1.JPG"},
         {{"Trip_1.JPG", "IMG_2.JPG"}},
         {"Trip.xmp"}},
        {"re-timed, numbered with another row, no linked file, from one",
         1,
         {},
         retimedClashAlone,
         {"Trip_1.JPG", "Trip_2.JPG"},
         {{"Trip_1.JPG", "Trip.JPG"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.fromOne, c.outside, c.rows);

        Rename();

        EXPECT_EQ(run.LastSummary().errors, 0);
        EXPECT_TRUE(ui.asked.empty()) << ui.AskedTexts().join(u'\n').toStdString();
        EXPECT_EQ(Entries(), c.after);
        for (const auto& [name, content] : c.contents)
            EXPECT_EQ(ReadFile(QString::fromUtf8(name)), QByteArray(content)) << name;
        for (const QString& name : Entries()) {
            const auto named = [&](const char* kept) { return name == QString::fromUtf8(kept); };
            const bool keeps = std::any_of(c.untouched.begin(), c.untouched.end(), named) ||
                               std::any_of(c.outside.begin(), c.outside.end(), named);
            EXPECT_EQ(ModifiedOf(name), keeps ? kOldTime : kNewTime) << name.toStdString();
        }
        ExpectRowsMatchTheFilesAndUndo(c.rows);
    }
}

// When no numbered name fits in 255 bytes for the main file and its linked file together, neither
// moves, and each is reported, whichever comes first and however the run numbers.
TEST_F(LinkedFilesRunTest, WhenNoNumberFitsTheLinkedFilesStayWithTheirMainFileAndEachIsReported)
{
    const QString base = QString(250, u'n');
    const QByteArray jpg = (base + QStringLiteral(".JPG")).toUtf8();
    const QByteArray xmp = (base + QStringLiteral(".xmp")).toUtf8();
    const std::vector<Row> mainFirst = {{"IMG_1.JPG", jpg.constData()}, {"IMG_1.xmp", xmp.constData()}};
    const std::vector<Row> linkedFirst = {{"IMG_1.xmp", xmp.constData()}, {"IMG_1.JPG", jpg.constData()}};
    for (const int fromOne : {0, 1}) {
        for (const std::vector<Row>* list : {&mainFirst, &linkedFirst}) {
            SCOPED_TRACE(testing::Message() << "from one " << fromOne << ", main first " << (list == &mainFirst));
            Prepare(fromOne, {jpg.constData()}, *list);
            ui.Then(RenameBox::kIdIgnore).Then(RenameBox::kIdIgnore);

            Rename();

            EXPECT_EQ(Entries(), m_before);
            EXPECT_EQ(run.LastSummary().errors, 2);
            EXPECT_EQ(run.LastSummary().failures.size(), 2);
            ASSERT_EQ(ui.asked.size(), 2u);
            for (int i = 0; i < 2; ++i) {
                const QString oldPath = PathOf(QString::fromUtf8((*list)[static_cast<size_t>(i)].name));
                EXPECT_EQ(ui.asked[static_cast<size_t>(i)].text,
                          QStringLiteral("无法重命名项目：\n%1\n目标项目已存在：\n%2\n没有可用的编号名称：加上编号后，"
                                         "名称超过 255 字节。\n\n是否忽略此错误并继续处理？")
                              .arg(oldPath, PathOf(QString::fromUtf8(jpg))));
                EXPECT_EQ(rows.At(i).statusText,
                          QStringLiteral("错误。文件名已存在，且没有可用的编号名称（超过 255 字节）。"));
                EXPECT_EQ(rows.At(i).info.name, QString::fromUtf8((*list)[static_cast<size_t>(i)].name));
            }
            EXPECT_EQ(run.History().Count(), 0);
        }
    }
}

// The number of a main file and its linked files is free of the names the run itself takes: an
// earlier item numbered on its own does not take it, a later item that asked for it keeps it, and
// names the run frees (a swap) need no number at all. Undo brings every file back.
TEST_F(LinkedFilesRunTest, TheNumberOfLinkedFilesCountsTheNamesTheRunTakesAndFrees)
{
    struct Case
    {
        const char* name;
        int reverse;
        std::vector<const char*> outside;
        std::vector<Row> rows;
        std::vector<std::pair<const char*, const char*>> after; // every file after the run -> what it holds
    };
    const Case cases[] = {
        {"a lone file numbered while the pair waits for its main file",
         0,
         {"Trip.JPG"},
         {{"IMG_1.xmp", "Trip.xmp"}, {"X.JPG", "Trip.JPG"}, {"IMG_1.JPG", "Trip.JPG"}},
         {{"Trip.JPG", "outside"}, {"Trip_1.JPG", "IMG_1.JPG"}, {"Trip_1.xmp", "IMG_1.xmp"}, {"Trip_2.JPG", "X.JPG"}}},
        {"the same in reverse order",
         1,
         {"Trip.JPG"},
         {{"IMG_1.JPG", "Trip.JPG"}, {"X.JPG", "Trip.JPG"}, {"IMG_1.xmp", "Trip.xmp"}},
         {{"Trip.JPG", "outside"}, {"Trip_1.JPG", "IMG_1.JPG"}, {"Trip_1.xmp", "IMG_1.xmp"}, {"Trip_2.JPG", "X.JPG"}}},
        {"a later row asks for the first number",
         0,
         {"Trip.JPG"},
         {{"IMG_1.JPG", "Trip.JPG"}, {"IMG_1.xmp", "Trip.xmp"}, {"Y.JPG", "Trip_1.JPG"}},
         {{"Trip.JPG", "outside"}, {"Trip_1.JPG", "Y.JPG"}, {"Trip_2.JPG", "IMG_1.JPG"}, {"Trip_2.xmp", "IMG_1.xmp"}}},
        {"two pairs swap their names",
         0,
         {},
         {{"a.JPG", "b.JPG"}, {"a.xmp", "b.xmp"}, {"b.JPG", "a.JPG"}, {"b.xmp", "a.xmp"}},
         {{"a.JPG", "b.JPG"}, {"a.xmp", "b.xmp"}, {"b.JPG", "a.JPG"}, {"b.xmp", "a.xmp"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(0, c.outside, c.rows);
        options.reverseOrder = c.reverse;

        Rename();

        EXPECT_EQ(run.LastSummary().errors, 0);
        QStringList expected;
        for (const auto& [name, content] : c.after) {
            expected.append(QString::fromUtf8(name));
            EXPECT_EQ(ReadFile(QString::fromUtf8(name)), QByteArray(content)) << name;
        }
        expected.sort();
        EXPECT_EQ(Entries(), expected);
        ExpectRowsMatchTheFilesAndUndo(c.rows);
    }
    options.reverseOrder = 0;
}

// The preview shows the linked file of a main file numbered from one, and leaves out a linked
// file that only came along and keeps its name.
TEST_F(LinkedFilesRunTest, ThePreviewShowsALinkedFileOnlyWhenItTakesANumber)
{
    const std::vector<Row> clash = {
        {"Trip.JPG", "Trip.JPG", true}, {"Trip.xmp", "Trip.xmp"}, {"IMG_2.JPG", "Trip.JPG"}};
    const std::vector<Row> alone = {{"Trip.JPG", "Trip.JPG", true}, {"Trip.xmp", "Trip.xmp"}};
    const auto shown = [this] {
        QStringList lines;
        for (const RENAMEPAIR& entry : ui.previewList)
            lines.append(entry.oldName + QStringLiteral(" > ") + entry.newName);
        return lines;
    };
    Prepare(1, {}, clash);
    Rename(true);
    EXPECT_EQ(shown(), QStringList({"Trip.JPG > Trip_1.JPG", "Trip.xmp > Trip_1.xmp", "IMG_2.JPG > Trip_2.JPG"}));
    Prepare(1, {}, alone);
    Rename(true);
    EXPECT_EQ(shown(), QStringList({"Trip.JPG > Trip.JPG"}));
    EXPECT_EQ(Entries(), m_before);
}

// Confirm Each shows the numbered names a main file and its linked file take, and does not ask
// about a linked file that only came along and keeps its name.
TEST_F(LinkedFilesRunTest, ConfirmEachShowsTheNumberAndSkipsALinkedFileThatKeepsItsName)
{
    const std::vector<Row> extensionCase = {{"Trip.jpg", "Trip.JPG"}, {"Trip.xmp", "Trip.xmp"}};
    const QString question = QStringLiteral("请确认以下操作 (%1 / 2)：<br><br><b>Rename </b><br><br>%2<br>to<br>%3");
    Prepare(0, {"Trip.JPG"}, extensionCase);
    options.confirmEachOperation = 1;
    ui.Then(RenameBox::kIdYes).Then(RenameBox::kIdYes);
    Rename();
    EXPECT_EQ(ui.AskedTexts(), QStringList({question.arg(1).arg("Trip.jpg", "Trip_1.JPG"),
                                            question.arg(2).arg("Trip.xmp", "Trip_1.xmp")}));
    EXPECT_EQ(Entries(), QStringList({"Trip.JPG", "Trip_1.JPG", "Trip_1.xmp"}));

    Prepare(0, {}, extensionCase);
    options.confirmEachOperation = 1;
    ui.Then(RenameBox::kIdYes);
    Rename();
    EXPECT_EQ(ui.AskedTexts(), QStringList({question.arg(1).arg("Trip.jpg", "Trip.JPG")}));
    EXPECT_EQ(Entries(), QStringList({"Trip.JPG", "Trip.xmp"}));
    options.confirmEachOperation = 0;
}
