/*
 * Exercises CSharedMemory and the instance data built on it from two sides: through the store's
 * own operations, and through a RawArea that reads and damages the same bytes as another process
 * could. The area starts with an 8-byte header, the value count at 0 and the total size at 4. The
 * values follow without gaps, each with an 80-byte UTF-16 name, a 4-byte size and its data.
 * Operations report failure by returning false and leave the reason in LastError(). The last tests
 * hold the store's semaphore elsewhere, where operations must time out and not hang.
 */
#include "app/shareddata.h"
#include "app/sharedmemory.h"
#include "ipctestnames.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QtEndian>

#include <cstring>

using namespace SharedMemoryError;
using namespace std::chrono_literals;

namespace
{

/// A second view of a store's area, as another process sees it.
class RawArea
{
public:
    // Attaches to an existing segment and creates none. The accessors use their offsets unchecked
    // and the data pointer is null when attaching failed, so IsAttached() has to hold before they
    // are used.
    explicit RawArea(const QString& name)
        : m_memory(UserScopedIpcKey(name))
    {
        m_memory.attach();
    }
    bool IsAttached() const { return m_memory.isAttached(); }
    uchar* Bytes() { return static_cast<uchar*>(m_memory.data()); }
    qsizetype Size() const { return m_memory.size(); }
    // Numbers are read and written as little-endian whatever the host's byte order, which pins the
    // stored format.
    quint32 U32(qsizetype offset) { return qFromLittleEndian<quint32>(Bytes() + offset); }
    void SetU32(qsizetype offset, quint32 value) { qToLittleEndian<quint32>(value, Bytes() + offset); }
    // Reads up to the first zero unit, so the name field must hold a terminator.
    QString Name(qsizetype offset) { return QString::fromUtf16(reinterpret_cast<const char16_t*>(Bytes() + offset)); }

private:
    QSharedMemory m_memory;
};

class InstanceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name is made anew for each test, so that no test opens the values another one left.
        m_name = UniqueIpcName("store");
        InitSharedInstanceData(m_name);
        // Store() dereferences g_SharedData.memory, so a failed init must stop the test here.
        ASSERT_TRUE(g_SharedData.valid);
    }
    void TearDown() override { ReleaseSharedInstanceData(); }

    CSharedMemory& Store() { return *g_SharedData.memory; }

    QString m_name;
};

TEST_F(InstanceStoreTest, FreshStoreHoldsTheTwoValuesInTheDocumentedLayout)
{
    RawArea area(m_name);
    ASSERT_TRUE(area.IsAttached());
    EXPECT_EQ(area.U32(0), 2u);
    // The first value takes 84 + 8 bytes from 8, so the second starts at 100. Its data runs from
    // 184 to 65720, which leaves 848 of the 66568 bytes free.
    EXPECT_EQ(area.U32(4), 66568u);
    EXPECT_EQ(area.Name(8), QStringLiteral("main_hwnd"));
    EXPECT_EQ(area.U32(88), 8u);
    EXPECT_EQ(area.Name(100), QStringLiteral("cmd_line"));
    EXPECT_EQ(area.U32(180), 65536u);
    EXPECT_EQ(GetSharedMainHwnd(), 0u);
    EXPECT_TRUE(Store().IsCreated());
}

TEST_F(InstanceStoreTest, ValueOperationsReportTheirErrorCodes)
{
    CSharedMemory& store = Store();
    // The name field has room for 40 UTF-16 units including the terminator, so 39 characters are
    // the longest name and 40 are refused.
    EXPECT_TRUE(store.AddValue(QString(39, u'n'), 4));
    EXPECT_FALSE(store.AddValue(QString(40, u'n'), 4));
    EXPECT_EQ(store.LastError(), kStringTooLong);
    EXPECT_FALSE(store.AddValue(QStringLiteral("cmd_line"), 16));
    EXPECT_EQ(store.LastError(), kAlreadyExists);
    EXPECT_EQ(store.GetValuesCount(), 3u);
    // The value added above took 84 + 4 of the 848 free bytes. The remaining 760 cannot hold 84 +
    // 1000.
    EXPECT_FALSE(store.AddValue(QStringLiteral("big"), 1000));
    EXPECT_EQ(store.LastError(), kOutOfMemory);
    // A value keeps the size it was added with: 70000 bytes do not fit the slot of 65536, even
    // before the free space is considered.
    EXPECT_FALSE(store.SetValue(QStringLiteral("cmd_line"), QByteArray(70000, 'x')));
    EXPECT_EQ(store.LastError(), kNotEnoughMemory);
    EXPECT_FALSE(store.SetValue(QStringLiteral("cmd_line"), QByteArray()));
    EXPECT_EQ(store.LastError(), kBadLength);
    EXPECT_FALSE(store.SetValue(QStringLiteral("missing"), QByteArray("x")));
    EXPECT_EQ(store.LastError(), kFileNotFound);
    QString name;
    quint32 size = 0;
    // Indexes start at 0 and follow the order of adding, so with three values 3 is the first index
    // out of range.
    EXPECT_TRUE(store.GetValueInfo(1, name, size));
    EXPECT_EQ(name, QStringLiteral("cmd_line"));
    EXPECT_EQ(size, 65536u);
    EXPECT_FALSE(store.GetValueInfo(3, name, size));
    EXPECT_EQ(store.LastError(), kNotFound);
    quint32 old = 0;
    // Counter operations work on 4-byte values, and main_hwnd has 8 bytes.
    EXPECT_FALSE(store.ExchangeAddValue(QStringLiteral("main_hwnd"), 1, old));
    EXPECT_EQ(store.LastError(), kInvalidData);
}

TEST_F(InstanceStoreTest, DeleteMovesLaterValuesDownAndCountersWork)
{
    CSharedMemory& store = Store();
    ASSERT_TRUE(store.AddDwordValue(QStringLiteral("counter"), 5));
    quint32 old = 0;
    // The old value comes back through the last argument, here 5, while 5 + 2 = 7 is stored.
    ASSERT_TRUE(store.ExchangeAddValue(QStringLiteral("counter"), 2, old));
    EXPECT_EQ(old, 5u);
    // The comparison with 6 fails against the stored 7, so nothing is written, yet the call
    // returns true. The result tells that the operation ran, not that it exchanged.
    ASSERT_TRUE(store.CompareExchangeValue(QStringLiteral("counter"), 6, 100, old));
    EXPECT_EQ(store.GetDwordValue(QStringLiteral("counter"), 0), 7u);
    ASSERT_TRUE(store.CompareExchangeValue(QStringLiteral("counter"), 7, 100, old));
    EXPECT_EQ(store.GetDwordValue(QStringLiteral("counter"), 0), 100u);

    // Removing the middle value moves the counter from offset 65720 down to 100, the place where
    // cmd_line began.
    ASSERT_TRUE(store.DeleteValue(QStringLiteral("cmd_line")));
    EXPECT_EQ(store.GetValuesCount(), 2u);
    EXPECT_EQ(store.GetDwordValue(QStringLiteral("counter"), 0), 100u);
    RawArea area(m_name);
    EXPECT_EQ(area.Name(100), QStringLiteral("counter"));
    // Everything behind the moved value is zero again.
    const uchar* bytes = area.Bytes();
    // The moved value takes 84 + 4 = 88 bytes, so from 188 to the end of the area nothing of the
    // deleted text or of the counter's former place may remain.
    EXPECT_TRUE(std::all_of(bytes + 100 + 88, bytes + 66568, [](uchar b) { return b == 0; }));
    EXPECT_FALSE(store.DeleteValue(QStringLiteral("cmd_line")));
    EXPECT_EQ(store.LastError(), kFileNotFound);
}

TEST_F(InstanceStoreTest, CommandLineIsCutAndAnEmptyTextZeroesTheSlot)
{
    ASSERT_TRUE(SetSharedCommandLine(QString(40000, u'a')));
    // The slot of 65536 bytes holds 32768 UTF-16 units, and one of them is kept for the
    // terminator.
    EXPECT_EQ(GetSharedCommandLine(), QString(32767, u'a'));
    ASSERT_TRUE(SetSharedCommandLine(QString()));
    EXPECT_EQ(GetSharedCommandLine(), QString());
    const QByteArray slot = Store().GetValue(QStringLiteral("cmd_line"));
    ASSERT_EQ(slot.size(), 65536);
    // The whole slot is checked, because writing just a terminator would also read back as an
    // empty text but leave the old characters behind it.
    EXPECT_EQ(slot.count('\0'), 65536);

    ASSERT_TRUE(SetSharedMainHwnd(0x1122334455667788ull));
    EXPECT_EQ(GetSharedMainHwnd(), 0x1122334455667788ull);
}

TEST_F(InstanceStoreTest, AnotherOpenerSeesTheSameValuesAndAddsNothing)
{
    ASSERT_TRUE(SetSharedMainHwnd(42));
    CSharedMemory other(m_name);
    ASSERT_TRUE(other.IsOpen());
    EXPECT_FALSE(other.IsCreated());
    EXPECT_EQ(other.GetMemSize(), 66568u);
    EXPECT_EQ(other.GetValuesCount(), 2u);
    // The fallback 9 comes back because cmd_line is not a 4-byte value.
    EXPECT_EQ(other.GetDwordValue(QStringLiteral("cmd_line"), 9), 9u);
    // The value is stored with its low byte first, so 42 is in byte 0.
    EXPECT_EQ(other.GetValue(QStringLiteral("main_hwnd")).at(0), char(42));
}

// Each kind of damage has to be noticed before a value is used, even when the value asked for lies
// ahead of the damaged entry. Reads then give 0 or an empty text, and writes fail with
// kFileCorrupt.
TEST_F(InstanceStoreTest, DamagedAreaFailsCleanlyAndIsRebuiltAtTheNextOpen)
{
    struct Damage
    {
        const char* what;
        void (*apply)(RawArea&);
    };
    // The numbers lie just past what fits. 800 entries need 800 * 84 = 67200 bytes of names and
    // sizes alone, more than the 66560 behind the header. The size 66386 in the second entry makes
    // it end at 184 + 66386 = 66570, past 66568.
    const Damage damages[] = {
        {"count far beyond the area", [](RawArea& a) { a.SetU32(0, 0xFFFFFFFF); }},
        {"count of entries that cannot fit", [](RawArea& a) { a.SetU32(0, 800); }},
        {"first entry larger than the area", [](RawArea& a) { a.SetU32(88, 0x7FFFFFFF); }},
        {"second entry runs past the end", [](RawArea& a) { a.SetU32(180, 66569 - 184 + 1); }},
        {"a third entry where the area ends", [](RawArea& a) { a.SetU32(0, 3); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        InitSharedInstanceData(m_name);
        RawArea area(m_name);
        ASSERT_TRUE(area.IsAttached());
        damage.apply(area);
        // A third value would start right where "cmd_line" ends and run past the area.
        if (area.U32(0) == 3)
            area.SetU32(65720 + 80, 1000);

        EXPECT_EQ(GetSharedMainHwnd(), 0u);
        EXPECT_EQ(GetSharedCommandLine(), QString());
        EXPECT_FALSE(SetSharedMainHwnd(7));
        EXPECT_EQ(Store().LastError(), kFileCorrupt);
        EXPECT_FALSE(Store().AddValue(QStringLiteral("more"), 4));
        EXPECT_EQ(Store().LastError(), kFileCorrupt);

        // The attached RawArea keeps the segment alive, so this init finds the damaged bytes and
        // has to rebuild the two values over them.
        InitSharedInstanceData(m_name);
        ASSERT_TRUE(g_SharedData.valid);
        EXPECT_EQ(Store().GetValuesCount(), 2u);
        EXPECT_TRUE(SetSharedMainHwnd(7));
        EXPECT_EQ(GetSharedMainHwnd(), 7u);
    }
}

TEST_F(InstanceStoreTest, AHeaderClaimingMoreThanIsMappedIsNotBelieved)
{
    RawArea area(m_name);
    // The size in the header is writable by every process that is attached, so a new opener must
    // go by the size of its own mapping.
    area.SetU32(4, 10'000'000);
    CSharedMemory other(m_name);
    ASSERT_TRUE(other.IsOpen());
    EXPECT_EQ(qsizetype(other.GetMemSize()), area.Size());
    // Five million bytes would fit into the claimed ten million but not into the mapped area.
    EXPECT_FALSE(other.AddValue(QStringLiteral("huge"), 5'000'000));
    EXPECT_EQ(other.LastError(), kOutOfMemory);
}

TEST_F(InstanceStoreTest, CounterOperationsChangeOnlyFourByteValues)
{
    CSharedMemory& store = Store();
    ASSERT_TRUE(store.AddDwordValue(QStringLiteral("n"), 0));
    // The captureless lambdas convert to plain function pointers, so one loop can run operations
    // with different arguments.
    struct Row
    {
        const char* what;
        quint32 start;
        bool (*apply)(CSharedMemory&, quint32&);
        quint32 reported; ///< the new value (increment, decrement) or the old one (exchange)
        quint32 stored;
    };
    const Row rows[] = {
        {"increment", 5, [](CSharedMemory& s, quint32& v) { return s.IncrementValue(QStringLiteral("n"), v); }, 6, 6},
        {"increment wraps", 0xFFFFFFFF,
         [](CSharedMemory& s, quint32& v) { return s.IncrementValue(QStringLiteral("n"), v); }, 0, 0},
        {"decrement", 5, [](CSharedMemory& s, quint32& v) { return s.DecrementValue(QStringLiteral("n"), v); }, 4, 4},
        {"decrement wraps", 0, [](CSharedMemory& s, quint32& v) { return s.DecrementValue(QStringLiteral("n"), v); },
         0xFFFFFFFF, 0xFFFFFFFF},
        {"exchange", 5, [](CSharedMemory& s, quint32& v) { return s.ExchangeValue(QStringLiteral("n"), 77, v); }, 5,
         77},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(store.SetDwordValue(QStringLiteral("n"), row.start));
        // Preset to a number that no row expects, so that an operation which leaves its output
        // unset is noticed.
        quint32 reported = 12345;
        ASSERT_TRUE(row.apply(store, reported));
        EXPECT_EQ(reported, row.reported);
        // The fallback 9 is not among the stored results, so a failed read cannot pass for a
        // match.
        EXPECT_EQ(store.GetDwordValue(QStringLiteral("n"), 9), row.stored);
    }

    // An 8-byte value is refused and left alone; a missing one is named as missing.
    ASSERT_TRUE(SetSharedMainHwnd(41));
    quint32 untouched = 12345;
    EXPECT_FALSE(store.IncrementValue(QStringLiteral("main_hwnd"), untouched));
    EXPECT_EQ(store.LastError(), kInvalidData);
    EXPECT_FALSE(store.ExchangeValue(QStringLiteral("main_hwnd"), 1, untouched));
    EXPECT_EQ(store.LastError(), kInvalidData);
    EXPECT_EQ(GetSharedMainHwnd(), 41u);
    EXPECT_FALSE(store.DecrementValue(QStringLiteral("absent"), untouched));
    EXPECT_EQ(store.LastError(), kFileNotFound);
    EXPECT_EQ(untouched, 12345u);
}

// Raw access and named values use the same bytes behind the header. While a value exists the raw
// calls are refused with kInvalidData, since a raw write would overwrite its name and size.
TEST_F(InstanceStoreTest, RawBlockIsUsableOnlyWithoutValuesAndWithinTheArea)
{
    CSharedMemory& store = Store();
    QByteArray read;
    EXPECT_FALSE(store.WriteRaw(QByteArray("x"), 0));
    EXPECT_EQ(store.LastError(), kInvalidData);
    EXPECT_FALSE(store.ReadRaw(read, 1, 0));
    EXPECT_EQ(store.LastError(), kInvalidData);
    EXPECT_EQ(store.GetValue(QStringLiteral("main_hwnd")).size(), 8);

    // Clear() removes both values, which opens the area for raw access.
    ASSERT_TRUE(store.Clear());
    // The 8-byte header is not part of the raw block, which leaves 66560 bytes, and raw offsets
    // count from behind it.
    constexpr quint32 kRoom = 66568 - 8;
    struct Row
    {
        quint32 offset;
        qsizetype length;
        bool fits;
    };
    // The rows sit on both sides of the end: four bytes at kRoom - 4 just fit, at kRoom - 3 they
    // are one too many, and an empty block may start at kRoom but not after it. The pair
    // 0xFFFFFFFF and 2 would add up to 1 in 32 bits, so the check must not let the sum wrap.
    const Row rows[] = {
        {0, 16, true},         {kRoom - 4, 4, true},   {kRoom - 3, 4, false}, {kRoom, 0, true},
        {kRoom + 1, 0, false}, {0xFFFFFFFF, 2, false}, {0, kRoom + 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << " + " << row.length);
        const QByteArray data(row.length, 'k');
        EXPECT_EQ(store.WriteRaw(data, row.offset), row.fits);
        EXPECT_EQ(store.LastError(), row.fits ? kNone : kBadLength);
        // A refused read must leave the caller's buffer as it was, while a successful one replaces
        // it, even with nothing for length 0.
        read = QByteArray("unchanged");
        EXPECT_EQ(store.ReadRaw(read, quint32(row.length), row.offset), row.fits);
        EXPECT_EQ(store.LastError(), row.fits ? kNone : kBadLength);
        EXPECT_EQ(read, row.fits ? data : QByteArray("unchanged"));
    }
    // The block starts right behind the header, as another process sees it.
    ASSERT_TRUE(store.WriteRaw(QByteArray("\x01\x02\x03", 3), 2));
    RawArea area(m_name);
    // The first row left sixteen k at the start, so the three bytes written at offset 2 must have
    // k on both sides.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(area.Bytes()) + 8, 6), QByteArray("kk\x01\x02\x03k", 6));
    EXPECT_EQ(area.U32(0), 0u);
    EXPECT_EQ(area.U32(4), 66568u);
}

TEST(HexDumpTest, ListsSixteenBytesALineWithTheirCharacters)
{
    struct Row
    {
        QByteArray bytes;
        QString dump;
    };
    // Bytes outside 0x20 to 0x7E are shown as dots. A short last line is padded so that its
    // characters stay in the same column, and no bytes give no line at all.
    const Row rows[] = {
        {QByteArray(), QString()},
        {QByteArray("Az\x00\x7F\x80\xFF ~", 8),
         QStringLiteral("0x00000000     41 7a 00 7f 80 ff 20 7e                          Az.... ~\r\n")},
        {QByteArray("0123456789abcdefXY"),
         QStringLiteral("0x00000000     30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66  0123456789abcdef\r\n"
                        "0x00000010     58 59                                            XY\r\n")},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HexDump(row.bytes), row.dump) << row.bytes.toHex().constData();
}

TEST(InstanceStoreLockTest, ASemaphoreHeldElsewhereMakesOperationsFailInTime)
{
    const QString name = UniqueIpcName("held");
    CSharedMemory store(name, CSharedMemory::kDefaultSize, 200ms);
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.AddValue(QStringLiteral("v"), 4));

    // Open with an existing semaphore joins it and leaves its count alone, so acquire() takes the
    // one count that the store's operations need.
    QSystemSemaphore holder(UserScopedIpcKey(name + QStringLiteral("_Sync")), 1, QSystemSemaphore::Open);
    ASSERT_TRUE(holder.acquire());
    QElapsedTimer timer;
    timer.start();
    // False means here that the answer could not be found out in time, not that the value is
    // absent; LastError() makes the difference.
    EXPECT_FALSE(store.ValueExists(QStringLiteral("v")));
    EXPECT_EQ(store.LastError(), kTimeout);
    EXPECT_FALSE(store.SetValue(QStringLiteral("v"), QByteArray("abcd")));
    // Two waits of 200 ms are expected; the wide limit allows for a slow machine and still catches
    // an endless wait.
    EXPECT_LT(timer.elapsed(), 5000);
    holder.release();

    // The waits that gave up hand the count back once they get it.
    EXPECT_TRUE(store.SetValue(QStringLiteral("v"), QByteArray("abcd")));
    EXPECT_TRUE(store.ValueExists(QStringLiteral("v")));
}

TEST(InstanceStoreLockTest, CounterAndRawOperationsWaitForTheLock)
{
    const QString name = UniqueIpcName("heldraw");
    CSharedMemory store(name, CSharedMemory::kDefaultSize, 100ms);
    ASSERT_TRUE(store.IsOpen());
    QSystemSemaphore holder(UserScopedIpcKey(name + QStringLiteral("_Sync")), 1, QSystemSemaphore::Open);
    ASSERT_TRUE(holder.acquire());
    quint32 value = 0;
    QByteArray bytes;
    // Five operations each wait up to 100 ms for the held semaphore. No value was ever added,
    // which is also why WriteRaw() can succeed after the release.
    const bool results[] = {store.IncrementValue(QStringLiteral("v"), value),
                            store.DecrementValue(QStringLiteral("v"), value),
                            store.ExchangeValue(QStringLiteral("v"), 1, value), store.WriteRaw(QByteArray("x"), 0),
                            store.ReadRaw(bytes, 1, 0)};
    for (const bool result : results)
        EXPECT_FALSE(result);
    EXPECT_EQ(store.LastError(), kTimeout);
    holder.release();
    EXPECT_TRUE(store.WriteRaw(QByteArray("x"), 0));
}

TEST(InstanceStoreLockTest, AHolderThatDiesDoesNotBlockTheStore)
{
    const QString name = UniqueIpcName("dead");
    CSharedMemory store(name, CSharedMemory::kDefaultSize, 500ms);
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.AddValue(QStringLiteral("v"), 4));

    QProcess child;
    child.start(QStringLiteral(KORVANE_INSTANCE_CHILD), {QStringLiteral("holdsemaphore"), name});
    ASSERT_TRUE(child.waitForReadyRead(10000));
    // The child reports once it holds the semaphore, so the timeout below cannot be missed by
    // asking too early.
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("held"));
    EXPECT_FALSE(store.ValueExists(QStringLiteral("v")));
    EXPECT_EQ(store.LastError(), kTimeout);

    // A killed process runs no cleanup of its own, so the count has to come back from the system.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    bool exists = false;
    // The count may come back with some delay, so the question is repeated, each time waiting up
    // to 500 ms for the lock.
    for (int attempt = 0; attempt < 10 && !exists; ++attempt)
        exists = store.ValueExists(QStringLiteral("v"));
    EXPECT_TRUE(exists);
}

} // namespace
