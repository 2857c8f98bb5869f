/*
 * Computes the checksum or digest of a file's content for a "hash:" key and remembers it per path,
 * key and file stamp. GetFileHashProperty asks the cache first and falls back on ComputeFileHash,
 * which reads the file block by block. KeyOf links the two: it picks the algorithm and the key
 * under which ComputeFileHash leaves its text. The cache is the state that calls share.
 */
#include "filelist/filehashproperties.h"

#include "app/checksums.h"

#include <QCryptographicHash>

#include <memory>

namespace
{

// The block size affects only memory and the number of reads; the digest does not depend on it.
constexpr quint64 kBlockSize = 0xFC000;

enum class Algorithm
{
    Crc32,
    Md5,
    Sha1,
    Sha256,
    Keccak,
    Sha3,
};

struct KeyInfo
{
    Algorithm algorithm;
    // The key ComputeFileHash stores the text under, which may differ from the requested one:
    // "hash:sha2" gives "hash:sha256".
    const char* resultKey;
};

std::optional<KeyInfo> KeyOf(const QString& key)
{
    static const struct
    {
        const char* key;
        KeyInfo info;
    } table[] = {
        {"hash:crc32", {Algorithm::Crc32, "hash:crc32"}},    {"hash:md5", {Algorithm::Md5, "hash:md5"}},
        {"hash:sha1", {Algorithm::Sha1, "hash:sha1"}},       {"hash:sha2", {Algorithm::Sha256, "hash:sha256"}},
        {"hash:sha256", {Algorithm::Sha256, "hash:sha256"}}, {"hash:keccak", {Algorithm::Keccak, "hash:keccak"}},
        {"hash:sha3", {Algorithm::Sha3, "hash:sha3"}},
    };
    for (const auto& row : table)
        if (key == QLatin1String(row.key))
            return row.info;
    return std::nullopt;
}

// CRC-32 is no Qt algorithm; ComputeFileHash handles it before coming here, so its case only
// completes the switch.
QCryptographicHash::Algorithm QtAlgorithm(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::Md5:
        return QCryptographicHash::Md5;
    case Algorithm::Sha1:
        return QCryptographicHash::Sha1;
    case Algorithm::Keccak:
        // Qt's Keccak is the submission's padding (first padding byte 0x01), not FIPS 202.
        return QCryptographicHash::Keccak_256;
    case Algorithm::Sha3:
        return QCryptographicHash::Sha3_256;
    case Algorithm::Sha256:
    case Algorithm::Crc32:
        break;
    }
    return QCryptographicHash::Sha256;
}

} // namespace

CMetadataCache<QString>& FileHashCache()
{
    // Created at the first call and shared by all later ones; C++ makes that creation happen once
    // even when threads race.
    static CMetadataCache<QString> cache(10000);
    return cache;
}

int ComputeFileHash(const QString& path, const QString& key, PropertyTextMap& map)
{
    // An unknown key returns before the map is emptied. Any later failure leaves the map empty.
    const std::optional<KeyInfo> info = KeyOf(key);
    if (!info)
        return kHashUnknownKey;
    map.clear();
    CRegularFile file;
    switch (file.Open(path)) {
    case CRegularFile::OpenError::None:
        break;
    case CRegularFile::OpenError::Missing:
        return kHashMissing;
    case CRegularFile::OpenError::Folder:
        return kHashIsFolder;
    case CRegularFile::OpenError::NotRegular:
    case CRegularFile::OpenError::Failed:
        return kHashOpenFailed;
    }

    std::unique_ptr<char[]> buffer(new char[kBlockSize]);
    std::optional<QCryptographicHash> hash;
    if (info->algorithm == Algorithm::Crc32)
        Crc32Update(nullptr, 0);
    else
        hash.emplace(QtAlgorithm(info->algorithm));
    std::uint32_t crc = 0;
    for (quint64 offset = 0;;) {
        // The offset moves by the bytes really read, so a short read is no problem and only 0 ends
        // the loop. An empty file still succeeds, with "00000000" for CRC-32.
        const qint64 got = file.ReadAt(offset, buffer.get(), kBlockSize);
        if (got < 0)
            return kHashReadFailed;
        if (got == 0)
            break;
        if (hash)
            hash->addData(QByteArrayView(buffer.get(), got));
        else
            crc = Crc32Update(buffer.get(), static_cast<std::size_t>(got));
        offset += static_cast<quint64>(got);
    }
    const QString text =
        hash ? QString::fromLatin1(hash->result().toHex()) : QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
    map.insert(QLatin1String(info->resultKey), text);
    return kHashOk;
}

int GetFileHashProperty(QString path, QString key, PropertyTextMap& map)
{
    // The key is the requested one, so "hash:sha2" and "hash:sha256" keep separate entries for the
    // same digest.
    const QString cacheKey = path + u'|' + key;
    const std::optional<FileStamp> stamp = StampOfRegularFile(path);
    if (stamp) {
        if (std::optional<QString> cached = FileHashCache().Find(cacheKey, *stamp)) {
            map.insert(key, *cached);
            return kHashOk;
        }
    }
    // A map of its own, because ComputeFileHash empties the one it gets and the caller's may hold
    // other properties. On failure the caller's map stays as it was.
    PropertyTextMap computed;
    const int result = ComputeFileHash(path, key, computed);
    if (result != kHashOk)
        return result;
    // KeyOf cannot be empty here: an unknown key has already returned with kHashUnknownKey.
    const QString value = computed.value(QLatin1String(KeyOf(key)->resultKey));
    map.insert(key, value);
    // The stamp taken before reading: a file rewritten meanwhile gets a new stamp, so the entry
    // misses next time instead of standing for the new content.
    if (stamp)
        FileHashCache().Store(cacheKey, *stamp, value);
    return kHashOk;
}
