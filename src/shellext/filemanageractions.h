#pragma once

#include "base/result.h"

#include <QList>
#include <QString>

/// Where the file managers look for the user's own context-menu entries.
struct FileManagerFolders
{
    QString dataHome;   ///< $XDG_DATA_HOME (~/.local/share): KDE, Nautilus and Nemo entries
    QString configHome; ///< $XDG_CONFIG_HOME (~/.config): Thunar's custom actions

    /// The folders of the current user.
    static FileManagerFolders ForCurrentUser();
};

/// One entry a file manager reads, and what happened to it.
struct FileManagerEntryOutcome
{
    QString fileManager; ///< "KDE", "Nautilus", "Nemo", "Thunar", or "Icon" for the icon they show
    QString path;        ///< the file that holds the entry
    bool ok = true;
    QString message; ///< why it failed (empty when ok)
};

/// The Linux counterpart of the context-menu extension: writes and removes the user's file-manager
/// entries (a KDE service menu, a Nautilus script, a Nemo action and a Thunar custom action) that
/// start the program on the selected items. Each entry starts the program with "/here:" and every
/// selected path as an argument of its own, so no name is ever split or read by a shell. Thunar
/// keeps all custom actions in one file: only ours is added or removed there. The entries show the
/// program's icon ("korvane"), which registering installs into the user's icon theme (hicolor,
/// scalable) and unregistering removes; Nautilus scripts have no icon of their own.
class CFileManagerActions
{
public:
    /// `programPath`: the absolute path of the program the entries start.
    CFileManagerActions(QString programPath, FileManagerFolders folders);

    /// Writes every entry and the icon (replacing older ones of ours). One outcome per entry, the
    /// icon's last.
    QList<FileManagerEntryOutcome> Register() const;
    /// Removes every entry of ours and the icon where they exist; one that exists and cannot be
    /// removed is a failure. One outcome per entry, the icon's last.
    QList<FileManagerEntryOutcome> Unregister() const;

    QString KdeServiceMenuPath() const;
    QString NautilusScriptPath() const;
    QString NemoActionPath() const;
    QString ThunarActionsPath() const;
    QString IconPath() const;

    /// The icon name the entries give.
    static QString IconName();

    /// The unique id that marks our action among Thunar's custom actions.
    static QString ThunarActionId();

private:
    Result<> WriteKdeServiceMenu() const;
    Result<> WriteNautilusScript() const;
    Result<> WriteNemoAction() const;
    Result<> WriteThunarAction() const;
    Result<> RemoveThunarAction() const;
    Result<> WriteIcon() const;

    QString m_programPath;
    FileManagerFolders m_folders;
};

/// `argument` quoted for an Exec line of a desktop entry: in double quotes, with '"', '`', '$' and
/// '\' escaped, '%' doubled, and then the key file's own escaping of '\' applied.
QString QuoteDesktopExecArgument(const QString& argument);

/// `argument` in POSIX shell single quotes ("'" written as '\''), the form that file managers which
/// split a command line like a shell (without running one) take apart again.
QString QuoteShellArgument(const QString& argument);
