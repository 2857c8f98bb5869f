/*
 * Checks the digests that GetFileHashProperty returns for a path and a "hash:" key, the result
 * codes for what cannot be hashed, and the cache behind it. The fixture's Hash helper asks for one
 * key with a fresh map, and the cache is cleared before each fixture test because it is shared
 * between them. Counting opened files shows whether an answer came from the cache or from disk.
 * The last two tests use CMetadataCache on its own, for its limit, its stamps and its use from
 * several threads.
 */
#include "filelist/filehashproperties.h"

#include "app/checksums.h"
#include "support/tempdirtest.h"

#include <QCryptographicHash>

#include <chrono>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class FileHashTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        FileHashCache().Clear();
    }
    // Each call starts with an empty map, so a digest found there was put in by this call. When
    // nothing was stored, the lookup gives an empty text, which the failure cases rely on.
    QString Hash(const QString& path, const QString& key, int* result = nullptr)
    {
        PropertyTextMap map;
        const int r = GetFileHashProperty(path, key, map);
        if (result)
            *result = r;
        return map.value(key);
    }
};

// Published check values pin each algorithm. "hash:sha2" and "hash:sha256" must agree, while
// "hash:keccak" and "hash:sha3" differ for the same input because their padding differs. The CRC
// of empty input must keep all eight zeros.
TEST_F(FileHashTest, KnownCheckValues)
{
    struct Case
    {
        const char* content;
        const char* key;
        const char* digest;
    } cases[] = {
        {"", "hash:crc32", "00000000"},
        {"", "hash:md5", "d41d8cd98f00b204e9800998ecf8427e"},
        {"", "hash:sha1", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"", "hash:sha256", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"", "hash:keccak", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {"", "hash:sha3", "a7ffc6f8bf1ed76651c14756a061d662f580ff4de43b49fa82d80a4b80f8434a"},
        {"123456789", "hash:crc32", "cbf43926"},
        {"abc", "hash:crc32", "352441c2"},
        {"abc", "hash:md5", "900150983cd24fb0d6963f7d28e17f72"},
        {"abc", "hash:sha1", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abc", "hash:sha2", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abc", "hash:sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abc", "hash:keccak", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
        {"abc", "hash:sha3", "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of '" + c.content + "'");
        // Cases with the same content share one path, so the same name is asked for with one key
        // after another. The empty content gives a file called ".bin".
        const QString path = WriteFile(QString::fromLatin1(c.content) + QStringLiteral(".bin"), c.content);
        int result = -1;
        EXPECT_EQ(Hash(path, QLatin1String(c.key), &result), QLatin1String(c.digest));
        EXPECT_EQ(result, kHashOk);
    }
}

TEST_F(FileHashTest, FilesLargerThanOneBlockHashAsOnePiece)
{
    QByteArray content(0xFC000 * 2 + 12345, Qt::Uninitialized);
    // The product alone repeats every 256 bytes; the shifted part stretches that to 131072. As
    // 0xFC000 is 7.875 times that length, the pieces differ from each other, and a piece that is
    // repeated or swapped changes the digest.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 131) ^ (i >> 9));
    const QString path = WriteFile(QStringLiteral("big.bin"), content);
    EXPECT_EQ(Hash(path, QStringLiteral("hash:sha1")),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex()));
    Crc32Update(nullptr, 0);
    const std::uint32_t crc = Crc32Update(content.constData(), static_cast<std::size_t>(content.size()));
    // The CRC is padded to eight hexadecimal digits, so a value below 0x10000000 keeps its leading
    // zeros.
    EXPECT_EQ(Hash(path, QStringLiteral("hash:crc32")), QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')));
}

// Keys are matched with their letter case, and an unknown key is reported even though the file
// exists. Each failure has its own reason and leaves the map without a text for the key.
TEST_F(FileHashTest, ResultCodes)
{
    const QString file = WriteFile(QStringLiteral("f.txt"), "x");
    struct Case
    {
        const char* label;
        QString path;
        const char* key;
        int result;
    } cases[] = {
        {"upper-case key", file, "hash:MD5", kHashUnknownKey},
        {"unknown key", file, "hash:sha512", kHashUnknownKey},
        {"folder", MakeDir(QStringLiteral("dir")), "hash:md5", kHashIsFolder},
        {"missing", PathOf(QStringLiteral("nothing")), "hash:md5", kHashMissing},
        {"device", QStringLiteral("/dev/zero"), "hash:md5", kHashOpenFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int result = -1;
        EXPECT_EQ(Hash(c.path, QLatin1String(c.key), &result), QString());
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(FileHashTest, AFifoIsLeftAlone)
{
    const QByteArray fifo = QFile::encodeName(PathOf(QStringLiteral("pipe.jpg")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Opening a FIFO for reading can block until a writer comes, so the call runs on its own
    // thread, where the wait can time out. The async policy is needed: a deferred call would not
    // start and would never be reported ready.
    auto answer = std::async(std::launch::async, [&] {
        PropertyTextMap map;
        return GetFileHashProperty(QFile::decodeName(fifo), QStringLiteral("hash:md5"), map);
    });
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        // Release the blocked reader before failing, so the test ends.
        const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing succeeds once a reader waits, and lets that reader's
        // open return. Closing at once gives it the end of the data. Otherwise the future's
        // destructor would wait for the blocked thread forever.
        if (fd >= 0)
            ::close(fd);
        FAIL() << "hashing a FIFO blocked";
    }
    EXPECT_EQ(answer.get(), kHashOpenFailed);
}

TEST_F(FileHashTest, CacheReadsAFileOnceUntilItChanges)
{
    const QString path = WriteFile(QStringLiteral("a.bin"), "abc");
    const quint64 opened = CRegularFile::OpenedCount();
    EXPECT_EQ(Hash(path, QStringLiteral("hash:md5")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Hash(path, QStringLiteral("hash:md5")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CRegularFile::OpenedCount() - opened, 1u);

    // Rewritten with other content: the cached digest no longer stands for the file.
    WriteFile(QStringLiteral("a.bin"), "abcd");
    EXPECT_EQ(Hash(path, QStringLiteral("hash:md5")), "e2fc714c4727ee9395f324cd2e7f331f");

    FileHashCache().Clear();
    EXPECT_EQ(Hash(path, QStringLiteral("hash:md5")), "e2fc714c4727ee9395f324cd2e7f331f");
    // Three opens in all: one for the first two calls, one after the rewrite, and one after the
    // cache was cleared.
    EXPECT_EQ(CRegularFile::OpenedCount() - opened, 3u);
}

TEST(MetadataCacheTest, KeepsTheNewestEntriesUpToItsLimit)
{
    CMetadataCache<int> cache(3);
    const FileStamp stamp{1, 2, 3, 4, 5};
    for (int i = 0; i < 3; ++i)
        cache.Store(QString::number(i), stamp, i);
    cache.Store(QStringLiteral("0"), stamp, 10); // stored again: moves to the back
    cache.Store(QStringLiteral("3"), stamp, 3);  // pushes out "1", the oldest
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_FALSE(cache.Find(QStringLiteral("1"), stamp));
    EXPECT_EQ(cache.Find(QStringLiteral("0"), stamp), 10);
    EXPECT_EQ(cache.Find(QStringLiteral("2"), stamp), 2);
    // Just one field differs from the stored stamp, and that is enough for the entry not to be
    // returned.
    FileStamp other = stamp;
    other.modifiedNs = 99;
    EXPECT_FALSE(cache.Find(QStringLiteral("2"), other));
}

// Each value equals its key, so a thread can check what it finds no matter which thread stored it.
// 7 and 300 share no factor, so every thread runs through all 300 keys, three times the cache's
// limit, and entries are pushed out constantly.
TEST(MetadataCacheTest, ThreadsStoreFindAndClearAtOnce)
{
    CMetadataCache<QString> cache(100);
    const FileStamp stamp{};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, &stamp, t] {
            for (int i = 0; i < 5000; ++i) {
                const QString key = QString::number((i * 7 + t) % 300);
                cache.Store(key, stamp, key);
                // A miss right after the store is allowed, because another thread may have pushed
                // the entry out or cleared the cache in between.
                if (const std::optional<QString> found = cache.Find(key, stamp)) {
                    EXPECT_EQ(*found, key);
                }
                if (t == 0 && i % 1000 == 0)
                    cache.Clear();
            }
        });
    }
    // All threads must have ended before the count is read and before the cache they refer to goes
    // away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_LE(cache.Count(), 100);
}

} // namespace
