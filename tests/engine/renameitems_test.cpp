// One item of a rename run at a time, on real files in a temporary folder: what each item's
// outcome says against what happened on disk.

#include "engine/activitylog.h"
#include "engine/renameitems.h"
#include "engine/undohistory.h"
#include "support/renamerunfakes.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <ostream>
#include <vector>

// Lets Google Test print an action by name when a check fails. The enum value is the index into
// the table, so the names must keep the order of the enumerators, and a new enumerator needs its
// entry at the same place. It stays outside the unnamed namespace so that the lookup by argument
// type finds it.
void PrintTo(RenameItemAction action, std::ostream* os)
{
    static const char* const kNames[] = {"NotRun",  "Declined", "Unchanged",     "Renamed",
                                         "Moved",   "Copied",   "FolderCreated", "TimesChanged",
                                         "Waiting", "Skipped",  "Failed",        "LeftUnderTemporaryName"};
    *os << kNames[static_cast<int>(action)];
}

namespace
{

class RenameItemsTest : public TempDirTest
{
protected:
    // Lists hidden entries too, so a temporary file that was left behind shows up whatever it is
    // called. Sorting by name lets the result be compared with a fixed list.
    QStringList Entries(const QString& relative = {}) const
    {
        return QDir(PathOf(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// One scenario of the table below. The cases fill the fields by position, so a new field belongs
// at the end with a default, as incomplete has it, or every case must be extended.
struct ItemCase
{
    const char* name;
    QStringList files;                              // made before the run, each holding its own name
    std::vector<std::pair<QString, QString>> items; // old name -> new name, run in this order
    std::function<void(RenameItemSettings&, const QString& folder)> setUp;
    std::vector<int> answers;               // to the questions the items ask
    // Kept apart from the final outcomes because a later item can change an earlier one: an item
    // that waits is reported as Waiting first and as Renamed once its name is free.
    std::vector<RenameItemAction> returned; // what ExecuteItem returned for each item
    std::vector<RenameItemAction> final;    // the outcomes once every item ran
    QStringList newPaths;                   // each outcome's new path (relative)
    QStringList errors;                     // each outcome's error ("@" stands for the folder)
    QStringList entries;                    // the folder afterwards
    // Also the number of undo records expected, since each item that was carried out leaves one
    // and a failed or skipped one leaves none.
    qint64 processed;
    bool incomplete = false; // the times could not all be set
};

} // namespace

TEST_F(RenameItemsTest, EachItemAnswersWithWhatHappenedToIt)
{
    using A = RenameItemAction;
    const auto none = [](RenameItemSettings&, const QString&) {};
    // In the swap, a.txt wants a name the second item still holds, so it steps aside under a
    // temporary name. That frees a.txt for the second item, whose move frees b.txt, and the first
    // item then takes it. The cases with kIdIgnore are those where the failure is put to the user;
    // a file skipped by setting raises no question.
    const ItemCase cases[] = {
        {"rename",
         {"a.txt"},
         {{"a.txt", "b.txt"}},
         none,
         {},
         {A::Renamed},
         {A::Renamed},
         {"b.txt"},
         {""},
         {"b.txt"},
         1},
        {"a file in the way without Overwrite",
         {"a.txt", "b.txt"},
         {{"a.txt", "b.txt"}},
         none,
         {RenameBox::kIdIgnore},
         {A::Failed},
         {A::Failed},
         {"b.txt"},
         {"目标项目“@/b.txt”已存在。"},
         {"a.txt", "b.txt"},
         0},
        {"a file in the way, skipped as asked",
         {"a.txt", "b.txt"},
         {{"a.txt", "b.txt"}},
         [](RenameItemSettings& s, const QString&) { s.skipIfExists = true; },
         {},
         {A::Skipped},
         {A::Skipped},
         {"b.txt"},
         {"目标项目“@/b.txt”已存在。"},
         {"a.txt", "b.txt"},
         0},
        {"a file in the way, numbered",
         {"a.txt", "b.txt"},
         {{"a.txt", "b.txt"}},
         [](RenameItemSettings& s, const QString&) { s.preventDuplicates = true; },
         {},
         {A::Renamed},
         {A::Renamed},
         {"b_1.txt"},
         {""},
         {"b.txt", "b_1.txt"},
         1},
        {"a swap waits under a temporary name",
         {"a.txt", "b.txt"},
         {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}},
         none,
         {},
         {A::Waiting, A::Renamed},
         {A::Renamed, A::Renamed},
         {"b.txt", "a.txt"},
         {"", ""},
         {"a.txt", "b.txt"},
         2},
        {"a vanished item fails",
         {},
         {{"gone.txt", "b.txt"}},
         none,
         {RenameBox::kIdIgnore},
         {A::Failed},
         {A::Failed},
         {"b.txt"},
         {"错误：No such file or directory"},
         {},
         0},
        {"a copy to a New Location",
         {"a.txt"},
         {{"a.txt", "a2.txt"}},
         [](RenameItemSettings& s, const QString& folder) {
             s.copy = true;
             // Ends with a slash because the entry below takes it over unchanged as its target
             // folder, in the same form as the source folder. The folder does not exist yet; the
             // run creates it.
             s.newLocation = folder + QStringLiteral("/out/");
         },
         {},
         {A::Copied},
         {A::Copied},
         {"out/a2.txt"},
         {""},
         {"a.txt", "out"},
         1},
        {"only the times change",
         {"a.txt"},
         {{"a.txt", "a.txt"}},
         [](RenameItemSettings& s, const QString&) {
             s.times.changeTimestamps = 1;
             s.times.timestamps.modified.mode = TimestampMode::Fixed;
             s.times.timestamps.modified.fixedTime = 1600000000;
         },
         {},
         {A::TimesChanged},
         {A::TimesChanged},
         {"a.txt"},
         {""},
         {"a.txt"},
         1},
        {"a time that cannot be set",
         {"a.txt"},
         {{"a.txt", "b.txt"}},
         [](RenameItemSettings& s, const QString&) {
             s.times.changeTimestamps = 1;
             // The creation time is the one that cannot be set here. The rename itself still
             // stands: the item counts as Renamed without an error, and only Incomplete tells that
             // a time is missing.
             s.times.timestamps.created.mode = TimestampMode::Now;
         },
         {},
         {A::Renamed},
         {A::Renamed},
         {"b.txt"},
         {""},
         {"b.txt"},
         1,
         true},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty folder, because files of the case before would get in the way
        // of its names and show up in the final listing.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        const QString folder = m_dir.path();
        for (const QString& file : c.files)
            WriteFile(file, file.toUtf8());
        RenameItemSettings settings;
        c.setUp(settings, folder);
        FakeRenameRows rows;
        RenameWorkList list;
        for (const auto& [oldName, newName] : c.items) {
            rows.Add(folder, oldName, newName);
            RENAMEPAIR entry;
            // Taken before the entry is appended, so it equals the entry's own position and also
            // that of the row added above. The two lists have to grow in step.
            entry.index = static_cast<int>(list.size());
            entry.folder = folder + u'/';
            entry.oldName = oldName;
            entry.targetFolder = settings.newLocation.isEmpty() ? entry.folder : settings.newLocation;
            entry.newName = newName;
            list.push_back(entry);
        }
        ScriptedRenameUi ui;
        for (const int answer : c.answers)
            ui.Then(answer);
        CUndoHistory history;
        RenameLogFile log;
        CRenameItems items(list, settings, rows, ui, history, log);

        for (qsizetype i = 0; i < static_cast<qsizetype>(list.size()); ++i) {
            // Checked at once, while the outcome still says what this item alone achieved; the
            // next item may rewrite it.
            const RenameItemOutcome& outcome = items.ExecuteItem(i);
            EXPECT_EQ(outcome.action, c.returned[static_cast<size_t>(i)]) << "item " << i;
            EXPECT_EQ(outcome.row, i);
            EXPECT_EQ(outcome.OldPath(), folder + u'/' + c.items[static_cast<size_t>(i)].first);
            // While it waits, the file exists only under the temporary name: the old name must be
            // free already, since another item may need it.
            if (outcome.action == A::Waiting) {
                EXPECT_TRUE(QFileInfo::exists(outcome.TemporaryPath())) << outcome.TemporaryPath().toStdString();
                EXPECT_FALSE(QFileInfo::exists(outcome.OldPath()));
            }
        }
        // An answer left over means that a question was not asked although the case expects it.
        EXPECT_TRUE(ui.answers.empty());
        EXPECT_FALSE(items.Stopped());
        EXPECT_EQ(items.Tally().processed, c.processed);
        // Fetched after the last item, when those that had to wait have been settled as well.
        const std::vector<RenameItemOutcome> outcomes = items.TakeOutcomes();
        ASSERT_EQ(outcomes.size(), c.final.size());
        for (size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE(i);
            const RenameItemOutcome& outcome = outcomes[i];
            EXPECT_EQ(outcome.action, c.final[i]);
            EXPECT_EQ(outcome.NewPath(), folder + u'/' + c.newPaths[static_cast<qsizetype>(i)]);
            EXPECT_EQ(outcome.Error(), QString(c.errors[static_cast<qsizetype>(i)]).replace(u'@', folder));
            EXPECT_TRUE(outcome.TemporaryPath().isEmpty());
            EXPECT_EQ(outcome.Incomplete(), c.incomplete);
            EXPECT_EQ(outcome.numbered, outcome.NewPath().contains(QStringLiteral("_1")));
            // Every item is where its outcome says, whole; what was in its way is untouched.
            const QString oldName = c.items[i].first;
            const QString newRelative = outcome.NewPath().mid(folder.size() + 1);
            // A finished item has carried its content to the new path. For a failed one the old
            // file must still be there, or read as empty where it never existed, and the file that
            // blocked the name must hold its own content and not that of the item.
            if (outcome.Done()) {
                EXPECT_EQ(ReadFile(newRelative), oldName.toUtf8());
            } else {
                EXPECT_EQ(ReadFile(oldName), c.files.contains(oldName) ? oldName.toUtf8() : QByteArray());
                if (c.files.contains(newRelative)) {
                    EXPECT_EQ(ReadFile(newRelative), newRelative.toUtf8());
                }
            }
            if (outcome.action == A::TimesChanged) {
                EXPECT_EQ(QFileInfo(outcome.NewPath()).lastModified().toSecsSinceEpoch(), 1600000000);
            }
        }
        // Besides the names this shows that no temporary file remains after a run.
        EXPECT_EQ(Entries(), c.entries);
        EXPECT_EQ(history.Count(), c.processed);
    }
}

TEST_F(RenameItemsTest, AWaitingItemWhoseNameStaysTakenGoesBackOrSaysWhereItIs)
{
    // The item that holds b.txt cannot leave it (c.txt is in its way), so the item waiting for b.txt
    // goes back to a.txt; unless a.txt was taken while the run asked about the failure.
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "old name taken" : "old name free");
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        const QString folder = m_dir.path();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            WriteFile(QString::fromLatin1(name), name);
        FakeRenameRows rows;
        RenameWorkList list;
        // Only these two are in the run. c.txt stands outside it and never moves, so b.txt cannot
        // be vacated and the first item waits in vain.
        for (const auto& [oldName, newName] : {std::pair{"a.txt", "b.txt"}, std::pair{"b.txt", "c.txt"}}) {
            rows.Add(folder, QString::fromLatin1(oldName), QString::fromLatin1(newName));
            RENAMEPAIR entry;
            entry.index = static_cast<int>(list.size());
            entry.folder = entry.targetFolder = folder + u'/';
            entry.oldName = QString::fromLatin1(oldName);
            entry.newName = QString::fromLatin1(newName);
            list.push_back(entry);
        }
        ScriptedRenameUi ui;
        // a.txt is missing only while its item sits under the temporary name. The first question
        // asked in that time creates a new a.txt and thereby closes the way back; later questions
        // find it there and leave it alone.
        ui.onAsk = [&] {
            if (taken && !QFile::exists(PathOf("a.txt")))
                WriteFile("a.txt", "newcomer");
        };
        // Two answers for two failures: the item that meets c.txt, and then the waiting item that
        // cannot have b.txt.
        ui.Then(RenameBox::kIdIgnore).Then(RenameBox::kIdIgnore);
        CUndoHistory history;
        RenameLogFile log;
        CRenameItems items(list, {}, rows, ui, history, log);

        EXPECT_EQ(items.ExecuteItem(0).action, RenameItemAction::Waiting);
        EXPECT_EQ(items.ExecuteItem(1).action, RenameItemAction::Failed);
        // Read again after the second item, because that item's failure is what settles the one
        // waiting for it.
        const RenameItemOutcome waited = items.Outcomes()[0];
        // The path it was meant to have, not where it is: b.txt still holds its own content.
        EXPECT_EQ(waited.NewPath(), PathOf("b.txt"));
        EXPECT_EQ(ReadFile("b.txt"), "b.txt");
        EXPECT_EQ(ReadFile("c.txt"), "c.txt");
        EXPECT_EQ(items.Tally().errors, 2);
        if (!taken) {
            EXPECT_EQ(waited.action, RenameItemAction::Failed);
            EXPECT_EQ(waited.Error(), QStringLiteral("目标项目“%1”已存在。").arg(PathOf("b.txt")));
            EXPECT_EQ(ReadFile("a.txt"), "a.txt");
            // The item is back under its old name and the other never moved, so there is nothing
            // to undo.
            EXPECT_TRUE(history.IsEmpty());
            continue;
        }
        EXPECT_EQ(waited.action, RenameItemAction::LeftUnderTemporaryName);
        EXPECT_EQ(ReadFile("a.txt"), "newcomer");
        // The newcomer is not overwritten; the item stays where it is, in its own folder. The
        // check has to stop the test on failure, since the next line cuts the folder off the path
        // and would otherwise read some other name.
        ASSERT_TRUE(waited.TemporaryPath().startsWith(folder + u'/')) << waited.TemporaryPath().toStdString();
        EXPECT_EQ(ReadFile(waited.TemporaryPath().mid(folder.size() + 1)), "a.txt");
        EXPECT_TRUE(waited.Error().endsWith(QStringLiteral("现在的名称是“%1”。").arg(waited.TemporaryPath())));
        // Undo knows where it is.
        ASSERT_EQ(history.Count(), 1);
        EXPECT_EQ(history.Records()[0].OldPath(), PathOf("a.txt"));
        // The record leads from the old name to the temporary one, not to the b.txt it never
        // reached, so an undo looks for the file where it really lies.
        EXPECT_EQ(history.Records()[0].NewPath(), waited.TemporaryPath());
    }
}
