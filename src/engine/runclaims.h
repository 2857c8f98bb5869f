#pragma once

#include "engine/worklist.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

/// The names a rename run holds while it works: where the items it has still to move (or could
/// not move) sit now, and the names it has written. Overwrite Target Files may replace an existing
/// item only when it is neither, so the run never deletes its own files. Names are compared by the
/// letter-case rule of their folder. UI thread.
class CRunClaims
{
public:
    /// `ignoresCase`: the case rule of a folder (asked once per folder).
    explicit CRunClaims(CaseRule ignoresCase);

    /// The item of work-list entry `entry` sits at `path`.
    void AddSource(const QString& path, qsizetype entry);
    /// The entry whose item sits at `path` (-1: none).
    qsizetype SourceAt(const QString& path) const;
    /// The item of `entry` left `from`; it sits at `to` now (empty: it is no longer the run's to guard
    /// there, because it has reached its new name, which AddWritten records).
    void SourceMoved(const QString& from, const QString& to, qsizetype entry);
    /// The run has put an item at `path`.
    void AddWritten(const QString& path);
    bool IsWritten(const QString& path) const;
    /// True when `path` holds an item of the run other than that of `entry`, or a name it has written.
    bool IsClaimed(const QString& path, qsizetype entry) const;
    /// A folder moved from `from` to `to`: every name below it now lives below `to`.
    void FolderMoved(const QString& from, const QString& to);

private:
    QString Key(const QString& path) const;
    struct Source
    {
        QString path;
        qsizetype entry = -1;
    };

    CaseRule m_ignoresCase;
    mutable QString m_lastFolder;
    mutable bool m_lastIgnores = false;
    QHash<QString, Source> m_sources;  // by key
    QHash<QString, QString> m_written; // key -> path
};

/// One step of a plan of moves (see PlanMoves).
struct PlannedMove
{
    enum class Kind
    {
        Direct,        ///< from -> to
        ToTemporary,   ///< from -> a temporary name beside it: `to` is still held by a later move
        FromTemporary, ///< the temporary name -> to, right after the move that freed `to`
    };
    Kind kind = Kind::Direct;
    qsizetype move = 0; ///< index into the moves
};

/// Orders `moves` (from -> to, in the order given) so that no move meets a name that a later move
/// of the list frees: such a move first goes to a temporary name and takes its name right after
/// the move that frees it. Swaps and cycles of names thus come out whole. Names are compared by the
/// case rule of their folder.
std::vector<PlannedMove> PlanMoves(const std::vector<std::pair<QString, QString>>& moves, const CaseRule& ignoresCase);

/// True when the new path of some entry of `list` is the old path of another entry (a swap, a
/// cycle or a chain of names), by the case rule of the folders. Looks names up per folder, without
/// building a path per entry, so that a large run pays little for it.
bool NewNamesMeetOldNames(const RenameWorkList& list, const CaseRule& ignoresCase);

/// The same for moves from `sources[i]` to `targets[i]`: true when a target is the source of
/// another move. Also true (the caller then plans the moves in full) when a path is not a name in
/// its folder.
bool TargetsMeetSources(const std::vector<const SplitPath*>& sources, const std::vector<const SplitPath*>& targets,
                        const CaseRule& ignoresCase);
