/*
 * Checks how a word of attribute bits turns into radio buttons and back. SetFlags checks one
 * button for each attribute, accept() gathers the buttons into a new word, and Flags() returns it.
 * RunChangeAttributesDialog wraps this round trip and stores the word in the criteria only when
 * the user confirms.
 */
#include "dialogs/changeattributes.h"
#include "engine/criteria.h"

#include "modaldriver.h"

#include <gtest/gtest.h>

#include <QRadioButton>

namespace
{

// Finds a button by its number, which is its object name. The callers use the result at once, so
// the id must exist: findChild returns null for an unknown one.
QRadioButton* Radio(QWidget* dialog, const char* id)
{
    return dialog->findChild<QRadioButton*>(QString::fromLatin1(id));
}

} // namespace

TEST(ChangeAttributesTest, WordOpensAsRadiosAndOkWritesOneBitPerAttribute)
{
    struct Case
    {
        quint32 in;
        const char* checked[4]; // read-only, archive, system, hidden
        quint32 out;
    };
    const Case cases[] = {
        {0x0, {"1147", "1143", "1152", "1141"}, 0x0},
        {0x1, {"1149", "1143", "1152", "1141"}, 0x1},
        {0x2, {"1148", "1143", "1152", "1141"}, 0x2},
        // Both bits of one attribute: "clear" wins and only its bit is written back.
        {0x3, {"1148", "1143", "1152", "1141"}, 0x2},
        // Requests this system cannot carry out are shown and kept, never silently dropped.
        {0x100 | 0x20 | 0x1000, {"1147", "1144", "1154", "1140"}, 0x1120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // A new dialog for each word, so no button stays checked from the case before.
        CChangeAttributes dialog;
        dialog.SetFlags(c.in);
        for (const char* id : c.checked)
            EXPECT_TRUE(Radio(&dialog, id)->isChecked()) << id;
        dialog.accept();
        EXPECT_EQ(dialog.Flags(), c.out);
    }
}

TEST(ChangeAttributesTest, OnlyReadOnlyIsSettableOthersOfferNoChange)
{
    CChangeAttributes dialog;
    // The button for this request, 1140, is disabled but still checked, so the word survives until
    // the user changes it.
    dialog.SetFlags(0x100); // set hidden, from a favourites file made elsewhere
    for (const char* id : {"1148", "1149"})
        EXPECT_TRUE(Radio(&dialog, id)->isEnabled()) << id;
    for (const char* id : {"1144", "1145", "1153", "1154", "1139", "1140"})
        EXPECT_FALSE(Radio(&dialog, id)->isEnabled()) << id;
    for (const char* id : {"1143", "1152", "1141"})
        EXPECT_TRUE(Radio(&dialog, id)->isEnabled()) << id;
    // The user drops the request that cannot be carried out and asks for read-only instead.
    Radio(&dialog, "1141")->click();
    // The two clicks belong to different attributes. The first removes 0x100, the second adds
    // read-only, and so the result is that single bit.
    Radio(&dialog, "1149")->click();
    dialog.accept();
    EXPECT_EQ(dialog.Flags(), AttributeChange::SetReadOnly);
    // accept() has hidden the dialog, so it is shown again for the picture.
    dialog.show();
    GrabPicture(dialog, QStringLiteral("change_attributes"));
}

TEST(ChangeAttributesTest, CommandStoresOnOkOnlyAndReopensWithTheStoredWord)
{
    KorvaneCriteria criteria;
    {
        ModalDriver driver;
        // The steps are registered before the dialog runs, because they have to act while the call
        // below is still waiting for an answer.
        driver.Dialog(QStringLiteral("150"), [](QDialog* d) {
            Radio(d, "1148")->click();
            ClickButton(d, QStringLiteral("1"));
        });
        EXPECT_TRUE(RunChangeAttributesDialog(nullptr, criteria));
    }
    EXPECT_EQ(criteria.attributeChangeFlags, AttributeChange::ClearReadOnly);
    {
        ModalDriver driver;
        // Starts as false, so the test also fails if the steps never run.
        bool clearShown = false;
        driver.Dialog(QStringLiteral("150"), [&clearShown](QDialog* d) {
            // Read before the next click, which would uncheck this button.
            clearShown = Radio(d, "1148")->isChecked();
            Radio(d, "1149")->click();
            ClickButton(d, QStringLiteral("2"));
        });
        EXPECT_FALSE(RunChangeAttributesDialog(nullptr, criteria));
        EXPECT_TRUE(clearShown);
    }
    // Read-only was chosen in the second round, but leaving through button 2 must keep the word
    // stored by the first.
    EXPECT_EQ(criteria.attributeChangeFlags, AttributeChange::ClearReadOnly);
}
