/*
 * Drives the themed menu through command ids and positions, first without showing it, then as the
 * drop-down of a button, and last as a popup whose pixels are read. Object names carry the command
 * ids, which lets the helpers list a menu's contents and pick an entry. The tests build on their
 * own earlier steps: each insertion or removal shifts the positions that later lines use.
 */
#include "theme/bcmenu.h"
#include "theme/buttonst.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace
{

// A submenu's entry has no object name, so it shows up as an empty string in the expected lists.
QStringList Names(const QMenu& menu)
{
    QStringList names;
    for (const QAction* action : menu.actions())
        names.append(action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

/// Closes the popup menu that opens next, choosing `id` in it when it is not 0.
void ChooseInNextPopup(int id)
{
    // Queued before the press that opens the menu, because the tests read the result as soon as
    // that press returns; the timer has to fire in the event loop that runs meanwhile.
    QTimer::singleShot(0, [id] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->objectName() == QString::number(id))
                chosen = action;
        if (chosen)
            menu->setActiveAction(chosen);
        // Escape also covers an id the menu does not hold, so the popup never stays open.
        QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
}

} // namespace

TEST_F(ThemeTest, MenuItemsAreInsertedFoundGivenImagesAndRemovedByCommandId)
{
    BCMenu menu;
    menu.AppendODMenu(QStringLiteral("新建(&N)\tCtrl+N"), 0, 57600);
    menu.AppendODMenu(QStringLiteral("保存(&S)"), 0, 57603);
    auto* recent = new BCMenu;
    recent->AppendODMenu(QStringLiteral("照片.kvn"), 0, 33001);
    // 57603 stands in both menus on purpose: inserting before it must pick the outer one, while
    // giving it an image must reach both.
    recent->AppendODMenu(QStringLiteral("保存(&S)"), 0, 57603);
    menu.AppendPopup(QStringLiteral("最近的收藏"), recent);
    EXPECT_EQ(Names(menu), QStringList({QStringLiteral("57600"), QStringLiteral("57603"), QString()}));

    // Before a command, in whichever menu holds it; by position; a separator whatever the flags.
    ASSERT_TRUE(menu.InsertODMenu(57603, QStringLiteral("打开(&O)..."), 0, 57601));
    ASSERT_TRUE(menu.InsertODMenu(33001, QStringLiteral("清除"), 0, 33010));
    // An unknown command gives null and inserts nothing, as the lists below confirm.
    EXPECT_EQ(menu.InsertODMenu(99999, QStringLiteral("无"), 0, 1), nullptr);
    // The menu now reads 57600, 57601, 57603, submenu, so position 2 puts the separator just
    // before 57603.
    menu.InsertODMenu(2, QString(), BCMenu::kByPosition | BCMenu::kChecked, 0);
    // Position -1 appends at the end.
    QAction* checked = menu.InsertODMenu(-1, QStringLiteral("显示"), BCMenu::kByPosition | BCMenu::kChecked, 32867);
    QAction* grayed = menu.InsertODMenu(-1, QStringLiteral("刷新"), BCMenu::kByPosition | BCMenu::kGrayed, 32774);
    EXPECT_EQ(Names(menu),
              QStringList({QStringLiteral("57600"), QStringLiteral("57601"), QStringLiteral("-"),
                           QStringLiteral("57603"), QString(), QStringLiteral("32867"), QStringLiteral("32774")}));
    EXPECT_EQ(Names(*recent), QStringList({QStringLiteral("33010"), QStringLiteral("33001"), QStringLiteral("57603")}));
    EXPECT_TRUE(checked->isCheckable() && checked->isChecked());
    EXPECT_FALSE(grayed->isEnabled());
    EXPECT_EQ(menu.FindCommandItem(33001), recent->actions().at(1));

    // An image for a command that stands in two menus reaches both.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    EXPECT_TRUE(menu.ModifyODMenu(57603, QIcon(pixmap)));
    EXPECT_FALSE(menu.actions().at(3)->icon().isNull());
    EXPECT_FALSE(recent->actions().at(2)->icon().isNull());
    EXPECT_FALSE(menu.ModifyODMenu(12345, QIcon(pixmap)));

    // A bitmap with a see-through colour: magenta pixels become transparent.
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(QColor(255, 0, 255));
    // Magenta has equal red and blue bytes, so the outcome does not depend on their order in the
    // colour number.
    bitmap.setPixelColor(8, 8, Qt::blue);
    ASSERT_TRUE(menu.ModifyODMenu(57600, bitmap, 0xFF00FF));
    const QImage shown = menu.actions().at(0)->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::blue));

    EXPECT_TRUE(menu.RemoveItemData(2));
    // Position 3 is the submenu only because the separator at 2 has just gone; its commands go
    // with it, and of seven entries five remain.
    EXPECT_TRUE(menu.RemoveItemData(3));
    EXPECT_EQ(menu.FindCommandItem(33001), nullptr);
    EXPECT_FALSE(menu.RemoveItemData(10));
    EXPECT_EQ(menu.actions().size(), 5);
}

TEST_F(ThemeTest, DropDownButtonOpensItsMenuOnlyFromTheArrowAndTriggersTheChoice)
{
    QWidget window;
    window.resize(200, 60);
    auto* button = new CButtonST(QStringLiteral("打开"), &window);
    button->setGeometry(10, 10, 120, 28);
    BCMenu menu;
    QAction* open = menu.AppendODMenu(QStringLiteral("打开(&O)..."), 0, 57601);
    button->SetDropDownMenu(&menu);
    window.show();
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy chosen(button, &CButtonST::MenuCommand);
    QSignalSpy triggered(open, &QAction::triggered);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 14));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(chosen.count(), 0);

    ChooseInNextPopup(57601);
    // The point is relative to the button, which is 120 wide, so this hits the middle of the arrow
    // area at its right end.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(120 - CButtonST::ArrowSize() / 2, 14));
    EXPECT_EQ(clicked.count(), 1);
    // Must stop here on failure, since the next line reads the first recorded signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.first().first().toInt(), 57601);
    EXPECT_TRUE(button->IsMenuShown());
    // The choice runs once: nothing queued triggers it again.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), 1);
    // The next press right after the menu closed only clears the mark.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(120 - CButtonST::ArrowSize() / 2, 14));
    // No answer was queued for this press, so it must not open the menu again.
    EXPECT_FALSE(button->IsMenuShown());
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(ThemeTest, ShownMenuDrawsItsSeparatorsThreePixelsHigh)
{
    g_MenuIconWidth = g_MenuIconHeight = 16;
    BCMenu menu;
    menu.AppendODMenu(QStringLiteral("新建(&N)"), 0, 57600);
    QAction* separator = menu.AppendODMenu(QString(), 0, 0);
    menu.AppendODMenu(QStringLiteral("保存(&S)"), 0, 57603);
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    const QRect line = menu.actionGeometry(separator);
    EXPECT_EQ(line.height(), 3);
    const QImage picture = menu.grab().toImage();
    // The middle one of the separator's three rows carries the line.
    EXPECT_EQ(Pixel(picture, line.center().x(), line.top() + 1), 0xA0A0A0u);
    menu.hide();
}
