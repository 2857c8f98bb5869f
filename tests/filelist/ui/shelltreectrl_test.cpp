/*
 * Exercises a folder tree view and its model, for the greater part over a small directory tree
 * made on disk for the test. A listing runs on its own thread and its answer comes in through the
 * event loop, so the tests expand a folder and then wait for FolderLoaded. Whether a child keeps
 * its expand button is settled later and reported by SubFoldersChecked. Where timing matters, a
 * test puts in its own lister or sub-folder check and holds it on a promise until it has looked at
 * the state in between.
 */
#include "filelist/ui/foldertreemodel.h"
#include "filelist/ui/shelltreectrl.h"

#include "controls/grabpicture.h"
#include "platform/pathtext.h"
#include "support/tempdirtest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace
{

// Gives each test a fresh control over a root holding a, with .hidden, b, empty and file.txt in
// it, and c and two links in b. The root is added but not expanded, so the test itself decides
// when the first listing starts.
class ShellTreeCtrlTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        MakeDir(QStringLiteral("a/b/c"));
        MakeDir(QStringLiteral("a/.hidden"));
        MakeDir(QStringLiteral("a/empty"));
        // A plain file among the folders: it must be missing from the child lists, and a path to
        // it must resolve to its parent.
        WriteFile(QStringLiteral("a/file.txt"));
        // A link back to the top of the tree, and one to itself.
        ASSERT_TRUE(QFile::link(m_dir.path(), PathOf(QStringLiteral("a/b/up"))));
        ASSERT_TRUE(QFile::link(PathOf(QStringLiteral("a/b")), PathOf(QStringLiteral("a/b/self"))));
        m_root = m_model->AddRoot(m_dir.path());
    }

    // Reads the rows as they stand and starts no listing. While one runs, the result is the
    // placeholder row, so callers wait for the folder first. The order is the model's, so
    // comparing lists checks the sorting too.
    QStringList ChildNames(const QModelIndex& parent) const
    {
        QStringList names;
        for (int row = 0; row < m_model->rowCount(parent); ++row)
            names << m_model->index(row, 0, parent).data().toString();
        return names;
    }

    /// Expands `index` in the view and waits until its children arrived.
    void ExpandAndWait(const QModelIndex& index)
    {
        // The spy has to exist before expand(), or an early signal would be missed. A folder that
        // is loaded already may send none, hence the IsLoaded() test in front of the wait.
        QSignalSpy loaded(m_model, &CFolderTreeModel::FolderLoaded);
        m_tree.expand(index);
        ASSERT_TRUE(m_model->IsLoaded(index) || loaded.wait(5000));
    }

    // The control does not own a model it is given; the fixture does, and it outlives the control.
    std::unique_ptr<CFolderTreeModel> m_ownedModel = std::make_unique<CFolderTreeModel>();
    // Declaration order matters: members are built from top to bottom, so the owner must stand
    // before this pointer and the pointer before m_tree, which takes it. They are destroyed the
    // other way round, the control before its model.
    CFolderTreeModel* m_model = m_ownedModel.get();
    CShellTreeCtrl m_tree{nullptr, m_model};
    QPersistentModelIndex m_root;
};

TEST_F(ShellTreeCtrlTest, ExpandingListsFoldersOnlyWithHiddenOnesAndAPlaceholderMeanwhile)
{
    // This only starts the listing. No event loop runs before the next two checks, so the answer
    // cannot have been taken in yet and the placeholder is still there. For the same reason the
    // spy may be made after the expansion.
    m_tree.expand(m_root);
    ASSERT_TRUE(m_model->IsLoading(m_root));
    EXPECT_EQ(ChildNames(m_root), QStringList{QStringLiteral("Loading...")});
    QSignalSpy loaded(m_model, &CFolderTreeModel::FolderLoaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(ChildNames(m_root), QStringList{QStringLiteral("a")});

    const QModelIndex a = m_model->index(0, 0, m_root);
    // Made before the expansion, because the answer may come in while ExpandAndWait() is still
    // waiting. The search below goes through all signals collected so far and picks the one whose
    // first argument is a.
    QSignalSpy checked(m_model, &CFolderTreeModel::SubFoldersChecked);
    ExpandAndWait(a);
    EXPECT_EQ(ChildNames(a), (QStringList{QStringLiteral(".hidden"), QStringLiteral("b"), QStringLiteral("empty")}));
    EXPECT_TRUE(m_model->index(0, 0, a).data(Qt::ForegroundRole).isValid()) << "hidden folders are faded";
    // Whether a child has sub-folders is looked up after the children are shown.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(checked.cbegin(), checked.cend(),
                           [&](const QList<QVariant>& args) { return args[0].toModelIndex() == a; });
    }));
    // Holds only once the check is back: until then a folder counts as having children, empty or
    // not.
    EXPECT_FALSE(m_model->hasChildren(m_model->FindChild(a, QStringLiteral("empty")))) << "no expand button";
    EXPECT_TRUE(m_model->hasChildren(m_model->FindChild(a, QStringLiteral("b"))));
}

TEST_F(ShellTreeCtrlTest, LinksBackUpTheTreeAreNeverOpened)
{
    ASSERT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b"))), PathOf(QStringLiteral("a/b")));
    const QModelIndex b = m_tree.currentIndex();
    ExpandAndWait(b);
    // Both links are listed like folders. One leads to the root and the other to a/b, each an
    // ancestor of the link, so opening them would go round without end.
    EXPECT_EQ(ChildNames(b), (QStringList{QStringLiteral("c"), QStringLiteral("self"), QStringLiteral("up")}));
    for (const char* name : {"up", "self"}) {
        SCOPED_TRACE(name);
        const QModelIndex loop = m_model->FindChild(b, QString::fromLatin1(name));
        ASSERT_TRUE(loop.isValid());
        EXPECT_TRUE(m_model->IsLoop(loop));
        EXPECT_FALSE(m_model->hasChildren(loop));
        EXPECT_FALSE(m_model->canFetchMore(loop));
        // A row without a button can still be expanded from code; not even the placeholder may
        // come of it.
        m_tree.expand(loop);
        EXPECT_EQ(m_model->rowCount(loop), 0);
    }
    // The walk of a path through the loop stops where the loop starts.
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b/up/a/b/up/a"))), PathOf(QStringLiteral("a/b/up")));
    m_tree.resize(300, 200);
    m_tree.show();
    GrabPicture(m_tree, QStringLiteral("foldertree-loops"));
}

TEST_F(ShellTreeCtrlTest, AFolderWhoseNameIsNotUtf8IsShownOpenedAndGivesItsOwnBytesBack)
{
    // "caf\xE9" from an old archive, with a sub-folder of its own.
    const QByteArray folder = QFile::encodeName(PathOf(QStringLiteral("a"))) + "/caf\xE9";
    // Made from raw bytes with mkdir(): a lone 0xE9 at the end of a name is not valid UTF-8, so
    // the name must not pass through an ordinary text conversion on its way to the disk.
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((folder + "/inner").constData(), 0700), 0);
    ASSERT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a"))), PathOf(QStringLiteral("a")));
    const QModelIndex a = m_tree.currentIndex();
    ExpandAndWait(a);
    const QString name = Platform::PathText(QByteArray("caf\xE9"));
    const QModelIndex cafe = m_model->FindChild(a, name);
    ASSERT_TRUE(cafe.isValid()) << ChildNames(a).join(u'|').toStdString();
    EXPECT_FALSE(m_model->IsLoop(cafe));
    ExpandAndWait(cafe);
    EXPECT_EQ(ChildNames(cafe), QStringList{QStringLiteral("inner")});
    // Compared as bytes, not as text: the path must lead back to the very folder made above.
    EXPECT_EQ(Platform::PathBytes(m_model->PathOf(cafe)), folder);
}

TEST_F(ShellTreeCtrlTest, SelectPathExpandsDownToTheNearestExistingFolder)
{
    QSignalSpy selected(&m_tree, &CShellTreeCtrl::FolderSelected);
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b/c"))), PathOf(QStringLiteral("a/b/c")));
    EXPECT_EQ(m_tree.SelectedFolder(), PathOf(QStringLiteral("a/b/c")));
    // One signal for the folder reached; the folders expanded on the way down report nothing.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), PathOf(QStringLiteral("a/b/c")));
    EXPECT_TRUE(m_tree.isExpanded(m_model->parent(m_tree.currentIndex())));

    // The walk stops at a/b because "gone" is not there, and "deeper" is not tried. A file has no
    // row in the tree, so the next path ends at its parent.
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b/gone/deeper"))), PathOf(QStringLiteral("a/b")));
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/file.txt"))), PathOf(QStringLiteral("a")));
}

TEST_F(ShellTreeCtrlTest, ARightClickAsksForTheFoldersMenuAndKeepsTheSelection)
{
    m_tree.resize(300, 300);
    m_tree.show();
    ASSERT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b"))), PathOf(QStringLiteral("a/b")));
    // The root's row, while a/b is the selected one: only a click on another row can show that the
    // selection stays. The control must be shown and sized first, or the row has no place to
    // click.
    const QPoint point = m_tree.visualRect(m_root).center();
    QSignalSpy menu(&m_tree, &CShellTreeCtrl::FolderContextMenuRequested);
    // Press, menu event and release are sent by hand in the order a real right click gives. The
    // single request counted below shows that the press and the release add none of their own.
    QTest::mousePress(m_tree.viewport(), Qt::RightButton, {}, point);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, m_tree.viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_tree.viewport(), &event);
    QTest::mouseRelease(m_tree.viewport(), Qt::RightButton, {}, point);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toString(), m_dir.path());
    EXPECT_EQ(m_tree.SelectedFolder(), PathOf(QStringLiteral("a/b")));
}

TEST_F(ShellTreeCtrlTest, ExpandingAgainReadsTheFolderAgain)
{
    ExpandAndWait(m_root);
    const QPersistentModelIndex a = m_model->index(0, 0, m_root);
    ExpandAndWait(a);
    MakeDir(QStringLiteral("a/new"));
    // Collapsing drops the loaded state, and that is what makes the next expansion read the disk
    // again and find a/new.
    m_tree.collapse(a);
    EXPECT_FALSE(m_model->IsLoaded(a));
    ExpandAndWait(a);
    EXPECT_TRUE(ChildNames(a).contains(QStringLiteral("new")));
}

TEST_F(ShellTreeCtrlTest, AVanishedFolderGetsNoChildrenAndNoHang)
{
    ExpandAndWait(m_root);
    const QPersistentModelIndex a = m_model->index(0, 0, m_root);
    ExpandAndWait(a);
    const QPersistentModelIndex b = m_model->FindChild(a, QStringLiteral("b"));
    // The links inside a/b are removed as links and not followed, so the root they lead to stays.
    // The model still has its row for b.
    ASSERT_TRUE(QDir(PathOf(QStringLiteral("a/b"))).removeRecursively());

    QSignalSpy loaded(m_model, &CFolderTreeModel::FolderLoaded);
    m_tree.expand(b);
    ASSERT_TRUE(loaded.wait(5000));
    // The second argument tells whether the listing worked. The signal comes for a failed listing
    // too, which is what ends the wait.
    EXPECT_FALSE(loaded[0][1].toBool());
    EXPECT_EQ(m_model->rowCount(b), 0);
    EXPECT_FALSE(m_model->hasChildren(b));
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b/c"))), PathOf(QStringLiteral("a")));
}

TEST_F(ShellTreeCtrlTest, NetworkMountPointsAreNotLookedInto)
{
    const QString empty = PathOf(QStringLiteral("a/empty"));
    // Called directly, without model or view: the second argument holds the canonical paths of the
    // ancestors, which loops are found by, and the third the mount points.
    const FolderListing listing = ListSubFolders(PathOf(QStringLiteral("a")),
                                                 {QFileInfo(PathOf(QStringLiteral("a"))).canonicalFilePath()}, {empty});
    ASSERT_TRUE(listing.ok);
    ASSERT_EQ(listing.entries.size(), 3u);
    // Entries come sorted as .hidden, b, empty, so index 2 is the mount. It holds no folder on
    // disk, so the flag can only come from its being named as a mount point.
    const FolderEntry& mount = listing.entries[2];
    EXPECT_EQ(mount.path, empty);
    EXPECT_TRUE(mount.hasSubFolders) << "a button, without asking the server";
    EXPECT_EQ(mount.canonicalPath, empty);
    EXPECT_FALSE(listing.entries[1].loop);
}

TEST_F(ShellTreeCtrlTest, AFolderOpensWithoutWaitingForItsSiblingsToBeLookedInto)
{
    // A sibling of a million files takes long to look into; the folder beside it is selected (and
    // listed) at once, and the sibling's button follows when the look comes back.
    MakeDir(QStringLiteral("a/big"));
    // Should an assertion end the test early, the promise's destructor makes the future ready, so
    // a waiting check still comes to its end.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Only the look into big waits; the others answer at once. The check must run off the main
    // thread, or SelectPath() below would hang before release is reached.
    m_model->SetSubFolderCheck([released](const QString& path) {
        if (path.endsWith(QStringLiteral("/big")))
            released.wait();
        return HasSubFolders(path);
    });
    QSignalSpy checked(m_model, &CFolderTreeModel::SubFoldersChecked);
    EXPECT_EQ(m_tree.SelectPath(PathOf(QStringLiteral("a/b"))), PathOf(QStringLiteral("a/b")));
    const QModelIndex a = m_model->parent(m_tree.currentIndex());
    const QModelIndex big = m_model->FindChild(a, QStringLiteral("big"));
    ASSERT_TRUE(big.isValid());
    EXPECT_TRUE(m_model->hasChildren(big)) << "a button until it is known";
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_model->hasChildren(big); }));
    EXPECT_TRUE(m_model->hasChildren(m_model->FindChild(a, QStringLiteral("b"))));
    EXPECT_FALSE(m_model->hasChildren(m_model->FindChild(a, QStringLiteral("empty"))));
}

TEST_F(ShellTreeCtrlTest, AFolderReadElsewhereIsLookedIntoOnlyWhenItsHoldEnds)
{
    // The file list reads a/empty while the tree opens a: the tree looks into a's other children
    // at once, into a/empty only when the list is done with it (the hold ends, or moves on to
    // another folder), and a/empty keeps its button until then.
    const QString held = PathOf(QStringLiteral("a/empty"));
    for (const QString& next : {QString(), PathOf(QStringLiteral("a/b/c"))}) {
        SCOPED_TRACE(next.isEmpty() ? "hold ended" : "hold moved on");
        // Record of the folders looked into. The check writes it on other threads while the test
        // reads it, hence the mutex; the shared pointer keeps it alive for a check that outlasts
        // the round.
        struct Looks
        {
            std::mutex mutex;
            QStringList paths;
        };
        auto looks = std::make_shared<Looks>();
        auto* model = new CFolderTreeModel;
        model->SetSubFolderCheck([looks](const QString& path) {
            {
                const std::lock_guard<std::mutex> lock(looks->mutex);
                looks->paths << path;
            }
            return HasSubFolders(path);
        });
        const auto looked = [looks](const QString& path) {
            const std::lock_guard<std::mutex> lock(looks->mutex);
            return looks->paths.count(path);
        };
        CShellTreeCtrl tree(nullptr, model);
        // The control does not delete a model it is given, so the model is made its child and goes
        // with it at the end of the round.
        model->setParent(&tree);
        model->AddRoot(m_dir.path());
        // Must come before SelectPath() lists a, or the look into a/empty would already be under
        // way.
        model->HoldSubFolderCheck(held);

        EXPECT_EQ(tree.SelectPath(held), held);
        const QModelIndex a = model->parent(tree.currentIndex());
        // The answer for a's other children has come back: .hidden holds no folder.
        ASSERT_SOON(!model->hasChildren(model->FindChild(a, QStringLiteral(".hidden"))));
        // The count means something only after the wait above: the siblings' answer is in, so a
        // look into a/empty would have had its chance.
        EXPECT_EQ(looked(held), 0);
        EXPECT_TRUE(model->hasChildren(model->FindChild(a, QStringLiteral("empty")))) << "a button until it is known";

        model->HoldSubFolderCheck(next);
        ASSERT_SOON(!model->hasChildren(model->FindChild(a, QStringLiteral("empty"))));
        EXPECT_EQ(looked(held), 1);
        EXPECT_TRUE(model->hasChildren(model->FindChild(a, QStringLiteral("b"))));
    }
}

TEST(FolderTreeModelTest, AListingThatHangsIsGivenUpAndNotStartedAgainMeanwhile)
{
    // A folder on a dead mount: its listing does not come back until the test lets it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto* model = new CFolderTreeModel;
    model->SetTimeout(200);
    // Counts each call before it may block, so a listing that hangs is counted too.
    model->SetLister([released, calls](const QString& path, const QStringList& ancestors) {
        ++*calls;
        if (path.endsWith(QStringLiteral("dead")))
            released.wait();
        return ListSubFolders(path, ancestors);
    });
    // A listing's thread holds a copy of the lister: the count falls back when the thread has ended.
    const long idleUses = calls.use_count();
    CShellTreeCtrl tree(nullptr, model);
    const QPersistentModelIndex dead = model->AddRoot(QStringLiteral("/nonexistent/dead"));

    QSignalSpy timedOut(model, &CFolderTreeModel::FolderTimedOut);
    QElapsedTimer clock;
    clock.start();
    tree.expand(dead);
    ASSERT_TRUE(timedOut.wait(3000));
    // The limit is 200 ms; the bound leaves room for a slow machine and still shows that the
    // hanging listing was not waited for.
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(tree.isExpanded(dead)) << "closed again";
    EXPECT_TRUE(model->hasChildren(dead)) << "keeps its button";
    EXPECT_EQ(model->rowCount(dead), 0) << "no placeholder left behind";

    // Asked again while the first listing still hangs: given up at once, no second thread.
    tree.expand(dead);
    ASSERT_TRUE(timedOut.wait(3000));
    EXPECT_EQ(calls->load(), 1);
    // Not even the root can be listed, so there is no folder to fall back to and the result is
    // empty.
    EXPECT_EQ(tree.SelectPath(QStringLiteral("/nonexistent/dead/x")), QString());

    // The late answer of the given-up listing changes nothing; the next expansion lists again.
    release.set_value();
    (void)QTest::qWaitFor([&] { return calls.use_count() == idleUses; });
    QCoreApplication::processEvents(); // the answer the thread posted before it ended
    EXPECT_EQ(model->rowCount(dead), 0);
    QSignalSpy loaded(model, &CFolderTreeModel::FolderLoaded);
    tree.expand(dead);
    ASSERT_TRUE(loaded.wait(3000));
    // One call for the listing that hung and one for the last expansion; the second expand() and
    // SelectPath() added none.
    EXPECT_EQ(calls->load(), 2);
}

} // namespace
