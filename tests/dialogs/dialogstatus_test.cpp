/*
 * Checks the status popup from two sides. The first test lets CProcessingStatus create it through
 * the installed factory and feeds it a clock variable instead of real time; the second builds
 * CDialogStatus directly and examines its palette and painted pixels. Both the factory and the
 * dark mode flag are global, so each is put back after use.
 */
#include "app/processglobals.h"
#include "app/ui/processingstatus.h"
#include "dialogs/dialogservices.h"
#include "dialogs/dialogstatus.h"
#include "theme/skin.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QSet>
#include <QTest>

#include <algorithm>

TEST(DialogStatusTest, ProcessingStatusShowsTheInstalledPopupWhichEscapeAndCloseDoNotEnd)
{
    InstallDialogServices();
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    std::uint32_t now = 0;
    {
        // The clock is captured by reference, so setting now to 2001 makes Tick() show the popup
        // without waiting. The inner scope ends status before the factory is removed.
        CProcessingStatus status(&owner, QStringLiteral("正在重命名文件和文件夹...请稍候...按 ESC 取消。"),
                                 [&now] { return now; });
        now = 2001;
        status.Tick();
        auto* popup = qobject_cast<CDialogStatus*>(status.Popup());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->findChild<QLabel*>(QStringLiteral("1291"))->font().bold());
        EXPECT_EQ(popup->SecondLine(), QStringLiteral("Processing ...."));
        status.SetProcessingText(QStringLiteral("已处理 12 文件..."));
        EXPECT_EQ(popup->findChild<QLabel*>(QStringLiteral("1292"))->text(), QStringLiteral("已处理 12 文件..."));
        // Neither the key nor close() may hide the popup.
        QTest::keyClick(popup, Qt::Key_Escape);
        popup->close();
        EXPECT_TRUE(popup->isVisible());
        GrabPicture(*popup, QStringLiteral("status_popup"));
    }
    CStatusPopup::SetFactory(nullptr);
}

TEST(DialogStatusTest, DarkThemeDrawsTheFirstLineLightBlue)
{
    // The light popup takes its colours from the skin, which the start-up loads.
    GetSkin().LoadDefaults();
    const bool saved = g_DarkMode;
    // The popup picks its colours while it is constructed, so the flag can be restored straight
    // afterwards and the second popup is built with the old value.
    g_DarkMode = true;
    CDialogStatus popup;
    g_DarkMode = saved;
    const QColor first = popup.findChild<QLabel*>(QStringLiteral("1291"))->palette().color(QPalette::WindowText);
    EXPECT_EQ(first, QColor(0x56, 0x9C, 0xD6));
    CDialogStatus light;
    EXPECT_EQ(light.palette().color(QPalette::Window), QColor(Qt::white));
    // Both lines black on white, as drawn.
    light.resize(light.sizeHint());
    for (const char* id : {"1291", "1292"}) {
        SCOPED_TRACE(id);
        auto* line = light.findChild<QLabel*>(QString::fromLatin1(id));
        // Letters with upright strokes give dark pixels even when the edges are smoothed.
        line->setText(QStringLiteral("HHlll"));
        line->adjustSize();
        const QImage drawn = line->grab().toImage();
        QSet<QRgb> colours;
        int darkest = 255;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Forces the alpha byte to opaque, so the values can be compared with
                // QColor::rgb().
                colours.insert(drawn.pixel(x, y) | 0xFF000000u);
                darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
            }
        EXPECT_TRUE(colours.contains(QColor(Qt::white).rgb()));
        EXPECT_FALSE(colours.contains(QColor(0xF7, 0xF7, 0xF7).rgb()));
        // Smoothed text need not reach pure black, so a darkest grey below 64 of 255 is enough.
        EXPECT_LT(darkest, 64) << "the text is black";
    }
    // Not above every other window: the run's questions come in front of it.
    EXPECT_FALSE(light.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}
