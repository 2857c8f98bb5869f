#pragma once

#include "filelist/ui/desktoplauncher.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

/// The item menu of files and folders as the desktop offers it: open, open with, open the containing
/// folder, copy the path, move to the trash and properties, acting on every given path (the paths
/// may lie in different folders). The caller adds its own items first (GetPopupMenu); the desktop's
/// entries follow them. Moving to the trash never deletes: an item that cannot go to the trash stays
/// and is reported. A local object of the caller; UI thread only.
class CShellContextMenu final : public QObject
{
    Q_OBJECT
public:
    /// `launcher` opens URLs and starts programs (null: the desktop's own).
    explicit CShellContextMenu(QWidget* owner = nullptr, std::shared_ptr<IDesktopLauncher> launcher = nullptr);
    ~CShellContextMenu() override;

    /// The full paths the menu acts on (at least one).
    void SetObjects(const QStringList& paths);
    void SetObjects(const QString& path) { SetObjects(QStringList{path}); }
    const QStringList& Objects() const { return m_paths; }

    /// The menu, made on first use, so that the caller can add its own items before it is shown.
    QMenu* GetPopupMenu();
    /// Text of a desktop entry to leave out ("" leaves all).
    QString removeEntryText;

    /// Adds the desktop's entries after the caller's items (once) and returns the menu.
    QMenu* BuildMenu();
    /// Shows the menu at `globalPos`; returns the caller's item that was chosen, or null when the menu
    /// was dismissed or a desktop entry was chosen (and carried out). Nothing is shown without paths.
    QAction* ShowContextMenu(const QPoint& globalPos);

    /// Where failures and properties are reported (default: the program's message box).
    void SetMessageSink(std::function<void(const QString& text)> sink) { m_sink = std::move(sink); }

    // The desktop's entries, also callable directly.
    void Open();
    void OpenWith(const DesktopApplication& application);
    void OpenContainingFolder();
    void CopyPath();
    /// Moves every path to the trash; returns the paths that went. The rest are reported.
    QStringList MoveToTrash();
    /// Reports name, folder, type, size, modification time and permissions of the items.
    void ShowProperties();

signals:
    /// Items went to the trash (their full paths).
    void ItemsTrashed(const QStringList& paths);

private:
    void FillOpenWith(QMenu* menu);
    void Report(const QString& text) const;

    QPointer<QWidget> m_owner;
    std::shared_ptr<IDesktopLauncher> m_launcher;
    std::unique_ptr<QMenu> m_menu;
    QStringList m_paths;
    bool m_built = false;
    std::function<void(const QString&)> m_sink;
};
