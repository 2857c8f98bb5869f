#pragma once

#include "filelist/bytesource.h"

#include <QHash>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

/// A cache of values read from files, by a key (a text, or the file's identity), guarded by a mutex: the UI thread
/// and the listing thread use it at the same time. Each entry keeps the stamp of the file it was read
/// from; a lookup with another stamp (the file was rewritten, replaced or touched) misses. At most
/// `limit` entries: storing one more drops the entry stored longest ago; storing a key again moves
/// it to the back. A lookup does not change the order.
template <typename Value, typename Key = QString>
class CMetadataCache
{
public:
    explicit CMetadataCache(qsizetype limit)
        : m_limit(limit)
    {}

    /// The value stored under `key` for a file with `stamp`; nullopt when there is none.
    std::optional<Value> Find(const Key& key, const FileStamp& stamp) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.constFind(key);
        if (it == m_entries.cend() || !(it->stamp == stamp))
            return std::nullopt;
        return it->value;
    }

    void Store(const Key& key, const FileStamp& stamp, Value value)
    {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            m_order.splice(m_order.end(), m_order, it->position);
            it->stamp = stamp;
            it->value = std::move(value);
            return;
        }
        m_order.push_back(key);
        m_entries.insert(key, Entry{stamp, std::move(value), std::prev(m_order.end())});
        if (m_entries.size() > m_limit) {
            m_entries.remove(m_order.front());
            m_order.pop_front();
        }
    }

    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_order.clear();
    }

    qsizetype Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

private:
    struct Entry
    {
        FileStamp stamp;
        Value value;
        typename std::list<Key>::iterator position;
    };
    mutable std::mutex m_mutex;
    QHash<Key, Entry> m_entries;
    std::list<Key> m_order;
    qsizetype m_limit;
};
