/*
 * Checks the wrapper around one registry key and the free helpers that read or write a single
 * value by path. A wrapper is opened with Create, works on that key until Close, and reports the
 * outcome of reads and writes as a kReg code. Reads are bounded as if by fixed buffers, and a
 * failed number or text read leaves the caller's variable as it was. The helper test also shows
 * that user and machine values are kept apart.
 */
#include "app/registryvalues.h"
#include "app/syregkey.h"

#include "app/settingsfixture.h"

namespace
{

class SYRegKeyTest : public SettingsTest
{
protected:
    QString Sub(const char* name) const { return GetSettingsKeyPath() + u'\\' + QString::fromLatin1(name); }
};

} // namespace

TEST_F(SYRegKeyTest, ASecondCreateIsRefusedAndKeepsTheFirstKey)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, Sub("First")), kRegSuccess);
    EXPECT_EQ(key.Create(RegRoot::CurrentUser, Sub("Second")), kRegAccessDenied);
    // The write goes to First: the refused Create neither moved the wrapper nor made the key
    // Second.
    EXPECT_EQ(key.WriteDword(QStringLiteral("v"), 1), kRegSuccess);
    EXPECT_TRUE(CSYRegKey::KeyExists(RegRoot::CurrentUser, Sub("First")));
    EXPECT_FALSE(CSYRegKey::KeyExists(RegRoot::CurrentUser, Sub("Second")));

    CSYRegKey copy(key);
    EXPECT_TRUE(copy.IsOpen());
    int value = 0;
    EXPECT_EQ(copy.ReadDword(QStringLiteral("v"), value), kRegSuccess);
    EXPECT_EQ(value, 1);
}

// A wrapper holds one key: a second Create is refused with a message naming the open key (never
// a silent switch), and Close() then Create() moves it to the other section, where the next values
// land.
TEST_F(SYRegKeyTest, CloseThenCreateSwitchesTheSection)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, Sub("First")), kRegSuccess);
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, Sub("Second")), kRegAccessDenied);
    EXPECT_TRUE(key.ErrorMessage().contains(Sub("First"))) << key.ErrorMessage().toStdString();
    EXPECT_EQ(key.GetPath(), Sub("First"));

    key.Close();
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, Sub("Second")), kRegSuccess);
    EXPECT_EQ(key.GetPath(), Sub("Second"));
    EXPECT_EQ(key.WriteDword(QStringLiteral("v"), 2), kRegSuccess);
    key.Close();

    CSYRegKey first;
    CSYRegKey second;
    // Two fresh wrappers show where the value landed. First has no v, which also needs the fixture
    // to start each test without the v = 1 written there by the test before.
    ASSERT_EQ(first.Create(RegRoot::CurrentUser, Sub("First")), kRegSuccess);
    ASSERT_EQ(second.Create(RegRoot::CurrentUser, Sub("Second")), kRegSuccess);
    int value = 0;
    EXPECT_EQ(first.ReadDword(QStringLiteral("v"), value), kRegFileNotFound);
    EXPECT_EQ(second.ReadDword(QStringLiteral("v"), value), kRegSuccess);
    EXPECT_EQ(value, 2);
}

TEST_F(SYRegKeyTest, ValuesReadBackWithTheLimitsOfTheirBuffers)
{
    CSYRegKey key;
    ASSERT_EQ(key.Create(RegRoot::CurrentUser, Sub("Values")), kRegSuccess);
    ASSERT_EQ(key.WriteDword(QStringLiteral("minus"), -2), kRegSuccess);
    ASSERT_EQ(key.WriteString(QStringLiteral("long"), QString(100, u'x')), kRegSuccess);
    ASSERT_EQ(key.WriteString(QStringLiteral("fits"), QString(99, u'y')), kRegSuccess);
    ASSERT_EQ(key.WriteBinary(QStringLiteral("bin"), QByteArray("\x01\x02", 2)), kRegSuccess);

    // 42 marks an untouched variable. The 100-character text doesn't fit a number, so it gives
    // kRegMoreData, while the two bytes 01 02 do and are read low byte first: 0x01 + 0x02 * 256 =
    // 0x0201.
    int number = 42;
    EXPECT_EQ(key.ReadDword(QStringLiteral("minus"), number), kRegSuccess);
    EXPECT_EQ(number, -2);
    number = 42;
    EXPECT_EQ(key.ReadDword(QStringLiteral("long"), number), kRegMoreData);
    EXPECT_EQ(key.ReadDword(QStringLiteral("missing"), number), kRegFileNotFound);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(key.ReadDword(QStringLiteral("bin"), number), kRegSuccess);
    EXPECT_EQ(number, 0x0201);

    // The limit is 100 characters with the terminator, so 99 fit and 100 don't.
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(key.ReadString(QStringLiteral("long"), text), kRegMoreData);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(key.ReadString(QStringLiteral("fits"), text), kRegSuccess);
    EXPECT_EQ(text, QString(99, u'y'));

    EXPECT_EQ(key.GetValueType(QStringLiteral("minus")), kRegTypeDword);
    EXPECT_EQ(key.GetValueType(QStringLiteral("fits")), kRegTypeString);
    EXPECT_EQ(key.GetValueType(QStringLiteral("bin")), kRegTypeBinary);
    EXPECT_EQ(key.GetValueType(QStringLiteral("missing")), kRegTypeNone);

    QByteArray data;
    // size goes in as the room available and comes back as the room needed: (99 + 1 terminator) *
    // 2 bytes = 200.
    quint32 size = 10;
    EXPECT_EQ(key.QueryValue(QStringLiteral("fits"), data, size), kRegMoreData);
    EXPECT_EQ(size, 200u);

    EXPECT_EQ(key.DeleteValue(QStringLiteral("bin")), kRegSuccess);
    EXPECT_EQ(key.DeleteValue(QStringLiteral("bin")), kRegFileNotFound);
    // EnumValueNames appends: three values are left after the deletion, and the one already in the
    // list makes 4.
    QStringList names{QStringLiteral("kept")};
    EXPECT_EQ(key.EnumValueNames(names), 4);
    EXPECT_TRUE(key.HasValues());
}

TEST_F(SYRegKeyTest, AClosedOrFailedKeyFailsEveryOperationQuietly)
{
    CSYRegKey closed;
    int value = 7;
    EXPECT_EQ(closed.ReadDword(QStringLiteral("v"), value), kRegInvalidHandle);
    EXPECT_EQ(closed.WriteDword(QStringLiteral("v"), 1), kRegInvalidHandle);
    EXPECT_EQ(value, 7);

    // The section header lacks its closing bracket, so the file can't be parsed and Create fails
    // without opening a key.
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), "[Counters\n");
    CSYRegKey failed;
    EXPECT_EQ(failed.Create(RegRoot::CurrentUser, Sub("Counters")), kRegBadDatabase);
    EXPECT_FALSE(failed.IsOpen());
    EXPECT_TRUE(failed.ErrorMessage().contains(UserSettingsFile()));
    EXPECT_EQ(failed.WriteDword(QStringLiteral("v"), 1), kRegInvalidHandle);
}

TEST_F(SYRegKeyTest, DeleteKeyTreeRemovesNestedKeys)
{
    {
        CSYRegKey key;
        // Creating the deep key makes A as well; listing Tree then returns this direct child but
        // not B.
        key.Create(RegRoot::CurrentUser, Sub("Tree\\A\\B"));
        key.WriteDword(QStringLiteral("deep"), 1);
        CSYRegKey top;
        top.Create(RegRoot::CurrentUser, Sub("Tree"));
        top.WriteString(QStringLiteral("top"), QStringLiteral("x"));
        // Unlike EnumValueNames, EnumSubKeys replaces what the list held.
        QStringList subKeys{QStringLiteral("stale")};
        EXPECT_EQ(top.EnumSubKeys(subKeys), 1);
        EXPECT_EQ(subKeys, QStringList{QStringLiteral("A")});
    }
    EXPECT_EQ(CSYRegKey::DeleteKeyTree(RegRoot::CurrentUser, Sub("Tree")), kRegSuccess);
    EXPECT_FALSE(CSYRegKey::KeyExists(RegRoot::CurrentUser, Sub("Tree\\A")));
    EXPECT_EQ(CSYRegKey::DeleteKeyTree(RegRoot::CurrentUser, Sub("Tree")), kRegFileNotFound);
}

TEST_F(SYRegKeyTest, SingleValueHelpersReadTextsUpTo2047Bytes)
{
    const QString path = Sub("Deep\\Path");
    // The stored size is (characters + terminator) * 2 bytes: 1022 gives 2046 and fits in 2047,
    // 1023 gives 2048 and doesn't. Writing the longer text still succeeds; only reading it back
    // fails.
    EXPECT_TRUE(WriteUserRegistryString(path, QStringLiteral("fits"), QString(1022, u'a')));
    EXPECT_TRUE(WriteUserRegistryString(path, QStringLiteral("long"), QString(1023, u'b')));
    EXPECT_TRUE(WriteUserRegistryString(path, QStringLiteral("empty"), QString()));

    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(ReadUserRegistryString(path, QStringLiteral("long"), text));
    EXPECT_FALSE(ReadUserRegistryString(path, QStringLiteral("missing"), text));
    EXPECT_FALSE(ReadUserRegistryString(Sub("NoSuchKey"), QStringLiteral("fits"), text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_TRUE(ReadUserRegistryString(path, QStringLiteral("fits"), text));
    EXPECT_EQ(text.size(), 1022);
    // An empty value counts as found, so the result, not the text, tells it from a missing one.
    EXPECT_TRUE(ReadUserRegistryString(path, QStringLiteral("empty"), text));
    EXPECT_TRUE(text.isEmpty());

    quint32 number = 0;
    EXPECT_FALSE(ReadUserRegistryDword(path, QStringLiteral("fits"), number));
    EXPECT_TRUE(WriteMachineRegistryString(path, QStringLiteral("m"), QStringLiteral("machine")));
    EXPECT_TRUE(ReadMachineRegistryString(path, QStringLiteral("m"), text));
    EXPECT_EQ(text, QStringLiteral("machine"));
    // The machine write used the same path and name, yet the user side doesn't see it.
    EXPECT_FALSE(ReadUserRegistryString(path, QStringLiteral("m"), text));
}
