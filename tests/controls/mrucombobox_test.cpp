/*
 * Checks that the combo box keeps its newest entries first, up to a maximum, and that the list
 * survives in the settings store. The first combo box saves when its scope ends, so the second
 * must be created after that to read the same section.
 */
#include "app/syregkey.h"
#include "controls/mrucombobox.h"
#include "grabpicture.h"

#include <gtest/gtest.h>

TEST(MruComboBoxTest, OrderMaximumAndSavedValues)
{
    const QString section = QStringLiteral("Recent Entries\\ID_1010");
    // Stored settings outlast a test run, so an old section would spoil the check of a missing
    // one.
    CSYRegKey::DeleteKeyTree(RegRoot::CurrentUser, GetSettingsKeyPath() + u'\\' + section);
    {
        CMruComboBox combo;
        combo.SetProfileSection(section);
        combo.SetMaxEntries(3);
        EXPECT_TRUE(combo.LoadList()); // a missing section: empty and true
        EXPECT_EQ(combo.count(), 0);
        EXPECT_FALSE(combo.AddToList(QString()));
        for (const char* text : {"a", "b", "c", "d"})
            combo.AddToList(QString::fromLatin1(text));
        EXPECT_EQ(combo.GetList(), (QStringList{"d", "c", "b"})); // the oldest dropped
        combo.AddToList(QStringLiteral("B"));                     // another case moves it up
        // The entry takes the new spelling and the count stays at three.
        EXPECT_EQ(combo.GetList(), (QStringList{"B", "d", "c"}));
        EXPECT_EQ(combo.currentText(), QStringLiteral("B"));
        combo.resize(200, combo.sizeHint().height());
        GrabPicture(combo, QStringLiteral("mrucombobox"));
    } // saved when destroyed

    CMruComboBox reloaded;
    reloaded.SetProfileSection(section);
    ASSERT_TRUE(reloaded.LoadList());
    EXPECT_EQ(reloaded.GetList(), (QStringList{"B", "d", "c"}));

    // A shorter list replaces the section whole: no value of the longer list is left.
    reloaded.SetList({QStringLiteral("only")});
    reloaded.SaveList();
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + u'\\' + section), kRegSuccess);
    QStringList names;
    key.EnumValueNames(names);
    // Values are named by index; the earlier three-entry list had more than "0".
    EXPECT_EQ(names, QStringList{QStringLiteral("0")});

    CMruComboBox unsaved;
    // Without a section name there is nowhere to load from or save to.
    EXPECT_FALSE(unsaved.LoadList());
    EXPECT_FALSE(unsaved.SaveList());
}
