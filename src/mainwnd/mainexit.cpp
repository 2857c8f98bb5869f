// Closing the main window: every way of closing (the close box, File Exit, the window manager's
// close) ends here once, and the settings are written in a fixed order.
#include "mainwnd/korvanedlg.h"
#include "mainwnd/listlayout.h"
#include "session/recententrycommands.h"

#include "app/filehelpers.h"
#include "app/inifile.h"
#include "app/syrecentfilelist.h"
#include "app/syregkey.h"
#include "dialogs/pictureviewer.h"
#include "filelist/filelistmodel.h"
#include "filelist/ui/shelltreectrl.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace
{

void WriteProfileValue(const char* section, const char* name, const QVariant& value)
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, GetProfileSectionPath(QString::fromLatin1(section))) != kRegSuccess)
        return;
    if (value.typeId() == QMetaType::Int)
        key.WriteDword(QString::fromUtf8(name), value.toInt());
    else
        key.WriteString(QString::fromUtf8(name), value.toString());
}

} // namespace

void CKorvaneDlg::ExitStep(const char* name)
{
    if (m_exitTrace)
        m_exitTrace->append(QLatin1String(name));
}

void CKorvaneDlg::RunExitSteps()
{
    // The order matters: the options are written before the picture viewer closes (closing it
    // turns its option off), and the listing stops before the list's sort and columns are read.
    ExitStep("DetachedWindowOpen");
    CloseDetachedAtExit();

    ExitStep("ListSize");
    WriteProfileValue("Main Window", "Expand List Top", m_layout->IsExpanded() ? 1 : 0);
    WriteProfileValue("Main Window", "Maximize List", m_layout->IsMaximised() ? 1 : 0);

    ExitStep("StopListing");
    m_session.StopListing();

    ExitStep("FavouritePaths");
    m_options.favouritePath = m_session.Favourites()->CurrentPath();
    {
        QDir().mkpath(QFileInfo(m_settingsPath).absolutePath());
        CINIFile ini;
        ini.SetPath(m_settingsPath);
        const QString section = QString::fromUtf8(kOptionsSection);
        // A failure here shows again in the options' write below, which reports it.
        ini.CreateUnicodeFile();
        ini.BeginUpdate();
        if (ini.WriteString(section, QStringLiteral("Favourite Path"), m_options.favouritePath) &&
            ini.WriteString(section, QStringLiteral("Rename Pairs Path"), m_options.renamePairsPath))
            static_cast<void>(ini.EndUpdate());
        else
            ini.CancelUpdate();
    }

    ExitStep("LastFolder");
    // The tree's folder; an item of the tree that is no folder leaves the path box's folder, when
    // it is one; nothing selected writes nothing.
    const QString selected = m_tree->SelectedFolder();
    if (!selected.isEmpty()) {
        WriteProfileValue("Settings", "last_path_selected", selected);
    } else if (m_tree->selectionModel() != nullptr && m_tree->selectionModel()->hasSelection()) {
        const QString typed = m_pathBox->text().trimmed();
        WriteProfileValue("Settings", "last_path_selected", IsFolder(typed) ? typed : QString());
    }

    ExitStep("Options");
    SaveSettings();

    ExitStep("AutoSaveFavourite");
    if (m_options.autoSaveFavouriteOnExit != 0)
        m_session.Favourites()->OnFileSave();

    ExitStep("ClosePictureViewer");
    if (m_viewer->isVisible())
        m_viewer->close();

    ExitStep("WindowPlacement");
    SaveLayout();

    ExitStep("RecentLists");
    // The lists were read at construction, so writing cannot wipe what another copy stored.
    if (const Result<> written = m_session.RecentEntries()->QuickAccessList().WriteList(); !written)
        SetStatusText(written.Message(), true);
    if (const Result<> written = m_session.RecentEntries()->RecentFolderList().WriteList(); !written)
        SetStatusText(written.Message(), true);
}
