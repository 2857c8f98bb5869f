// The properties and EXIF viewers over a JPEG built in the test, and over files that have neither.

#include "dialogs/modalguard.h"
#include "dialogs/propertiesdlg.h"
#include "dialogs/showexifdlg.h"
#include "dialogs/viewercommands.h"
#include "dialogtestsupport.h"
#include "filelist/exifproperties.h"
#include "filelist/exifsamples.h"
#include "filelist/filemetadatasource.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Samples;

namespace
{

// Adds a sample photo and a column reader to the dialog fixture, for use with both viewers.
class MetadataViewersTest : public DialogTest
{
protected:
    // The property caches outlive a single test, so they are emptied first; otherwise a test could
    // be given values read for an earlier one.
    void SetUp() override
    {
        DialogTest::SetUp();
        ExifPropertyCache().Clear();
        CFileMetadataSource::ClearPropertyCaches();
    }
    /// A small JPEG with a camera, a date taken and an exposure.
    QString WritePhoto(const QString& name)
    {
        TiffBuilder t;
        // The photo has two tag directories: the first holds the camera texts and links to the
        // second, which holds the date and the fraction 28/10, that is 2.8. The angle brackets and
        // ampersand in the model text let a test check that they reach the grid unchanged.
        const int ifd0 = t.Directory();
        const int exif = t.Directory();
        t.Ascii(ifd0, 0x010F, "Canon");
        t.Ascii(ifd0, 0x0110, "EOS <R5> & co");
        t.Link(ifd0, 0x8769, {exif});
        t.Ascii(exif, 0x9003, "2022:08:09 10:11:12");
        t.Rational(exif, 0x829D, 28, 10);
        return WriteFile(name, Jpeg({ExifSection(t.Build())}));
    }
    // Reads the cells in the model's current row order, so the result reflects any sort made
    // before the call. Taking the shared base class lets it serve both dialogs.
    static QStringList Column(const CGridViewerDlg& dialog, int column)
    {
        QStringList texts;
        for (int r = 0; r < dialog.Model()->rowCount(); ++r)
            texts.append(dialog.Model()->Text(r, column));
        return texts;
    }
};

} // namespace

TEST_F(MetadataViewersTest, ExifRowsKeepTheReadersOrderAndTheCaptionNamesTheFile)
{
    const QString path = WritePhoto(QStringLiteral("holiday photo.jpg"));
    ExifProperties record;
    // Reading the file directly gives the expected keys and their order, which the grid must match
    // until it is sorted.
    ASSERT_EQ(ReadExifProperties(path, record), kExifPropertiesOk);

    CShowExifDlg dialog;
    ASSERT_TRUE(dialog.LoadExifRows(path));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("215"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("EXIF properties for holiday photo.jpg"));
    EXPECT_EQ(dialog.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("EXIF 属性"));
    EXPECT_EQ(dialog.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("值"));
    EXPECT_EQ(Column(dialog, 0), record.keys);
    EXPECT_TRUE(Column(dialog, 0).contains(QStringLiteral("exif:Make")));
    EXPECT_TRUE(Column(dialog, 1).contains(QStringLiteral("EOS <R5> & co")));
    EXPECT_EQ(dialog.TotalLabel()->text(), QStringLiteral("总数：%1").arg(record.keys.size()));
    GrabPicture(dialog, QStringLiteral("showexifdlg"));
    // Sorting by the key orders the rows by code units.
    dialog.Model()->sort(0, Qt::AscendingOrder);
    // QString's less-than compares UTF-16 code units without regard to locale, which is the same
    // order the model is expected to use.
    QStringList sorted = record.keys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Column(dialog, 0), sorted);
}

TEST_F(MetadataViewersTest, FilesWithoutExifOpenWithNoRows)
{
    // A text file, a path with nothing there and a JPEG built without sections. LoadExifRows
    // returns true for all three, so its result does not tell whether any EXIF was found; the row
    // count does.
    for (const QString& path : {WriteFile(QStringLiteral("note.txt"), "text"), PathOf(QStringLiteral("missing.jpg")),
                                WriteFile(QStringLiteral("bare.jpg"), Jpeg({}))}) {
        SCOPED_TRACE(path.toStdString());
        CShowExifDlg dialog;
        EXPECT_TRUE(dialog.LoadExifRows(path));
        // The dialog is not shown here, so its setup is run by hand before the rows and the total
        // are read.
        dialog.InitDialog();
        EXPECT_EQ(dialog.Model()->rowCount(), 0);
        EXPECT_EQ(dialog.TotalLabel()->text(), QStringLiteral("总数：0"));
    }
}

TEST_F(MetadataViewersTest, PropertiesOfAPhotoWithLabelsValuesAndNames)
{
    const QString path = WritePhoto(QStringLiteral("p.jpg"));
    std::vector<FileProperty> properties;
    std::map<QString, int> byLabel;
    std::map<QString, int> byName;
    // Both maps lead from a text to an index in the vector. The rows keep the vector's order until
    // sorted, so such an index also serves as a row number below.
    ASSERT_TRUE(EnumerateFileProperties(path, properties, byLabel, byName));

    // The dialog is given a pointer, and the vector is declared first so that it outlives the
    // dialog.
    CPropertiesDlg dialog(&properties);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("属性"));
    EXPECT_EQ(dialog.Grid()->objectName(), QStringLiteral("1338"));
    EXPECT_EQ(dialog.CloseButton()->objectName(), QStringLiteral("1341"));
    EXPECT_EQ(dialog.Model()->rowCount(), static_cast<int>(properties.size()));
    // Using at() makes an absent property throw, where operator[] would insert 0 and quietly test
    // the first row.
    const int make = byName.at(QStringLiteral("System.Photo.CameraManufacturer"));
    EXPECT_EQ(dialog.Model()->Text(make, 0), QStringLiteral("Camera maker"));
    EXPECT_EQ(dialog.Model()->Text(make, 1), QStringLiteral("Canon"));
    EXPECT_EQ(dialog.Model()->Text(make, 2), QStringLiteral("System.Photo.CameraManufacturer"));
    EXPECT_EQ(dialog.Model()->Text(byName.at(QStringLiteral("System.ItemPathDisplay")), 1), path);
    EXPECT_EQ(dialog.TotalLabel()->text(), QStringLiteral("总数：%1").arg(properties.size()));
    GrabPicture(dialog, QStringLiteral("propertiesdlg"));

    // Values sort by code units: capitals first, numbers as characters.
    std::vector<FileProperty> made{{"n.a", "9", "a"}, {"n.b", "10", "b"}, {"n.c", "b", "c"}, {"n.d", "B", "d"}};
    CPropertiesDlg sorted(&made);
    sorted.InitDialog();
    // Compared by first character, "1" comes before "9", "B" and "b", so "10" precedes "9" and the
    // capital precedes the small letter.
    sorted.Model()->sort(1, Qt::AscendingOrder);
    EXPECT_EQ(Column(sorted, 1), QStringList({"10", "9", "B", "b"}));
}

TEST_F(MetadataViewersTest, NothingAtThePathGivesNoRows)
{
    std::vector<FileProperty> properties;
    std::map<QString, int> byLabel;
    std::map<QString, int> byName;
    EXPECT_FALSE(EnumerateFileProperties(PathOf(QStringLiteral("gone")), properties, byLabel, byName));
    CPropertiesDlg dialog(&properties);
    dialog.InitDialog();
    EXPECT_EQ(dialog.TotalLabel()->text(), QStringLiteral("总数：0"));
    // A null list is valid input and gives an empty grid, just like an empty vector.
    CPropertiesDlg none(nullptr);
    none.InitDialog();
    EXPECT_EQ(none.Model()->rowCount(), 0);
}

TEST_F(MetadataViewersTest, TheCommandsOpenTheViewersModally)
{
    const QString path = WritePhoto(QStringLiteral("c.jpg"));
    QString seen;
    int guarded = 0;
    // The handler must be registered before the command runs, since the command returns only after
    // the dialog closes. It copies what it needs into locals, because the dialog cannot be
    // inspected afterwards.
    WhenShown<CPropertiesDlg>([&seen, &guarded](CPropertiesDlg& dialog) {
        seen = dialog.Model()->Text(0, 1);
        guarded = CModalDialogGuard::Count();
        dialog.CloseButton()->click();
    });
    ShowFileProperties(nullptr, path);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(guarded, 1); // the detached window and the picture viewer wait meanwhile
    EXPECT_EQ(CModalDialogGuard::Count(), 0);

    // Starts at -1 so that the final check also fails if the handler never ran.
    int rows = -1;
    WhenShown<CShowExifDlg>([&rows](CShowExifDlg& dialog) {
        rows = dialog.Model()->rowCount();
        // Escape must end the modal run as well, where the other viewer was closed by its button.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ShowExifProperties(nullptr, path);
    EXPECT_GT(rows, 0);
}
