#include "engine/runclaims.h"

#include <QHashSeed>

#include <algorithm>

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

namespace
{

constexpr quint32 kEmpty = 0xFFFFFFFFu;

// A slot of the table of TargetsMeetSources.
struct Slot
{
    quint32 entry = kEmpty;
    quint32 tag = 0;
};

// The look-up behind NewNamesMeetOldNames over any list of moves: `sides` gives for entry i the
// folder (ending in '/') and name it leaves, and the folder and name (which may hold '/') it goes to.
template <typename Sides>
bool TargetsMeetSources(const Sides& sides, const CaseRule& ignoresCase)
{
    // One open-addressed table over the whole list instead of a hash of names per folder: a slot
    // holds an entry and the top bits of the hash of its folder and old name. A folder text is
    // hashed once per stretch of entries that share it, and no name is copied unless its folder
    // ignores letter case.
    const qsizetype count = sides.Count();
    if (count < 2)
        return false;
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(count) * 2)
        capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<Slot> table(capacity);
    std::vector<QString> folded; // the folded old name of an entry whose folder ignores case
    const size_t seed = QHashSeed::globalSeed();

    // The folder being looked at: its text (the entries' own, or a folder made of a sub-folder
    // part of a new name), its hash and its case rule.
    const QString* folder = nullptr;
    size_t folderHash = 0;
    bool fold = false;
    const auto select = [&](const QString& text) {
        if (folder != nullptr && SameText(text, *folder)) {
            folder = &text;
            return;
        }
        folder = &text;
        folderHash = qHash(QStringView(text), seed);
        fold = ignoresCase && ignoresCase(text);
    };
    const auto oldKey = [&](qsizetype i) -> const QString& {
        const size_t at = static_cast<size_t>(i);
        return folded.empty() || folded[at].isNull() ? sides.SourceName(i) : folded[at];
    };
    // The slot of the entry whose folder and old name are `*folder` and `key`, or the empty slot
    // where it would go.
    const auto find = [&](const QString& key, size_t hash) -> Slot& {
        const quint32 tag = static_cast<quint32>(static_cast<quint64>(hash) >> 32) | 1u;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = table[at];
            if (slot.entry == kEmpty)
                return slot;
            if (slot.tag == tag && SameText(sides.SourceFolder(slot.entry), *folder) &&
                SameText(oldKey(slot.entry), key))
                return slot;
        }
    };

    for (qsizetype i = 0; i < count; ++i) {
        select(sides.SourceFolder(i));
        const QString* key = &sides.SourceName(i);
        if (fold) {
            if (folded.empty())
                folded.resize(static_cast<size_t>(count));
            folded[static_cast<size_t>(i)] = key->toCaseFolded();
            key = &folded[static_cast<size_t>(i)];
        }
        const size_t hash = qHash(QStringView(*key), folderHash);
        Slot& slot = find(*key, hash);
        // Two entries of one old path: the later one stands for it.
        slot.entry = static_cast<quint32>(i);
        slot.tag = static_cast<quint32>(static_cast<quint64>(hash) >> 32) | 1u;
    }
    folder = nullptr;
    QString subFolder;
    for (qsizetype i = 0; i < count; ++i) {
        const QString& targetFolder = sides.TargetFolder(i);
        const QString& targetName = sides.TargetName(i);
        const qsizetype slash = targetName.indexOf(u'/') < 0 ? -1 : targetName.lastIndexOf(u'/');
        if (slash < 0) {
            select(targetFolder);
        } else {
            subFolder = targetFolder + targetName.left(slash + 1);
            folder = nullptr; // `subFolder` is made anew
            select(subFolder);
        }
        QString name = slash < 0 ? targetName : targetName.mid(slash + 1);
        if (fold)
            name = name.toCaseFolded();
        const Slot& slot = find(name, qHash(QStringView(name), folderHash));
        if (slot.entry != kEmpty && static_cast<qsizetype>(slot.entry) != i)
            return true;
    }
    return false;
}

struct WorkListSides
{
    const RenameWorkList& list;
    qsizetype Count() const { return static_cast<qsizetype>(list.size()); }
    const QString& SourceFolder(qsizetype i) const { return list[static_cast<size_t>(i)].folder; }
    const QString& SourceName(qsizetype i) const { return list[static_cast<size_t>(i)].oldName; }
    const QString& TargetFolder(qsizetype i) const { return list[static_cast<size_t>(i)].targetFolder; }
    const QString& TargetName(qsizetype i) const { return list[static_cast<size_t>(i)].newName; }
};

// Moves from `sources[i]` to `targets[i]`.
struct SplitPathSides
{
    const std::vector<const SplitPath*>& sources;
    const std::vector<const SplitPath*>& targets;
    qsizetype Count() const { return static_cast<qsizetype>(sources.size()); }
    const QString& SourceFolder(qsizetype i) const { return sources[static_cast<size_t>(i)]->folder; }
    const QString& SourceName(qsizetype i) const { return sources[static_cast<size_t>(i)]->name; }
    const QString& TargetFolder(qsizetype i) const { return targets[static_cast<size_t>(i)]->folder; }
    const QString& TargetName(qsizetype i) const { return targets[static_cast<size_t>(i)]->name; }
};

} // namespace

bool NewNamesMeetOldNames(const RenameWorkList& list, const CaseRule& ignoresCase)
{
    return TargetsMeetSources(WorkListSides{list}, ignoresCase);
}

bool TargetsMeetSources(const std::vector<const SplitPath*>& sources, const std::vector<const SplitPath*>& targets,
                        const CaseRule& ignoresCase)
{
    // The look-up needs a source's folder and name apart, and a target that is a name in a folder.
    const auto split = [](const SplitPath* path) {
        return !path->name.isEmpty() && path->folder.endsWith(u'/') && !path->name.contains(u'/');
    };
    const auto named = [](const SplitPath* path) { return !path->name.isEmpty() && path->folder.endsWith(u'/'); };
    if (sources.size() != targets.size() || !std::all_of(sources.begin(), sources.end(), split) ||
        !std::all_of(targets.begin(), targets.end(), named))
        return true;
    return TargetsMeetSources(SplitPathSides{sources, targets}, ignoresCase);
}
