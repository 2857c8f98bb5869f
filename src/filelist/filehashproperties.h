#pragma once

#include "filelist/metadatacache.h"

#include <QHash>
#include <QString>

/// A map from property keys ("hash:md5", ...) to their texts, filled by the metadata readers.
using PropertyTextMap = QHash<QString, QString>;

/// Result codes of the file hashes.
enum FileHashResult : int
{
    kHashOk = 0,
    kHashOpenFailed = 2, ///< the file's size cannot be read, or it cannot be opened (also: not a regular file)
    kHashReadFailed = 3,
    kHashIsFolder = 4,
    kHashMissing = 5,
    kHashUnknownKey = 6,
};

/// The digest of a file's content under a "hash:" key (matched exactly): "hash:crc32" (8 hex digits),
/// "hash:md5", "hash:sha1", "hash:sha2" and "hash:sha256" (both SHA-256), "hash:keccak" (Keccak-256
/// with the original padding) and "hash:sha3" (SHA3-256), as lowercase hex. Looks the path and key up
/// in the process-wide cache first; a computed digest is stored there. Only regular files are read
/// (a FIFO, a socket or a device is never opened for reading), in blocks of 0xFC000 bytes. On success
/// map[key] holds the text and the result is kHashOk; any thread.
int GetFileHashProperty(QString path, QString key, PropertyTextMap& map);

/// Computes the digest without the cache: empties `map`, then puts the text under the algorithm's key
/// ("hash:sha256" for "hash:sha2").
int ComputeFileHash(const QString& path, const QString& key, PropertyTextMap& map);

/// The cache of file hashes, by path + "|" + key; at most 10000 entries.
CMetadataCache<QString>& FileHashCache();
