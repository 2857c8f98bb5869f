/*
 * Checks the picture viewer window from request to drawn result: which paths it shows, how a newer
 * request replaces an unfinished one, how the fit mode cycles and is stored, and how closing,
 * modal dialogs and metafiles affect it. Pictures are built in code and saved in the fixture's
 * temporary directory, so their sizes and colours are known. Results arrive after ShowPicture has
 * returned, so the tests wait with the EXPECT_SOON macros, mostly on the window title, which
 * becomes the path or "No picture!". The stored fit mode is state shared between viewers and is
 * reset before each test.
 */
#include "app/syregkey.h"
#include "dialogs/changeattributes.h"
#include "dialogs/pictureview.h"
#include "dialogs/pictureviewer.h"
#include "engine/criteria.h"

#include "modaldriver.h"
#include "support/tempdirtest.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <vector>

namespace
{

// Writes the mode that a viewer picks up when it is constructed, so call it before building the
// viewer under test. A failing ASSERT leaves only this helper, not the calling test, and needs the
// function to return void.
void StoreFitMode(int mode)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Settings")), kRegSuccess);
    ASSERT_EQ(key.WriteDword(QStringLiteral("pict_viewer_default_view"), mode), kRegSuccess);
}

/// A picture with a red left half and a blue right half.
QImage BuiltImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, Qt::red);
    // The blue part takes the remaining width, so an odd width leaves no unpainted column: 5 gives
    // 2 red and 3 blue.
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

/// A placeable Windows metafile of 100 × 50 units holding one red rectangle.
QByteArray BuiltMetafile()
{
    QByteArray bytes;
    // The format is little-endian, so the low byte goes first: 0xCDD7 is stored as D7 CD.
    const auto word = [&bytes](quint16 w) {
        bytes.append(char(w & 0xFF));
        bytes.append(char(w >> 8));
    };
    const auto dword = [&word](quint32 d) {
        word(quint16(d & 0xFFFF));
        word(quint16(d >> 16));
    };
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum of the ten
    // words before it.
    const quint16 header[] = {0xCDD7, 0x9AC6, 0, 0, 0, 100, 50, 96, 0, 0};
    quint16 checksum = 0;
    for (const quint16 w : header) {
        word(w);
        // The two key words give 0x5711; 100, 50 and 96 then turn it into 0x5775, 0x5747 and
        // 0x5727, and the zeros change nothing. The stored checksum is therefore 0x5727.
        checksum ^= w;
    }
    word(checksum);
    // Records: size in words, function, parameters.
    const std::vector<std::vector<quint16>> records = {
        {0x020B, 0, 0},            // window origin
        {0x020C, 50, 100},         // window extent (y, x)
        {0x02FC, 0, 0x00FF, 0, 0}, // solid red brush
        {0x012D, 0},               // select it
        {0x041B, 50, 100, 0, 0},   // rectangle (bottom, right, top, left)
        {0x0000},                  // end
    };
    // Starts at the nine words of the standard header written below; the placeable header is not
    // counted. The records add 5, 5, 7, 4, 7 and 3 words, so the total is 40 and the largest
    // record is 7.
    quint32 words = 9;
    quint32 largest = 0;
    for (const auto& r : records) {
        // The extra two words are the record's own 32-bit size field, which counts itself.
        words += quint32(r.size()) + 2;
        largest = std::max(largest, quint32(r.size()) + 2);
    }
    word(1);
    word(9);
    word(0x0300);
    dword(words);
    // One object slot is enough: the brush is the single object created, and the select record
    // refers to it as object 0.
    word(1);
    dword(largest);
    word(0);
    for (const auto& r : records) {
        dword(quint32(r.size()) + 2);
        for (const quint16 w : r)
            word(w);
    }
    return bytes;
}

} // namespace

class PictureViewerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Puts back a known mode, because a test that cycles the view or stores a mode changes the
        // setting that the next viewer would start from.
        StoreFitMode(6);
    }
};

TEST_F(PictureViewerTest, ShowsPicturesByExtensionAndNoPictureOtherwise)
{
    const QString png = PathOf(QStringLiteral("built.png"));
    ASSERT_TRUE(BuiltImage(80, 40).save(png));
    const QString upper = PathOf(QStringLiteral("PHOTO.JPG"));
    ASSERT_TRUE(BuiltImage(64, 48).save(upper, "JPG"));
    const QString svg =
        WriteFile(QStringLiteral("logo.svg"), "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                              "<rect width='20' height='10' fill='green'/></svg>");
    const QString tiff = PathOf(QStringLiteral("scan.tiff"));
    ASSERT_TRUE(BuiltImage(30, 20).save(tiff, "TIFF"));
    const QString jfif = PathOf(QStringLiteral("photo.jfif"));
    ASSERT_TRUE(BuiltImage(10, 10).save(jfif, "JPG"));

    CPictureViewer viewer;
    viewer.ApplyOption(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    viewer.ShowPicture(png);
    EXPECT_SOON_EQ(viewer.windowTitle(), png);
    ASSERT_TRUE(viewer.HasPicture());
    const QImage shown = viewer.View()->Image();
    EXPECT_EQ(shown.size(), QSize(80, 40));
    // The halves meet at x = 40, so columns 5 and 75 lie well inside the red and the blue part.
    EXPECT_EQ(shown.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(75, 20), QColor(Qt::blue));
    viewer.resize(300, 200);
    GrabPicture(viewer, QStringLiteral("picture_viewer"));
    const QImage drawn = viewer.View()->grab().toImage();
    const QRect target = viewer.View()->TargetRect();
    // Compares the proportions by cross-multiplying, which avoids rounding: a target of 280 × 140
    // gives 11200 on both sides for the 80 × 40 picture.
    EXPECT_EQ(target.width() * 40, target.height() * 80);
    EXPECT_EQ(QColor(drawn.pixel(target.left() + 3, target.center().y())).red(), 255);

    viewer.ShowPicture(upper);
    EXPECT_SOON_EQ(viewer.windowTitle(), upper);
    viewer.ShowPicture(tiff);
    EXPECT_SOON_EQ(viewer.windowTitle(), tiff);
    EXPECT_EQ(viewer.View()->Image().size(), QSize(30, 20));
    viewer.ShowPicture(svg);
    EXPECT_SOON_EQ(viewer.windowTitle(), svg);
    EXPECT_TRUE(viewer.HasPicture());

    // The jfif file holds valid JPEG data, so its rejection shows that the extension decides. The
    // good picture is shown again in each round, so that "No picture!" has to be a fresh result
    // and not the title left by the round before.
    for (const QString& none : {jfif, QString(), PathOf(QStringLiteral("missing.png"))}) {
        SCOPED_TRACE(none.toStdString());
        viewer.ShowPicture(png);
        EXPECT_SOON_EQ(viewer.windowTitle(), png);
        viewer.ShowPicture(none);
        EXPECT_SOON_EQ(viewer.windowTitle(), QStringLiteral("No picture!"));
        EXPECT_FALSE(viewer.HasPicture());
    }
}

TEST_F(PictureViewerTest, ANewPathSupersedesOneStillBeingRead)
{
    QStringList paths;
    for (int k = 0; k < 6; ++k) {
        paths << PathOf(QStringLiteral("big%1.jpg").arg(k));
        // Decoding six million pixels takes far longer than asking for the next path, so the
        // requests below overlap with the reading.
        ASSERT_TRUE(BuiltImage(3000, 2000).save(paths.back(), "JPG"));
    }
    CPictureViewer viewer;
    viewer.SetActive(true);
    // Connected before the first request, so that a signal from a path that should have been
    // dropped would be counted too.
    QSignalSpy loaded(&viewer, &CPictureViewer::PictureLoaded);
    for (const QString& path : paths)
        viewer.ShowPicture(path);
    EXPECT_SOON(!viewer.IsLoading());
    // The viewer reads one picture at a time, in order: what the dropped reads posted came first.
    QCoreApplication::processEvents();
    // Only the last path reaches the window; the others were dropped, read or not.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0][0].toString(), paths.back());
    EXPECT_EQ(viewer.windowTitle(), paths.back());
}

TEST_F(PictureViewerTest, ClicksCycleTheFitModeAndTheProfileFollows)
{
    CPictureViewer viewer;
    EXPECT_EQ(viewer.FitMode(), 6);
    // Starting from 6 the cycle is 3, 2 and back to 6. Each step is also stored at once, as the
    // static StoredFitMode shows without asking this viewer.
    for (int expected : {3, 2, 6}) {
        viewer.CycleView();
        EXPECT_EQ(viewer.FitMode(), expected);
        EXPECT_EQ(CPictureViewer::StoredFitMode(), expected);
    }
    StoreFitMode(9);
    // A stored 9 is not accepted as a mode and the new viewer falls back to 2, while the 4 stored
    // next is accepted although the cycle above never reaches it.
    EXPECT_EQ(CPictureViewer().FitMode(), 2);
    StoreFitMode(4);
    CPictureViewer fitWidth;
    EXPECT_EQ(fitWidth.FitMode(), 4);
    fitWidth.CycleView();
    EXPECT_EQ(fitWidth.FitMode(), 3);
}

TEST_F(PictureViewerTest, ClosingTurnsTheViewerOffAndTellsTheMainWindow)
{
    const QString png = PathOf(QStringLiteral("a.png"));
    ASSERT_TRUE(BuiltImage(20, 20).save(png));
    CPictureViewer viewer;
    QSignalSpy closed(&viewer, &CPictureViewer::Closed);
    viewer.ApplyOption(true);
    viewer.ShowPicture(png);
    EXPECT_SOON(viewer.HasPicture());
    viewer.close();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(viewer.IsActive());
    // Not active: only the path is remembered, and switching on again shows it.
    viewer.ShowPicture(png);
    viewer.ApplyOption(true);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_SOON_EQ(viewer.windowTitle(), png);
}

TEST_F(PictureViewerTest, DisabledWhileAModalDialogIsOpen)
{
    CPictureViewer viewer;
    viewer.ApplyOption(true);
    KorvaneCriteria criteria;
    // Starts as true, so the test fails if the dialog is never reached and the lambda does not
    // run.
    bool enabledDuring = true;
    ModalDriver driver;
    // The answer is set up before the dialog runs, because the viewer's state has to be read while
    // the dialog is still open. The click then ends the dialog, after which the viewer must be
    // enabled again.
    driver.Dialog(QStringLiteral("150"), [&](QDialog* d) {
        enabledDuring = viewer.isEnabled();
        ClickButton(d, QStringLiteral("2"));
    });
    RunChangeAttributesDialog(nullptr, criteria);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(viewer.isEnabled());
}

TEST_F(PictureViewerTest, MetafilesAreConvertedAndDrawnAsSvgOrShowNoPicture)
{
    const QString metafile = WriteFile(QStringLiteral("-图表.WMF"), BuiltMetafile());
    const QString broken = WriteFile(QStringLiteral("broken.wmf"), "not a metafile");
    CPictureViewer viewer;
    viewer.ApplyOption(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    viewer.ShowPicture(metafile);
    EXPECT_SOON_EQ(viewer.windowTitle(), metafile);
    ASSERT_TRUE(viewer.HasPicture());
    const QImage shown = viewer.View()->Image();
    EXPECT_EQ(shown.width(), shown.height() * 2); // the drawing's proportions
    // The rectangle fills the whole 100 × 50 window, so the centre is red at whatever size the
    // drawing was rendered.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    viewer.ShowPicture(broken);
    EXPECT_SOON_EQ(viewer.windowTitle(), QStringLiteral("No picture!"));

    // Without the converter a metafile shows no picture, as any unreadable file does.
    const QString saved = CPictureViewer::MetafileConverter();
    CPictureViewer::SetMetafileConverter(QStringLiteral("kvn-no-such-converter"));
    viewer.ShowPicture(metafile);
    EXPECT_SOON_EQ(viewer.windowTitle(), QStringLiteral("No picture!"));
    EXPECT_FALSE(viewer.HasPicture());
    // The converter name is static and so outlives this viewer; the saved one is put back for the
    // tests that run later in the same process.
    CPictureViewer::SetMetafileConverter(saved);
}
