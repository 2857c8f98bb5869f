#include "app/processglobals.h"
#include "app/ui/processingstatus.h"
#include "dialogs/dialogservices.h"
#include "dialogs/dialogstatus.h"
#include "theme/skin.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

TEST(DialogStatusTest, ProcessingStatusShowsTheInstalledPopupWhichEscapeAndCloseDoNotEnd)
{
    InstallDialogServices();
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    std::uint32_t now = 0;
    {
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
    g_DarkMode = true;
    CDialogStatus popup;
    g_DarkMode = saved;
    const QColor first = popup.findChild<QLabel*>(QStringLiteral("1291"))->palette().color(QPalette::WindowText);
    EXPECT_EQ(first, QColor(0x56, 0x9C, 0xD6));
    CDialogStatus light;
    EXPECT_EQ(light.palette().color(QPalette::Window), QColor(Qt::white));
}
