/*
 * Checks the about dialog in two steps: first the HTML that BuildAboutText returns, compared as
 * plain strings, then a real dialog whose links must trigger actions of its parent window. The
 * actions carry command numbers as object names, and counters connected to them show which link
 * got through.
 */
#include "app/processglobals.h"
#include "controls/htmllinkcommand.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/aboutdlg.h"

#include "modaldriver.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLocale>
#include <QTest>

TEST(AboutDlgTest, MainTextHoldsVersionBlockAndGroupedRunCount)
{
    // The run count is grouped by the default locale, and 1,234,567 needs the commas of US
    // English. The default holds for the whole process, so the test ends by setting the C locale;
    // otherwise later tests would format numbers differently.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const ProgramVersionInfo version{QStringLiteral("Korvane"), QStringLiteral("4.2.1"), QStringLiteral("(c) Ostrel")};
    const QString light = BuildAboutText(version, 1234567, false);
    EXPECT_EQ(light, QStringLiteral("<b>Korvane 64-bit (Unicode) </b><br>(c) Ostrel <br>版本: 4.2.1  <u><font "
                                    "color=\"0,0,128\"><a href=\"app:CHECK_FOR_UPDATES\">检查更新 </a></font></u>"
                                    "<br>程序已运行 1,234,567 次"));
    // The last argument picks the link colour: false gives 0,0,128 and true gives #6A9955.
    const QString dark = BuildAboutText(version, 1, true);
    EXPECT_TRUE(dark.contains(QStringLiteral("color=\"#6A9955\"")));
    EXPECT_FALSE(dark.contains(QStringLiteral("0,0,128")));
    // Without a version block the labels and tags stay.
    const QString empty = BuildAboutText({}, 3, false);
    EXPECT_TRUE(empty.startsWith(QStringLiteral("<b> 64-bit (Unicode) </b><br> <br>版本:   <u>")));
    QLocale::setDefault(QLocale::c());
}

TEST(AboutDlgTest, UpdateLinkAndLicenceLinkReachTheMainWindowsCommands)
{
    // Declared before the dialog, so the dialog, its child, is destroyed first.
    QWidget mainWindow;
    auto* update = new QAction(&mainWindow);
    // The link named CHECK_FOR_UPDATES has to end at the action with this name.
    update->setObjectName(QStringLiteral("32823"));
    auto* licence = new QAction(&mainWindow);
    licence->setObjectName(QStringLiteral("32889"));
    mainWindow.addAction(update);
    mainWindow.addAction(licence);
    int updates = 0;
    int licences = 0;
    QObject::connect(update, &QAction::triggered, [&updates] { ++updates; });
    QObject::connect(licence, &QAction::triggered, [&licences] { ++licences; });

    CAboutDlg dialog(&mainWindow, ProgramVersionInfo::OfProgram(), 42);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关于 Korvane"));
    EXPECT_TRUE(dialog.MainText().contains(QStringLiteral("程序已运行 42 次")));
    EXPECT_TRUE(dialog.Label()->RunLink(QStringLiteral("app:CHECK_FOR_UPDATES")));
    EXPECT_EQ(updates, 1);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* link = dialog.findChild<QWidget*>(QStringLiteral("1273"));
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
    // Unlike the update link above, this one may take effect a little after the click, so the
    // check waits for it.
    EXPECT_SOON_EQ(licences, 1);
    GrabPicture(dialog, QStringLiteral("about"));
}
