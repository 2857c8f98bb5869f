/*
 * Runs CHelpTooltip on widgets and checks the text it builds, when a tip appears and which
 * background colour it gets. Tips are raised directly with ShowTip or by Enter and Leave events
 * sent to registered controls, and the outcome is read from TipWindow and ShownText. The show
 * delay and g_DarkMode belong to no single tooltip, so what one tip or test leaves behind can
 * affect the next.
 */
#include "app/processglobals.h"
#include "controls/helptooltip.h"
#include "grabpicture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(HelpTooltipTest, DynamicTextsAreBuiltFromTheEdit)
{
    // The edit's content is escaped but this hint is not: its b tags must reach the result as
    // markup.
    const QString hint = QStringLiteral("编辑此值时按 <b>F8</b> 打开 <b>缩放窗口</b>。");
    struct Case
    {
        const char* content;
        QString expected;
    };
    const Case cases[] = {
        {"a<b", QStringLiteral("a&lt;b\n<hr>\n") + hint}, // shown literally, then a rule and the hint
        {"", hint},                                       // an empty edit: the hint alone
        {"x & y", QStringLiteral("x &amp; y\n<hr>\n") + hint},
    };
    QLineEdit edit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        edit.setText(QString::fromUtf8(c.content));
        EXPECT_EQ(CHelpTooltip::BuildDynamicText(&edit), c.expected);
    }
}

TEST(HelpTooltipTest, OwnerMayReplaceTextAndDelayIsShared)
{
    QWidget owner;
    owner.resize(300, 120);
    auto* edit = new QLineEdit(QStringLiteral("photo_<date>.jpg"), &owner);
    edit->setGeometry(10, 10, 200, 24);
    auto* button = new QPushButton(QStringLiteral("Reset"), &owner);
    button->setObjectName(QStringLiteral("1262"));
    button->setGeometry(10, 50, 80, 26);
    owner.show();

    CHelpTooltip tip(&owner);
    tip.AddDynamicHelpTool(edit);
    tip.AddHelpTool(button, QStringLiteral("*loadstring*"), 1262);
    std::vector<int> asked;
    // The edit asks with id 0 and keeps its built text; the button asks with 1262 and has its
    // placeholder replaced through the pointer.
    QObject::connect(&tip, &CHelpTooltip::NeedText, [&](int id, QWidget*, QString* text) {
        asked.push_back(id);
        if (*text == u"*loadstring*")
            *text = QStringLiteral("重置");
    });

    EXPECT_EQ(CHelpTooltip::SharedShowDelay(), 1000);
    ASSERT_TRUE(tip.ShowTip(edit));
    EXPECT_TRUE(tip.TipWindow()->isVisible());
    EXPECT_TRUE(tip.ShownText().startsWith(QStringLiteral("photo_&lt;date&gt;.jpg")));
    GrabPicture(*tip.TipWindow(), QStringLiteral("helptooltip"));
    EXPECT_EQ(CHelpTooltip::SharedShowDelay(), 100); // the next tip comes quickly

    // Moving to the next control soon after: its tip shows after the short delay.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(edit, &leave);
    EXPECT_FALSE(tip.TipWindow()->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    // 600 lies between the short delay of 100 and the slow one of 1000, so a tip that waited the
    // slow delay would fail here.
    EXPECT_SOON_WITH_TIMEOUT(tip.TipWindow()->isVisible(), 600);
    EXPECT_EQ(tip.ShownText(), QStringLiteral("重置"));
    EXPECT_EQ(asked, (std::vector<int>{0, 1262}));

    // A while after the last tip hid, the delay is slow again.
    tip.HideTip();
    EXPECT_SOON_EQ(CHelpTooltip::SharedShowDelay(), 1000);

    // An owner that empties the text shows no tip.
    QObject::disconnect(&tip, nullptr, nullptr, nullptr);
    // The button was registered with a non-empty text, so the refusal below comes from this
    // handler clearing it.
    QObject::connect(&tip, &CHelpTooltip::NeedText, [](int, QWidget*, QString* text) { text->clear(); });
    EXPECT_FALSE(tip.ShowTip(button));
}

TEST(HelpTooltipTest, ThemeChangeTakesEffectAfterAHide)
{
    // The flag is global, so its old value is kept and put back at the end.
    const bool saved = g_DarkMode;
    g_DarkMode = false;
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    owner.show();
    CHelpTooltip tip(&owner);
    tip.AddDynamicHelpTool(edit);
    ASSERT_TRUE(tip.ShowTip(edit));
    const QColor light = tip.TipWindow()->palette().color(QPalette::Window);
    g_DarkMode = true;
    // The tip is still up from the first call, so this one meets the new flag with no hide in
    // between.
    tip.ShowTip(edit);
    EXPECT_EQ(tip.TipWindow()->palette().color(QPalette::Window), light); // not yet
    tip.HideTip();
    tip.ShowTip(edit);
    EXPECT_EQ(tip.TipWindow()->palette().color(QPalette::Window), QColor(0x3C, 0x3C, 0x3C));
    GrabPicture(*tip.TipWindow(), QStringLiteral("helptooltip_dark"));
    g_DarkMode = saved;
}
