/*
 * Sends hover and click events to link controls and checks their state, colour and effect.
 * CHLinkBtn answers a click with its Clicked signal, while CHLinkCtrl gets a URL and the
 * UrlCatcher's list shows what was opened. In both, an accepted click leaves the control in the
 * Visited state.
 */
#include "controls/hlinkctrl.h"
#include "grabpicture.h"
#include "support/waitfor.h"
#include "urlcatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

TEST(LinkControlTest, LinkButtonPostsOneClickAndStaysVisited)
{
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* link = new CHLinkBtn(QStringLiteral("管理最近的条目..."), &dialog);
    // Clicked carries this name as a number: the test expects 1338 as its argument.
    link->setObjectName(QStringLiteral("1338"));
    auto* other = new CHLinkBtn(QStringLiteral("Another link"), &dialog);
    layout->addWidget(link);
    layout->addWidget(other);
    dialog.show();
    QSignalSpy clicks(link, &CHLinkBtn::Clicked);

    EXPECT_EQ(link->CurrentColour(), QColor(0, 0, 0xFF)); // normal: blue
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->GetState(), CHLinkCtrl::Hover);
    EXPECT_EQ(link->CurrentColour(), QColor(0xFF, 0, 0)); // hover: red
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_SOON_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.front().front().toInt(), 1338);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->GetState(), CHLinkCtrl::Visited);
    EXPECT_EQ(link->CurrentColour(), QColor(0x80, 0, 0x80)); // visited: purple, from then on
    // Hovering again and leaving goes back to visited, not normal.
    QApplication::sendEvent(link, &enter);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->GetState(), CHLinkCtrl::Visited);
    GrabPicture(dialog, QStringLiteral("linkbutton"));

    // An inactive link ignores clicks.
    link->SetActive(false);
    QTest::mouseClick(link, Qt::LeftButton);
    // A click still queued would be delivered here, so the unchanged count shows that none was
    // sent, not that one was late.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.count(), 1);
}

TEST(LinkControlTest, LinkOpensOnlyCheckedUrls)
{
    UrlCatcher urls;
    CHLinkCtrl link(QStringLiteral("home page"));
    link.show();
    link.SetURL(QStringLiteral("www.example.org/help"));
    QTest::mouseClick(&link, Qt::LeftButton);
    // An address without a scheme is opened with the http scheme in front.
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("http://www.example.org/help")});
    EXPECT_EQ(link.GetState(), CHLinkCtrl::Visited);

    CHLinkCtrl bad(QStringLiteral("bad"));
    bad.show();
    bad.SetURL(QStringLiteral("javascript:alert(1)"));
    QTest::mouseClick(&bad, Qt::LeftButton);
    // The one entry is from the first link, so the javascript address added nothing, and the
    // refused click does not mark its link visited.
    EXPECT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(bad.GetState(), CHLinkCtrl::Normal);
}
