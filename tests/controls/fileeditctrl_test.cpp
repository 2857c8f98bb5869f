/*
 * Drives the file edit control and its relatives with clicks, keys and drops, and checks the paths
 * and text that result. A browse runs in fixed order: the notify handler gets the pre-browse code
 * and can take over, then the dialog runs, then the post-browse code lets the handler refuse the
 * text. ScriptedFileEdit replaces the dialogs with prepared answers; one test uses the real dialog
 * and answers it from a timer. Other tests cover the zoom hook and a grid delegate that shortens
 * paths.
 */
#include "app/filehelpers.h"
#include "controls/fileeditctrl.h"
#include "controls/gridcellfilename.h"
#include "grabpicture.h"
#include "support/tempdirtest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace
{

// A file edit whose dialogs answer from a script instead of opening.
class ScriptedFileEdit : public CFileEditCtrl
{
public:
    using CFileEditCtrl::CFileEditCtrl;
    QString folderAnswer;
    QStringList fileAnswer;
    int dialogs = 0;
    // What the control passed to the latest dialog, kept so that tests can check the suggested
    // folder and name.
    QString lastInitial;
    QString lastDefaultName;

protected:
    QString RunFolderDialog(const QString& initial) override
    {
        ++dialogs;
        lastInitial = initial;
        return folderAnswer;
    }
    QStringList RunFileDialog(const QString& initial, const QString& name) override
    {
        ++dialogs;
        lastInitial = initial;
        lastDefaultName = name;
        return fileAnswer;
    }
};

class FileEditTest : public TempDirTest
{};

} // namespace

TEST_F(FileEditTest, PathsFromTheText)
{
    const QString photos = MakeDir(QStringLiteral("Photos"));
    WriteFile(QStringLiteral("Photos/a1.jpg"));
    WriteFile(QStringLiteral("Photos/a2.jpg"));
    WriteFile(QStringLiteral("Photos/b.txt"));
    QFile::link(photos + QStringLiteral("/b.txt"), photos + QStringLiteral("/link.txt"));
    // 3 + 3000 + 4 = 3007 characters, and no such file was made: the path must come back whole all
    // the same.
    const QString longName = QStringLiteral("/x/") + QString(3000, u'n') + QStringLiteral(".txt");

    struct Case
    {
        unsigned flags;
        QString text;
        QStringList paths;
    };
    // Entries are split at semicolons, blanks and empty entries are dropped, and the bare name
    // a2.jpg takes the folder of the entry before it. Without kMultiple the first result is the
    // whole answer, also when a wildcard matches several files. Folder mode strips the final slash
    // unless kTrailingSlash asks for it, but the root stays a slash.
    const Case cases[] = {
        {CFileEditCtrl::kFolder, photos + u'/', {photos}},
        {CFileEditCtrl::kFolder | CFileEditCtrl::kTrailingSlash, photos, {photos + u'/'}},
        {CFileEditCtrl::kFolder, QStringLiteral("/"), {QStringLiteral("/")}},
        {CFileEditCtrl::kFileOpen,
         QStringLiteral(" ;") + photos + QStringLiteral("/a1.jpg; a2.jpg"),
         {photos + QStringLiteral("/a1.jpg")}},
        {CFileEditCtrl::kFileOpen | CFileEditCtrl::kMultiple,
         photos + QStringLiteral("/a1.jpg; a2.jpg"),
         {photos + QStringLiteral("/a1.jpg"), photos + QStringLiteral("/a2.jpg")}},
        {CFileEditCtrl::kFileOpen | CFileEditCtrl::kMultiple | CFileEditCtrl::kWildcards,
         photos + QStringLiteral("/a*.jpg"),
         {photos + QStringLiteral("/a1.jpg"), photos + QStringLiteral("/a2.jpg")}},
        {CFileEditCtrl::kFileOpen | CFileEditCtrl::kWildcards,
         photos + QStringLiteral("/a?.jpg"),
         {photos + QStringLiteral("/a1.jpg")}},
        {CFileEditCtrl::kFileOpen, photos + QStringLiteral("/link.txt"), {photos + QStringLiteral("/b.txt")}},
        {CFileEditCtrl::kFileOpen | CFileEditCtrl::kNoDereference,
         photos + QStringLiteral("/link.txt"),
         {photos + QStringLiteral("/link.txt")}},
        {CFileEditCtrl::kFileOpen, longName, {longName}}, // long paths are never cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(120).toStdString());
        CFileEditCtrl edit;
        ASSERT_TRUE(edit.SetFlags(c.flags));
        edit.setText(c.text);
        EXPECT_EQ(edit.GetPaths(), c.paths);
    }
}

TEST_F(FileEditTest, FlagsButtonAndPicture)
{
    CFileEditCtrl edit;
    EXPECT_TRUE(edit.SetFlags(CFileEditCtrl::kFolder));
    EXPECT_FALSE(edit.SetFlags(CFileEditCtrl::kFolder | CFileEditCtrl::kFileOpen));
    EXPECT_FALSE(edit.SetFlags(CFileEditCtrl::kFileOpen | CFileEditCtrl::kFileSave));
    EXPECT_EQ(edit.GetFlags(), CFileEditCtrl::kFolder); // refused flags keep the old ones

    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    // Adding the frame twice leaves an inner height of exactly 20 whatever the style, so the
    // button is 20 * 8 / 10 = 16 wide.
    edit.resize(200, 20 + 2 * frame);
    edit.show();
    EXPECT_EQ(edit.ButtonRect().width(), 16); // 8/10 of the inner height
    // QRect::right is the last column inside, left + width - 1, hence the extra 1.
    EXPECT_EQ(edit.ButtonRect().right(), 200 - frame - 1);
    edit.SetButtonWidth(24);
    EXPECT_EQ(edit.ButtonRect().width(), 24);
    edit.ModifyFlags(0, CFileEditCtrl::kButtonLeft);
    EXPECT_EQ(edit.ButtonRect().left(), frame);

    QWidget window;
    window.resize(320, 100);
    auto* folder = new CFileEditCtrl(&window);
    folder->SetFlags(CFileEditCtrl::kFolder);
    folder->setGeometry(8, 8, 300, 26);
    folder->setText(QStringLiteral("/home/user/Photos/2024"));
    auto* select = new CSelectEditCtrl(&window);
    select->Initialize();
    select->setGeometry(8, 38, 300, 26);
    select->setText(QStringLiteral("IMG_<date>_<count>"));
    auto* browse = new CKVNMainDlgEditBrowse(&window);
    browse->setGeometry(8, 68, 300, 26);
    browse->setText(QStringLiteral("/media/card/DCIM"));
    window.show();
    EXPECT_EQ(select->Button()->toolTip(), QStringLiteral("Select Recent Entries"));
    GrabPicture(window, QStringLiteral("fileedit"));
}

TEST_F(FileEditTest, BrowseNotificationsAndKeys)
{
    const QString photos = MakeDir(QStringLiteral("Photos"));
    const QString chosen = MakeDir(QStringLiteral("Chosen"));
    QWidget parent;
    auto* edit = new ScriptedFileEdit(&parent);
    edit->SetFlags(CFileEditCtrl::kFolder | CFileEditCtrl::kTrailingSlash);
    edit->setText(photos);
    parent.show();
    std::vector<int> codes;
    int preAnswer = 0;
    int postAnswer = 0;
    // The handler captures the answers by reference, so changing preAnswer or postAnswer later
    // changes its reply without setting it again. A reply of 1 to pre-browse prevents the dialog,
    // and to post-browse keeps the old text.
    edit->SetNotifyHandler([&](int code, CFileEditCtrl*, QString&) {
        codes.push_back(code);
        return code == CFileEditCtrl::kPreBrowse ? preAnswer : postAnswer;
    });

    edit->folderAnswer = chosen;
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(edit->dialogs, 1);
    // The text was set without a slash; the initial folder carries one because of kTrailingSlash.
    EXPECT_EQ(edit->lastInitial, photos + u'/');
    EXPECT_EQ(edit->text(), chosen + u'/');
    EXPECT_EQ(codes, (std::vector<int>{1325, 1326}));

    preAnswer = 1; // the parent handles it: no dialog
    QTest::keyClick(edit, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(edit->dialogs, 1);

    preAnswer = 0;
    postAnswer = 1; // the parent keeps the text as it was
    edit->setText(photos);
    QTest::keyClick(edit, Qt::Key_Period, Qt::ControlModifier); // Ctrl+"." browses like a click
    EXPECT_EQ(edit->dialogs, 2);
    EXPECT_EQ(edit->text(), photos);

    // File mode: the initial folder is the nearest one that exists; the default name the file's.
    postAnswer = 0;
    edit->SetFlags(CFileEditCtrl::kFileSave);
    // Neither new nor missing.txt exists, so the search for a folder climbs from photos/new to
    // photos.
    edit->setText(photos + QStringLiteral("/new/missing.txt"));
    edit->fileAnswer = {photos + QStringLiteral("/x.txt")};
    edit->ButtonClicked();
    EXPECT_EQ(edit->lastInitial, photos);
    EXPECT_EQ(edit->lastDefaultName, QStringLiteral("missing.txt"));
    EXPECT_EQ(edit->text(), photos + QStringLiteral("/x.txt"));
    edit->fileAnswer.clear(); // cancelled: an empty post-browse text, the text stays
    // Emptied because earlier browses left codes in it; a cancelled dialog still sends both
    // notifications.
    codes.clear();
    edit->ButtonClicked();
    EXPECT_EQ(codes, (std::vector<int>{1325, 1326}));
    EXPECT_EQ(edit->text(), photos + QStringLiteral("/x.txt"));
}

TEST_F(FileEditTest, DropTakesOneItemUnlessSeveralAreAllowed)
{
    const QString a = WriteFile(QStringLiteral("a.txt"));
    const QString b = WriteFile(QStringLiteral("b.txt"));
    const QString c = WriteFile(QStringLiteral("c.txt"));
    // Sends the three files as one drop. The mime data lives on the stack, so both events must be
    // handled before the lambda returns, which sendEvent ensures by delivering them at once.
    auto drop = [&](CFileEditCtrl& edit) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl::fromLocalFile(c)});
        edit.show();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &enter); // a drop goes to the drag's current target
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &event);
    };
    CFileEditCtrl folder;
    folder.SetFlags(CFileEditCtrl::kFolder);
    drop(folder);
    // One path is taken, the first, and folder mode does not turn the file into its folder.
    EXPECT_EQ(folder.text(), a);
    CFileEditCtrl several;
    several.SetFlags(CFileEditCtrl::kFileOpen | CFileEditCtrl::kMultiple);
    drop(several);
    EXPECT_EQ(several.text(), a + QStringLiteral("; ") + b + QStringLiteral("; ") + c);
    CFileEditCtrl kept;
    kept.SetFlags(CFileEditCtrl::kFileOpen);
    kept.setText(QStringLiteral("old"));
    // A reply of 1 refuses the dropped text, so the old text stays.
    kept.SetNotifyHandler([](int, CFileEditCtrl*, QString&) { return 1; });
    drop(kept);
    EXPECT_EQ(kept.text(), QStringLiteral("old"));
}

TEST(SelectEditTest, ZoomOnlyWithItsOwnFlag)
{
    QWidget parent;
    auto* edit = new CSelectEditCtrl(&parent);
    edit->Initialize();
    edit->setText(QStringLiteral("abc"));
    int zooms = 0;
    int preBrowse = 0;
    // The runner is static and so shared by all controls of this class. It captures locals by
    // reference and must be cleared before they go out of scope, which the last line of the test
    // does.
    CSelectEditCtrl::SetZoomRunner([&](QWidget*, QString& text, unsigned id) {
        ++zooms;
        EXPECT_EQ(id, 2022u);
        text = QStringLiteral("from zoom");
        return true;
    });
    edit->SetNotifyHandler([&](int code, CFileEditCtrl*, QString&) {
        preBrowse += code == CFileEditCtrl::kPreBrowse;
        return 1;
    });
    edit->ButtonClicked();
    EXPECT_EQ(zooms, 0); // own-zoom off: the parent decides
    EXPECT_EQ(preBrowse, 1);
    // The runner receives this number as its id. With m_ownZoom set it runs in place of the
    // pre-browse notification, so preBrowse stays at 1.
    edit->m_recentId = 2022;
    edit->m_ownZoom = true;
    edit->ButtonClicked();
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(preBrowse, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("from zoom"));
    CSelectEditCtrl::SetZoomRunner({});
}

TEST(GridCellFileNameTest, PathsLoseTheirMiddle)
{
    QStandardItemModel model(2, 1);
    QString path = QStringLiteral("/home/user");
    // Seven characters are added at a time: 10 + 42 * 7 = 304 ends the loop, and the file name
    // makes 314.
    while (path.size() < 300)
        path += QStringLiteral("/folder");
    path += QStringLiteral("/photo.jpg");
    model.setItem(0, 0, new QStandardItem(path));
    model.setItem(1, 0, new QStandardItem(QString(300, u'x')));
    QTableView view;
    CGridCellFileName delegate;
    view.setItemDelegate(&delegate);
    view.setModel(&model);
    view.resize(300, 100);
    view.setColumnWidth(0, 250);
    view.show();

    QString abbreviated = path;
    // The size hint must match the path as AbbreviatePath cuts it with the limit 200, so the
    // delegate and this test have to agree on that number.
    AbbreviatePath(abbreviated, 200);
    const QStyleOptionViewItem option;
    const QSize hint = delegate.sizeHint(option, model.index(0, 0));
    EXPECT_EQ(hint.width(), QFontMetrics(option.font).horizontalAdvance(abbreviated));
    EXPECT_LT(hint.width(), QFontMetrics(option.font).horizontalAdvance(path));
    GrabPicture(view, QStringLiteral("gridcellfilename"));

    QWidget parent;
    auto* browse = new CKVNMainDlgEditBrowse(&parent);
    int requests = 0;
    QObject::connect(browse, &CKVNMainDlgEditBrowse::BrowseRequested, [&] { ++requests; });
    browse->BrowseAction()->trigger();
    EXPECT_EQ(requests, 1);
}

TEST_F(FileEditTest, OwnFileDialogStartsAtTheTextAndFillsIt)
{
    const QString first = WriteFile(QStringLiteral("Docs/first.txt"));
    const QString second = WriteFile(QStringLiteral("Docs/second.txt"));
    QWidget window;
    auto* edit = new CFileEditCtrl(&window);
    edit->SetFlags(CFileEditCtrl::kFileOpen);
    edit->setText(QFileInfo(first).path()); // a folder: the dialog opens there, with no name chosen
    window.show();
    QString title;
    QString directory;
    auto* poll = new QTimer(&window);
    // The click below does not return until the modal dialog closes, so the timer has to answer
    // from inside the dialog's event loop. It fires every 10 ms and does nothing until a
    // QFileDialog is the active modal window.
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped first so that a later tick cannot answer the dialog again.
        poll->stop();
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        // The user types the name of the other file.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // fileNameEdit is a child of Qt's own dialog; a native one would have no such widget to
        // find.
        ASSERT_TRUE(name);
        name->setText(QFileInfo(second).fileName());
        // accept is protected in QFileDialog but is a slot, so it can be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll->start(10);
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("浏览文件"));
    EXPECT_EQ(directory, PathOf(QStringLiteral("Docs")));
    EXPECT_EQ(edit->text(), second);
}
