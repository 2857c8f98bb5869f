/*
 * Tests the message boxes on two levels. The layout tests build a CXDialogTemplate and inspect its
 * button ids, default button and rectangles without opening a window. The others open a modal box
 * through WithBox, which waits until the box is visible, lets the test act on it, and returns the
 * box's answer. Results seen inside the box are copied to local variables, because the box has
 * ended by the time WithBox returns. The theme is a global that decides which kind of box appears,
 * so the tests set it through DarkMode, which puts it back.
 */
#include "app/ui/helppages.h"
#include "controls/htmlescape.h"
#include "controls/htmlwnd.h"
#include "controls/programmessagebox.h"
#include "controls/programmessagedialog.h"
#include "controls/xdialogtemplate.h"
#include "grabpicture.h"
#include "support/waitfor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace
{

// Runs `show` (which opens a modal box) and, once the box is up, `act` on it.
int WithBox(const std::function<int()>& show, const std::function<void(QWidget*)>& act)
{
    // A modal box runs its own event loop inside show(), so nothing after that call runs until the
    // box closes. A timer still fires in that loop, which is how the action gets in.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // The action is captured by value and so is kept with the connection until the timer is
    // deleted.
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        // Stopped before the action runs, because an action may itself wait and process events,
        // and another tick would then start it a second time. The timer is deleted later since
        // this code runs inside its own signal.
        poll->stop();
        poll->deleteLater();
        QApplication::setActiveWindow(box);
        // The action must close the box, unless a countdown does so; otherwise show() does not
        // return.
        act(box);
    });
    poll->start();
    return show();
}

// Buttons carry their numeric id as object name, in the standard box as well as in the program's
// own. The result is null when the box has no such button.
QPushButton* ButtonOf(QWidget* box, int id)
{
    return box->findChild<QPushButton*>(QString::number(id));
}

// Ids of the box's push buttons from left to right.
std::vector<int> ButtonRow(QWidget* box)
{
    // The order of child objects need not be the order on screen, so the buttons are sorted by x.
    // That value is relative to the parent, which means the buttons compared must share one.
    auto buttons = box->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    std::vector<int> ids;
    for (auto* b : buttons)
        ids.push_back(b->objectName().toInt());
    return ids;
}

// The old value is saved before the constructor body overwrites the global, and it comes back on
// every way out of the scope. Two of these may stand in one scope, since they are undone in
// reverse order.
struct DarkMode
{
    bool saved = g_DarkMode;
    explicit DarkMode(bool on) { g_DarkMode = on; }
    ~DarkMode() { g_DarkMode = saved; }
};

} // namespace

TEST(MessageBoxLayoutTest, ButtonSetsAndDefaults)
{
    struct Case
    {
        unsigned type;
        std::vector<int> buttons;
        int defaultId;
        bool hasCancel;
        bool okOnly;
    };
    // The default is found by position after the "to All" buttons have been put in: Yes, No, No to
    // All with the third as default gives 20. A box counts as having Cancel when id 2 is in its
    // row, and Help beside OK still counts as OK only.
    const Case cases[] = {
        {kMbOk, {1}, 1, false, true},
        {kMbOkCancel | kMbDefButton2, {1, 2}, 2, true, false},
        {kMbAbortRetryIgnore, {3, 4, 5}, 3, false, false},
        {kMbYesNoCancel | kMbYesToAll | kMbNoToAll, {6, 19, 7, 20, 2}, 6, true, false},
        {kMbYesNo | kMbNoToAll | kMbDefButton3, {6, 7, 20}, 20, false, false},
        {kMbRetryCancel, {4, 2}, 4, true, false},
        {kMbCancelTryContinue, {2, 10, 11}, 2, true, false},
        {kMbContinueAbort, {11, 3}, 11, false, false},
        {kMbSkipSkipAllCancel, {14, 15, 2}, 14, true, false},
        {kMbIgnoreIgnoreAllCancel | kMbDefButton2, {5, 16, 2}, 16, true, false},
        {kMbYesNo | kMbDefButton4, {6, 7}, 6, false, false},              // past the last button: the first
        {0xC, {1}, 1, false, true},                                       // an unknown set: OK
        {kMbOkCancel | kMbYesToAll | kMbNoToAll, {1, 2}, 1, true, false}, // "to All" needs Yes/No
        {kMbOk | kMbHelp, {1, 300}, 1, false, true},
    };
    const QFont font = QApplication::font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const CXDialogTemplate layout(QStringLiteral("Message"), QStringLiteral("T"), c.type, {}, font);
        std::vector<int> ids;
        // The value -1 means that no button has been met yet. The first button sets the left edge
        // and each later one overwrites the right edge, so this relies on the layout listing its
        // buttons from left to right.
        int left = -1;
        int right = 0;
        for (const auto& control : layout.Controls())
            if (control.kind == CXDialogTemplate::Kind::Button) {
                ids.push_back(control.id);
                if (left < 0)
                    left = control.rect.left();
                // QRect::right() is the last pixel inside, one less than left plus width, so 1 is
                // added to get the edge. The check below allows a difference of 1 because an odd
                // remainder cannot be split evenly.
                right = control.rect.right() + 1;
            }
        EXPECT_EQ(ids, c.buttons);
        EXPECT_EQ(layout.ButtonCount(), int(c.buttons.size()));
        EXPECT_EQ(layout.DefaultButtonId(), c.defaultId);
        EXPECT_EQ(layout.HasFlag(CXDialogTemplate::kHasCancel), c.hasCancel);
        EXPECT_EQ(layout.HasFlag(CXDialogTemplate::kOkOnly), c.okOnly);
        // The row is centred in the box: as much room left of it as right of it.
        EXPECT_LE(std::abs(left - (layout.DialogSize().width() - right)), 1);
    }
}

TEST(MessageBoxLayoutTest, CheckBoxCountdownWidthAndScale)
{
    const QFont font = QApplication::font();
    const CXDialogTemplate plain(QStringLiteral("m"), QStringLiteral("T"), kMbOk | kMbDontShowAgain, {}, font);
    const auto check = std::find_if(plain.Controls().begin(), plain.Controls().end(),
                                    [](const auto& c) { return c.kind == CXDialogTemplate::Kind::CheckBox; });
    // The iterator is dereferenced next, so the test has to stop here when the check box is
    // absent.
    ASSERT_NE(check, plain.Controls().end());
    EXPECT_EQ(check->text, QStringLiteral("Don't show again"));
    EXPECT_LE(check->rect.bottom(), plain.DialogSize().height());

    MessageBoxParams timed;
    timed.countdownSeconds = 5;
    const CXDialogTemplate countdown(QStringLiteral("m"), QStringLiteral("T"), kMbOkCancel, timed, font);
    for (const auto& c : countdown.Controls()) {
        if (c.kind == CXDialogTemplate::Kind::Button) {
            // All buttons get this width, not just the one that counts down. Without a countdown
            // the width is 90 at scale 1, as the scaled case below implies.
            EXPECT_EQ(c.rect.width(), 100);
        }
    }

    const double saved = g_DpiScaleX;
    g_DpiScaleX = 1.5;
    const CXDialogTemplate scaled(QStringLiteral("m"), QStringLiteral("T"), kMbOk, {}, font);
    // The scale is read while the layout is built, so it can be put back at once and the
    // rectangles keep the larger sizes. Later tests then see the usual factor.
    g_DpiScaleX = saved;
    for (const auto& c : scaled.Controls()) {
        if (c.kind == CXDialogTemplate::Kind::Button) {
            // At scale 1.5 a 90 x 26 button becomes 90 * 1.5 = 135 wide and 26 * 1.5 = 39 high;
            // the horizontal factor is used for both.
            EXPECT_EQ(c.rect.width(), 135);
            EXPECT_EQ(c.rect.height(), 39);
        }
    }
}

TEST(MessageBoxTest, AnswersByMouseAndKeyboard)
{
    const DarkMode dark(true);
    struct Case
    {
        const char* what;
        unsigned type;
        std::function<void(QWidget*)> act;
        int expected;
    };
    // Keys go to the focused widget where the focus matters, such as Enter on the default button.
    // Within one box the letters differ: y and e for Yes and Yes to All, n and o for No and No to
    // All, i and g for Ignore and Ignore All.
    const Case cases[] = {
        {"click Yes to All", 0x48000023,
         [](QWidget* b) {
             GrabPicture(*b, QStringLiteral("messagebox_dark"));
             QTest::mouseClick(ButtonOf(b, 19), Qt::LeftButton);
         },
         19},
        {"Enter on the default", kMbYesNoCancel | kMbNoSound,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), Qt::Key_Return); }, 6},
        {"Escape with Cancel", kMbYesNoCancel | kMbNoSound, [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); }, 2},
        {"Escape on OK only", kMbOk | kMbNoSound, [](QWidget* b) { QTest::keyClick(b, Qt::Key_Escape); }, 1},
        {"Escape on Yes/No does nothing", kMbYesNo | kMbNoSound,
         [](QWidget* b) {
             QTest::keyClick(b, Qt::Key_Escape);
             // Had Escape ended the box, the answer would not be 7; the click is also what lets
             // the box return.
             QTest::mouseClick(ButtonOf(b, 7), Qt::LeftButton);
         },
         7},
        {"Tab to the next button and Space", kMbIgnoreIgnoreAllCancel | kMbNoSound,
         [](QWidget* b) {
             QTest::keyClick(b->focusWidget(), Qt::Key_Tab);
             // The focused widget is asked for again because Tab has moved the focus from Ignore
             // to Ignore All, and Space must press the latter.
             QTest::keyClick(b->focusWidget(), Qt::Key_Space);
         },
         16},
        // A plain letter presses the button whose mnemonic it is, in either case.
        {"y presses Yes", kMbYesNoCancel | kMbNoSound, [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'y'); }, 6},
        {"n presses No", kMbYesNoCancel | kMbNoSound, [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'n'); }, 7},
        {"E presses Yes to All", 0x48000023,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), Qt::Key_E, Qt::ShiftModifier); }, 19},
        {"o presses No to All", kMbYesNoCancel | kMbYesToAll | kMbNoToAll | kMbNoSound,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'o'); }, 20},
        {"g presses Ignore All", kMbIgnoreIgnoreAllCancel | kMbNoSound,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'g'); }, 16},
        {"i presses Ignore", kMbIgnoreIgnoreAllCancel | kMbNoSound,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'i'); }, 5},
        {"k presses Skip All", 8 | kMbNoSound, [](QWidget* b) { QTest::keyClick(b->focusWidget(), 'k'); }, 15},
        {"Alt+n presses No too", kMbYesNo | kMbNoSound,
         [](QWidget* b) { QTest::keyClick(b->focusWidget(), Qt::Key_N, Qt::AltModifier); }, 7},
        {"a letter of no button and Ctrl+y do nothing", kMbYesNo | kMbNoSound,
         [](QWidget* b) {
             QTest::keyClick(b->focusWidget(), 'q');
             QTest::keyClick(b->focusWidget(), Qt::Key_Y, Qt::ControlModifier);
             // Neither key may end the box: q belongs to no button here, and Ctrl+y must not count
             // as a plain y, which would have answered 6.
             EXPECT_TRUE(b->isVisible());
             QTest::keyClick(b->focusWidget(), 'n');
         },
         7},
        {"ticked check box", kMbOkCancel | kMbDontShowAgain | kMbNoSound,
         [](QWidget* b) {
             auto* check = b->findChild<QCheckBox*>(QStringLiteral("5555"));
             // The click is aimed at the left end, half way down, where the tick square is. The
             // answer then combines the id of OK with the check box flag: 1 | kMbDontShowAgain.
             QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
             QTest::mouseClick(ButtonOf(b, 1), Qt::LeftButton);
         },
         int(1 | kMbDontShowAgain)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int answer = WithBox(
            [&] { return ShowAutoHeightMessageBox(QStringLiteral("Rename <b>a&lt;b.jpg</b>?"), c.type); }, c.act);
        EXPECT_EQ(answer, c.expected);
    }
}

TEST(MessageBoxTest, EveryButtonOfEverySetAnswersItsId)
{
    const DarkMode dark(true);
    for (unsigned set = 0; set <= 9; ++set) {
        // Both "to All" flags are passed with each set, though they add buttons only where there
        // are Yes and No. The ids are therefore taken from a layout of the same type instead of a
        // fixed table.
        const unsigned type = set | kMbYesToAll | kMbNoToAll | kMbNoSound;
        const CXDialogTemplate layout(QStringLiteral("m"), QStringLiteral("T"), type, {}, QApplication::font());
        for (const auto& control : layout.Controls()) {
            if (control.kind != CXDialogTemplate::Kind::Button)
                continue;
            SCOPED_TRACE(testing::Message() << "set " << set << " button " << control.id);
            // A click ends the box, so each button needs a box of its own.
            const int answer =
                WithBox([&] { return ShowPlainStyledMessageBox(QStringLiteral("Question?"), type); },
                        [&](QWidget* box) { QTest::mouseClick(ButtonOf(box, control.id), Qt::LeftButton); });
            EXPECT_EQ(answer, control.id);
        }
    }
}

TEST(MessageBoxTest, OrderAndPictureOfTheQuestionBox)
{
    const DarkMode dark(false);
    std::vector<int> row;
    QString body;
    const int answer = WithBox(
        [] {
            // The file name is escaped so that its < and & are shown as characters. Unescaped, the
            // "<b>" inside it would be read as a tag and be missing from the text checked below.
            return ShowAutoHeightMessageBox(QStringLiteral("文件 <b>") + HtmlEscape(QStringLiteral("a<b>&c.jpg")) +
                                                QStringLiteral("</b> 已存在。<br>要覆盖它吗？"),
                                            0x48000023);
        },
        [&](QWidget* box) {
            row = ButtonRow(box);
            GrabPicture(*box, QStringLiteral("messagebox_question"));
            auto* view = box->findChild<CHTMLWnd*>();
            if (view) {
                // Selecting everything turns the displayed document into plain text. If there is
                // no HTML view the body stays empty and the check after the call fails.
                view->SelectAll();
                body = view->SelectedText();
            }
            QTest::mouseClick(ButtonOf(box, 2), Qt::LeftButton);
        });
    EXPECT_EQ(answer, 2);
    // This type brings Yes to All (19) right after Yes but no No to All, which the order from left
    // to right confirms.
    EXPECT_EQ(row, (std::vector<int>{6, 19, 7, 2}));
    EXPECT_TRUE(body.contains(QStringLiteral("a<b>&c.jpg"))) << body.toStdString();
}

TEST(MessageBoxTest, AutoHeightFitsTheText)
{
    const DarkMode dark(false);
    int shortHeight = 0;
    int longHeight = 0;
    QSize longView;
    QSize longDoc;
    WithBox([] { return ShowAutoHeightMessageBox(QStringLiteral("Short."), kMbOk | kMbNoSound); },
            [&](QWidget* box) {
                shortHeight = box->height();
                QTest::keyClick(box, Qt::Key_Escape);
            });
    QString text;
    for (int k = 0; k < 30; ++k)
        text += QStringLiteral("Line %1 of a long explanation<br>").arg(k);
    WithBox([&] { return ShowAutoHeightMessageBox(text, kMbOk | kMbNoSound | kMbIconInformation); },
            [&](QWidget* box) {
                longHeight = box->height();
                auto* view = box->findChild<CHTMLWnd*>();
                // Sizes are copied out while the box is still up, since the view does not outlive
                // it.
                longView = view->size();
                longDoc = view->DocumentSize();
                GrabPicture(*box, QStringLiteral("messagebox_autoheight"));
                QTest::keyClick(box, Qt::Key_Escape);
            });
    EXPECT_GT(longHeight, shortHeight);
    EXPECT_GE(longView.height(), longDoc.height()); // the whole text shows without scrolling
    EXPECT_LT(shortHeight, 200);

    // A text taller than the screen: the box stops at the screen and the text scrolls.
    QString huge;
    for (int k = 0; k < 500; ++k)
        huge += QStringLiteral("Line %1<br>").arg(k);
    int hugeHeight = 0;
    bool scrolls = false;
    WithBox([&] { return ShowAutoHeightMessageBox(huge, kMbOk | kMbNoSound); },
            [&](QWidget* box) {
                hugeHeight = box->height();
                scrolls = box->findChild<CHTMLWnd*>()->verticalScrollBar()->isVisible();
                QTest::keyClick(box, Qt::Key_Escape);
            });
    // The limit is the available part of the screen, which leaves out panels and docks, not its
    // full height.
    EXPECT_LE(hugeHeight, QGuiApplication::primaryScreen()->availableGeometry().height());
    EXPECT_TRUE(scrolls);
}

TEST(MessageBoxTest, CountdownPressesTheDefaultButton)
{
    const DarkMode dark(true);
    MessageBoxParams params;
    params.countdownSeconds = 1;
    QString caption;
    const int answer = WithBox(
        [&] {
            return ShowProgramMessageBox(nullptr, QStringLiteral("Closing soon"), QString(), kMbOkCancel | kMbNoSound,
                                         &params);
        },
        [&](QWidget* box) {
            // The action waits for the seconds to appear in the button text and then presses
            // nothing, so the box can only end by running out.
            EXPECT_SOON(ButtonOf(box, 1)->text().contains(u'='));
            caption = ButtonOf(box, 1)->text();
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Error")); // an empty caption
        });
    EXPECT_EQ(caption, QStringLiteral("完成 = 1"));
    // A box that timed out answers with the default button's id and an extra bit, so callers that
    // care only about the button have to mask that bit off.
    EXPECT_EQ(unsigned(answer), 1u | kMbTimeout);

    // Disabled seconds keep the buttons (and Escape) off until they pass; 1000 counts as 10.
    params = {};
    params.disabledSeconds = 1;
    bool disabledAtFirst = false;
    const int later = WithBox(
        [&] {
            return ShowProgramMessageBox(nullptr, QStringLiteral("Wait"), QStringLiteral("T"), kMbOk | kMbNoSound,
                                         &params);
        },
        [&](QWidget* box) {
            // Read at once, while the disabled second is still running; after it the button is
            // enabled again.
            disabledAtFirst = !ButtonOf(box, 1)->isEnabled();
            // On a box with only OK, Escape normally answers at once, but it arrives here before
            // the second is over. The click has to wait until the button is enabled, since a
            // disabled button ignores it.
            QTest::keyClick(box, Qt::Key_Escape);
            EXPECT_SOON(ButtonOf(box, 1)->isEnabled());
            QTest::mouseClick(ButtonOf(box, 1), Qt::LeftButton);
        });
    EXPECT_TRUE(disabledAtFirst);
    EXPECT_EQ(later, 1);
}

TEST(MessageBoxTest, LightThemeShowsTheStandardBoxWithPlainText)
{
    const DarkMode dark(false);
    QString shownText;
    Qt::TextFormat format = Qt::AutoText;
    const int answer = WithBox([] { return ShowAppMessageBox(QStringLiteral("<b>not bold</b>"), kMbYesNo); },
                               [&](QWidget* box) {
                                   // The cast succeeds only for Qt's own message box, which is how
                                   // the standard box is told apart from the program's dialog.
                                   auto* mb = qobject_cast<QMessageBox*>(box);
                                   ASSERT_TRUE(mb);
                                   shownText = mb->text();
                                   // With PlainText the tags are shown as typed. Under the default
                                   // AutoText Qt could take the same string for rich text and show
                                   // it in bold.
                                   format = mb->textFormat();
                                   GrabPicture(*box, QStringLiteral("messagebox_standard"));
                                   QTest::mouseClick(ButtonOf(box, 7), Qt::LeftButton);
                               });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(shownText, QStringLiteral("<b>not bold</b>"));
    EXPECT_EQ(format, Qt::PlainText);

    // System-modal error boxes are always the standard box, also in the dark theme.
    const DarkMode on(true);
    bool standard = false;
    WithBox([] { return ShowAppMessageBox(QStringLiteral("fatal"), kMbSystemModal | kMbIconError); },
            [&](QWidget* box) {
                // Here the dark theme is on, so the type of the message alone must have chosen the
                // standard box.
                standard = qobject_cast<QMessageBox*>(box) != nullptr;
                QTest::keyClick(box, Qt::Key_Escape);
            });
    EXPECT_TRUE(standard);
}

TEST(MessageBoxTest, InfoBoxLinksRunTheirCommands)
{
    const DarkMode dark(false);
    QObject target;
    // Overriding event() is enough to catch the command, so this local class needs no slots. Other
    // events go on to QObject.
    struct Receiver : QObject
    {
        std::vector<quintptr> got;
        bool event(QEvent* e) override
        {
            if (e->type() == CAppCommandEvent::EventType()) {
                // WParam carries the command number from the link table, so a click on the link is
                // expected to deliver 32951.
                got.push_back(static_cast<CAppCommandEvent*>(e)->WParam());
                return true;
            }
            return QObject::event(e);
        }
    } receiver;
    // The table holds a plain pointer to the receiver, which must therefore live until the box has
    // closed.
    const HtmlLinkCommandList links = {{&receiver, kWmCommand, 32951, QStringLiteral("ID_CHANGE_LOG_LOCATION")}};
    WithBox(
        [&] {
            return ShowInfoMessageBox(
                QStringLiteral("<b>日志文件</b>将位于：<br><br><i>/tmp/x.log</i><br><br>"
                               "<a href='command://\"id_change_log_location\"'>更改日志文件名/路径</a>"),
                nullptr, links);
        },
        [&](QWidget* box) {
            auto* view = box->findChild<CHTMLWnd*>();
            ASSERT_TRUE(view);
            GrabPicture(*box, QStringLiteral("messagebox_info"));
            view->Renderer().HitTest(0, 0, false);
            // Click the link's first word.
            for (const auto& e : view->Renderer().Elements())
                if (e->link >= 0) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(e->x + 2, e->y + 2));
                    // A link of several words can fill several runs with the same link index.
                    // Going on would click again and record the command more than once.
                    break;
                }
            QTest::keyClick(box, Qt::Key_Escape);
        });
    EXPECT_EQ(receiver.got, std::vector<quintptr>{32951});
}

TEST(MessageBoxTest, NewHtmlTextRefitsTheBox)
{
    MessageBoxParams params;
    params.html = true;
    params.viewMode = 2;
    const CXDialogTemplate layout(QStringLiteral("Short."), QStringLiteral("T"), kMbOk, params, QApplication::font());
    CProgramMessageDialog dialog(layout, nullptr);
    // Shown without a modal loop, so the test can call the dialog directly and WithBox is not
    // needed. The layout is declared first and so outlives the dialog.
    dialog.show();
    // A copy of the size is needed, because replacing the text resizes the dialog in place.
    const QSize before = dialog.size();
    QString longer;
    for (int k = 0; k < 20; ++k)
        longer += QStringLiteral("A somewhat longer line of the new text, number %1<br>").arg(k);
    dialog.ReplaceHtml(longer);
    EXPECT_GT(dialog.height(), before.height());
    EXPECT_GT(dialog.width(), before.width());
    EXPECT_GE(dialog.HtmlView()->height(), dialog.HtmlView()->DocumentSize().height());
    // The button moved down with the text and stays inside the box.
    QPushButton* ok = dialog.Button(kIdOk);
    // The top of the button must lie below the last pixel row of the view. A button left at its
    // old place would be covered by the taller text.
    EXPECT_GT(ok->y(), dialog.HtmlView()->geometry().bottom());
    EXPECT_LE(ok->geometry().bottom(), dialog.height());
}

TEST(MessageBoxTest, LightStandardBoxIgnoresEscapeWithoutCancel)
{
    const DarkMode dark(false);
    struct Case
    {
        unsigned type;
        int press;
    };
    // Escape and the close box leave a Yes/No and an Abort/Retry/Ignore box open, so the button
    // pressed afterwards is the answer; Escape still answers Cancel and OK where the box has them.
    const Case cases[] = {{kMbYesNo, 6}, {kMbAbortRetryIgnore, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int answer = WithBox([&] { return ShowAppMessageBox(QStringLiteral("Go on?"), c.type | kMbNoSound); },
                                   [&](QWidget* box) {
                                       // Qt delivers real keys to the focused widget, so that is
                                       // used when there is one, and the box itself otherwise.
                                       QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
                                       box->close();
                                       // Lets events that are still queued take effect before the
                                       // visibility check, so that a delayed close would be
                                       // noticed.
                                       QCoreApplication::processEvents();
                                       EXPECT_TRUE(box->isVisible());
                                       QTest::mouseClick(ButtonOf(box, c.press), Qt::LeftButton);
                                   });
        // An answer equal to the later click shows that Escape and close() left no result of their
        // own.
        EXPECT_EQ(answer, c.press);
    }
    const int cancelled = WithBox([] { return ShowAppMessageBox(QStringLiteral("Go on?"), kMbYesNoCancel); },
                                  [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(cancelled, kIdCancel);
}

TEST(MessageBoxTest, CountdownAnswerKeepsTheTickedCheckBox)
{
    const DarkMode dark(true);
    MessageBoxParams params;
    params.countdownSeconds = 1;
    const int answer = WithBox(
        [&] {
            return ShowProgramMessageBox(nullptr, QStringLiteral("Closing soon"), QStringLiteral("T"),
                                         kMbOkCancel | kMbDontAskAgain | kMbNoSound, &params);
        },
        [](QWidget* box) { box->findChild<QCheckBox*>(QStringLiteral("5555"))->setChecked(true); });
    // The action only ticks the box and presses nothing. When the second is over, the answer joins
    // three independent parts: the default button 1, the ticked check box and the timeout bit.
    EXPECT_EQ(unsigned(answer), 1u | kMbDontAskAgain | kMbTimeout);
}

TEST(MessageBoxTest, HelpButtonOpensThePageOfTheHelpId)
{
    QTemporaryDir cache;
    SetHelpCacheFolder(cache.path());
    std::vector<QUrl> opened;
    // Replaces the real opener, so no browser starts and the address can be examined. Returning
    // true reports the page as opened.
    SetHelpPageOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const DarkMode theme(dark);
        // Cleared for each theme, so that the count of one below stands for this pass alone.
        opened.clear();
        MessageBoxParams params;
        params.helpId = 152;
        if (dark) {
            params.textColor = 0xE0E0E0;
            params.backColor = 0x202020;
            params.darkButtons = true;
        }
        const int answer = WithBox(
            [&] {
                return ShowProgramMessageBox(nullptr, QStringLiteral("图片无法显示。"), QStringLiteral("Korvane"),
                                             kMbOk | kMbHelp | kMbIconInformation | kMbNoSound, &params);
            },
            [&](QWidget* box) {
                GrabPicture(*box, dark ? QStringLiteral("messagebox_help_dark") : QStringLiteral("messagebox_help"));
                // Help is pressed first because the box must survive it; the OK click afterwards
                // supplies the answer.
                QTest::mouseClick(ButtonOf(box, kIdHelp), Qt::LeftButton);
                EXPECT_TRUE(box->isVisible()); // Help does not end the box
                QTest::mouseClick(ButtonOf(box, kIdOk), Qt::LeftButton);
            });
        EXPECT_EQ(answer, kIdOk);
        ASSERT_EQ(opened.size(), 1u);
        // Only the end of the path is compared, since the temporary cache folder has a different
        // name on each run.
        EXPECT_TRUE(opened.front().toLocalFile().endsWith(QStringLiteral("/PictureViewer.htm")));
    }
    // The opener refers to the local vector and the cache folder to a directory deleted on return.
    // Both settings outlast this function, so they have to be reset before it ends.
    SetHelpPageOpener({});
    SetHelpCacheFolder({});
}
