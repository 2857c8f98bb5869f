// The rename preview: its columns by the folder flags, the duplicate line, the tinted folder rows,
// sorting without regard to case, and the two ways out.

#include "dialogs/previewdlg.h"
#include "dialogtestsupport.h"

#include "controls/xhtmlstatickvn.h"
#include "theme/thememanager.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace
{

// One row of the work list as the callback serves it; folder is what the callback reports through
// its flag.
struct Entry
{
    QString oldName;
    QString newName;
    bool folder = false;
};

class PreviewDlgTest : public DialogTest
{
protected:
    /// A preview over `entries`: column k of a row is its k-th text (old name, new name).
    void Open(std::vector<Entry> list)
    {
        // The list is stored in the fixture because the callback reads it later, whenever the
        // dialog asks for a cell.
        entries = std::move(list);
        // Replacing the pointer destroys the dialog of an earlier Open, along with the options set
        // on it. Tests therefore set their options after Open and before Show.
        dialog = std::make_unique<CPreviewDlg>();
        dialog->dataRows = static_cast<int>(entries.size());
        dialog->callback = [this](int row, int column, int mode, int& flag) -> QString {
            ++calls;
            // Rows outside the list get an empty text, and the flag is left as the caller passed
            // it.
            if (row < 0 || row >= static_cast<int>(entries.size()))
                return {};
            const Entry& e = entries[static_cast<size_t>(row)];
            // Mode 1 asks about the row and not for a text: the answer goes into flag, 1 for a
            // folder, and the returned string is empty.
            if (mode == 1) {
                flag = e.folder ? 1 : 0;
                return {};
            }
            switch (column) {
            case 0:
                return e.oldName;
            case 1:
                return e.newName;
            case 2:
                return QStringLiteral("名称更改");
            default:
                return {};
            }
        };
    }
    void Show()
    {
        dialog->show();
        // A failure here ends only Show; the calling test goes on with its own checks.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Walks the model's own column count, so comparing the result checks the number and order of
    // the columns as well as their titles.
    QStringList Headers() const
    {
        QStringList texts;
        for (int k = 0; k < dialog->Model()->columnCount(); ++k)
            texts.append(dialog->Model()->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString());
        return texts;
    }

    // Declared before dialog, so it is destroyed after it and stays valid for the callback as long
    // as the dialog lives.
    std::vector<Entry> entries;
    std::unique_ptr<CPreviewDlg> dialog;
    // Counts the callback's calls over the whole test, across repeated Open calls, and is not
    // reset by them.
    int calls = 0;
};

} // namespace

TEST_F(PreviewDlgTest, ColumnsFollowTheFolderFlags)
{
    struct Case
    {
        bool folders;
        bool target;
        QStringList headers;
    };
    const Case cases[] = {
        {false, false, {"当前名称", "新名称", "操作"}},
        {true, false, {"当前名称", "新名称", "操作", "Folder"}},
        {false, true, {"当前名称", "New Name", "操作", "当前文件夹", "新建文件夹"}}, // target implies folders
        {true, true, {"当前名称", "New Name", "操作", "当前文件夹", "新建文件夹"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.join(u',').toStdString());
        Open({{"a.txt", "b.txt"}});
        dialog->folderColumns = c.folders;
        dialog->targetFolder = c.target;
        Show();
        EXPECT_EQ(Headers(), c.headers);
        // The third case sets only targetFolder, so this holds there only if the dialog has
        // switched folderColumns on by itself.
        EXPECT_TRUE(dialog->folderColumns || !dialog->targetFolder);
    }
}

TEST_F(PreviewDlgTest, TheDuplicateLineSaysWhatTheRunFound)
{
    struct Case
    {
        // A count of -1 goes with a line without the bracketed part, while 0, 1 and 3 give the
        // "No", singular and plural wordings. With prevent at 0 the other options do not appear:
        // the line is either the advice about duplicates or hidden.
        int prevent, fromOne, across, present, count;
        QString text; // empty: the line is hidden
    };
    const QString active = QStringLiteral("Prevent Duplicates is <b>Active </b>");
    const Case cases[] = {
        {1, 0, 0, 0, -1, active + "."},
        {1, 1, 1, 0, -1, active + " - Start From 1 - Across Folders."},
        {1, 1, 0, 1, 1, active + " - Start From 1. [1 duplicate name found and adjusted]"},
        {1, 0, 1, 1, 3, active + " - Across Folders. [3 duplicate names found and adjusted]"},
        {1, 1, 0, 0, 0, active + " - Start From 1. [No duplicate names found]"},
        {0, 0, 0, 1, -1,
         "Duplicate names are present. Enable <b>Prevent Duplicates </b>in the Renaming Options to make unique."},
        {0, 1, 1, 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Open({{"a", "b"}});
        dialog->preventDuplicates = c.prevent;
        dialog->startFromOne = c.fromOne;
        dialog->acrossFolders = c.across;
        dialog->duplicatesPresent = c.present;
        dialog->duplicateCount = c.count;
        Show();
        EXPECT_EQ(dialog->StatusLine()->isVisible(), !c.text.isEmpty());
        EXPECT_EQ(dialog->StatusText(), c.text);
        // For a hidden line only the composed text is compared, not what the control holds.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(dialog->StatusLine()->WindowText(), c.text);
        }
    }
}

TEST_F(PreviewDlgTest, FolderRowsAreTintedAndSortingIgnoresCase)
{
    Open({{"b.txt", "Same"}, {"Docs", "docs2", true}, {"a.txt", "Z.txt"}, {"B.TXT", "y.txt"}, {"c", "x"}});
    dialog->preventDuplicates = 1;
    dialog->duplicatesPresent = 1;
    dialog->duplicateCount = 2;
    Show();
    const QBrush plain = dialog->Model()->data(dialog->Model()->index(0, 0), Qt::BackgroundRole).value<QBrush>();
    // Row 1 is the folder "Docs". Looking at column 2 shows that the tint is not limited to the
    // name, and row 0, a file, gives a default brush without a style.
    const QBrush tinted = dialog->Model()->data(dialog->Model()->index(1, 2), Qt::BackgroundRole).value<QBrush>();
    EXPECT_EQ(plain.style(), Qt::NoBrush);
    EXPECT_EQ(tinted.color(), QColor(0xFF, 0xF8, 0xF0));
    EXPECT_EQ(dialog->TotalLabel()->text(), QStringLiteral("总数：5"));
    GrabPicture(*dialog, QStringLiteral("previewdlg"));
    // Every piece of the line is drawn, the bold one in bold.
    QStringList drawn;
    for (const CXHTMLStaticKVN::DrawnLine& line : dialog->StatusLine()->DrawnLines())
        drawn.append(line.text.trimmed() + (line.bold ? QStringLiteral("*") : QString()));
    // The markup splits the line into three pieces at the bold tags; trimming removes the blank
    // that "Active " carries inside them.
    EXPECT_EQ(drawn, QStringList({"Prevent Duplicates is", "Active*", ". [2 duplicate names found and adjusted]"}));

    // Sorting by character code would put "B.TXT" and "Docs" before "a.txt", since capitals come
    // before small letters.
    dialog->Model()->sort(0, Qt::AscendingOrder);
    QStringList names;
    for (int r = 0; r < 5; ++r)
        names.append(dialog->Model()->Text(r, 0));
    // "b.txt" and "B.TXT" are equal ignoring case: next to each other, in their order.
    EXPECT_EQ(names, QStringList({"a.txt", "b.txt", "B.TXT", "c", "Docs"}));
    // Descending by new name gives Z.txt, y.txt, x, Same, docs2. With case taken into account
    // "y.txt" would come first.
    dialog->Model()->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(dialog->Model()->Text(0, 1), QStringLiteral("Z.txt"));
    EXPECT_EQ(dialog->Model()->Text(1, 1), QStringLiteral("y.txt"));
    // Rows outside the work list ask nothing and show nothing.
    EXPECT_EQ(dialog->CellText(5, 0), QString());
}

TEST_F(PreviewDlgTest, OnlyTheRenameButtonAsksForTheRename)
{
    Open({{"a", "b"}});
    Show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("预览"));
    EXPECT_EQ(dialog->RenameButton()->objectName(), QStringLiteral("1334"));
    EXPECT_EQ(dialog->RenameButton()->text(), QStringLiteral("重命名"));
    EXPECT_EQ(dialog->CloseButton()->objectName(), QStringLiteral("1339"));
    dialog->RenameButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    Open({{"a", "b"}});
    Show();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    // A dialog that was never finished also has the result Rejected, so this check is what shows
    // that Escape closed it.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(PreviewDlgTest, OpeningAMillionRowsAsksOnlyForWhatIsShown)
{
    Open({});
    dialog->dataRows = 1'000'000;
    // Replaces the callback set by Open, which would find no entries and return empty texts. The
    // texts are made from the row and column, so a million rows need no storage.
    dialog->callback = [this](int row, int column, int mode, int& flag) -> QString {
        ++calls;
        flag = 0;
        return mode == 0 ? QStringLiteral("r%1c%2").arg(row).arg(column) : QString();
    };
    Show();
    EXPECT_EQ(dialog->TotalLabel()->text(), QStringLiteral("总数：1000000"));
    EXPECT_EQ(dialog->Model()->rowCount(), 1'000'000);
    // The first fitting of the columns reads 50 rows; painting reads the visible ones.
    EXPECT_LT(calls, 5000);
}

TEST_F(PreviewDlgTest, TheDarkThemeColoursTheGridHeaderAndFolderRows)
{
    // Switched on before the dialog is built, so that the dialog is created under the dark theme.
    CThemeManager::Instance().SetDarkMode(true);
    Open({{"a.txt", "b.txt"}, {"Docs", "Docs2", true}});
    Show();
    GrabPicture(*dialog, QStringLiteral("previewdlg-dark"));
    // The hex value in the note holds blue, green and red in that order, so red is 0x1A = 26. A
    // tenth of the way to 255 gives 48.9, cut to 48 = 0x30; green goes from 32 to 54 and blue from
    // 50 to 70 in the same way. The grid's highlight below is the same colour without the
    // lightening.
    EXPECT_EQ(dialog->Model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0x30, 0x36, 0x46)); // 0x32201A lightened by a tenth
    EXPECT_EQ(dialog->Model()->data(dialog->Model()->index(1, 0), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(0x1F, 0x20, 0x32));
    EXPECT_EQ(dialog->Grid()->palette().color(QPalette::Highlight), QColor(0x1A, 0x20, 0x32));
}
