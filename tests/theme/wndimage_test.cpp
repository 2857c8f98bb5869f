/*
 * Generated SVG, PNG and BMP pictures go through the loading functions and the picture widget, and
 * the tests read the result back as sizes, rectangles and single pixels. Each drawing is built
 * from flat colours with known edges, so one sampled pixel tells whether scale, place and
 * background are right. The files live in a directory made for the running test, and the theme set
 * up by the base fixture is in place before the first widget exists. Pixels are compared in the
 * stored 0x00BBGGRR form, where red is 0x0000FF and blue 0xFF0000.
 */
#include "theme/dpihelpers.h"
#include "theme/wndimage.h"

#include "themetestsupport.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// 40 × 20: red left half, blue right half.
constexpr char kTwoHalves[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
<rect x="0" y="0" width="20" height="20" fill="#ff0000"/>
<rect x="20" y="0" width="20" height="20" fill="#0000ff"/></svg>)";

// 50 × 50 with a transparent border around a green square.
constexpr char kFramed[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="50">
<rect x="10" y="10" width="30" height="30" fill="#00ff00"/></svg>)";

// Adds a scratch directory to the theme fixture. GoogleTest builds a new fixture object for each
// test, so no test sees files written by another, and the directory is removed with the object.
class WndImageTest : public ThemeTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so it has to be called by hand; without it the
        // theme globals would not be reset before the test.
        ThemeTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // Returns the full path of the new file. The QFile is closed as it goes out of scope, so the
    // bytes are on disk before the caller opens the path for reading.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(WndImageTest, SvgIsDrawnAtThreeScales)
{
    // A name outside any single-byte code page: opened by the name the file system holds.
    const QString path = Write(QStringLiteral("图标 ✓.svg"), kTwoHalves);
    for (const double scale : {0.5, 1.0, 2.5}) {
        SCOPED_TRACE(scale);
        const QImage image = RenderSvg(path, scale, false, 0);
        // At 0.5 the drawing becomes 20 × 10 and at 2.5 it becomes 100 × 50. The sample points
        // scale along: x = 5 and x = 35 stay well inside the red and the blue half.
        ASSERT_EQ(image.size(), QSize(int(40 * scale), int(20 * scale)));
        EXPECT_EQ(Pixel(image, int(5 * scale), int(10 * scale)), 0x0000FFu);
        EXPECT_EQ(Pixel(image, int(35 * scale), int(10 * scale)), 0xFF0000u);
        // The last pixel must be opaque, or rounding has left an uncovered seam at the far edge.
        EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 255);
    }
    const QString framed = Write(QStringLiteral("framed.svg"), kFramed);
    // At scale 2 the border is 20 pixels wide, so (2, 2) lies in it. With the third argument false
    // it stays transparent; with true it takes the colour given last.
    const QImage transparent = RenderSvg(framed, 2.0, false, 0);
    EXPECT_EQ(transparent.pixelColor(2, 2).alpha(), 0);
    const QImage composed = RenderSvg(framed, 2.0, true, 0x123456);
    EXPECT_EQ(Pixel(composed, 2, 2), 0x123456u);
    EXPECT_EQ(Pixel(composed, 50, 50), 0x00FF00u);

    // An empty path, a zero scale, an absent file and content that is no SVG each end in a null
    // image.
    EXPECT_TRUE(RenderSvg(QString(), 1.0, false, 0).isNull());
    EXPECT_TRUE(RenderSvg(path, 0.0, false, 0).isNull());
    EXPECT_TRUE(RenderSvg(m_dir.filePath(QStringLiteral("missing.svg")), 1.0, false, 0).isNull());
    EXPECT_TRUE(RenderSvg(Write(QStringLiteral("bad.svg"), "not a drawing"), 1.0, false, 0).isNull());
}

TEST_F(WndImageTest, SvgFileIsScaledOnceToFitInsideLessTheMargin)
{
    CWndImage window;
    window.resize(110, 110);
    window.SetBackground(QColor(Qt::white));
    // The margin comes off each dimension once: 110 - 10 = 100, so the 50 × 50 drawing is rendered
    // at twice its size. Pixel (105, 105) then falls in the strip left over and shows the
    // background.
    ASSERT_TRUE(window.LoadSvgFile(Write(QStringLiteral("framed.svg"), kFramed), 10));
    EXPECT_EQ(window.Picture().size(), QSize(100, 100));
    EXPECT_TRUE(window.IsVectorPicture());
    // The drawing was already rendered at its final size, so the widget must not scale it a second
    // time.
    EXPECT_EQ(window.FitMode(), CWndImage::kFitOwnSize);
    const QImage shown = Picture(window);
    EXPECT_EQ(Pixel(shown, 50, 50), 0x00FF00u);
    EXPECT_EQ(Pixel(shown, 105, 105), 0xFFFFFFu);
    EXPECT_FALSE(window.LoadSvgFile(QString(), 0));
}

TEST_F(WndImageTest, FitModesAndAlignmentsPlaceThePicture)
{
    struct Case
    {
        int mode;
        int alignY;
        QRect destination;
    };
    // A 200 × 100 picture in a 100 × 100 window. Fitting inside takes the smaller ratio, 0.5,
    // giving 100 × 50, and centring puts it at (100 - 50) / 2 = 25. Filling takes the larger
    // ratio, 1.0, and lets the width run over. Stretching and tiling cover the window itself. The
    // unknown mode 9 leaves the picture unscaled.
    const Case cases[] = {
        {CWndImage::kFitInside, CWndImage::kAlignCentre, QRect(0, 25, 100, 50)},
        {CWndImage::kFitInside, CWndImage::kAlignFar, QRect(0, 50, 100, 50)},
        {CWndImage::kFitFill, CWndImage::kAlignNear, QRect(0, 0, 200, 100)},
        {CWndImage::kFitOwnSize, CWndImage::kAlignNear, QRect(0, 0, 200, 100)},
        {CWndImage::kFitStretch, CWndImage::kAlignNear, QRect(0, 0, 100, 100)},
        {CWndImage::kFitWidth, CWndImage::kAlignCentre, QRect(0, 25, 100, 50)},
        {CWndImage::kFitHeight, CWndImage::kAlignNear, QRect(0, 0, 200, 100)},
        {CWndImage::kFitTile, CWndImage::kAlignNear, QRect(0, 0, 100, 100)},
        {9, CWndImage::kAlignNear, QRect(0, 0, 200, 100)},
    };
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CWndImage window;
        window.resize(100, 100);
        window.SetImage(picture);
        window.SetAlignment(CWndImage::kAlignNear, c.alignY);
        window.SetFitMode(c.mode);
        EXPECT_EQ(window.DestinationRect(), c.destination);
    }
    CWndImage window;
    window.resize(100, 100);
    window.SetBackground(QColor(Qt::blue));
    window.SetImage(picture);
    window.SetAlignment(CWndImage::kAlignNear, CWndImage::kAlignCentre);
    window.SetFitMode(CWndImage::kFitInside);
    const QImage shown = Picture(window);
    // The picture covers rows 25 to 74, so row 10 shows the blue background and row 50 the red
    // picture.
    EXPECT_EQ(Pixel(shown, 50, 10), 0xFF0000u);
    EXPECT_EQ(Pixel(shown, 50, 50), 0x0000FFu);
    // A picture for a screen of twice the density is laid out at half its pixel size.
    QImage dense(200, 100, QImage::Format_RGB32);
    dense.fill(Qt::green);
    dense.setDevicePixelRatio(2.0);
    window.SetImage(dense);
    window.SetFitMode(CWndImage::kFitOwnSize);
    // The centre alignment set earlier still holds, so the 50 rows start at 25 and end at 74; row
    // 75 is background again.
    EXPECT_EQ(window.DestinationRect(), QRect(0, 25, 100, 50));
    EXPECT_EQ(Pixel(Picture(window), 99, 74), 0x00FF00u);
    EXPECT_EQ(Pixel(Picture(window), 99, 75), 0xFF0000u);
    window.resize(0, 100);
    // Qt holds back the resize event of a widget that is not shown, so the layout is refreshed by
    // a direct call.
    window.UpdateLayout(false);
    EXPECT_TRUE(window.DestinationRect().isEmpty());
}

TEST_F(WndImageTest, ReplacesALabelAndReportsClicks)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("1267"));
    QPixmap logo(40, 20);
    logo.fill(Qt::green);
    label->setPixmap(logo);
    layout->addWidget(label);
    auto* window = new CWndImage;
    // The new widget has no parent until this call puts it in the dialog, which then owns it. It
    // takes over the label's object name, its layout slot and its pixmap.
    ASSERT_TRUE(window->ReplaceControl(label));
    EXPECT_EQ(window->parentWidget(), &dialog);
    EXPECT_EQ(window->objectName(), QStringLiteral("1267"));
    EXPECT_EQ(layout->indexOf(window), 0);
    EXPECT_EQ(window->FitMode(), CWndImage::kFitInside);
    EXPECT_EQ(window->Picture().size(), QSize(40, 20));
    QSignalSpy clicked(window, &CWndImage::Clicked);
    QTest::mouseClick(window, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_FALSE(CWndImage().ReplaceControl(nullptr));
}

TEST_F(WndImageTest, PngIsComposedOverTheBackgroundAndBitmapFilesGoByTheirEnding)
{
    QImage half(4, 2, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    half.setPixelColor(0, 0, Qt::red);
    const QString png = m_dir.filePath(QStringLiteral("标志.PNG"));
    ASSERT_TRUE(half.save(png, "PNG"));
    // Only pixel (0, 0) is opaque. The other seven are transparent and take the background,
    // 0xFF0000, which is blue in this form.
    const QImage composed = LoadPngImage(0xFF0000, png);
    EXPECT_EQ(Pixel(composed, 0, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(composed, 3, 1), 0xFF0000u);
    EXPECT_TRUE(LoadPngImage(0, m_dir.filePath(QStringLiteral("missing.png"))).isNull());
    EXPECT_TRUE(LoadPngImage(0, QString()).isNull());

    CWndImage window;
    EXPECT_TRUE(window.LoadBitmapFile(png));
    // This loader drops the alpha channel, while LoadImageFile below keeps it for the same file.
    EXPECT_EQ(window.Picture().format(), QImage::Format_RGB32);
    const QString bmp = m_dir.filePath(QStringLiteral("logo.bmp"));
    ASSERT_TRUE(half.save(bmp, "BMP"));
    EXPECT_TRUE(window.LoadBitmapFile(bmp));
    // No file of this name was written, so the call must fail rather than fall back to the PNG
    // beside it.
    EXPECT_FALSE(window.LoadBitmapFile(png.left(png.size() - 4) + QStringLiteral(".bmp")));
    EXPECT_TRUE(window.LoadImageFile(png));
    EXPECT_EQ(window.Picture().pixelColor(3, 1).alpha(), 0);
}

TEST(DpiHelpersTest, ScaleRoundsAsMultiplyDivideDoes)
{
    // 4 × 144 / 96 = 6, and 30 × 96 / 144 = 20 on the way back. A point is 1/72 inch, so 9 × 96 /
    // 72 = 12, returned negative.
    EXPECT_EQ(ScaleByDpi(4, 144), 6);
    EXPECT_EQ(UnscaleByDpi(30, 144), 20);
    EXPECT_EQ(FontHeightFromPoints(9, 96), -12);
    // Halves round away from zero: 1.5 becomes 2 and -1.5 becomes -2. A zero divisor gives -1.
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}
