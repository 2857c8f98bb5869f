/*
 * Checks the named counters, which are kept in the settings under a "Counters" key with a cache in
 * front of them. The tests compare the accessors with a second, direct view through CSYRegKey,
 * which bypasses the cache and so shows what was really stored.
 */
#include "app/counters.h"
#include "app/syregkey.h"

#include "app/settingsfixture.h"

namespace
{

class CountersTest : public SettingsTest
{
protected:
    // Opens the counters' key, creating it if needed, and returns the same object so that a call
    // can be chained to it.
    static CSYRegKey& Counters(CSYRegKey& key)
    {
        key.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Counters"));
        return key;
    }
};

} // namespace

TEST_F(CountersTest, AMissingCounterReadsZeroAndIsReadAgainNextTime)
{
    EXPECT_EQ(ReadCounter(QStringLiteral("kvn.num")), 0u);
    // The zero for a missing counter is not cached; otherwise the value written directly below
    // would go unnoticed.
    EXPECT_FALSE(CounterCache.contains(QStringLiteral("kvn.num")));
    CSYRegKey key;
    Counters(key).WriteDword(QStringLiteral("kvn.num"), 4);
    EXPECT_EQ(GetLaunchCount(), 4u);
}

TEST_F(CountersTest, WritingTheValueAlreadyThereWritesNothing)
{
    // A missing counter already reads as 0, so writing 0 reports success but stores nothing, as
    // the value type shows.
    EXPECT_EQ(WriteCounter(QStringLiteral("kvn.exp_click"), 0), 1);
    CSYRegKey key;
    EXPECT_EQ(Counters(key).GetValueType(QStringLiteral("kvn.exp_click")), kRegTypeNone);
    EXPECT_EQ(SetExpandClicked(), 1);
    EXPECT_EQ(GetExpandClickCount(), 1u);
    int stored = 0;
    EXPECT_EQ(key.ReadDword(QStringLiteral("kvn.exp_click"), stored), kRegSuccess);
    EXPECT_EQ(stored, 1);
}

TEST_F(CountersTest, TheCacheOutlivesChangesMadeBehindTheProcessesBack)
{
    EXPECT_EQ(WriteCounter(QStringLiteral("kvn.num"), 5), 1);
    CSYRegKey key;
    EXPECT_EQ(Counters(key).DeleteValue(QStringLiteral("kvn.num")), kRegSuccess);
    // The earlier write left 5 in the cache, and the deletion went past it.
    EXPECT_EQ(ReadCounter(QStringLiteral("kvn.num")), 5u);
}

TEST_F(CountersTest, AccessorsUseTheirFixedKeys)
{
    SetCheckUpdateCount(20000);
    SetDetachedOpenedOnce();
    SetCommandCount(1328);
    SetLaunchCount(3);
    // Makes the getters at the end read the stored values and not the cached ones.
    ClearCounterCache();
    CSYRegKey key;
    Counters(key);
    const struct
    {
        const char* name;
        int value;
    } rows[] = {{"kvn.check_update", 20000}, {"kvn.detached_opened_once", 1}, {"kvn.1328", 1}, {"kvn.num", 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int value = 0;
        EXPECT_EQ(key.ReadDword(QString::fromLatin1(row.name), value), kRegSuccess);
        EXPECT_EQ(value, row.value);
    }
    EXPECT_EQ(GetCommandCount(1328), 1u);
    EXPECT_EQ(GetCheckUpdateCount(), 20000u);
    EXPECT_EQ(GetDetachedOpenedOnce(), 1u);
}

TEST_F(CountersTest, ARefusedWriteReportsZeroAndLeavesTheFile)
{
    // The third line is neither a section nor an assignment. The whole file then counts as
    // unreadable: the 2 is not used, and the write is refused so that the bytes survive.
    const QByteArray damaged = "[Counters]\nkvn.num=2\nnonsense\n";
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), damaged);
    EXPECT_EQ(GetLaunchCount(), 0u);
    EXPECT_EQ(SetLaunchCount(3), 0);
    EXPECT_EQ(ReadFile(UserSettingsFile()), damaged);
}
