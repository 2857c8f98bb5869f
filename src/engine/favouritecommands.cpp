/*
 * Carries out the favourites commands by moving criteria between the window and CFavouritesFile
 * and reporting outcomes in the window. Opening, reverting and choosing from a menu meet in
 * LoadAndReport, which calls LoadFavourite; Save and Save As go through SaveFavourite.
 * m_currentPath ties the commands together: Save writes to it, Revert reloads it and the dialogs
 * start from it. LoadFavourite sets it itself, whereas after a save only OnFileSaveAs does, so
 * another caller that saves to a new path has to set it too.
 */
#include "engine/favouritecommands.h"

#include "app/filehelpers.h"
#include "app/syrecentfilelist.h"
#include "engine/enginetr.h"
#include "toolkit/pathfunctions.h"

#include <QFileInfo>

namespace
{

using Engine::Tr;

const QString kProductName = QStringLiteral("Korvane");

/// A network folder: "//server/share" here, "\\server\share" in a file written on Windows. The
/// tree is not sent there when a favourite loads.
bool IsNetworkFolder(const QString& folder)
{
    return IsUncPath(folder) || folder.startsWith(QStringLiteral("\\\\"));
}

} // namespace

CFavouriteCommands::CFavouriteCommands(IFavouriteWindow& window, CSYRecentFileList* recentFiles,
                                       CSYRecentFileList* quickAccess)
    : m_window(window)
    , m_recentFiles(recentFiles)
    , m_quickAccess(quickAccess)
{}

QString CFavouriteCommands::FileNamePart(const QString& path)
{
    return GetFileName(path);
}

QString CFavouriteCommands::WindowTitle(const QString& path)
{
    const QString name = FileNamePart(path);
    return name.isEmpty() ? kProductName : name + QStringLiteral(" - ") + kProductName;
}

// Runs only after a load or save has succeeded, so the pane, the title and the Revert button do
// not announce a file that failed. The empty path of File New leaves the product name alone in the
// title.
void CFavouriteCommands::ShowLoaded(const QString& path)
{
    m_revertEnabled = true;
    m_window.EnableRevertButton();
    m_window.SetFavouriteStatusText(FileNamePart(path));
    m_window.SetWindowTitle(WindowTitle(path));
}

Result<> CFavouriteCommands::LoadFavourite(const QString& path, bool selectStoredFolder)
{
    if (path.isEmpty()) {
        // This branch reads no file, so it cannot fail and enters nothing in the recent list.
        m_currentPath.clear();
        m_window.ShowCriteria(CFavouritesFile::Defaults(), false);
        ShowLoaded(QString());
        return {};
    }
    KorvaneCriteria criteria;
    QString storedFolder;
    const Result<> result = CFavouritesFile::Load(path, criteria, storedFolder);
    // Load has filled only the locals so far, so returning here leaves the current path, the
    // panels and the recent list untouched.
    if (!result)
        return result;
    if (m_recentFiles)
        m_recentFiles->Add(path);
    m_currentPath = path;
    m_window.ShowCriteria(criteria, true);
    ShowLoaded(path);
    if (selectStoredFolder && m_window.StoreFavouritePathnames() && !storedFolder.isEmpty() &&
        !IsNetworkFolder(storedFolder))
        m_window.SelectStoredFolder(storedFolder);
    return result;
}

Result<> CFavouriteCommands::SaveFavourite(const QString& path)
{
    const KorvaneCriteria criteria = m_window.CurrentCriteria();
    // With the option off, Save still gets a folder, an empty one, and passes it on to the "Path"
    // key instead of leaving that key out.
    const QString folder = m_window.StoreFavouritePathnames() ? m_window.SelectedFolder() : QString();
    const Result<> result = CFavouritesFile::Save(path, criteria, folder);
    if (!result)
        return result;
    if (m_recentFiles)
        m_recentFiles->Add(path);
    ShowLoaded(path);
    return result;
}

void CFavouriteCommands::LoadAndReport(const QString& path, const QString& loadedText, const char* failedText)
{
    // The load is tried first and existence is tested only after it failed, so the test merely
    // picks the message. An empty path always takes the first branch, because loading the defaults
    // succeeds.
    const Result<> loaded = LoadFavourite(path, true);
    if (loaded) {
        m_window.SetStatusText(loadedText, false);
    } else if (!QFileInfo::exists(path)) {
        m_window.SetStatusText(Tr("Favourite %1 not found").arg(path), true);
    } else {
        m_window.ShowError(loaded.Message());
        m_window.SetStatusText(Tr(failedText).arg(path), true);
    }
}

QString CFavouriteCommands::DialogStartPath(bool forSave)
{
    // The path is dropped for good, not just for this dialog: even if the user then cancels, the
    // next Save turns into Save As and OnUpdateRevertFavourite returns false.
    if (!m_currentPath.isEmpty() && !QFileInfo::exists(GetParentFolder(m_currentPath)))
        m_currentPath.clear();
    if (!m_currentPath.isEmpty())
        return m_currentPath;
    // Open starts in the folder with no name typed: a made-up name there would only be refused.
    if (!forSave)
        return GetDocumentsFolder();
    return GetDocumentsFolder() + QStringLiteral("file.") + QLatin1String(kExtension);
}

void CFavouriteCommands::OnFileNew()
{
    m_currentPath.clear();
    // The defaults always load.
    static_cast<void>(LoadFavourite(QString(), true));
}

void CFavouriteCommands::OnFileOpen()
{
    const QString path = m_window.AskOpenFavourite(DialogStartPath(false));
    if (path.isEmpty()) {
        m_window.SetStatusText(Tr("打开收藏已取消"), false);
        return;
    }
    OnLoadFavourite(path);
}

void CFavouriteCommands::OnFileSave()
{
    if (m_currentPath.isEmpty()) {
        OnFileSaveAs();
        return;
    }
    const QString path = m_currentPath;
    const Result<> result = SaveFavourite(path);
    if (result) {
        m_window.SetStatusText(Tr("收藏 %1 saved").arg(FileNamePart(path)), false);
    } else {
        m_window.ShowError(result.Message());
        m_window.SetStatusText(Tr("收藏 %1 未保存").arg(FileNamePart(path)), true);
    }
}

void CFavouriteCommands::OnFileSaveAs()
{
    const QString path = m_window.AskSaveFavourite(DialogStartPath(true));
    if (path.isEmpty()) {
        m_window.SetStatusText(Tr("新收藏被取消"), false);
        return;
    }
    const Result<> result = SaveFavourite(path);
    if (result) {
        m_currentPath = path;
        m_window.SetStatusText(Tr("新收藏 %1 saved").arg(FileNamePart(path)), false);
    } else {
        // The old favourite stays current: the chosen file does not hold these criteria.
        m_window.ShowError(result.Message());
        m_window.SetStatusText(Tr("新收藏 %1 未保存").arg(FileNamePart(path)), true);
    }
}

void CFavouriteCommands::RevertFavourite()
{
    // A copy: the load changes the current path.
    const QString path = m_currentPath;
    LoadAndReport(path, Tr("Favourite reverted to saved state"),
                  QT_TRANSLATE_NOOP("CFavouriteCommands", "收藏 %1 未还原"));
}

void CFavouriteCommands::OnLoadFavourite(const QString& path)
{
    LoadAndReport(path, Tr("Favourite %1 opened").arg(path), QT_TRANSLATE_NOOP("CFavouriteCommands", "收藏 %1 未打开"));
}

QList<QuickAccessMenuItem> CFavouriteCommands::QuickAccessMenu() const
{
    QList<QuickAccessMenuItem> items;
    int position = 0;
    for (int i = 0; m_quickAccess && i < m_quickAccess->GetSize(); ++i) {
        const QString entry = m_quickAccess->GetEntry(i);
        if (entry.isEmpty())
            continue;
        QuickAccessMenuItem item;
        item.id = kQuickAccessFirstId + position;
        item.text = GetLastPathComponent(entry);
        // Paths on this system are told apart by letter case, so only the same text is the same file.
        item.checked = entry == m_currentPath;
        items.append(item);
        ++position;
    }
    if (position > 0) {
        QuickAccessMenuItem separator;
        // The id depends on how many entries are shown: three of them give 33008 + 3 = 33011.
        separator.id = kQuickAccessSeparatorBase + position;
        separator.separator = true;
        items.append(separator);
    }
    QuickAccessMenuItem editor;
    editor.id = kQuickAccessEditorId;
    editor.text = Tr("&Add/Remove .kvn files for quick access");
    items.append(editor);
    return items;
}

void CFavouriteCommands::OnQuickAccess(int commandId)
{
    const int index = commandId - kQuickAccessFirstId;
    // Index 48 is the last one accepted because 33050 + 49 is already the list editor's id. Ids
    // below 33050 give a negative index, and the size is tested because an id alone does not prove
    // that the list has such an entry.
    if (!m_quickAccess || commandId == kQuickAccessEditorId || index < 0 || index > 48 ||
        index >= m_quickAccess->GetSize())
        return;
    const QString entry = m_quickAccess->GetEntry(index);
    if (!entry.isEmpty())
        OnLoadFavourite(entry);
}
