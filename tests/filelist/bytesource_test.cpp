/*
 * Checks reads by offset and length: one that lies wholly inside the data succeeds, and one that
 * reaches past the end fails instead of being cut short. The bytes come first from memory and then
 * from real files in a temporary folder, where a CRegularFile has to be opened before a CFileBytes
 * reads through it.
 */
#include "filelist/bytesource.h"

#include "support/tempdirtest.h"

#include <limits>

namespace
{

TEST(ByteSourceTest, ReadsOutsideTheBytesFailWhateverTheNumbers)
{
    const QByteArray bytes("0123456789");
    CMemoryBytes source(bytes);
    const quint64 max = std::numeric_limits<quint64>::max();
    // An empty read at the very end, 10 and 0, is inside; 11 and 0 is not. The huge values would
    // wrap if added: max plus 2 gives 1, which looks inside ten bytes, and 2^63 twice gives 0.
    struct Case
    {
        quint64 offset;
        quint64 n;
        bool inside;
    } cases[] = {
        {0, 10, true},   {10, 0, true},       {9, 1, true},
        {9, 2, false},   {11, 0, false},      {max, 2, false},
        {2, max, false}, {max - 1, 3, false}, {1ull << 63, 1ull << 63, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.n));
        EXPECT_EQ(source.Contains(c.offset, c.n), c.inside);
        EXPECT_EQ(source.Bytes(c.offset, c.n).has_value(), c.inside);
    }
    quint32 value = 0;
    // The true asks for the highest byte first: "6789" reads as 0x36373839. At 7 only three bytes
    // are left.
    EXPECT_TRUE(source.U32(6, true, value));
    EXPECT_EQ(value, 0x36373839u);
    EXPECT_FALSE(source.U32(7, true, value));
}

class FileBytesTest : public TempDirTest
{};

TEST_F(FileBytesTest, ReadsThroughTheWindowAndStopsAtItsBudget)
{
    QByteArray content(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    CRegularFile file;
    ASSERT_EQ(file.Open(WriteFile(QStringLiteral("big.bin"), content)), CRegularFile::OpenError::None);
    CFileBytes source(file);
    char b[4];
    ASSERT_TRUE(source.Read(content.size() - 4, b, 4));
    EXPECT_EQ(QByteArray(b, 4), content.right(4));
    EXPECT_FALSE(source.Read(content.size() - 3, b, 4));

    // Jumping back and forth across the file costs a window each time; a hostile file that makes a
    // reader do that for ever runs out of reads instead of keeping it busy.
    int reads = 0;
    for (; reads < 2000; ++reads) {
        const quint64 offset = (reads % 2) ? 512 * 1024 : 0;
        if (!source.Read(offset, b, 4))
            break;
        ASSERT_EQ(QByteArray(b, 4), content.mid(static_cast<qsizetype>(offset), 4));
    }
    EXPECT_GT(reads, 100);
    EXPECT_LT(reads, 2000);
}

TEST_F(FileBytesTest, OnlyRegularFilesOpen)
{
    CRegularFile file;
    EXPECT_EQ(file.Open(PathOf(QStringLiteral("missing"))), CRegularFile::OpenError::Missing);
    EXPECT_EQ(file.Open(MakeDir(QStringLiteral("dir"))), CRegularFile::OpenError::Folder);
    EXPECT_EQ(file.Open(QStringLiteral("/dev/zero")), CRegularFile::OpenError::NotRegular);
    EXPECT_EQ(file.Open(QString()), CRegularFile::OpenError::Missing);
    // None of the failed calls leaves a file open, and the same object can open one afterwards.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Open(WriteFile(QStringLiteral("f"), "abc")), CRegularFile::OpenError::None);
    EXPECT_EQ(file.Size(), 3u);
}

} // namespace
