/*
 * Drives the context menu of the file list over real files in a temporary folder and checks what
 * each entry does. Entries that would start a program or open a path go through a launcher whose
 * recorded URLs and commands the tests compare, and the menu's messages are collected in a list.
 * The trash and "open with" tests work on the user's data and applications folders as Qt reports
 * them. The last test checks on its own how a desktop Exec line turns into program arguments.
 */
#include "filelist/ui/shellcontextmenu.h"

#include "support/recordinglauncher.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>

namespace
{

class ShellContextMenuTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_a = WriteFile(QStringLiteral("one/a.txt"), "a");
        m_b = WriteFile(QStringLiteral("two/b.txt"), "bb");
        m_c = WriteFile(QStringLiteral("one/c.txt"), "c");
        // Three files in two folders: a and c share "one", which the folder test needs to show
        // that a folder is opened once.
        m_menu.SetObjects({m_a, m_b, m_c});
        m_menu.SetMessageSink([this](const QString& text) { m_reports << text; });
    }

    // Looks an entry up by object name, not by its shown text. An unknown name gives null, so a
    // test must not trigger an entry that was removed.
    QAction* Entry(const char* name) { return m_menu.BuildMenu()->findChild<QAction*>(QLatin1String(name)); }

    // Declared before the menu because members are initialised in declaration order and the menu's
    // initialiser takes this pointer.
    std::shared_ptr<CRecordingLauncher> m_launcher = std::make_shared<CRecordingLauncher>();
    CShellContextMenu m_menu{nullptr, m_launcher};
    QStringList m_reports;
    QString m_a, m_b, m_c;
};

TEST_F(ShellContextMenuTest, CallersItemsComeFirstThenTheDesktopEntries)
{
    QAction* own = m_menu.GetPopupMenu()->addAction(QStringLiteral("剪贴板复制"));
    m_menu.GetPopupMenu()->addSeparator();
    // Has to be set before the first BuildMenu, since a later call does not build the entries
    // again.
    m_menu.removeEntryText = QStringLiteral("属性(&R)");
    const QList<QAction*> actions = m_menu.BuildMenu()->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_EQ(actions.first(), own);
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    EXPECT_TRUE(names.contains(QStringLiteral("open")));
    EXPECT_TRUE(names.contains(QStringLiteral("openWith")));
    EXPECT_TRUE(names.contains(QStringLiteral("openFolder")));
    EXPECT_TRUE(names.contains(QStringLiteral("copyPath")));
    EXPECT_TRUE(names.contains(QStringLiteral("trash")));
    EXPECT_FALSE(names.contains(QStringLiteral("properties"))) << "the entry named for removal";
    // Entry() calls BuildMenu for every lookup, so a second build would double the entries.
    EXPECT_EQ(m_menu.BuildMenu()->actions().size(), actions.size()) << "built once";
}

TEST_F(ShellContextMenuTest, EntriesActOnEverySelectedPath)
{
    Entry("open")->trigger();
    EXPECT_EQ(m_launcher->urls,
              (QList<QUrl>{QUrl::fromLocalFile(m_a), QUrl::fromLocalFile(m_b), QUrl::fromLocalFile(m_c)}));
    m_launcher->urls.clear();
    // Three paths give two URLs, in the order in which the folders first appear in the selection.
    Entry("openFolder")->trigger();
    EXPECT_EQ(m_launcher->urls, (QList<QUrl>{QUrl::fromLocalFile(PathOf(QStringLiteral("one"))),
                                             QUrl::fromLocalFile(PathOf(QStringLiteral("two")))}))
        << "each folder once";
    Entry("copyPath")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringList({m_a, m_b, m_c}).join(u'\n'));
    Entry("properties")->trigger();
    // One message covers the whole selection, so the second file's name and folder must both be in
    // it.
    ASSERT_EQ(m_reports.size(), 1);
    EXPECT_TRUE(m_reports[0].contains(QStringLiteral("b.txt")));
    EXPECT_TRUE(m_reports[0].contains(PathOf(QStringLiteral("two"))));

    // %F takes all paths as separate arguments of a single command, so one start is recorded and
    // not three.
    m_menu.OpenWith({QStringLiteral("viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("viewer --new %F")});
    EXPECT_EQ(m_launcher->commands,
              (QList<QStringList>{{QStringLiteral("viewer"), QStringLiteral("--new"), m_a, m_b, m_c}}));
}

TEST_F(ShellContextMenuTest, MoveToTrashTakesTheItemsToTheTrashAndNeverDeletes)
{
    // This path is never written, so moving it has to fail while the two real files still go.
    const QString gone = PathOf(QStringLiteral("one/never-there.txt"));
    m_menu.SetObjects({m_a, m_b, gone});
    QSignalSpy trashed(&m_menu, &CShellContextMenu::ItemsTrashed);
    Entry("trash")->trigger();

    EXPECT_FALSE(QFileInfo::exists(m_a));
    EXPECT_FALSE(QFileInfo::exists(m_b));
    EXPECT_TRUE(QFileInfo::exists(m_c)) << "not selected";
    const QString trash =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/");
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("a.txt"))) << trash.toStdString();
    EXPECT_TRUE(QFileInfo::exists(trash + QStringLiteral("b.txt")));
    ASSERT_EQ(trashed.count(), 1);
    // The signal carries just the paths that were moved; the failed one shows up in the message
    // instead.
    EXPECT_EQ(trashed[0][0].toStringList(), (QStringList{m_a, m_b}));
    ASSERT_EQ(m_reports.size(), 1) << "the item the trash did not take is reported";
    EXPECT_TRUE(m_reports[0].contains(gone));
}

TEST_F(ShellContextMenuTest, OpenWithOffersTheProgramsTheDesktopNamesForTheType)
{
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    ASSERT_TRUE(QDir().mkpath(applications));
    QFile cache(applications + QStringLiteral("/mimeinfo.cache"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    // Two programs are named for the type, but only the first gets an entry file below.
    cache.write("[MIME Cache]\ntext/plain=korvane-test-viewer.desktop;korvane-test-missing.desktop;\n");
    cache.close();
    QFile entry(applications + QStringLiteral("/korvane-test-viewer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The translated name stands before the plain one and a second group has its own Exec, so a
    // reader that takes the first Name or the last Exec line gives "Betrachter" or "other".
    entry.write("[Desktop Entry]\nType=Application\nName[de]=Betrachter\nName=Test Viewer\nExec=tviewer %f\n"
                "[Desktop Action New]\nExec=other\n");
    entry.close();

    const std::vector<DesktopApplication> found = ApplicationsForMimeType(QStringLiteral("text/plain"));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].name, QStringLiteral("Test Viewer"));
    EXPECT_EQ(found[0].exec, QStringLiteral("tviewer %f"));
    for (const DesktopApplication& application : found)
        EXPECT_NE(application.id, QStringLiteral("korvane-test-missing.desktop")) << "no entry file, not offered";

    // Through the menu: the sub-menu fills when it opens, and its entry starts the program.
    m_menu.SetObjects(m_a);
    QMenu* openWith = Entry("openWith")->menu();
    ASSERT_NE(openWith, nullptr);
    // Emitted by hand because the sub-menu is filled on this signal, and the test opens no popup.
    emit openWith->aboutToShow();
    ASSERT_FALSE(openWith->actions().isEmpty());
    EXPECT_EQ(openWith->actions().first()->text(), QStringLiteral("Test Viewer"));
    openWith->actions().first()->trigger();
    EXPECT_EQ(m_launcher->commands, (QList<QStringList>{{QStringLiteral("tviewer"), m_a}}));
}

TEST(ExpandExecLineTest, FieldCodesTakeThePaths)
{
    // The space in the first path must not split it: a path is put in as one whole argument after
    // the line has been taken apart.
    const QStringList paths = {QStringLiteral("/a b/1.txt"), QStringLiteral("/c/2.txt")};
    struct Case
    {
        const char* exec;
        QStringList expected;
    };
    // %f takes the first path alone, while %F and %U take all. %i and %c vanish without leaving an
    // empty argument. A line with no code for files gets the paths at its end, and %% is not such
    // a code: it becomes a plain percent sign, so "100%%" gives "100%" and both paths still
    // follow. An empty line gives no arguments at all, not even the paths.
    const std::vector<Case> cases = {
        {"viewer %f", {"viewer", "/a b/1.txt"}},
        {"viewer %U", {"viewer", "/a b/1.txt", "/c/2.txt"}},
        {"\"/opt/my viewer/run\" --x %F %i %c", {"/opt/my viewer/run", "--x", "/a b/1.txt", "/c/2.txt"}},
        {"viewer", {"viewer", "/a b/1.txt", "/c/2.txt"}},
        {"viewer 100%% \"quoted \\\"word\\\"\"", {"viewer", "100%", "quoted \"word\"", "/a b/1.txt", "/c/2.txt"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(ExpandExecLine(QString::fromUtf8(c.exec), paths), c.expected);
    }
}

} // namespace
