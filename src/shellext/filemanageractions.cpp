#include "shellext/filemanageractions.h"

#include "shellext/menuitementry.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace
{

constexpr QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                 QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

QString Tr(const char* text)
{
    return QCoreApplication::translate("CFileManagerActions", text);
}

struct MenuTexts
{
    QString menuText;
    QString helpText;
};

/// The menu and help texts of the one entry, from the same record the Windows module ships.
MenuTexts EntryTexts()
{
    const MenuItemTexts texts = ParseMenuItemRecord(kMenuItemRecord);
    return {QString::fromStdU16String(texts.menuText), QString::fromStdU16String(texts.helpText)};
}

/// A value of a desktop-entry style key file: '\' and line breaks escaped.
QString KeyFileValue(const QString& text)
{
    QString value = text;
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\n', QStringLiteral("\\n"));
    value.replace(u'\r', QStringLiteral("\\r"));
    return value;
}

/// `text` with every '%' doubled, so a file manager's field codes leave it alone.
QString WithPercentDoubled(const QString& text)
{
    QString doubled = text;
    doubled.replace(u'%', QStringLiteral("%%"));
    return doubled;
}

Result<> WriteWhole(const QString& path, const QByteArray& bytes, bool executable)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Result<>::Fail(Tr("无法创建菜单项所在的文件夹。"), path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Result<>::Fail(Tr("无法写入菜单项：%1").arg(file.errorString()), path);
    if (executable && !QFile::setPermissions(path, kExecutable))
        return Result<>::Fail(Tr("无法将菜单项设为可执行。"), path);
    return {};
}

Result<> RemoveFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() && !QFileInfo(path).isSymLink())
        return {};
    if (!file.remove())
        return Result<>::Fail(Tr("无法删除菜单项：%1").arg(file.errorString()), path);
    return {};
}

FileManagerEntryOutcome Outcome(const QString& fileManager, const QString& path, const Result<>& result)
{
    return {fileManager, path, result.Ok(), result.Ok() ? QString() : result.Message()};
}

/// Reads Thunar's custom actions; a missing file gives an empty list, a damaged one a failure (it is
/// never written over: the user's other actions are in it).
Result<QDomDocument> ReadThunarActions(const QString& path)
{
    QDomDocument document;
    QFile file(path);
    if (!file.exists()) {
        document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        document.appendChild(document.createElement(QStringLiteral("actions")));
        return document;
    }
    if (!file.open(QIODevice::ReadOnly))
        return Result<QDomDocument>::Fail(Tr("无法读取 Thunar 的自定义动作：%1").arg(file.errorString()), path);
    int errorLine = 0;
    if (!document.setContent(&file, nullptr, &errorLine) || document.documentElement().tagName() != u"actions")
        return Result<QDomDocument>::Fail(Tr("Thunar 的自定义动作已损坏（第 %1 行）；保持原样。").arg(errorLine), path);
    return document;
}

/// Removes our actions from `document`; true when there was one.
bool RemoveOurThunarActions(QDomDocument& document)
{
    bool removed = false;
    QDomElement root = document.documentElement();
    QDomElement action = root.firstChildElement(QStringLiteral("action"));
    while (!action.isNull()) {
        const QDomElement next = action.nextSiblingElement(QStringLiteral("action"));
        if (action.firstChildElement(QStringLiteral("unique-id")).text() == CFileManagerActions::ThunarActionId()) {
            root.removeChild(action);
            removed = true;
        }
        action = next;
    }
    return removed;
}

} // namespace

FileManagerFolders FileManagerFolders::ForCurrentUser()
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
}

QString QuoteDesktopExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return KeyFileValue(WithPercentDoubled(quoted));
}

QString QuoteShellArgument(const QString& argument)
{
    QString quoted = argument;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

CFileManagerActions::CFileManagerActions(QString programPath, FileManagerFolders folders)
    : m_programPath(std::move(programPath))
    , m_folders(std::move(folders))
{}

QString CFileManagerActions::KdeServiceMenuPath() const
{
    return m_folders.dataHome + QStringLiteral("/kio/servicemenus/korvane-rename.desktop");
}

QString CFileManagerActions::NautilusScriptPath() const
{
    // Nautilus shows a script under its file name.
    return m_folders.dataHome + QStringLiteral("/nautilus/scripts/") + EntryTexts().menuText;
}

QString CFileManagerActions::NemoActionPath() const
{
    return m_folders.dataHome + QStringLiteral("/nemo/actions/korvane-rename.nemo_action");
}

QString CFileManagerActions::ThunarActionsPath() const
{
    return m_folders.configHome + QStringLiteral("/Thunar/uca.xml");
}

QString CFileManagerActions::IconPath() const
{
    return m_folders.dataHome + QStringLiteral("/icons/hicolor/scalable/apps/") + IconName() + QStringLiteral(".svg");
}

QString CFileManagerActions::IconName()
{
    return QStringLiteral("korvane");
}

QString CFileManagerActions::ThunarActionId()
{
    return QStringLiteral("korvane-rename");
}

QList<FileManagerEntryOutcome> CFileManagerActions::Register() const
{
    QList<FileManagerEntryOutcome> outcomes;
    const auto add = [&](const QString& name, const QString& path, const Result<>& result) {
        outcomes.append(Outcome(name, path, result));
    };
    if (!QFileInfo(m_programPath).isAbsolute() || m_programPath.contains(u'\n') || m_programPath.contains(u'\r')) {
        // A relative path would depend on the file manager's folder; a line break cannot stand in
        // a command line.
        const Result<> refused = Result<>::Fail(Tr("程序的路径不能用于文件管理器菜单项。"), m_programPath);
        for (const QString& name : {u"KDE"_qs, u"Nautilus"_qs, u"Nemo"_qs, u"Thunar"_qs, u"Icon"_qs})
            add(name, m_programPath, refused);
        return outcomes;
    }
    add(QStringLiteral("KDE"), KdeServiceMenuPath(), WriteKdeServiceMenu());
    add(QStringLiteral("Nautilus"), NautilusScriptPath(), WriteNautilusScript());
    add(QStringLiteral("Nemo"), NemoActionPath(), WriteNemoAction());
    add(QStringLiteral("Thunar"), ThunarActionsPath(), WriteThunarAction());
    add(QStringLiteral("Icon"), IconPath(), WriteIcon());
    return outcomes;
}

QList<FileManagerEntryOutcome> CFileManagerActions::Unregister() const
{
    return {
        Outcome(QStringLiteral("KDE"), KdeServiceMenuPath(), RemoveFile(KdeServiceMenuPath())),
        Outcome(QStringLiteral("Nautilus"), NautilusScriptPath(), RemoveFile(NautilusScriptPath())),
        Outcome(QStringLiteral("Nemo"), NemoActionPath(), RemoveFile(NemoActionPath())),
        Outcome(QStringLiteral("Thunar"), ThunarActionsPath(), RemoveThunarAction()),
        Outcome(QStringLiteral("Icon"), IconPath(), RemoveFile(IconPath())),
    };
}

Result<> CFileManagerActions::WriteKdeServiceMenu() const
{
    const MenuTexts texts = EntryTexts();
    // All items, folders included ("all/all"); the menu item sits at the top level of the menu.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Service\n"
                                         "ServiceTypes=KonqPopupMenu/Plugin\n"
                                         "MimeType=all/all;\n"
                                         "Actions=korvaneRename;\n"
                                         "X-KDE-Priority=TopLevel\n"
                                         "\n"
                                         "[Desktop Action korvaneRename]\n"
                                         "Name=%1\n"
                                         "Icon=%4\n"
                                         "Comment=%2\n"
                                         "Exec=%3 /here: %F\n")
                              .arg(KeyFileValue(texts.menuText), KeyFileValue(texts.helpText),
                                   QuoteDesktopExecArgument(m_programPath), IconName());
    // Service menus in the user's folder are read only when they are executable.
    return WriteWhole(KdeServiceMenuPath(), entry.toUtf8(), true);
}

Result<> CFileManagerActions::WriteNautilusScript() const
{
    // Nautilus passes the selected items as arguments, relative to the folder it shows (the working
    // folder). Each becomes absolute (a name starting with '-' can then never pass for an option)
    // and goes on as an argument of its own; the shell never reads a name as text.
    const QString script =
        QStringLiteral("#!/bin/sh\n"
                       "# %1: written by \"kvnshell --register\", removed by \"kvnshell --unregister\".\n"
                       "for item do\n"
                       "    case $item in\n"
                       "    /*) ;;\n"
                       "    *) item=$PWD/$item ;;\n"
                       "    esac\n"
                       "    set -- \"$@\" \"$item\"\n"
                       "    shift\n"
                       "done\n"
                       "exec %2 /here: \"$@\"\n")
            .arg(EntryTexts().helpText, QuoteShellArgument(m_programPath));
    return WriteWhole(NautilusScriptPath(), script.toUtf8(), true);
}

Result<> CFileManagerActions::WriteNemoAction() const
{
    const MenuTexts texts = EntryTexts();
    // Quote=single makes Nemo put every path in shell single quotes (a "'" inside written as '\'')
    // before it splits the line into arguments, so any name arrives whole and is never read as
    // shell text.
    const QString action =
        QStringLiteral("[Nemo Action]\n"
                       "Name=%1\n"
                       "Comment=%2\n"
                       "Exec=%3 /here: %F\n"
                       "Icon-Name=%4\n"
                       "Selection=notnone\n"
                       "Extensions=any;\n"
                       "Quote=single\n")
            .arg(KeyFileValue(WithPercentDoubled(texts.menuText)), KeyFileValue(WithPercentDoubled(texts.helpText)),
                 KeyFileValue(WithPercentDoubled(QuoteShellArgument(m_programPath))), IconName());
    return WriteWhole(NemoActionPath(), action.toUtf8(), false);
}

Result<> CFileManagerActions::WriteThunarAction() const
{
    Result<QDomDocument> read = ReadThunarActions(ThunarActionsPath());
    if (!read)
        return Failure{read.Message(), ThunarActionsPath()};
    QDomDocument document = std::move(read).Value();
    RemoveOurThunarActions(document);

    const MenuTexts texts = EntryTexts();
    QDomElement action = document.createElement(QStringLiteral("action"));
    const auto child = [&](const QString& name, const QString& text = QString()) {
        QDomElement element = document.createElement(name);
        if (!text.isEmpty())
            element.appendChild(document.createTextNode(text));
        action.appendChild(element);
    };
    child(QStringLiteral("icon"), IconName());
    child(QStringLiteral("name"), texts.menuText);
    child(QStringLiteral("submenu"));
    child(QStringLiteral("unique-id"), ThunarActionId());
    // Thunar puts every path in shell single quotes before it splits the line into arguments, so
    // any name arrives whole and is never read as shell text.
    child(QStringLiteral("command"),
          WithPercentDoubled(QuoteShellArgument(m_programPath)) + QStringLiteral(" /here: %F"));
    child(QStringLiteral("description"), texts.helpText);
    child(QStringLiteral("range"));
    child(QStringLiteral("patterns"), QStringLiteral("*"));
    for (const char* kind : {"directories", "audio-files", "image-files", "other-files", "text-files", "video-files"})
        child(QLatin1String(kind));
    document.documentElement().appendChild(action);
    return WriteWhole(ThunarActionsPath(), document.toByteArray(1), false);
}

Result<> CFileManagerActions::RemoveThunarAction() const
{
    const QString path = ThunarActionsPath();
    if (!QFileInfo::exists(path))
        return {};
    Result<QDomDocument> read = ReadThunarActions(path);
    if (!read)
        return Failure{read.Message(), path};
    QDomDocument document = std::move(read).Value();
    if (!RemoveOurThunarActions(document))
        return {};
    return WriteWhole(path, document.toByteArray(1), false);
}

Result<> CFileManagerActions::WriteIcon() const
{
    QFile icon(QStringLiteral(":/shellext/korvane.svg"));
    if (!icon.open(QIODevice::ReadOnly))
        return Result<>::Fail(Tr("kvnshell 中缺少程序的图标。"), IconPath());
    return WriteWhole(IconPath(), icon.readAll(), false);
}
