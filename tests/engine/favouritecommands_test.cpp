// The favourites commands on a temporary folder, with a window that records what it is told.
#include "engine/favouritecommands.h"

#include "app/filehelpers.h"
#include "app/syrecentfilelist.h"
#include "modenumbers.h"
#include "support/tempdirtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

/// The main window as the commands see it: criteria in a value, everything shown recorded.
class FakeWindow : public IFavouriteWindow
{
public:
    // Serves as both input and output: a save reads it and a load overwrites it, so comparing it
    // with an expected value shows whether a load reached the window.
    KorvaneCriteria criteria;
    bool storePathnames = false;
    QString selectedFolder;
    QStringList selectedStoredFolders;
    // The panes and the title start with placeholders rather than empty text, so a test can tell
    // "never written" from "cleared".
    QString pane1 = QStringLiteral("<pane 1>");
    QString pane2 = QStringLiteral("<pane 2>");
    bool flash = false;
    QString title = QStringLiteral("<title>");
    bool revertButton = false;
    QString answer;      // the path the next file dialog returns ("" = Cancel)
    QStringList dialogs; // "open <start>" / "save <start>"
    QStringList errors;
    // Counts the ShowCriteria calls, which reveals a needless redisplay even when the criteria
    // shown would be equal.
    int shown = 0;

    KorvaneCriteria CurrentCriteria() override { return criteria; }
    void ShowCriteria(const KorvaneCriteria& c, bool) override
    {
        criteria = c;
        ++shown;
    }
    bool StoreFavouritePathnames() const override { return storePathnames; }
    QString SelectedFolder() const override { return selectedFolder; }
    // Only records the folder, so the paths used in the tests need not exist on the machine.
    void SelectStoredFolder(const QString& folder) override { selectedStoredFolders.append(folder); }
    void SetFavouriteStatusText(const QString& text) override { pane1 = text; }
    void SetStatusText(const QString& text, bool flashed) override
    {
        pane2 = text;
        flash = flashed;
    }
    void SetWindowTitle(const QString& text) override { title = text; }
    // Nothing here sets the flag back to false, so a test can see the button being enabled but not
    // disabled.
    void EnableRevertButton() override { revertButton = true; }
    // The same answer is returned for every dialog until a test changes it, and both kinds of
    // dialog share it. The start path is logged first, so cancelled dialogs are counted as well.
    QString AskOpenFavourite(const QString& start) override
    {
        dialogs.append(QStringLiteral("open ") + start);
        return answer;
    }
    QString AskSaveFavourite(const QString& start) override
    {
        dialogs.append(QStringLiteral("save ") + start);
        return answer;
    }
    void ShowError(const QString& message) override { errors.append(message); }
};

// Builds a fresh value on every call, so a comparison with it after a save and load checks the
// file's content and not a shared object.
KorvaneCriteria Edited()
{
    KorvaneCriteria c;
    c.addPrefix = QStringLiteral("IMG_");
    SetMode(c.numberingMode, 1);
    SetMode(c.caseMode, 2);
    return c;
}

// Wires the commands to the fake window and two separate lists, one for recent files and one for
// quick access. Members are constructed in the order of their declaration, so m_commands must stay
// last: it is handed the window and pointers to both lists, and is also destroyed before them.
class FavouriteCommandsTest : public TempDirTest
{
protected:
    FavouriteCommandsTest()
        : m_recent(QStringLiteral("Recent File List"), QStringLiteral("File%d"), 8)
        , m_quick(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 40)
        , m_commands(m_window, &m_recent, &m_quick)
    {}

    /// Saves `criteria` as a favourite at `relative` (its folder made, the commands not involved)
    /// and returns its path.
    QString Favourite(const QString& relative, const KorvaneCriteria& criteria, const QString& folder = QString())
    {
        const QString path = PathOf(relative);
        // Saving does not create a missing folder, which the failed Save As test relies on, so it
        // has to be made here.
        QDir().mkpath(QFileInfo(path).path());
        // EXPECT is needed rather than ASSERT, because the fatal macros return without a value and
        // cannot be used in a function that returns a QString.
        EXPECT_TRUE(CFavouritesFile::Save(path, criteria, folder));
        return path;
    }

    FakeWindow m_window;
    CSYRecentFileList m_recent;
    CSYRecentFileList m_quick;
    CFavouriteCommands m_commands;
};

} // namespace

TEST_F(FavouriteCommandsTest, SaveWithoutAFavouriteAsksForAFileThenSavesToIt)
{
    m_window.criteria = Edited();
    m_window.answer = PathOf(QStringLiteral("photos.kvn"));
    // No favourite is current yet, so Save has to take the Save As path: dialog, write, then adopt
    // the chosen file as current.
    m_commands.OnFileSave();
    ASSERT_EQ(m_window.dialogs,
              QStringList{QStringLiteral("save ") + GetDocumentsFolder() + QStringLiteral("file.kvn")});
    EXPECT_EQ(m_commands.CurrentPath(), m_window.answer);
    // The first save reports a new favourite; the second one below drops the "新" because the path
    // was already current.
    EXPECT_EQ(m_window.pane2, QStringLiteral("新收藏 photos.kvn saved"));
    EXPECT_EQ(m_window.pane1, QStringLiteral("photos.kvn"));
    EXPECT_EQ(m_window.title, QStringLiteral("photos.kvn - Korvane"));
    EXPECT_TRUE(m_window.revertButton);
    EXPECT_EQ(m_recent.GetEntry(0), m_window.answer);

    KorvaneCriteria saved;
    QString folder;
    // Reads the file back from disk, since the status text alone would not prove that anything was
    // written.
    ASSERT_TRUE(CFavouritesFile::Load(m_window.answer, saved, folder));
    EXPECT_TRUE(saved == Edited());

    // Saving again writes the same file without a dialog.
    m_window.criteria.addPrefix = QStringLiteral("DSC_");
    m_commands.OnFileSave();
    EXPECT_EQ(m_window.dialogs.size(), 1);
    EXPECT_EQ(m_window.pane2, QStringLiteral("收藏 photos.kvn saved"));
    ASSERT_TRUE(CFavouritesFile::Load(m_window.answer, saved, folder));
    EXPECT_EQ(saved.addPrefix, QStringLiteral("DSC_"));
}

TEST_F(FavouriteCommandsTest, NewLoadsTheDefaultsAndLeavesOnlyTheButtonToRevert)
{
    // This sets the path without loading the file, so the window's criteria are filled in by hand
    // on the next line. It also adds nothing to the recent list, which is why entry 0 is still
    // empty below.
    m_commands.SetCurrentPath(Favourite(QStringLiteral("set.kvn"), Edited()));
    m_window.criteria = Edited();
    m_commands.OnFileNew();
    EXPECT_TRUE(m_window.criteria == CFavouritesFile::Defaults());
    EXPECT_TRUE(m_commands.CurrentPath().isEmpty());
    EXPECT_EQ(m_window.pane1, QString());
    EXPECT_EQ(m_window.title, QStringLiteral("Korvane"));
    // New writes no status text, so the placeholder survives.
    EXPECT_EQ(m_window.pane2, QStringLiteral("<pane 2>"));
    EXPECT_EQ(m_recent.GetEntry(0), QString());
    // Without a path the revert command is disabled while the button stays usable; the two are
    // decided separately.
    EXPECT_FALSE(m_commands.OnUpdateRevertFavourite());
    EXPECT_TRUE(m_window.revertButton);

    // The button loads the defaults again; Save then asks for a file.
    m_window.criteria = Edited();
    m_commands.OnRevertButton();
    EXPECT_TRUE(m_window.criteria == CFavouritesFile::Defaults());
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite reverted to saved state"));
    // The answer is still empty, so this dialog is cancelled. A count of 1 also proves that
    // neither New nor the revert button opened one.
    m_commands.OnFileSave();
    EXPECT_EQ(m_window.dialogs.size(), 1);
    EXPECT_EQ(m_window.pane2, QStringLiteral("新收藏被取消"));
}

TEST_F(FavouriteCommandsTest, OpenReportsWhatHappenedAndChangesNothingUnlessTheFileLoads)
{
    const QString path = Favourite(QStringLiteral("sets/photos.kvn"), Edited());
    m_window.answer = path;
    m_commands.OnFileOpen();
    EXPECT_TRUE(m_window.criteria == Edited());
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite ") + path + QStringLiteral(" opened"));
    EXPECT_FALSE(m_window.flash);
    EXPECT_EQ(m_window.pane1, QStringLiteral("photos.kvn"));
    EXPECT_EQ(m_window.title, QStringLiteral("photos.kvn - Korvane"));
    EXPECT_EQ(m_commands.CurrentPath(), path);
    EXPECT_EQ(m_recent.GetEntry(0), path);
    EXPECT_TRUE(m_commands.OnUpdateRevertFavourite());

    // Cancel, a file that vanished after the dialog, and a damaged file.
    const KorvaneCriteria before = m_window.criteria;
    m_window.answer.clear();
    m_commands.OnFileOpen();
    EXPECT_EQ(m_window.pane2, QStringLiteral("打开收藏已取消"));

    // This file is never created. The fake dialog returns the path anyway, as if the file had
    // disappeared after being picked.
    const QString missing = PathOf(QStringLiteral("sets/gone.kvn"));
    m_window.answer = missing;
    m_commands.OnFileOpen();
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite ") + missing + QStringLiteral(" not found"));
    EXPECT_TRUE(m_window.flash);
    // A missing file is reported by flashing status text alone; only the damaged file below also
    // raises an error message, hence exactly one entry there.
    EXPECT_TRUE(m_window.errors.isEmpty());

    // The 5 bytes are the UTF-16 little-endian mark FF FE, the character "[" as 5B 00, and the
    // literal's own terminating zero. That last byte is half a character, so the text is
    // incomplete. The explicit length matters, because without it the array would end at the first
    // zero, after 3 bytes.
    const QString damaged = WriteFile(QStringLiteral("sets/damaged.kvn"), QByteArray("\xFF\xFE[\0", 5));
    m_window.answer = damaged;
    m_commands.OnFileOpen();
    EXPECT_EQ(m_window.pane2, QStringLiteral("收藏 ") + damaged + QStringLiteral(" 未打开"));
    EXPECT_TRUE(m_window.flash);
    ASSERT_EQ(m_window.errors.size(), 1);
    EXPECT_TRUE(m_window.errors[0].contains(QStringLiteral("文件不完整")));

    EXPECT_TRUE(m_window.criteria == before);
    EXPECT_EQ(m_commands.CurrentPath(), path);
    EXPECT_EQ(m_window.title, QStringLiteral("photos.kvn - Korvane"));
    EXPECT_EQ(m_window.pane1, QStringLiteral("photos.kvn"));
    EXPECT_EQ(m_recent.GetEntry(0), path);
    // Neither failed path entered the recent list, and the good one is there only once.
    EXPECT_EQ(m_recent.GetEntry(1), QString());
}

TEST_F(FavouriteCommandsTest, RevertReloadsTheFileAndSaysSoOnlyWhenItCould)
{
    const QString path = Favourite(QStringLiteral("set.kvn"), Edited());
    ASSERT_TRUE(m_commands.LoadFavourite(path, true));
    m_window.criteria.addPrefix = QStringLiteral("changed");
    m_commands.RevertFavourite();
    EXPECT_TRUE(m_window.criteria == Edited());
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite reverted to saved state"));
    EXPECT_FALSE(m_window.flash);

    // The file is gone: nothing changes, and the text says why.
    QFile::remove(path);
    m_window.criteria.addPrefix = QStringLiteral("changed");
    // The counter is compared as well as the criteria, so a failed revert must not even redisplay
    // the old values.
    const int shown = m_window.shown;
    m_commands.RevertFavourite();
    EXPECT_EQ(m_window.criteria.addPrefix, QStringLiteral("changed"));
    EXPECT_EQ(m_window.shown, shown);
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite ") + path + QStringLiteral(" not found"));
    EXPECT_TRUE(m_window.flash);
    // The path is kept although the file is gone, so a later revert can try the same file again,
    // as happens next.
    EXPECT_EQ(m_commands.CurrentPath(), path);

    // The file came back damaged: the reason is shown and nothing changes either.
    WriteFile(QStringLiteral("set.kvn"), QByteArray("[Criteria]\r\nRegEx=1\r\n"));
    m_commands.RevertFavourite();
    EXPECT_EQ(m_window.criteria.addPrefix, QStringLiteral("changed"));
    EXPECT_EQ(m_window.pane2, QStringLiteral("收藏 ") + path + QStringLiteral(" 未还原"));
    ASSERT_EQ(m_window.errors.size(), 1);
    EXPECT_TRUE(m_window.errors[0].contains(QStringLiteral("不是带字节顺序标记的 UTF-16 文本")));
}

TEST_F(FavouriteCommandsTest, AFailedSaveIsReportedAndShownNowhereAsSaved)
{
    // Save: the favourite's folder was replaced by a file, so nothing can be written there.
    const QString path = Favourite(QStringLiteral("sets/set.kvn"), Edited());
    ASSERT_TRUE(m_commands.LoadFavourite(path, true));
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("sets"))).removeRecursively());
    WriteFile(QStringLiteral("sets"), "not a folder");
    // Loading has just set the title and the first pane, so both are put back to placeholders;
    // otherwise a failed save that rewrote the same texts would go unnoticed.
    m_window.title = QStringLiteral("<title>");
    m_window.pane1 = QStringLiteral("<pane 1>");
    m_commands.OnFileSave();
    EXPECT_EQ(m_window.pane2, QStringLiteral("收藏 set.kvn 未保存"));
    EXPECT_TRUE(m_window.flash);
    ASSERT_EQ(m_window.errors.size(), 1);
    // The status pane shows just the file name, while the error message has to carry the full
    // path.
    EXPECT_TRUE(m_window.errors[0].contains(path));
    EXPECT_EQ(m_window.title, QStringLiteral("<title>"));
    EXPECT_EQ(m_window.pane1, QStringLiteral("<pane 1>"));

    // Save As into a folder that does not exist: the current favourite stays what it was.
    const QString other = Favourite(QStringLiteral("other.kvn"), Edited());
    ASSERT_TRUE(m_commands.LoadFavourite(other, true));
    // Nothing creates the folder "missing", so the write fails after the dialog was answered. The
    // path, title and recent list must change only after a successful write, not once a name is
    // chosen.
    m_window.answer = PathOf(QStringLiteral("missing/new.kvn"));
    m_commands.OnFileSaveAs();
    EXPECT_EQ(m_window.pane2, QStringLiteral("新收藏 new.kvn 未保存"));
    EXPECT_EQ(m_commands.CurrentPath(), other);
    EXPECT_EQ(m_window.title, QStringLiteral("other.kvn - Korvane"));
    EXPECT_NE(m_recent.GetEntry(0), m_window.answer);
}

TEST_F(FavouriteCommandsTest, DialogsStartInTheDocumentsFolderWhenTheFavouritesFolderIsGone)
{
    const QString path = Favourite(QStringLiteral("sets/set.kvn"), Edited());
    ASSERT_TRUE(m_commands.LoadFavourite(path, true));
    // No answer is set in this test, so each dialog is cancelled and only its starting point
    // matters. While the folder exists, that is the full path of the current favourite.
    m_commands.OnFileOpen();
    EXPECT_EQ(m_window.dialogs.last(), QStringLiteral("open ") + path);

    ASSERT_TRUE(QDir(PathOf(QStringLiteral("sets"))).removeRecursively());
    m_commands.OnFileSaveAs();
    EXPECT_EQ(m_window.dialogs.last(), QStringLiteral("save ") + GetDocumentsFolder() + QStringLiteral("file.kvn"));
    // The vanished folder makes the commands forget the current favourite, even though the dialog
    // itself was cancelled. Revert is therefore disabled at the end.
    EXPECT_TRUE(m_commands.CurrentPath().isEmpty());
    // Open starts in the folder with no name typed in.
    m_commands.OnFileOpen();
    EXPECT_EQ(m_window.dialogs.last(), QStringLiteral("open ") + GetDocumentsFolder());
    EXPECT_FALSE(m_commands.OnUpdateRevertFavourite());
}

TEST_F(FavouriteCommandsTest, StoredFoldersAreSavedAndVisitedOnlyWhenTheOptionSaysSo)
{
    m_window.selectedFolder = QStringLiteral("/home/user/照片");
    m_window.answer = PathOf(QStringLiteral("off.kvn"));
    // Save As is used both times, since a plain Save would write to off.kvn again instead of
    // asking. The selected folder is the same, so the option alone decides whether it is stored.
    m_commands.OnFileSaveAs();
    m_window.storePathnames = true;
    m_window.answer = PathOf(QStringLiteral("on.kvn"));
    m_commands.OnFileSaveAs();
    KorvaneCriteria c;
    // The marker proves that loading overwrites the folder with an empty string when none was
    // stored, rather than leaving the caller's value.
    QString folder = QStringLiteral("<unread>");
    ASSERT_TRUE(CFavouritesFile::Load(PathOf(QStringLiteral("off.kvn")), c, folder));
    EXPECT_EQ(folder, QString());
    ASSERT_TRUE(CFavouritesFile::Load(PathOf(QStringLiteral("on.kvn")), c, folder));
    EXPECT_EQ(folder, QStringLiteral("/home/user/照片"));

    // A stored folder is visited only if the option is on, the caller asks for it, and the path
    // does not begin with two slashes or two backslashes. "D:\Photos" has a single backslash after
    // the drive, so it passes.
    const struct
    {
        const char* folder;
        bool store;
        bool selectStoredFolder;
        bool visited;
    } cases[] = {
        {"/home/user/照片", true, true, true},
        {"/home/user/照片", false, true, false},
        {"/home/user/照片", true, false, false},
        {"//server/share/photos", true, true, false},
        {"\\\\server\\share\\photos", true, true, false},
        {"D:\\Photos", true, true, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.folder);
        // Each row rewrites the same file, and the record is cleared afterwards, so a visit from
        // an earlier row cannot satisfy a later one.
        const QString path = Favourite(QStringLiteral("folder.kvn"), Edited(), QString::fromUtf8(row.folder));
        m_window.selectedStoredFolders.clear();
        m_window.storePathnames = row.store;
        ASSERT_TRUE(m_commands.LoadFavourite(path, row.selectStoredFolder));
        EXPECT_EQ(m_window.selectedStoredFolders,
                  row.visited ? QStringList{QString::fromUtf8(row.folder)} : QStringList());
    }
}

TEST_F(FavouriteCommandsTest, QuickAccessListsTheEntriesAndLoadsTheChosenOne)
{
    const QString first = Favourite(QStringLiteral("a/first.kvn"), Edited());
    const QString gone = PathOf(QStringLiteral("b/gone.kvn"));
    // The second entry has no file behind it. The menu still lists it, and its absence is noticed
    // only when it is chosen.
    m_quick.SetEntries({first, gone});
    ASSERT_TRUE(m_commands.LoadFavourite(first, true));

    const QList<QuickAccessMenuItem> menu = m_commands.QuickAccessMenu();
    // Two entries, a separator and the editor's item. Entry ids are 33050 plus the index, and the
    // check mark follows the current favourite, which the load above made the first entry.
    ASSERT_EQ(menu.size(), 4);
    EXPECT_EQ(menu[0].id, 33050);
    EXPECT_EQ(menu[0].text, QStringLiteral("first.kvn"));
    EXPECT_TRUE(menu[0].checked);
    EXPECT_EQ(menu[1].id, 33051);
    EXPECT_EQ(menu[1].text, QStringLiteral("gone.kvn"));
    EXPECT_FALSE(menu[1].checked);
    EXPECT_TRUE(menu[2].separator);
    EXPECT_EQ(menu[2].id, 33010);
    EXPECT_EQ(menu[3].id, 33099);
    EXPECT_EQ(menu[3].text, QStringLiteral("&Add/Remove .kvn files for quick access"));

    // The first entry is already loaded, so the criteria are reset to make the second load
    // visible.
    m_window.criteria = CFavouritesFile::Defaults();
    m_commands.OnQuickAccess(33050);
    EXPECT_TRUE(m_window.criteria == Edited());
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite ") + first + QStringLiteral(" opened"));

    // A missing entry keeps the criteria; ids beyond the list and the editor's do nothing here.
    m_window.criteria.addPrefix = QStringLiteral("kept");
    m_commands.OnQuickAccess(33051);
    EXPECT_EQ(m_window.criteria.addPrefix, QStringLiteral("kept"));
    EXPECT_EQ(m_window.pane2, QStringLiteral("Favourite ") + gone + QStringLiteral(" not found"));
    EXPECT_TRUE(m_window.flash);
    m_window.pane2.clear();
    // With two entries the valid ids are 33050 and 33051. The loop tries the first id past them,
    // the two at the upper end including the editor's, and the one just below the range; the
    // cleared pane would show any reaction.
    for (const int id : {33052, 33098, 33099, 33049})
        m_commands.OnQuickAccess(id);
    EXPECT_EQ(m_window.pane2, QString());

    // An empty list leaves only the editor's item, without a separator.
    m_quick.SetEntries({});
    const QList<QuickAccessMenuItem> empty = m_commands.QuickAccessMenu();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].id, 33099);
}
