#include "engine/undohistory.h"

#include "engine/activitylog.h"
#include "engine/enginetr.h"
#include "engine/runclaims.h"
#include "platform/fileops.h"
#include "platform/pathtext.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>

#include <unistd.h>

namespace
{

using Engine::Tr;

QString Quoted(const QString& path)
{
    return u'"' + path + u'"';
}

} // namespace

void CUndoHistory::AddHistoryRecord(const QString& oldPath, const QString& newPath, bool isFolder, quint32 attributes,
                                    qint64 created, qint64 modified, qint64 accessed)
{
    RENAMEHISTORY record;
    record.oldAt = SplitPath::Whole(oldPath);
    record.newAt = SplitPath::Whole(newPath);
    record.isFolder = isFolder ? 1 : 0;
    record.attributes = attributes;
    record.created = created;
    record.modified = modified;
    record.accessed = accessed;
    m_records.push_back(std::move(record));
}

void CUndoHistory::RemoveTail()
{
    if (!m_records.empty())
        m_records.pop_back();
}

void CUndoHistory::MoveBehind(qsizetype first, const QString& from, const QString& to)
{
    const QString oldPrefix = from + u'/';
    const QString newPrefix = to + u'/';
    // A path lies inside the folder when its own folder does, or (a new name with sub-folders) when
    // the whole path does; the folder texts are looked at first, as they mostly tell.
    const auto inFolder = [&](const SplitPath& path) {
        return path.folder.startsWith(oldPrefix) || (path.name.contains(u'/') && path.Full().startsWith(oldPrefix));
    };
    const auto outside = [&](const RENAMEHISTORY& record) {
        return !inFolder(record.oldAt) && !inFolder(record.newAt);
    };
    const auto begin = m_records.begin() + std::clamp<qsizetype>(first, 0, Count());
    if (std::all_of(begin, m_records.end(), outside))
        return;
    const auto inside = std::stable_partition(begin, m_records.end(), outside);
    for (auto it = inside; it != m_records.end(); ++it) {
        for (SplitPath* path : {&it->oldAt, &it->newAt}) {
            if (path->folder.startsWith(oldPrefix)) {
                path->folder.replace(0, oldPrefix.size(), newPrefix);
            } else if (inFolder(*path)) {
                QString whole = path->Full();
                whole.replace(0, oldPrefix.size(), newPrefix);
                *path = SplitPath::Whole(std::move(whole));
            }
        }
    }
}

namespace
{

bool IsMove(const RENAMEHISTORY& record)
{
    return record.HasNewPath() && !record.isCopy && !record.createdFolder;
}

// The moved records from the last back to the first, and the plan that moves them back.
struct MovesBack
{
    std::vector<size_t> records;
    std::vector<PlannedMove> plan;
    // The paths (new, old) of each move, when the plan needed them all; else they are built as
    // each move comes, so that an undo of a large run holds no second copy of its paths.
    std::vector<std::pair<QString, QString>> paths;

    std::pair<QString, QString> PathsOf(qsizetype move, const std::vector<RENAMEHISTORY>& history) const
    {
        if (!paths.empty())
            return paths[static_cast<size_t>(move)];
        const RENAMEHISTORY& record = history[records[static_cast<size_t>(move)]];
        return {record.NewPath(), record.OldPath()};
    }
};

MovesBack PlanMovesBack(const std::vector<RENAMEHISTORY>& records)
{
    MovesBack back;
    std::vector<const SplitPath*> sources;
    std::vector<const SplitPath*> targets;
    for (size_t i = records.size(); i-- > 0;) {
        if (!IsMove(records[i]))
            continue;
        back.records.push_back(i);
        sources.push_back(&records[i].newAt);
        targets.push_back(&records[i].oldAt);
    }
    const CaseRule ignoresCase = FileSystemCaseRule();
    if (!TargetsMeetSources(sources, targets, ignoresCase)) {
        // No item goes back to a name that another still holds: each goes straight back.
        back.plan.reserve(back.records.size());
        for (size_t move = 0; move < back.records.size(); ++move)
            back.plan.push_back({PlannedMove::Kind::Direct, static_cast<qsizetype>(move)});
        return back;
    }
    back.paths.reserve(back.records.size());
    for (size_t move = 0; move < back.records.size(); ++move)
        back.paths.emplace_back(sources[move]->Full(), targets[move]->Full());
    back.plan = PlanMoves(back.paths, ignoresCase);
    return back;
}

} // namespace

UndoOutcome CUndoHistory::Undo(RenameLogFile* log) const
{
    UndoOutcome outcome;
    std::vector<RENAMEHISTORY> records = m_records;
    std::vector<char> keep(records.size(), 0);
    std::vector<char> back(records.size(), 0); // the item is at its old path again
    const auto fail = [&](const QString& path, const QString& text) {
        outcome.failures.append(Failure{text, path});
        if (log != nullptr)
            log->WriteLine(QStringLiteral("UNDO! ") + text);
    };
    const auto logMove = [&](const QString& newPath, const QString& oldPath) {
        if (log != nullptr)
            log->WriteLine({u"UNDO! Renamed \"", newPath, u"\" back to \"", oldPath, u"\""});
    };
    const auto notBack = [&](size_t i, const QString& newPath, const QString& oldPath,
                             const Platform::FsResult& result) {
        fail(newPath, Tr("无法将“%1”改回“%2”：%3").arg(newPath, oldPath, result.Text()));
        keep[i] = 1;
    };

    const MovesBack moves = PlanMovesBack(records);
    QHash<qsizetype, QString> temporaries;
    for (const PlannedMove& step : moves.plan) {
        const size_t i = moves.records[static_cast<size_t>(step.move)];
        RENAMEHISTORY& record = records[i];
        const auto [newPath, oldPath] = moves.PathsOf(step.move, records);
        switch (step.kind) {
        case PlannedMove::Kind::Direct: {
            const Platform::FsResult moved = Platform::MoveItem(newPath, oldPath, false);
            if (moved.Ok()) {
                back[i] = 1;
                logMove(newPath, oldPath);
            } else {
                notBack(i, newPath, oldPath, moved);
            }
            break;
        }
        case PlannedMove::Kind::ToTemporary: {
            QString temporary;
            const Platform::FsResult parked = Platform::MoveToTemporary(newPath, temporary, oldPath);
            if (parked.Ok())
                temporaries.insert(step.move, temporary);
            else
                notBack(i, newPath, oldPath, parked);
            break;
        }
        case PlannedMove::Kind::FromTemporary: {
            const QString temporary = temporaries.take(step.move);
            if (temporary.isEmpty())
                break;
            const Platform::FsResult moved = Platform::MoveItem(temporary, oldPath, false);
            if (moved.Ok()) {
                Platform::ForgetTemporary(temporary);
                back[i] = 1;
                logMove(newPath, oldPath);
                break;
            }
            // Either way the item's record goes: it is where it was, or the failure names it.
            Platform::ForgetTemporary(temporary);
            if (!Platform::MoveItem(temporary, newPath, false).Ok()) {
                // The item stays under the temporary name; the kept record says where it is.
                fail(temporary,
                     Tr("无法将“%1”改回“%2”：%3。它现在的名称是“%4”。").arg(newPath, oldPath, moved.Text(), temporary));
                record.newAt = SplitPath::Whole(temporary);
                keep[i] = 1;
                break;
            }
            notBack(i, newPath, oldPath, moved);
            break;
        }
        }
    }

    for (size_t i = records.size(); i-- > 0;) {
        RENAMEHISTORY& record = records[i];
        // Most records are moves done by now, which need no path here.
        const bool pathsRead = record.createdFolder || record.isCopy || record.replacedTarget ||
                               (keep[i] == 0 && record.attributes != RENAMEHISTORY::kNoAttributes);
        const QString newPath = pathsRead ? record.NewPath() : QString();
        const QString oldPath = pathsRead ? record.OldPath() : QString();
        if (record.createdFolder) {
            // The run made this folder; it goes again when it is still empty.
            if (::rmdir(Platform::PathBytes(newPath).constData()) != 0 && Platform::ItemExists(newPath)) {
                fail(newPath, Tr("重命名时创建的文件夹“%1”不是空的，予以保留。").arg(newPath));
                keep[i] = 1;
            }
        } else if (record.isCopy) {
            QFile copy(newPath);
            if (copy.moveToTrash()) {
                if (log != nullptr)
                    log->WriteLine(QStringLiteral("UNDO! Moved the copy ") + Quoted(newPath) +
                                   QStringLiteral(" to the trash"));
                if (record.replacedTarget)
                    fail(newPath, Tr("副本“%1”已移到回收站，但复制时被它覆盖的原有文件已无法恢复。").arg(newPath));
            } else {
                fail(newPath, Tr("无法将副本“%1”移到回收站：%2").arg(newPath, copy.errorString()));
                keep[i] = 1;
            }
        } else if (record.HasNewPath()) {
            if (back[i] == 0)
                continue;
            if (record.replacedTarget)
                fail(newPath,
                     Tr("“%1”已改回“%2”，但重命名时被它覆盖的原有项目“%1”已被删除，无法恢复。").arg(newPath, oldPath));
        }
        // Times and read-only go back only onto an item that was moved back (or never moved); a
        // copy or a folder made at a New Location left the original as it was.
        if (keep[i] == 0 && record.attributes != RENAMEHISTORY::kNoAttributes && !record.isCopy &&
            !record.createdFolder) {
            bool restored = true;
            const qint64 modified = record.modified > 0 ? record.modified : -1;
            const qint64 accessed = record.accessed > 0 ? record.accessed : -1;
            if (modified > 0 || accessed > 0) {
                const Platform::FsResult times = Platform::WriteItemTimes(oldPath, modified, accessed);
                if (!times.Ok()) {
                    fail(oldPath, Tr("无法恢复“%1”的时间：%2").arg(oldPath, times.Text()));
                    restored = false;
                }
            }
            const bool readOnly = (record.attributes & Platform::Attr::kReadOnly) != 0;
            const quint32 now = Platform::ReadAttributes(oldPath);
            if (now != Platform::Attr::kNone && ((now & Platform::Attr::kReadOnly) != 0) != readOnly) {
                const Platform::FsResult set = Platform::SetReadOnly(oldPath, readOnly);
                if (!set.Ok()) {
                    fail(oldPath, Tr("无法恢复“%1”的只读属性：%2").arg(oldPath, set.Text()));
                    restored = false;
                }
            }
            if (!restored) {
                // The item is back; what is left to do are its times and attributes.
                record.newAt = SplitPath();
                keep[i] = 1;
            }
        }
        if (keep[i] == 0)
            ++outcome.restored;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        if (keep[i] != 0)
            outcome.remaining.push_back(std::move(records[i]));
    }
    return outcome;
}

QString ShellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

Result<> CUndoHistory::WriteUndoScript(const QString& path) const
{
    // `back` moves one item and notes it when it stayed: "-T" never moves an item into a folder that
    // has its old name now, "-n" never replaces, and the test afterwards sees what "-n" skipped
    // (a change of letter case only leaves the same item under both spellings).
    QString script = QStringLiteral("#!/bin/sh\n# Korvane- UNDO 批处理文件\n#\n"
                                    "stayed=0\n"
                                    "back() {\n"
                                    "    if [ ! -e \"$1\" ] && [ ! -L \"$1\" ]; then\n"
                                    "        printf '%s\\n' \"") +
                     Tr("未找到：") +
                     QStringLiteral("$1\" >&2\n"
                                    "        stayed=1\n"
                                    "        return\n"
                                    "    fi\n"
                                    "    mv -n -T -- \"$1\" \"$2\"\n"
                                    "    if { [ -e \"$1\" ] || [ -L \"$1\" ]; } && ! [ \"$1\" -ef \"$2\" ]; then\n"
                                    "        printf '%s\\n' \"") +
                     Tr("未能恢复：") +
                     QStringLiteral("$1 -> $2\" >&2\n"
                                    "        stayed=1\n"
                                    "    fi\n"
                                    "}\n"
                                    "lost() {\n"
                                    "    printf '%s\\n' \"") +
                     Tr("重命名时被覆盖的原有项目已被删除，无法恢复：") +
                     QStringLiteral("$1\" >&2\n"
                                    "    stayed=1\n"
                                    "}\n");
    // Copies and folders created in place of a move have nothing to move back.
    const MovesBack moves = PlanMovesBack(m_records);
    QHash<qsizetype, QString> temporaries;
    for (const PlannedMove& step : moves.plan) {
        const auto [newPath, oldPath] = moves.PathsOf(step.move, m_records);
        QString from = newPath;
        QString to = oldPath;
        if (step.kind == PlannedMove::Kind::ToTemporary) {
            to = Platform::TemporaryNameBeside(newPath);
            temporaries.insert(step.move, to);
        } else if (step.kind == PlannedMove::Kind::FromTemporary) {
            from = temporaries.take(step.move);
        }
        script += QStringLiteral("back ") + ShellQuote(from) + u' ' + ShellQuote(to) + u'\n';
    }
    // What Overwrite Target Files replaced is gone for good: the script names it and cannot end well.
    for (size_t i = m_records.size(); i-- > 0;) {
        if (m_records[i].replacedTarget)
            script += QStringLiteral("lost ") + ShellQuote(m_records[i].NewPath()) + u'\n';
    }
    script += QStringLiteral("if [ \"$stayed\" -ne 0 ]; then\n    echo '") + Tr("有项目未能恢复，见上。") +
              QStringLiteral("'\n    exit 1\nfi\necho '操作完成!'\n");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<>::Fail(Tr("无法创建“%1”：%2").arg(path, file.errorString()), path);
    // The paths go in with their own bytes, also those of names that are not UTF-8.
    file.write(Platform::PathBytes(script));
    if (!file.commit())
        return Result<>::Fail(Tr("无法写入“%1”：%2").arg(path, file.errorString()), path);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return Result<>::Success();
}
