/*
 * Checks themed widgets by painting them into an image and comparing single pixels, at spots
 * chosen to fall on a face, an outline, a mark or a background. The theme manager and the skin are
 * shared, so the order of steps matters: tests switch the theme or register skin values first and
 * then paint. Tests that do not choose a theme at the start expect the light one. Where fonts or
 * arrow shapes decide the exact spot, a small area is scanned for a matching pixel instead.
 */
#include "theme/bitmapdialog.h"
#include "theme/buttonst.h"
#include "theme/dialogdarkmode.h"
#include "theme/separator.h"
#include "theme/themedcontrols.h"

#include "themetestsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace
{

class ControlsTest : public ThemeTest
{
protected:
    // Sends the enter event straight to the widget, so the hovered state does not depend on where
    // the real pointer is.
    static void Hover(QWidget& widget)
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&widget, &enter);
    }
};

} // namespace

TEST_F(ControlsTest, SkinnedButtonPaintsItsThreeStatesFromTheSkin)
{
    struct Case
    {
        bool dark;
        const char* state;
        ColorRef face;
        ColorRef border;
    };
    const Case cases[] = {
        // "defaultbutton": a rounded face in 0xE6E6E6, outlined in 0xDBA332, black under the mouse.
        {false, "normal", 0xE6E6E6, 0xDBA332},
        {false, "hovered", 0xE6E6E6, 0x000000},
        {false, "pressed", 0xE6E6E6, 0x000000},
        // "defaultdarkmodebutton": the softer background, lightened under the mouse and pressed.
        {true, "normal", 0x404040, 0x404040},
        {true, "hovered", 0x535353, 0x404040},
        {true, "pressed", 0x666666, 0x000000},
    };
    for (const Case& c : cases) {
        // All six cases share the same checks; the trace tells which one failed.
        SCOPED_TRACE(std::string(c.dark ? "dark " : "light ") + c.state);
        CThemeManager::Instance().SetDarkMode(c.dark);
        CButtonST button;
        button.resize(80, 24);
        EXPECT_EQ(button.GetSkinSection(),
                  c.dark ? QStringLiteral("defaultdarkmodebutton") : QStringLiteral("defaultbutton"));
        // Compared as std::string, because == on two const char* would compare addresses.
        if (std::string(c.state) == "hovered")
            Hover(button);
        if (std::string(c.state) == "pressed")
            button.setDown(true);
        const QImage image = Picture(button);
        // In an 80 by 24 button (40, 12) is the centre, and the two outline points are the middles
        // of the left and top edges, clear of the rounded corners.
        EXPECT_EQ(Pixel(image, 40, 12), c.face);
        EXPECT_EQ(Pixel(image, 0, 12), c.border);
        EXPECT_EQ(Pixel(image, 40, 0), c.border);
    }
}

TEST_F(ControlsTest, SkinnedButtonTextTakesTheSkinColoursAndAFirstColourOfOnePaintsNoFace)
{
    CThemeManager::Instance().SetDarkMode(true);
    QWidget parent;
    parent.resize(100, 40);
    // The parent owns the button and deletes it.
    CButtonST& button = *new CButtonST(QStringLiteral("██"), &parent);
    button.resize(80, 24);
    const QImage dark = Picture(button);
    // Block characters give solid areas of text colour, and the row is scanned because the font
    // decides where they start.
    bool darkerText = false;
    for (int x = 20; x < 60; ++x)
        darkerText = darkerText || Pixel(dark, x, 12) == 0xC0C0C0u;
    EXPECT_TRUE(darkerText);

    GetSkin().RegisterSkinDefault(QString(), QStringLiteral("testbutton.NonActiveBackgroundColor1"), 1);
    // Without this the text would cover the centre pixel that is read next.
    button.setText(QString());
    button.SetSkinSection(QStringLiteral("testbutton"));
    // Grabbed through the parent, so that its window colour shows where the button paints no face.
    const QImage bare = parent.grab(QRect(button.pos(), button.size())).toImage();
    EXPECT_EQ(Pixel(bare, 40, 12), RefFromColor(parent.palette().color(QPalette::Window)));
}

TEST_F(ControlsTest, PlainPushButtonsAreSkinnedInTheDarkThemeOrWhenTheyAskForASection)
{
    QPushButton button;
    button.resize(80, 24);
    const ColorRef lightFace = Pixel(Picture(button), 40, 12);
    // The unskinned face has to differ from the skin's, or the next check would prove nothing.
    EXPECT_NE(lightFace, 0xE6E6E6u);
    button.setProperty("kvnSkinSection", QStringLiteral("defaultbutton_maindlg"));
    EXPECT_EQ(Pixel(Picture(button), 40, 12), 0xE6E6E6u);
    // This section has no visible outline: the edge has the face colour, where "defaultbutton" has
    // 0xDBA332.
    EXPECT_EQ(Pixel(Picture(button), 0, 12), 0xE6E6E6u);

    // An invalid QVariant removes the dynamic property, leaving the dark theme as the only reason
    // for the skin.
    button.setProperty("kvnSkinSection", QVariant());
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_EQ(Pixel(Picture(button), 40, 12), 0x404040u);
    // Resizable dark dialogs give their buttons the flat look: the same face, no outline.
    CDialogDarkModeResizable dialog;
    QPushButton& flat = *new QPushButton(&dialog);
    flat.resize(80, 24);
    EXPECT_EQ(Pixel(Picture(flat), 0, 12), 0x404040u);
    // Pressed is the state that tells the flat look apart: an ordinary dark button has a black
    // edge here, while at rest its edge already matches the face.
    flat.setDown(true);
    EXPECT_EQ(Pixel(Picture(flat), 0, 12), 0x666666u);
}

TEST_F(ControlsTest, DarkCheckBoxDrawsItsOwnBoxAndMark)
{
    CThemeManager::Instance().SetDarkMode(true);
    CCheckboxCustom box(QStringLiteral("选项"));
    box.resize(100, 20);
    // A 2 is stored as plain checked, so 1 comes back.
    box.SetCheck(2);
    EXPECT_EQ(box.GetCheck(), 1);
    const QImage checked = Picture(box);
    // The 13-pixel box: a frame in the disabled-text colour around the checked fill.
    const int top = (20 - 13) / 2;
    // With top = 3 the box covers rows 3 to 15, and row 9 is the middle of its left frame.
    EXPECT_EQ(Pixel(checked, 0, top + 6), 0x808080u);
    EXPECT_EQ(Pixel(checked, 2, top + 2), 0xB85F00u);
    bool mark = false;
    // Looks for the mark anywhere inside the box, so its exact shape is left open.
    for (int x = 3; x < 10; ++x)
        for (int y = top + 2; y < top + 11; ++y)
            mark = mark || Pixel(checked, x, y) == 0xB2B2B2u;
    EXPECT_TRUE(mark);

    box.SetCheck(0);
    EXPECT_EQ(Pixel(Picture(box), 2, top + 2), 0x202020u);
    box.setEnabled(false);
    // Disabled, the inside takes the same colour as the frame.
    EXPECT_EQ(Pixel(Picture(box), 2, top + 2), 0x808080u);
}

TEST_F(ControlsTest, RenameEditRestoresItsTextOnEscapeAndCancelsOnTab)
{
    CEditDark edit;
    edit.resize(120, 24);
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_EQ(Pixel(Picture(edit), 100, 12), 0x202020u);
    QLineEdit other;
    other.resize(120, 24);
    // An ordinary line edit keeps the softer background; the rename edit is darker.
    EXPECT_EQ(Pixel(Picture(other), 100, 12), 0x404040u);

    edit.setText(QStringLiteral("old.txt"));
    // Marks "old.txt" as the text that Escape brings back.
    edit.BeginEdit();
    QSignalSpy cancelled(&edit, &CEditDark::CancelEdit);
    edit.setText(QStringLiteral("new.txt"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("old.txt"));
    // wait() only sees signals that arrive after it starts. If the signal already came during the
    // key press, wait() times out and the count decides.
    EXPECT_TRUE(cancelled.wait(1000) || cancelled.count() == 1);

    edit.setText(QStringLiteral("newer.txt"));
    QTest::keyClick(&edit, Qt::Key_Tab);
    EXPECT_EQ(edit.text(), QStringLiteral("newer.txt"));
    // Two, because the spy still holds the signal from Escape.
    EXPECT_TRUE(cancelled.wait(1000) || cancelled.count() == 2);
}

TEST_F(ControlsTest, SkinnedDialogPaintsItsSectionOrTheDarkBackground)
{
    CBitmapDialog dialog;
    dialog.resize(120, 200);
    // "simpledlg" registers nothing: black.
    EXPECT_EQ(Pixel(Picture(dialog), 60, 100), 0x000000u);
    dialog.SetSkinSection(QStringLiteral("aboutdlg"));
    EXPECT_FALSE(dialog.HasGradient());
    EXPECT_EQ(dialog.BackgroundColorStatic(), 0xF7F7F7u);
    EXPECT_EQ(Pixel(Picture(dialog), 60, 100), 0xFFFFFFu);

    // A split gradient under a top line, from advanced colours of a sub-section.
    const auto reg = [](const char* name, quint32 value) {
        GetSkin().RegisterSkinDefault(QString(), QLatin1String(name), value);
    };
    // Each half of the gradient gets one colour at both ends, so it is flat and its border rows
    // can be compared exactly.
    reg("testdlg.BackgroundColor1", 0x0000FF);
    reg("testdlg.BackgroundColor2", 0x0000FF);
    reg("testdlg.band.AdvancedColorSettings", 1);
    // Passed as unsigned, -20 is 0xFFFFFFEC; it has to be read as signed again to count from the
    // bottom: 200 - 20 = 180.
    reg("testdlg.band.Split", quint32(-20));
    reg("testdlg.band.BackgroundColor2", 0x0000FF);
    reg("testdlg.band.BackgroundColor3", 0x00FF00);
    reg("testdlg.band.BackgroundColor4", 0x00FF00);
    reg("testdlg.band.Topline_Color", 0xFF0000);
    reg("testdlg.band.Topline_Size", 3);
    dialog.SetSkinSection(QStringLiteral("testdlg"), QStringLiteral("band"));
    EXPECT_EQ(dialog.SplitLine(200), 180);
    const QImage band = Picture(dialog);
    // The top line fills rows 0 to 2, the upper half runs from 3 to 179, and the lower half starts
    // at 180.
    EXPECT_EQ(Pixel(band, 60, 2), 0xFF0000u);
    EXPECT_EQ(Pixel(band, 60, 3), 0x0000FFu);
    EXPECT_EQ(Pixel(band, 60, 179), 0x0000FFu);
    EXPECT_EQ(Pixel(band, 60, 180), 0x00FF00u);

    // The section stays set, yet the dark background replaces its colours.
    CThemeManager::Instance().SetDarkMode(true);
    EXPECT_EQ(Pixel(Picture(dialog), 60, 100), 0x202020u);
}

TEST_F(ControlsTest, SeparatorDrawsTextThenTheEtchedLineOrOnlyTheLine)
{
    // This text stands for a bare line and is not drawn.
    CSeparator separator(QStringLiteral("**Sep**"));
    separator.resize(200, 20);
    const QImage line = Picture(separator);
    EXPECT_EQ(Pixel(line, 2, 10), 0x999999u);
    EXPECT_EQ(Pixel(line, 197, 11), 0xFFFFFFu);
    // The line starts at x = 2, so the pixel before it must still be background.
    EXPECT_NE(Pixel(line, 1, 10), 0x999999u);

    separator.SetText(QStringLiteral("Files"));
    const QImage text = Picture(separator);
    EXPECT_NE(Pixel(text, 2, 10), 0x999999u);
    EXPECT_EQ(Pixel(text, 190, 10), 0x999999u);

    separator.SetTextOnly(true);
    EXPECT_NE(Pixel(Picture(separator), 190, 10), 0x999999u);

    // Without text and taller than wide, the line runs downwards: dark at x = 5, light beside it.
    CSeparator vertical;
    vertical.resize(10, 100);
    EXPECT_EQ(Pixel(Picture(vertical), 5, 50), 0x999999u);
    EXPECT_EQ(Pixel(Picture(vertical), 6, 50), 0xFFFFFFu);
}

TEST_F(ControlsTest, DarkComboBoxHasTheSofterFaceAnEdgeFrameAndItsOwnArrow)
{
    CThemeManager::Instance().SetDarkMode(true);
    QComboBox combo;
    combo.addItem(QStringLiteral("不更改"));
    combo.resize(160, 26);
    const QImage picture = Picture(combo);
    EXPECT_EQ(Pixel(picture, 0, 13), 0x646464u);
    // Row 3 lies above the item text, so only the face is read.
    EXPECT_EQ(Pixel(picture, 80, 3), 0x404040u);
    bool arrow = false;
    // The threshold 0x90 is above the face (0x40) and the frame (0x64), so neither can pass for
    // the arrow.
    for (int x = 130; x < 159; ++x)
        for (int y = 4; y < 22; ++y)
            arrow = arrow || picture.pixelColor(x, y).lightness() > 0x90;
    EXPECT_TRUE(arrow);
    combo.setEnabled(false);
    EXPECT_EQ(Pixel(Picture(combo), 0, 13), 0x484848u);
}

TEST_F(ControlsTest, DarkSpinBoxHasTwoOutlinedHalvesWithArrows)
{
    CThemeManager::Instance().SetDarkMode(true);
    QSpinBox spin;
    spin.resize(100, 30);
    const QImage picture = Picture(spin);
    // Asks the style where the up button lies instead of assuming its place; the option describes
    // the same widget that was painted.
    QStyleOptionSpinBox option;
    option.initFrom(&spin);
    option.rect = spin.rect();
    option.frame = true;
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    const QRect up = spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &spin);
    EXPECT_EQ(Pixel(picture, 0, 15), 0x646464u);
    // One pixel in from the corner is inside the outline and away from the arrow.
    EXPECT_EQ(Pixel(picture, up.left() + 1, up.top() + 1), 0x202020u);
    bool arrow = false;
    for (int x = up.left(); x <= up.right(); ++x)
        for (int y = up.top(); y <= up.bottom(); ++y)
            arrow = arrow || picture.pixelColor(x, y).lightness() > 0x90;
    EXPECT_TRUE(arrow);
}
