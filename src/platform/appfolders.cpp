/*
 * Works out where the program keeps its files, without creating any folder. Configuration and
 * crash reports go beside the program when its folder is writable, else below an XDG base folder.
 * Nothing is cached, so before a QCoreApplication exists even a portable copy gets the XDG paths.
 */
#include "platform/appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Platform
{

namespace
{

constexpr auto kProgramName = "Korvane";

QString XdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    QString base = qEnvironmentVariable(variable);
    // A relative value counts as unset, since it would depend on the current folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + u'/' + fallbackBelowHome;
    return QDir::cleanPath(base) + u'/' + QLatin1String(kProgramName);
}

} // namespace

QString ProgramFolder()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath();
}

bool IsProgramFolderWritable()
{
    const QString folder = ProgramFolder();
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString ConfigFolder()
{
    if (IsProgramFolderWritable())
        return ProgramFolder();
    return XdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString SettingsIniPath()
{
    return ConfigFolder() + QStringLiteral("/Korvane.ini");
}

QString CrashReportFolder()
{
    if (IsProgramFolderWritable())
        return ProgramFolder();
    return XdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString UserDocumentsFolder()
{
    // Qt returns an empty string when it cannot determine the location; the home folder then
    // serves as the base.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return documents + u'/' + QLatin1String(kProgramName);
}

} // namespace Platform
