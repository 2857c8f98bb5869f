#include "engine/runclaims.h"

CRunClaims::CRunClaims(CaseRule ignoresCase)
    : m_ignoresCase(std::move(ignoresCase))
{}

QString CRunClaims::Key(const QString& path) const
{
    // Names come folder by folder: the rule of the last folder usually serves the next name too.
    const QStringView folder = QStringView(path).left(path.lastIndexOf(u'/') + 1);
    if (m_lastFolder.isNull() || folder != m_lastFolder) {
        m_lastFolder = folder.toString();
        m_lastIgnores = m_ignoresCase && m_ignoresCase(m_lastFolder);
    }
    return m_lastIgnores ? path.toCaseFolded() : path;
}

void CRunClaims::AddSource(const QString& path, qsizetype entry)
{
    m_sources.insert(Key(path), Source{path, entry});
}

qsizetype CRunClaims::SourceAt(const QString& path) const
{
    const auto it = m_sources.constFind(Key(path));
    return it == m_sources.constEnd() ? -1 : it->entry;
}

void CRunClaims::SourceMoved(const QString& from, const QString& to, qsizetype entry)
{
    const auto it = m_sources.find(Key(from));
    if (it != m_sources.end() && it->entry == entry)
        m_sources.erase(it);
    if (!to.isEmpty())
        AddSource(to, entry);
}

void CRunClaims::AddWritten(const QString& path)
{
    m_written.insert(Key(path), path);
}

bool CRunClaims::IsWritten(const QString& path) const
{
    return m_written.contains(Key(path));
}

bool CRunClaims::IsClaimed(const QString& path, qsizetype entry) const
{
    const QString key = Key(path);
    const auto it = m_sources.constFind(key);
    return (it != m_sources.constEnd() && it->entry != entry) || m_written.contains(key);
}

void CRunClaims::FolderMoved(const QString& from, const QString& to)
{
    const QString oldPrefix = from + u'/';
    const QString newPrefix = to + u'/';
    std::vector<Source> moved;
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (it->path.startsWith(oldPrefix)) {
            moved.push_back(Source{newPrefix + it->path.mid(oldPrefix.size()), it->entry});
            it = m_sources.erase(it);
        } else {
            ++it;
        }
    }
    for (const Source& source : moved)
        AddSource(source.path, source.entry);
    QStringList written;
    for (auto it = m_written.begin(); it != m_written.end();) {
        if (it->startsWith(oldPrefix)) {
            written.append(newPrefix + it->mid(oldPrefix.size()));
            it = m_written.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& path : written)
        AddWritten(path);
}

std::vector<PlannedMove> PlanMoves(const std::vector<std::pair<QString, QString>>& moves, const CaseRule& ignoresCase)
{
    const qsizetype count = static_cast<qsizetype>(moves.size());
    CRunClaims claims(ignoresCase);
    for (qsizetype i = 0; i < count; ++i)
        claims.AddSource(moves[static_cast<size_t>(i)].first, i);
    std::vector<char> done(moves.size(), 0);
    QHash<qsizetype, QList<qsizetype>> waiting;
    std::vector<PlannedMove> plan;
    plan.reserve(moves.size());
    for (qsizetype i = 0; i < count; ++i) {
        done[static_cast<size_t>(i)] = 1;
        const qsizetype holder = claims.SourceAt(moves[static_cast<size_t>(i)].second);
        if (holder >= 0 && holder != i && done[static_cast<size_t>(holder)] == 0) {
            plan.push_back({PlannedMove::Kind::ToTemporary, i});
            waiting[holder].append(i);
        } else {
            plan.push_back({PlannedMove::Kind::Direct, i});
        }
        // Its old name is free now.
        for (const qsizetype waiter : waiting.take(i))
            plan.push_back({PlannedMove::Kind::FromTemporary, waiter});
    }
    return plan;
}

bool NewNamesMeetOldNames(const RenameWorkList& list, const CaseRule& ignoresCase)
{
    using Names = QHash<QString, qsizetype>;
    QHash<QString, Names> byFolder;
    // Entries come folder by folder and share their folder texts: the last folder usually serves.
    QString lastFolder;
    Names* names = nullptr;
    bool fold = false;
    const auto select = [&](const QString& folder, bool create) {
        if (names != nullptr && folder == lastFolder)
            return;
        lastFolder = folder;
        fold = ignoresCase && ignoresCase(folder);
        if (create) {
            names = &byFolder[folder];
        } else {
            const auto it = byFolder.find(folder);
            names = it == byFolder.end() ? nullptr : &*it;
        }
    };
    const qsizetype count = static_cast<qsizetype>(list.size());
    for (qsizetype i = 0; i < count; ++i) {
        const RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        const Names* before = names;
        select(entry.folder, true);
        if (names != before) {
            // Room for the whole stretch of entries in this folder at once, instead of growing
            // the table step by step over a big folder.
            qsizetype end = i + 1;
            while (end < count && list[static_cast<size_t>(end)].folder == entry.folder)
                ++end;
            names->reserve(names->size() + (end - i));
        }
        names->insert(fold ? entry.oldName.toCaseFolded() : entry.oldName, i);
    }
    names = nullptr;
    for (qsizetype i = 0; i < count; ++i) {
        const RENAMEPAIR& entry = list[static_cast<size_t>(i)];
        const qsizetype slash = entry.newName.lastIndexOf(u'/');
        if (slash < 0)
            select(entry.targetFolder, false);
        else
            select(entry.targetFolder + entry.newName.left(slash + 1), false);
        if (names == nullptr)
            continue;
        const QString name = slash < 0 ? entry.newName : entry.newName.mid(slash + 1);
        const auto it = names->constFind(fold ? name.toCaseFolded() : name);
        if (it != names->constEnd() && *it != i)
            return true;
    }
    return false;
}
