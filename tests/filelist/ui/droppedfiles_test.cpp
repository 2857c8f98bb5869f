/*
 * Follows dropped items from the clipboard-style data to rows of the list. Paths are taken from
 * the URLs, desktop links are replaced by their targets, and the drop mode decides what is
 * accepted. Accepted items then go either to a callback or into the model as rows. The first tests
 * check these steps one by one, and the last two send whole drops through the list control.
 */
#include "filelist/ui/droppedfiles.h"
#include "filelist/ui/shelllistctrl.h"

#include "filelist/ui/filelistuitestsupport.h"
#include "platform/pathtext.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace
{

class DroppedFilesTest : public TempDirTest
{
protected:
    // Writes a small desktop entry and returns its path. The type can be changed, because only
    // entries of type Link are to be followed.
    QString WriteLink(const QString& relative, const QString& url, const QString& type = QStringLiteral("Link"))
    {
        return WriteFile(relative,
                         QStringLiteral("[Desktop Entry]\nName=to it\nType=%1\nURL=%2\n").arg(type, url).toUtf8());
    }
};

// The arguments of one callback call, copied, since the callback gets its path and kind by
// reference.
struct DropCall
{
    QString path;
    int kind;
    bool ctrl;
    int index;
    bool last;
};

TEST_F(DroppedFilesTest, DesktopLinksResolveToTheirLocalTarget)
{
    const QString folder = MakeDir(QStringLiteral("target folder"));
    struct Case
    {
        const char* what;
        QString path;
        QString expected;
    };
    // An empty result means that there is no local target to follow: the entry is an application,
    // it points to the web, or the file is no desktop entry or does not exist.
    const std::vector<Case> cases = {
        {"file URL", WriteLink("a.desktop", QUrl::fromLocalFile(folder).toString()), folder},
        {"plain path", WriteLink("b.desktop", folder), folder},
        {"application entry", WriteLink("c.desktop", folder, QStringLiteral("Application")), QString()},
        {"web link", WriteLink("d.desktop", QStringLiteral("https://example.org/")), QString()},
        {"no desktop file", WriteFile("e.txt", "URL=/x"), QString()},
        {"missing", PathOf("gone.desktop"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ExpandShortcut(c.path), c.expected);
    }
}

TEST_F(DroppedFilesTest, ANameThatIsNotUtf8ArrivesByItsOwnBytes)
{
    // A file manager sends "caf\xE9.txt" (from an old archive) with its byte percent-encoded.
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/caf\xE9.txt";
    // Created through the system call with the raw bytes, because the single byte 0xE9 is not
    // valid UTF-8 and the name must reach the disk unchanged.
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    QMimeData data;
    // Slashes are kept and the odd byte becomes %E9, as a uri-list needs.
    data.setData(QStringLiteral("text/uri-list"), "file://" + bytes.toPercentEncoding("/") + "\r\n");
    const QStringList paths = DroppedPaths(data);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(Platform::PathBytes(paths[0]), bytes);
    int kind = 0;
    // The path must also still lead to the file on disk, not merely give back the right bytes.
    EXPECT_TRUE(ValidateDroppedPath(DropMode{}, paths[0], kind));
    EXPECT_EQ(kind, kDropKindFile);
}

TEST_F(DroppedFilesTest, DropModeDecidesWhatIsAccepted)
{
    const QString photo = WriteFile(QStringLiteral("photo.jpg"));
    const QString notes = WriteFile(QStringLiteral("notes.txt"));
    const QString folder = MakeDir(QStringLiteral("sub"));
    DropMode jpegOnly;
    // With only kFiles set, a folder is refused whatever its name. The extension is given in
    // capitals while the file is photo.jpg, so case must not matter.
    jpegOnly.mask = DropMode::kFiles | DropMode::kExtension;
    jpegOnly.extension = QStringLiteral(".JPG");
    // The default mode takes both files and folders, but still refuses a path that does not exist.
    const DropMode both;
    DropMode foldersOnly;
    foldersOnly.mask = DropMode::kFolders;
    struct Case
    {
        // A reference, so the modes must outlive the table; they are declared before it.
        const DropMode& mode;
        QString path;
        bool accepted;
        int kind;
    };
    const std::vector<Case> cases = {
        {jpegOnly, photo, true, kDropKindFile}, {jpegOnly, notes, false, 0},
        {jpegOnly, folder, false, 0},           {both, notes, true, kDropKindFile},
        {both, folder, true, kDropKindFolder},  {both, PathOf(QStringLiteral("gone")), false, 0},
        {foldersOnly, notes, false, 0},         {foldersOnly, folder, true, kDropKindFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        int kind = 0;
        EXPECT_EQ(ValidateDroppedPath(c.mode, c.path, kind), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST_F(DroppedFilesTest, ADropOfSeveralPathsReachesTheCallback)
{
    const QString file = WriteFile(QStringLiteral("one.txt"));
    const QString folder = MakeDir(QStringLiteral("two"));
    const QString link = WriteLink(QStringLiteral("three.desktop"), folder);
    const QString gone = PathOf(QStringLiteral("four"));

    CFileListModel model;
    CShellListCtrl list(nullptr, std::make_unique<CMemoryLayoutStore>(std::make_shared<QHash<QString, int>>()));
    list.SetFileListModel(&model);
    std::vector<DropCall> calls;
    DropMode mode;
    mode.mask = DropMode::kFiles | DropMode::kFolders | DropMode::kCallback;
    // The flag alone is not enough: a mode that asks for a callback without giving one is refused,
    // and the same mode is accepted once the callback is set.
    EXPECT_FALSE(list.SetDropMode(mode)) << "callback mode needs a callback";
    mode.callback = [&](QString& path, int& kind, bool ctrl, int index, bool last) {
        calls.push_back({path, kind, ctrl, index, last});
    };
    ASSERT_TRUE(list.SetDropMode(mode));

    // Dropped from a file manager: a text/uri-list, through the view's drop handling.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(link), QUrl(QStringLiteral("https://example.org/")),
                  QUrl::fromLocalFile(folder), QUrl::fromLocalFile(gone)});
    // Only the web address is dropped at this stage. The link is not yet followed and the missing
    // path is still there; both are dealt with later, one by one.
    EXPECT_EQ(DroppedPaths(data), (QStringList{file, link, folder, gone}));
    list.show();
    // Control is held in both events, which is what the callback must see as ctrl.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(list.viewport(), &drop);

    // Four local paths give three calls, as the missing one is refused. The folder comes twice,
    // once through the link and once directly.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, file);
    EXPECT_EQ(calls[0].kind, kDropKindFile);
    EXPECT_EQ(calls[1].path, folder) << "the link's target, not the link";
    EXPECT_EQ(calls[1].kind, kDropKindFolder);
    EXPECT_EQ(calls[2].path, folder);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(calls[i].ctrl);
        // The index counts the calls made: 0, 1, 2.
        EXPECT_EQ(calls[i].index, static_cast<int>(i));
        EXPECT_FALSE(calls[i].last) << "the last dropped path was refused, so no call is the last";
    }
    EXPECT_EQ(model.rowCount(), 0) << "callback mode adds no rows itself";
}

// Without a callback each accepted path becomes a row, and a path that already has one is not
// added again. AddDroppedItem returns the new row's index, or -1 when nothing was added.
TEST_F(DroppedFilesTest, OutsideCallbackModeDroppedItemsBecomeRowsOnce)
{
    const QString a = WriteFile(QStringLiteral("a.txt"), "abc");
    const QString b = WriteFile(QStringLiteral("sub/b.txt"));
    CFileListModel model;
    CShellListCtrl list(nullptr, std::make_unique<CMemoryLayoutStore>(std::make_shared<QHash<QString, int>>()));
    list.SetFileListModel(&model);
    EXPECT_EQ(list.DropPaths({a, b}, false), 2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.GetItemPath(0), a);
    EXPECT_EQ(model.GetItemPath(1), b);
    EXPECT_EQ(list.AddDroppedItem(a), -1) << "already a row";
    EXPECT_EQ(model.rowCount(), 2);

    DropMode duplicates;
    // Added to the default mask, so files and folders are still accepted.
    duplicates.mask |= DropMode::kAllowDuplicates;
    ASSERT_TRUE(list.SetDropMode(duplicates));
    // The same file again is now row 2, behind the two rows already there.
    EXPECT_EQ(list.AddDroppedItem(a), 2);
}

} // namespace
