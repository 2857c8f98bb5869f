#pragma once

#include "base/result.h"
#include "engine/worklist.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

/// One undo record: where an item was and is, and what to restore.
struct RENAMEHISTORY
{
    static constexpr quint32 kNoAttributes = 0xFFFFFFFFu;

    SplitPath oldAt;                    ///< where the item was before the run
    SplitPath newAt;                    ///< where it is after the run; empty when only times or attributes changed
    quint32 attributes = kNoAttributes; ///< the word read before the run; kNoAttributes: restore no attributes or times
    qint32 isFolder = 0;                ///< 1 for a folder
    qint64 created = 0;                 ///< the times before the run, seconds since 1970 (0 = unknown)
    qint64 modified = 0;
    qint64 accessed = 0;
    bool isCopy = false;         ///< the new path holds a copy; the item at the old path was not moved
    bool createdFolder = false;  ///< the new path is a folder the run created in place of moving a folder
    bool replacedTarget = false; ///< the run replaced an item that was at the new path (Overwrite Target Files)

    /// The full paths, built when read.
    QString OldPath() const { return oldAt.Full(); }
    QString NewPath() const { return newAt.Full(); }
    bool HasNewPath() const { return !newAt.IsEmpty(); }
};

/// How an undo went.
struct UndoOutcome
{
    int restored = 0;
    /// Every item that could not be brought back as it was, with the reason.
    QList<Failure> failures;
    /// The records still to undo, in the run's order: a second Undo or the undo script tries them
    /// again. A record whose item is back but whose times were not restored keeps only the times.
    std::vector<RENAMEHISTORY> remaining;
};

class RenameLogFile;

/// The undo history of the last rename run: one record per processed item, in the run's order.
/// The main window keeps it until the next rename or preview run, or until an undo. UI thread.
class CUndoHistory
{
public:
    void AddHistoryRecord(const QString& oldPath, const QString& newPath, bool isFolder, quint32 attributes,
                          qint64 created, qint64 modified, qint64 accessed);
    /// Appends a record as it stands.
    void Append(RENAMEHISTORY record) { m_records.push_back(std::move(record)); }
    void RemoveTail();
    /// The last record; the history must not be empty.
    RENAMEHISTORY& Tail() { return m_records.back(); }
    void Clear() { m_records.clear(); }
    /// Replaces the records, e.g. by those an undo could not restore.
    void Replace(std::vector<RENAMEHISTORY> records) { m_records = std::move(records); }
    qsizetype Count() const { return static_cast<qsizetype>(m_records.size()); }
    bool IsEmpty() const { return m_records.empty(); }
    const std::vector<RENAMEHISTORY>& Records() const { return m_records; }
    void Reserve(size_t count) { m_records.reserve(count); }
    /// The folder `from` went to `to`: the records from index `first` on that lie inside it (by
    /// their old or new path) move, in their order, to the end of the history, with their paths
    /// inside `to`.
    void MoveBehind(qsizetype first, const QString& from, const QString& to);

    /// Undoes every record from the last back to the first, so that a folder renamed before its
    /// contents comes back after them. A moved item is moved back without ever replacing what is
    /// at its old path now (items that swapped names go through a temporary name); a copy goes to
    /// the trash; saved times and the read-only state are put back. Every item that cannot be
    /// brought back as it was is reported (also an item whose run replaced another file), and
    /// written to `log` (may be null). The history is left as it is; the caller keeps
    /// UndoOutcome::remaining in its place.
    UndoOutcome Undo(RenameLogFile* log) const;

    /// Writes the history as a POSIX sh script that moves every item back (in reverse order, with
    /// "mv -n -T", which never replaces and never moves into a folder), names every item that
    /// stayed and every item that Overwrite Target Files replaced, and then ends with status 1. Replaces any earlier
    /// file at `path` only once complete.
    Result<> WriteUndoScript(const QString& path) const;

private:
    std::vector<RENAMEHISTORY> m_records;
};

/// `text` quoted for sh: in single quotes, every "'" written as '\''.
QString ShellQuote(const QString& text);
