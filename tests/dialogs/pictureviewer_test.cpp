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

namespace
{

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
    painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

} // namespace

class PictureViewerTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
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
    EXPECT_EQ(shown.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(75, 20), QColor(Qt::blue));
    viewer.resize(300, 200);
    GrabPicture(viewer, QStringLiteral("picture_viewer"));
    const QImage drawn = viewer.View()->grab().toImage();
    const QRect target = viewer.View()->TargetRect();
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
        ASSERT_TRUE(BuiltImage(3000, 2000).save(paths.back(), "JPG"));
    }
    CPictureViewer viewer;
    viewer.SetActive(true);
    QSignalSpy loaded(&viewer, &CPictureViewer::PictureLoaded);
    for (const QString& path : paths)
        viewer.ShowPicture(path);
    EXPECT_SOON(!viewer.IsLoading());
    QTest::qWait(50);
    // Only the last path reaches the window; the others were dropped, read or not.
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded[0][0].toString(), paths.back());
    EXPECT_EQ(viewer.windowTitle(), paths.back());
}

TEST_F(PictureViewerTest, ClicksCycleTheFitModeAndTheProfileFollows)
{
    CPictureViewer viewer;
    EXPECT_EQ(viewer.FitMode(), 6);
    for (int expected : {3, 2, 6}) {
        viewer.CycleView();
        EXPECT_EQ(viewer.FitMode(), expected);
        EXPECT_EQ(CPictureViewer::StoredFitMode(), expected);
    }
    StoreFitMode(9);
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
    bool enabledDuring = true;
    ModalDriver driver;
    driver.Dialog(QStringLiteral("150"), [&](QDialog* d) {
        enabledDuring = viewer.isEnabled();
        ClickButton(d, QStringLiteral("2"));
    });
    RunChangeAttributesDialog(nullptr, criteria);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(viewer.isEnabled());
}
