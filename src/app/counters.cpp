/*
 * Keeps small per-user numbers in the settings store, with a hash in front of it. Each getter ends
 * in ReadCounter and each setter in WriteCounter, which reads first and calls StoreCounter only
 * when the value differs. The functions here put a value in the hash only after the store has
 * returned or accepted it, so a refused write leaves the cached value as it was.
 */
#include "app/counters.h"

#include "app/syregkey.h"

QHash<QString, quint32> CounterCache;

namespace
{

QString CountersKeyPath()
{
    return GetSettingsKeyPath() + QStringLiteral("\\Counters");
}

QString CommandKey(int id)
{
    // Id 1024 gives "kvn.1024"; a number cannot collide with the fixed names below.
    return QStringLiteral("kvn.") + QString::number(id);
}

} // namespace

void ClearCounterCache()
{
    CounterCache.clear();
}

quint32 ReadCounter(const QString& key)
{
    const auto cached = CounterCache.constFind(key);
    if (cached != CounterCache.constEnd())
        return cached.value();
    CSYRegKey regKey;
    regKey.Create(RegRoot::CurrentUser, CountersKeyPath());
    int value = 0;
    if (regKey.ReadDword(key, value) != kRegSuccess)
        return 0;
    CounterCache.insert(key, quint32(value));
    return quint32(value);
}

int WriteCounter(const QString& key, int value)
{
    // The cast back to int lets a negative value match itself: -1 is cached as 4294967295 and
    // compares as -1.
    if (int(ReadCounter(key)) == value)
        return 1;
    return StoreCounter(key, value);
}

int StoreCounter(const QString& key, int value)
{
    CSYRegKey regKey;
    if (regKey.Create(RegRoot::CurrentUser, CountersKeyPath()) != kRegSuccess ||
        regKey.WriteDword(key, value) != kRegSuccess)
        return 0;
    CounterCache.insert(key, quint32(value));
    return 1;
}

quint32 GetLaunchCount()
{
    return ReadCounter(QStringLiteral("kvn.num"));
}

int SetLaunchCount(int value)
{
    return WriteCounter(QStringLiteral("kvn.num"), value);
}

quint32 GetCheckUpdateCount()
{
    return ReadCounter(QStringLiteral("kvn.check_update"));
}

int SetCheckUpdateCount(int value)
{
    return WriteCounter(QStringLiteral("kvn.check_update"), value);
}

quint32 GetExpandClickCount()
{
    return ReadCounter(QStringLiteral("kvn.exp_click"));
}

int SetExpandClicked()
{
    return WriteCounter(QStringLiteral("kvn.exp_click"), 1);
}

quint32 GetDetachedOpenedOnce()
{
    return ReadCounter(QStringLiteral("kvn.detached_opened_once"));
}

int SetDetachedOpenedOnce()
{
    return WriteCounter(QStringLiteral("kvn.detached_opened_once"), 1);
}

quint32 GetCommandCount(int id)
{
    return ReadCounter(CommandKey(id));
}

int SetCommandCount(int id)
{
    return WriteCounter(CommandKey(id), 1);
}
