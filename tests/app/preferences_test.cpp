/*
 * Checks the table of preference questions and the way values travel between it and the settings
 * file. ReadPreference falls back to a question's default when the store has no usable number, and
 * WritePreference accepts only values the question lists. Some tests put data into the store
 * directly, through CSYRegKey or as raw file content, to reach states that WritePreference would
 * refuse to create.
 */
#include "app/preferences.h"
#include "app/syregkey.h"

#include "app/settingsfixture.h"

#include <QFileInfo>

namespace
{

class PreferencesTest : public SettingsTest
{
protected:
    // Goes around WritePreference, so numbers outside a question's list can be stored. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void Store(const QString& name, int value)
    {
        CSYRegKey key;
        ASSERT_EQ(key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences")),
                  kRegSuccess);
        ASSERT_EQ(key.WriteDword(name, value), kRegSuccess);
    }
};

} // namespace

TEST_F(PreferencesTest, TheTableHoldsTheQuestionsWithTheirDefaultsFirst)
{
    // There are more rows than indexed keys because a header such as row 0 has no key to be found
    // by.
    ASSERT_EQ(PreferenceTable.size(), 10u);
    EXPECT_EQ(PreferenceIndex.size(), 7);
    const CSYQuestion& header = PreferenceTable[0];
    EXPECT_TRUE(header.header);
    EXPECT_TRUE(header.key.isEmpty());
    EXPECT_EQ(header.text, QStringLiteral("常规"));
    // The header's title appears here in escaped form: the backslashes are real characters, not
    // Chinese letters.
    EXPECT_EQ(header.valueTexts, QStringList{QStringLiteral("\\u5E38\\u89C4")});
    // QHash and QMap give 0 for a key they lack, which would select the header row, so a wrong key
    // shows up in the checks below.
    const CSYQuestion& dark = PreferenceTable[std::size_t(PreferenceIndex.value(QStringLiteral("kvn.darkmode")))];
    EXPECT_EQ(dark.text, QStringLiteral("深色模式"));
    EXPECT_EQ(dark.valueTexts,
              QStringList({QStringLiteral("Same as Windows"), QStringLiteral("Yes"), QStringLiteral("No")}));
    EXPECT_EQ(dark.values, (std::vector<int>{0, 1, 2}));
}

TEST_F(PreferencesTest, MissingValuesGiveTheDefaultsAndStoredNumbersComeBackAsTheyAre)
{
    // Two of the defaults are 1, so a read that simply returned zero for missing values would
    // fail.
    const struct
    {
        const char* key;
        quint32 expected;
    } defaults[] = {
        {"kvn.allow_multi_instance", 0},
        {"kvn.filelist_enter", 0},
        {"kvn.darkmode", 0},
        {"kvn.themes", 1},
        {"kvn.view_logo", 0},
        {"kvn.view_logo.type", 0},
        {"kvn.update_check_ask", 1},
    };
    for (const auto& row : defaults) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(ReadPreference(QString::fromLatin1(row.key)), row.expected);
    }
    // 7 is not among the values 0, 1 and 2, yet it is returned: the list is checked when writing,
    // not when reading.
    Store(QStringLiteral("kvn.darkmode"), 7);
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.darkmode")), 7u);

    CSYRegKey key;
    key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences"));
    // Text where a number is expected counts as missing, so the default of 1 applies.
    key.WriteString(QStringLiteral("kvn.themes"), QStringLiteral("no thanks"));
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.themes")), 1u);
}

TEST_F(PreferencesTest, KeysOutsideTheTableReadZeroWithoutTouchingTheStore)
{
    EXPECT_EQ(ReadPreference(QString()), 0u);
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.unknown")), 0u);
    EXPECT_EQ(ReadPreference(QStringLiteral("KVN.THEMES")), 0u);
    // Reading must not create the settings file as a side effect.
    EXPECT_FALSE(QFileInfo::exists(UserSettingsFile()));
}

TEST_F(PreferencesTest, WritesAreCheckedAgainstTheQuestionsValues)
{
    const Result<> outOfRange = WritePreference(QStringLiteral("kvn.darkmode"), 3);
    EXPECT_FALSE(outOfRange);
    EXPECT_FALSE(outOfRange.Message().isEmpty());
    EXPECT_FALSE(WritePreference(QStringLiteral("kvn.darkmode"), -1));
    EXPECT_FALSE(WritePreference(QStringLiteral("kvn.nothing"), 0));
    // This has to come before the first accepted write, as it proves that the three refusals left
    // no file behind.
    EXPECT_FALSE(QFileInfo::exists(UserSettingsFile()));
    EXPECT_TRUE(WritePreference(QStringLiteral("kvn.darkmode"), 2));
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.darkmode")), 2u);
    EXPECT_TRUE(ReadFile(UserSettingsFile()).contains("[Preferences]\nkvn.darkmode=2\n"));
}

TEST_F(PreferencesTest, AnUnreadableStoreGivesDefaultsAndIsNotOverwritten)
{
    // The line without an equals sign spoils the whole file: the valid kvn.themes=0 above it is
    // not used either, and the default of 1 is returned.
    const QByteArray damaged = "[Preferences]\nkvn.themes=0\ngarbage line\n";
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), damaged);
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.themes")), 1u);
    const Result<> refused = WritePreference(QStringLiteral("kvn.themes"), 0);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.Message().contains(UserSettingsFile())) << refused.Message().toStdString();
    EXPECT_EQ(refused.Path(), UserSettingsFile());
    // The damaged file stays byte for byte as it was, so a user can still repair it.
    EXPECT_EQ(ReadFile(UserSettingsFile()), damaged);
}

TEST(QuestionDescriptorTest, ListsArePairedUpWhateverTheDescriptorHolds)
{
    // The shorter list is filled up, with "Missing" for texts and 0 for values. Numbers are cut
    // towards zero, so 2.9 gives 2 and -1.5 gives -1, and 1e99 stops at the 32-bit maximum. Texts
    // keep their written JSON form without the quotes: a"b is written as a\"b and ends up as a\b.
    const struct
    {
        const char16_t* descriptor;
        QStringList texts;
        std::vector<int> values;
    } rows[] = {
        {u"", {}, {}},
        {u"not json", {QStringLiteral("Value Missing")}, {0}},
        {u"[1, 2]", {QStringLiteral("Value Missing")}, {0}},
        {u"{\"value_descriptions\": [\"A\", \"B\"], \"values\": [5]}",
         {QStringLiteral("A"), QStringLiteral("B")},
         {5, 0}},
        {u"{\"value_descriptions\": [\"A\"], \"values\": [1, 2, 3]}",
         {QStringLiteral("A"), QStringLiteral("Missing"), QStringLiteral("Missing")},
         {1, 2, 3}},
        {u"{\"value_descriptions\": [\"x\", \"y\"], \"values\": [2.9, -1.5]}",
         {QStringLiteral("x"), QStringLiteral("y")},
         {2, -1}},
        {u"{\"value_descriptions\": [\"a\\\"b\", 7, \"é\"], \"values\": [\"s\", 1e99, 0]}",
         {QStringLiteral("a\\b"), QStringLiteral("7"), QStringLiteral("\\u00E9")},
         {0, 2147483647, 0}},
        {u"{\"values\": [4]}", {QStringLiteral("Value Missing")}, {4}},
    };
    for (const auto& row : rows) {
        const QString descriptor = QString::fromUtf16(row.descriptor);
        SCOPED_TRACE(descriptor.toStdString());
        const CSYQuestion question =
            ParseQuestionDescriptor(QStringLiteral("Q"), QStringLiteral("kvn.q"), descriptor, false);
        EXPECT_EQ(question.valueTexts, row.texts);
        EXPECT_EQ(question.values, row.values);
        EXPECT_EQ(question.key, QStringLiteral("kvn.q"));
    }
    // A header drops the key it is given, so it can never be looked up as a question.
    EXPECT_TRUE(ParseQuestionDescriptor(QStringLiteral("H"), QStringLiteral("kvn.q"), QString(), true).key.isEmpty());
}
