#include "session/recententrycommands.h"

#include "app/syrecentfilelist.h"
#include "engine/favouritecommands.h"
#include "session/renamesession.h"

namespace
{

/// The `position`-th non-empty entry of `list` (as its menu numbers them); "" when there is none.
QString NonEmptyEntry(const CSYRecentFileList& list, int position)
{
    if (position < 0 || position >= CRecentEntryCommands::kMaxEntries)
        return {};
    for (int index = 0; index < list.GetSize(); ++index) {
        const QString entry = list.GetEntry(index);
        if (!entry.isEmpty() && position-- == 0)
            return entry;
    }
    return {};
}

} // namespace

CRecentEntryCommands::CRecentEntryCommands(CRenameSession& session, std::unique_ptr<CSYRecentFileList> quickAccess,
                                           std::unique_ptr<CSYRecentFileList> recentFolders, IRecentEntriesView& view)
    : m_session(session)
    , m_quickAccess(std::move(quickAccess))
    , m_recentFolders(std::move(recentFolders))
    , m_view(view)
{
    Q_ASSERT(m_quickAccess && m_recentFolders);
}

CRecentEntryCommands::~CRecentEntryCommands() = default;

std::unique_ptr<CSYRecentFileList> CRecentEntryCommands::ReadQuickAccessList()
{
    auto list = std::make_unique<CSYRecentFileList>(QStringLiteral("Shortcuts"), QStringLiteral("File%d"), 40);
    list->ReadList();
    return list;
}

std::unique_ptr<CSYRecentFileList> CRecentEntryCommands::ReadRecentFolderList()
{
    auto list = std::make_unique<CSYRecentFileList>(QStringLiteral("Recent Folders"), QStringLiteral("Folder%d"), 10);
    list->ReadList();
    return list;
}

// ---- quick access ----

QString CRecentEntryCommands::QuickAccessEntry(int commandId) const
{
    if (commandId == kQuickAccessEditorId)
        return {};
    return NonEmptyEntry(*m_quickAccess, commandId - kQuickAccessFirstId);
}

bool CRecentEntryCommands::IsCurrentQuickAccess(int commandId) const
{
    const QString entry = QuickAccessEntry(commandId);
    // Paths on this system are told apart by letter case, so only the same text is the same file.
    return !entry.isEmpty() && m_session.Favourites() != nullptr && entry == m_session.Favourites()->CurrentPath();
}

void CRecentEntryCommands::OnQuickAccess(int commandId)
{
    if (commandId == kQuickAccessEditorId) {
        EditQuickAccess();
        return;
    }
    const QString entry = QuickAccessEntry(commandId);
    if (!entry.isEmpty() && m_session.Favourites() != nullptr)
        m_session.Favourites()->OnLoadFavourite(entry);
}

void CRecentEntryCommands::EditQuickAccess()
{
    // Every entry, the last one included (the list's own GetEntries() leaves the last one out).
    QStringList entries;
    for (int index = 0; index < m_quickAccess->GetSize(); ++index)
        if (!m_quickAccess->GetEntry(index).isEmpty())
            entries << m_quickAccess->GetEntry(index);
    if (!m_view.EditQuickAccessList(entries, m_quickAccess->GetSize()))
        return;
    for (int index = 0; index < m_quickAccess->GetSize(); ++index)
        m_quickAccess->Remove(0);
    // Added from the last to the first: each goes to the top, so the list ends in the editor's order.
    for (qsizetype index = entries.size() - 1; index >= 0; --index)
        m_quickAccess->Add(entries.at(index));
    m_view.QuickAccessChanged();
}

// ---- recent folders ----

QList<RecentMenuEntry> CRecentEntryCommands::RecentFolderMenu() const
{
    QList<RecentMenuEntry> items;
    for (int index = 0; index < m_recentFolders->GetSize() && items.size() < kMaxEntries; ++index) {
        const QString folder = m_recentFolders->GetEntry(index);
        if (!folder.isEmpty())
            items.append({kRecentFolderFirstId + int(items.size()), folder, folder});
    }
    return items;
}

QString CRecentEntryCommands::RecentFolder(int commandId) const
{
    if (commandId == kNoRecentFoldersId)
        return {};
    return NonEmptyEntry(*m_recentFolders, commandId - kRecentFolderFirstId);
}

void CRecentEntryCommands::OnRecentFolder(int commandId)
{
    const QString folder = RecentFolder(commandId);
    if (!folder.isEmpty())
        m_view.GoToFolder(folder);
}

// ---- recent favourites files ----

void CRecentEntryCommands::SetRecentFiles(CSYRecentFileList* list, OpenFile open)
{
    m_recentFiles = list;
    m_openRecentFile = std::move(open);
    if (m_session.Favourites() != nullptr)
        m_session.Favourites()->SetRecentFiles(list);
}

QList<RecentMenuEntry> CRecentEntryCommands::RecentFileMenu() const
{
    QList<RecentMenuEntry> items;
    for (int index = 0; m_recentFiles != nullptr && index < m_recentFiles->GetSize(); ++index) {
        const QString path = m_recentFiles->GetEntry(index);
        if (!path.isEmpty())
            items.append({kRecentFileFirstId + index,
                          QStringLiteral("&%1 %2").arg(index + 1).arg(m_recentFiles->GetDisplayName(index)), path});
    }
    return items;
}

void CRecentEntryCommands::OpenRecentFile(const QString& path)
{
    // The application opens it: a file that is gone is reported and leaves the list.
    if (m_openRecentFile)
        m_openRecentFile(path);
    else if (m_session.Favourites() != nullptr)
        m_session.Favourites()->OnLoadFavourite(path);
}
