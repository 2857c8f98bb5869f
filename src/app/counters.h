#pragma once

#include <QHash>
#include <QString>

/// Usage counters: small numbers the program keeps about its own use, stored as Dwords under the
/// settings key's "Counters" sub-key, with a process-wide cache in front. A counter that cannot be
/// read reads as 0. UI thread only.

/// The process-wide cache: filled by successful reads and writes, never invalidated while the
/// process runs (a counter changed by another running copy keeps its cached value here).
extern QHash<QString, quint32> CounterCache;

/// Empties the cache (at process exit).
void ClearCounterCache();

/// The counter's value; 0 when it has none (then nothing is cached and the next call reads again).
quint32 ReadCounter(const QString& key);
/// 1 when the counter holds `value` afterwards (written, or already equal: writing 0 to a missing
/// counter writes nothing), 0 when the store refused the write.
int WriteCounter(const QString& key, int value);
/// Writes `value` to the store whatever the cache holds (for a value cached ahead of its write);
/// 1 when written.
int StoreCounter(const QString& key, int value);

/// Number of program starts ("kvn.num").
quint32 GetLaunchCount();
int SetLaunchCount(int value);
/// Day (whole days since 1970-01-01 UTC) the update question was last due ("kvn.check_update").
quint32 GetCheckUpdateCount();
int SetCheckUpdateCount(int value);
/// 1 once the expand-file-list button was clicked ("kvn.exp_click").
quint32 GetExpandClickCount();
int SetExpandClicked();
/// 1 once the detached criteria window was opened by maximising the file list.
quint32 GetDetachedOpenedOnce();
int SetDetachedOpenedOnce();
/// 1 once the button with control id `id` was clicked ("kvn." + id).
quint32 GetCommandCount(int id);
int SetCommandCount(int id);
