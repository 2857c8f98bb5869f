// The recent-entry commands over lists read from the settings and a recording window: which entry
// an item's id names (stored lists may hold empty entries between others), what choosing it does,
// the quick-access editor, and how recent favourites files are opened.
#include "session/recententrycommands.h"

#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "engine/favouritecommands.h"
#include "engine/favouritesfile.h"
#include "session/renamesession.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>

namespace
{

/// The favourites' window: the criteria shown and the status text.
class FakeFavouriteWindow : public IFavouriteWindow
{
public:
    // Both the input and the output of the fake: a test sets it as what the window shows, and a
    // loaded favourite replaces it whole through ShowCriteria.
    KorvaneCriteria criteria;
    QString status;

    KorvaneCriteria CurrentCriteria() override { return criteria; }
    void ShowCriteria(const KorvaneCriteria& shown, bool) override { criteria = shown; }
    bool StoreFavouritePathnames() const override { return false; }
    QString SelectedFolder() const override { return {}; }
    void SelectStoredFolder(const QString&) override {}
    void SetFavouriteStatusText(const QString&) override {}
    void SetStatusText(const QString& text, bool) override { status = text; }
    void SetWindowTitle(const QString&) override {}
    void EnableRevertButton() override {}
    QString AskOpenFavourite(const QString&) override { return {}; }
    QString AskSaveFavourite(const QString&) override { return {}; }
    void ShowError(const QString&) override {}
};

/// The window as the recent-entry commands see it.
class FakeRecentView : public IRecentEntriesView
{
public:
    // One entry for each call, so a choice that must go nowhere shows as an empty list, not as an
    // empty folder name.
    QStringList folders;
    QList<QStringList> edited;
    int maximum = 0;
    /// What the editor does with the entries; none: it is cancelled.
    std::function<void(QStringList&)> edit;
    int changes = 0;

    void GoToFolder(const QString& folder) override { folders << folder; }
    bool EditQuickAccessList(QStringList& entries, int maximumRows) override
    {
        // Copied before `edit` runs, so it holds what the commands handed over and not what the
        // editor made of it.
        edited << entries;
        maximum = maximumRows;
        if (!edit)
            return false;
        // Changes the caller's list in place; true tells the caller that the editor was closed
        // with OK.
        edit(entries);
        return true;
    }
    void QuickAccessChanged() override { ++changes; }
};

/// Stores `entries` under the names "<prefix>1" ... of `section` as they are (empty ones left out,
/// so that the list read from them has holes), and reads them into a list of `size`.
std::unique_ptr<CSYRecentFileList> StoredList(const QString& section, const QString& prefix, int size,
                                              const QStringList& entries)
{
    CSYRegKey key;
    EXPECT_EQ(key.Create(RegRoot::CurrentUser, GetProfileSectionPath(section)), kRegSuccess);
    // The number in a name follows the position in `entries`, not the count of values written.
    // From {"", a, "", "", b} only "<prefix>2" and "<prefix>5" are stored, which become indexes 1
    // and 4 of the list read.
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isEmpty()) {
            EXPECT_EQ(key.WriteString(prefix + QString::number(i + 1), entries.at(i)), kRegSuccess);
        }
    }
    // The "%d" pattern must give the same names as the loop above. ReadList comes last, since it
    // takes the values from the settings.
    auto list = std::make_unique<CSYRecentFileList>(section, prefix + QStringLiteral("%d"), size);
    list->ReadList();
    return list;
}

// Two lists with holes, handed over to the commands, and one favourite that exists beside one that
// doesn't. The tests address entries by menu id and look at the results in the two fake windows
// and in the lists.
class RecentEntriesTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Every test its own sections: the settings live as long as the test program.
        const QString name = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The prefix "A" is the mark of this favourite: a test sees it in the window's criteria
        // only after the file was loaded.
        KorvaneCriteria stored;
        stored.addPrefix = QStringLiteral("A");
        favourite = PathOf(QStringLiteral("a.kvn"));
        ASSERT_TRUE(CFavouritesFile::Save(favourite, stored, QString()).Ok());
        // Only a path; no file is written there, so loading it has to fail.
        gone = PathOf(QStringLiteral("gone.kvn"));
        quickAccessList = StoredList(QStringLiteral("Shortcuts ") + name, QStringLiteral("File"), 40,
                                     {QString(), favourite, QString(), QString(), gone});
        recentFolderList = StoredList(
            QStringLiteral("Folders ") + name, QStringLiteral("Folder"), 10,
            {QStringLiteral("/one"), QString(), QStringLiteral("/three"), QString(), QStringLiteral("/five")});
        // Taken before the lists are moved below, which empties the unique_ptr members. The move
        // passes on ownership but leaves the list objects where they are, so these pointers stay
        // valid while the commands live.
        quickAccess = quickAccessList.get();
        recentFolders = recentFolderList.get();
        // The session's favourites and the recent-entry commands work on the same quick-access
        // list, so a change made through one is seen by the other.
        session.SetFavouriteView(window, quickAccess);
        commands = std::make_unique<CRecentEntryCommands>(session, std::move(quickAccessList),
                                                          std::move(recentFolderList), view);
    }

    QString favourite;
    QString gone;
    std::unique_ptr<CSYRecentFileList> quickAccessList;
    std::unique_ptr<CSYRecentFileList> recentFolderList;
    /// The lists the commands own.
    CSYRecentFileList* quickAccess = nullptr;
    CSYRecentFileList* recentFolders = nullptr;
    FakeFavouriteWindow window;
    FakeRecentView view;
    CRenameSession session;
    // Built in SetUp because its lists need the test's name. Declared last and so destroyed first,
    // while the view and the session it was given still exist.
    std::unique_ptr<CRecentEntryCommands> commands;
};

} // namespace

TEST_F(RecentEntriesTest, AnItemsIdNamesTheEntryItShowsWhateverHolesTheStoredListHas)
{
    ASSERT_EQ(recentFolders->GetEntry(1), QString()) << "the list read keeps the hole";
    const QList<RecentMenuEntry> menu = commands->RecentFolderMenu();
    // Five positions were stored, but the two holes get no menu item.
    ASSERT_EQ(menu.size(), 3);
    struct Case
    {
        int id;
        QString folder;
    };
    // Ids count the entries that aren't empty, from 33100. "/three" is at index 2 of the list but
    // is the second item shown, so its id is 33101; taking id minus 33100 as the index would hit
    // the hole at 1.
    const Case cases[] = {
        {33100, "/one"},
        {33101, "/three"},
        {33102, "/five"},
        // Past the entries, the placeholder, other blocks' ids: nothing.
        {33103, ""},
        {33149, ""},
        {33099, ""},
        {33050, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view.folders.clear();
        EXPECT_EQ(commands->RecentFolder(c.id), c.folder);
        commands->OnRecentFolder(c.id);
        // An id without an entry must not reach the view at all, not even with an empty folder.
        EXPECT_EQ(view.folders, c.folder.isEmpty() ? QStringList() : QStringList{c.folder});
        for (const RecentMenuEntry& item : menu) {
            if (item.id == c.id) {
                EXPECT_EQ(item.text, c.folder) << "the menu shows what the id opens";
            }
        }
    }

    // The quick-access menu numbers its entries the same way.
    const QList<QuickAccessMenuItem> quickMenu = session.Favourites()->QuickAccessMenu();
    // At least two, because the menu may hold more items than the entries; the check also guards
    // the indexing below.
    ASSERT_GE(quickMenu.size(), 2);
    EXPECT_EQ(quickMenu[0].id, 33050);
    EXPECT_EQ(commands->QuickAccessEntry(33050), favourite);
    EXPECT_EQ(quickMenu[1].id, 33051);
    EXPECT_EQ(commands->QuickAccessEntry(33051), gone);
    // 33052 is the first id past the two entries, 33099 opens the editor, and 33049 and 33100 lie
    // just outside the block.
    for (const int id : {33052, 33099, 33049, 33100})
        EXPECT_EQ(commands->QuickAccessEntry(id), QString()) << id;
}

TEST_F(RecentEntriesTest, AQuickAccessEntryLoadsItsFavouriteAndIsTheCheckedOne)
{
    // The first item shown, which is index 1 of the stored list.
    commands->OnQuickAccess(33050);
    EXPECT_EQ(window.criteria.addPrefix, QStringLiteral("A"));
    EXPECT_EQ(window.status, QStringLiteral("Favourite %1 opened").arg(favourite));
    EXPECT_TRUE(commands->IsCurrentQuickAccess(33050));
    EXPECT_FALSE(commands->IsCurrentQuickAccess(33051));
    EXPECT_FALSE(commands->IsCurrentQuickAccess(33099));

    // A file that is gone is reported; the criteria stay.
    window.criteria.addPrefix = QStringLiteral("mine");
    commands->OnQuickAccess(33051);
    EXPECT_EQ(window.criteria.addPrefix, QStringLiteral("mine"));
    EXPECT_EQ(window.status, QStringLiteral("Favourite %1 not found").arg(gone));
    // Neither choice, loaded or missing, falls back to opening the editor.
    EXPECT_TRUE(view.edited.isEmpty());
}

TEST_F(RecentEntriesTest, TheEditorGetsEveryEntryAndOnlyItsOkChangesTheList)
{
    // This id opens the same editor as EditQuickAccess. `edit` isn't set yet, so the editor counts
    // as cancelled.
    commands->OnQuickAccess(33099);
    ASSERT_EQ(view.edited.size(), 1);
    EXPECT_EQ(view.edited[0], (QStringList{favourite, gone}));
    // The size the list was made with, not the number of entries in it.
    EXPECT_EQ(view.maximum, 40);
    EXPECT_EQ(view.changes, 0) << "cancelled";
    EXPECT_EQ(commands->QuickAccessEntry(33050), favourite);

    // The new list is built from the old entries before it is assigned, so at(1) and at(0) still
    // read the old order. The result is gone, third, favourite.
    view.edit = [](QStringList& entries) { entries = {entries.at(1), QStringLiteral("/x/third.kvn"), entries.at(0)}; };
    commands->EditQuickAccess();
    EXPECT_EQ(view.changes, 1);
    EXPECT_EQ(commands->QuickAccessEntry(33050), gone);
    EXPECT_EQ(commands->QuickAccessEntry(33051), QStringLiteral("/x/third.kvn"));
    EXPECT_EQ(commands->QuickAccessEntry(33052), favourite);
    // The three entries now fill indexes 0 to 2.
    EXPECT_EQ(quickAccess->GetEntry(3), QString()) << "the holes are gone";

    // OK with nothing left is a real change: it empties the list, unlike Cancel.
    view.edit = [](QStringList& entries) { entries.clear(); };
    commands->EditQuickAccess();
    EXPECT_EQ(commands->QuickAccessEntry(33050), QString());
}

TEST_F(RecentEntriesTest, RecentFilesOpenThroughTheApplicationOrElseTheFavourites)
{
    EXPECT_TRUE(commands->RecentFileMenu().isEmpty()) << "no list yet";
    // A section of its own as well, so the list starts empty.
    CSYRecentFileList recent(QStringLiteral("Recent Files ") +
                                 QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                             QStringLiteral("File%d"), 8);
    recent.ReadList();
    QStringList opened;
    commands->SetRecentFiles(&recent, [&opened](const QString& path) {
        opened << path;
        return true;
    });
    EXPECT_TRUE(commands->RecentFileMenu().isEmpty());

    // Every load feeds the list.
    commands->OnQuickAccess(33050);
    EXPECT_EQ(recent.GetEntry(0), favourite);
    const QList<RecentMenuEntry> menu = commands->RecentFileMenu();
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0].id, 57616);
    // The text carries only the number and the display name; the full path travels in `path`, and
    // that is what opening needs.
    EXPECT_EQ(menu[0].text, QStringLiteral("&1 ") + recent.GetDisplayName(0));
    EXPECT_EQ(menu[0].path, favourite);
    commands->OpenRecentFile(menu[0].path);
    EXPECT_EQ(opened, QStringList{favourite});

    // Without the application's open, the favourites commands load it.
    commands->SetRecentFiles(&recent, {});
    // Overwrites the "A" left by the load above, so finding "A" again proves a new load.
    window.criteria.addPrefix = QStringLiteral("mine");
    commands->OpenRecentFile(favourite);
    EXPECT_EQ(window.criteria.addPrefix, QStringLiteral("A"));
    // Still the one call from before: the earlier function is no longer used.
    EXPECT_EQ(opened.size(), 1);
}
