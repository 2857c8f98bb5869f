/*
 * Checks a fixed-size list of recent paths: its order, the paths it refuses, its storage as
 * numbered values in a settings section, and its shortened menu names. The newest path sits at
 * index 0 and older ones move down until they drop off the end. WriteList changes the stored
 * section only after ReadList, so the storage test writes once without reading and once after it,
 * then inspects the raw values through a registry key.
 */
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"

#include "app/settingsfixture.h"

#include <QDir>

namespace
{

class RecentFileListTest : public SettingsTest
{
protected:
    // Returns every slot, used or not, so an expected list needs one empty string per free slot.
    QStringList Entries(const CSYRecentFileList& list) const
    {
        QStringList entries;
        for (int i = 0; i < list.GetSize(); ++i)
            entries.append(list.GetEntry(i));
        return entries;
    }
};

} // namespace

TEST_F(RecentFileListTest, AddMovesKnownPathsToTheTopAndDropsTheLast)
{
    CSYRecentFileList list(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 3);
    list.Add(QStringLiteral("/a"));
    list.Add(QStringLiteral("/b"));
    EXPECT_EQ(Entries(list), QStringList({QStringLiteral("/b"), QStringLiteral("/a"), QString()}));
    // The path is cleaned to /a before it is compared, so the known entry moves up and no second
    // one appears.
    list.Add(QStringLiteral("/a/../a"));
    EXPECT_EQ(Entries(list), QStringList({QStringLiteral("/a"), QStringLiteral("/b"), QString()}));
    list.Add(QStringLiteral("/c"));
    list.Add(QStringLiteral("/d"));
    EXPECT_EQ(Entries(list), QStringList({QStringLiteral("/d"), QStringLiteral("/c"), QStringLiteral("/a")}));
    // Names differ in case on a case-sensitive file system.
    list.Add(QStringLiteral("/D"));
    EXPECT_EQ(list.GetEntry(1), QStringLiteral("/d"));
}

TEST_F(RecentFileListTest, PathsAreStoredInFullAndOverlongOnesIgnored)
{
    CSYRecentFileList list(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 4);
    list.Add(QStringLiteral("relative/file.kvn"));
    EXPECT_EQ(list.GetEntry(0), QDir::current().absoluteFilePath(QStringLiteral("relative/file.kvn")));
    // This path has 1 + 2047 = 2048 characters and is refused; had it been added, the relative
    // path would have moved to index 1. The 300 characters below are accepted.
    list.Add(u'/' + QString(2047, u'x'));
    EXPECT_EQ(list.GetEntry(1), QString());
    list.Add(u'/' + QString(299, u'y'));
    EXPECT_EQ(list.GetEntry(0).size(), 300);
    list.Add(QString());
    EXPECT_EQ(list.GetEntry(0).size(), 300);
}

TEST_F(RecentFileListTest, TheStoredSectionIsOnlyRewrittenAfterItWasRead)
{
    {
        CSYRegKey key;
        key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Recent Folders"));
        key.WriteString(QStringLiteral("Folder1"), QStringLiteral("/stored"));
        key.WriteString(QStringLiteral("Folder9"), QStringLiteral("/stale"));
    }
    CSYRecentFileList unread(QStringLiteral("Recent Folders"), QStringLiteral("Folder%d"), 10);
    unread.Add(QStringLiteral("/new"));
    // The call reports success although it leaves the section alone; the ReadList below still
    // finds /stored.
    EXPECT_TRUE(unread.WriteList());

    CSYRecentFileList list(QStringLiteral("Recent Folders"), QStringLiteral("Folder%d"), 10);
    list.ReadList();
    EXPECT_EQ(list.GetEntry(0), QStringLiteral("/stored"));
    // Value names count from 1 and indexes from 0, so Folder9 fills index 8.
    EXPECT_EQ(list.GetEntry(8), QStringLiteral("/stale"));
    list.Remove(8);
    list.Add(QStringLiteral("/new"));
    EXPECT_TRUE(list.WriteList());

    CSYRegKey key;
    key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Recent Folders"));
    QStringList names;
    key.EnumValueNames(names);
    // The write also removes values with no entry behind them: Folder9 is gone.
    EXPECT_EQ(names, QStringList({QStringLiteral("Folder1"), QStringLiteral("Folder2")}));
    QString first;
    key.ReadText(QStringLiteral("Folder1"), first, 4096);
    EXPECT_EQ(first, QStringLiteral("/new"));
}

TEST_F(RecentFileListTest, EntriesCanBeTakenAndGivenAsAList)
{
    CSYRecentFileList list(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 4);
    list.SetEntries({QStringLiteral("/1"), QStringLiteral("/2")});
    QStringList entries;
    // The result is 3 for two entries and also for none, so it isn't the number of entries; take
    // that from the list.
    EXPECT_EQ(list.GetEntries(entries), 3);
    EXPECT_EQ(entries, QStringList({QStringLiteral("/1"), QStringLiteral("/2")}));
    list.Clear();
    EXPECT_EQ(list.GetEntries(entries), 3);
    EXPECT_TRUE(entries.isEmpty());
}

TEST_F(RecentFileListTest, MenuNamesAreShortenedFromTheFront)
{
    // The limit is 31 characters. The 38-character path would still have 33 with /projects kept,
    // so that folder goes too and 24 remain. A 31-character file name has no room for /.../ and
    // stands alone; a 20-character one gets it, but /photos would make 32.
    const struct
    {
        QString path;
        QString shown;
    } rows[] = {
        {QStringLiteral("/home/ann/a.kvn"), QStringLiteral("/home/ann/a.kvn")},
        {QStringLiteral("/home/ann/projects/photos/2024/set.kvn"), QStringLiteral("/.../photos/2024/set.kvn")},
        {QStringLiteral("/home/ann/a-very-long-favourites-name.kvn"),
         QStringLiteral("a-very-long-favourites-name.kvn")},
        {QStringLiteral("/home/ann/projects/photos/name-of-25-chars.kvn"), QStringLiteral("/.../name-of-25-chars.kvn")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        CSYRecentFileList list(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 2);
        list.Add(row.path);
        EXPECT_EQ(list.GetDisplayName(0), row.shown);
        EXPECT_LE(list.GetDisplayName(0).size(), 31);
    }
}
