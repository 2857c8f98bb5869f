/*
 * Builds and runs a popup menu of desktop actions for a list of paths. The caller sets the paths
 * first, may put its own items into the menu from GetPopupMenu, and then calls ShowContextMenu,
 * which appends the desktop's entries through BuildMenu and waits for a choice. Each entry acts on
 * m_paths as it stands when the entry runs. Object names on the actions tell the desktop's entries
 * from the caller's. Files and programs are opened through the launcher, and messages go through
 * Report.
 */
#include "filelist/ui/shellcontextmenu.h"

#include "controls/programmessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMimeDatabase>
#include <QSet>

// A null launcher is replaced here, so the slots can use m_launcher without a check.
CShellContextMenu::CShellContextMenu(QWidget* owner, std::shared_ptr<IDesktopLauncher> launcher)
    : m_owner(owner)
    , m_launcher(launcher ? std::move(launcher) : std::make_shared<CDesktopLauncher>())
{}

CShellContextMenu::~CShellContextMenu() = default;

void CShellContextMenu::SetObjects(const QStringList& paths)
{
    // May change after the menu was built: the slots and FillOpenWith read m_paths when they run,
    // so no entry has to be made again.
    m_paths = paths;
}

QMenu* CShellContextMenu::GetPopupMenu()
{
    if (!m_menu)
        m_menu = std::make_unique<QMenu>(m_owner);
    return m_menu.get();
}

QMenu* CShellContextMenu::BuildMenu()
{
    QMenu* menu = GetPopupMenu();
    // Without paths m_built stays false, so a call after SetObjects can still add the entries.
    // Once they are in, another pass would append them twice.
    if (m_built || m_paths.isEmpty())
        return menu;
    m_built = true;
    // The text to leave out is compared with the translated text, mnemonic included: "打开" does not
    // match "打开(&O)".
    const auto add = [&](const QString& text, const char* name, void (CShellContextMenu::*slot)()) {
        if (!removeEntryText.isEmpty() && text == removeEntryText)
            return;
        QAction* action = menu->addAction(text, this, slot);
        action->setObjectName(QLatin1String(name));
    };
    add(tr("打开(&O)"), "open", &CShellContextMenu::Open);
    const QString openWithText = tr("打开方式(&W)");
    if (removeEntryText.isEmpty() || openWithText != removeEntryText) {
        QMenu* openWith = menu->addMenu(openWithText);
        openWith->menuAction()->setObjectName(QStringLiteral("openWith"));
        // Finding the file type and its programs waits until the submenu opens, and is done afresh
        // each time it does.
        connect(openWith, &QMenu::aboutToShow, this, [this, openWith] { FillOpenWith(openWith); });
    }
    add(tr("打开所在文件夹(&C)"), "openFolder", &CShellContextMenu::OpenContainingFolder);
    menu->addSeparator();
    add(tr("复制路径(&P)"), "copyPath", &CShellContextMenu::CopyPath);
    const QString trashText = tr("移到回收站(&T)");
    if (removeEntryText.isEmpty() || trashText != removeEntryText) {
        // MoveToTrash returns a list, which the void slot type of `add` does not take; hence the
        // lambda and the repeated check.
        QAction* trash = menu->addAction(trashText, this, [this] { MoveToTrash(); });
        trash->setObjectName(QStringLiteral("trash"));
    }
    menu->addSeparator();
    add(tr("属性(&R)"), "properties", &CShellContextMenu::ShowProperties);
    return menu;
}

QAction* CShellContextMenu::ShowContextMenu(const QPoint& globalPos)
{
    if (m_paths.isEmpty())
        return nullptr;
    QMenu* menu = BuildMenu();
    // exec returns after the slot of the chosen action has run, so a desktop entry is already
    // carried out when its name is looked at below.
    QAction* chosen = menu->exec(globalPos);
    if (!chosen || chosen->objectName() == QStringLiteral("openWithEntry"))
        return nullptr;
    // The desktop's entries belong to this object's slots; anything else is the caller's.
    static const QSet<QString> desktopNames = {QStringLiteral("open"), QStringLiteral("openFolder"),
                                               QStringLiteral("copyPath"), QStringLiteral("trash"),
                                               QStringLiteral("properties")};
    return desktopNames.contains(chosen->objectName()) ? nullptr : chosen;
}

void CShellContextMenu::FillOpenWith(QMenu* menu)
{
    menu->clear();
    if (m_paths.isEmpty())
        return;
    // The first path decides which programs are offered. With a text file and then a picture
    // selected, the list is the one for text, and OpenWith still hands over both paths.
    const QString type = QMimeDatabase().mimeTypeForFile(m_paths.first()).name();
    const std::vector<DesktopApplication> applications = ApplicationsForMimeType(type);
    for (const DesktopApplication& application : applications) {
        // The application is captured by value because the vector ends with this call, while the
        // action lives until the next clear().
        QAction* action = menu->addAction(application.name, this, [this, application] { OpenWith(application); });
        action->setObjectName(QStringLiteral("openWithEntry"));
    }
    if (applications.empty())
        menu->addAction(tr("（未找到程序）"))->setEnabled(false);
}

void CShellContextMenu::Open()
{
    for (const QString& path : m_paths)
        m_launcher->OpenUrl(QUrl::fromLocalFile(path));
}

void CShellContextMenu::OpenWith(const DesktopApplication& application)
{
    // The first word of the expanded line is the program, the rest are its arguments. An empty
    // expansion starts nothing and reports nothing.
    QStringList command = ExpandExecLine(application.exec, m_paths);
    if (command.isEmpty())
        return;
    const QString program = command.takeFirst();
    if (!m_launcher->StartDetached(program, command))
        Report(tr("无法启动 %1。").arg(program));
}

void CShellContextMenu::OpenContainingFolder()
{
    // Each folder opens once, in the order first met: /a/x, /a/y and /b/z open /a and /b.
    QStringList folders;
    for (const QString& path : m_paths) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString& folder : folders)
        m_launcher->OpenUrl(QUrl::fromLocalFile(folder));
}

void CShellContextMenu::CopyPath()
{
    QApplication::clipboard()->setText(m_paths.join(u'\n'));
}

QStringList CShellContextMenu::MoveToTrash()
{
    QStringList trashed;
    QStringList failed;
    for (const QString& path : m_paths) {
        // Only ever the trash: an item the trash does not take stays where it is.
        if (QFile::moveToTrash(path))
            trashed << path;
        else
            failed << path;
    }
    // Sent before the failures are reported, and only when something went, so receivers need not
    // expect an empty list.
    if (!trashed.isEmpty())
        emit ItemsTrashed(trashed);
    if (!failed.isEmpty())
        Report(tr("以下项目无法移到回收站，已保留在原处：\n%1").arg(failed.join(u'\n')));
    return trashed;
}

void CShellContextMenu::ShowProperties()
{
    const QLocale locale;
    QStringList blocks;
    const QMimeDatabase types;
    for (const QString& path : m_paths) {
        const QFileInfo info(path);
        QStringList lines;
        lines << tr("名称：%1").arg(info.fileName());
        lines << tr("文件夹：%1").arg(info.absolutePath());
        // Such an item gets a short block, and the loop goes on with the next path.
        if (!info.exists()) {
            lines << tr("该项目已不存在。");
            blocks << lines.join(u'\n');
            continue;
        }
        lines << tr("类型：%1").arg(info.isDir() ? tr("文件夹") : types.mimeTypeForFile(info).comment());
        if (info.isSymLink())
            lines << tr("链接到：%1").arg(info.symLinkTarget());
        if (!info.isDir())
            lines << tr("大小：%1").arg(locale.formattedDataSize(info.size()));
        lines << tr("修改时间：%1").arg(locale.toString(info.lastModified(), QLocale::LongFormat));
        // Nine places in the order of ls, owner, group, others: mode 0644 gives "rw-r--r--".
        QString permissions;
        const QFile::Permissions p = info.permissions();
        for (const auto& [flag, letter] : {std::pair{QFile::ReadOwner, u'r'},
                                           {QFile::WriteOwner, u'w'},
                                           {QFile::ExeOwner, u'x'},
                                           {QFile::ReadGroup, u'r'},
                                           {QFile::WriteGroup, u'w'},
                                           {QFile::ExeGroup, u'x'},
                                           {QFile::ReadOther, u'r'},
                                           {QFile::WriteOther, u'w'},
                                           {QFile::ExeOther, u'x'}})
            permissions += (p & flag) ? QChar(letter) : QChar(u'-');
        lines << tr("权限：%1（%2）").arg(permissions, info.owner());
        blocks << lines.join(u'\n');
    }
    Report(blocks.join(QStringLiteral("\n\n")));
}

void CShellContextMenu::Report(const QString& text) const
{
    // A sink replaces the message box entirely; the text is not shown twice.
    if (m_sink)
        m_sink(text);
    else
        ShowAppMessageBox(text, kMbOk);
}
