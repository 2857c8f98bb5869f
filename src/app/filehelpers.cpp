#include "app/filehelpers.h"

#include "platform/appfolders.h"
#include "platform/pathtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("FileHelpers", text);
}

#ifndef KORVANE_VERSION
#define KORVANE_VERSION "0"
#endif

QString ErrnoText(int error)
{
    return qt_error_string(error);
}

} // namespace

QString GetDocumentsFolder()
{
    const QString folder = Platform::UserDocumentsFolder() + u'/';
    if (CreateFolderTree(folder))
        return folder;
    // The last resort is returned even when it cannot be made: the caller's write then says so.
    const QString fallback = QDir::homePath() + QStringLiteral("/Korvane/");
    static_cast<void>(CreateFolderTree(fallback));
    return fallback;
}

Result<> CreateFolderTree(const QString& path)
{
    const qsizetype lastSlash = path.lastIndexOf(u'/');
    if (lastSlash < 0)
        return Result<>::Fail(Tr("路径“%1”没有指明文件夹。").arg(path), path);
    // Directly below the root: the root always exists.
    const QString folder = lastSlash == 0 ? QStringLiteral("/") : path.left(lastSlash);

    // Each step is the text before one slash, then the whole folder. A step that ends in a slash
    // (a doubled separator) names the same folder as the one before it.
    QStringList steps;
    for (qsizetype i = 1; i < folder.size(); ++i) {
        if (folder.at(i) == u'/' && folder.at(i - 1) != u'/')
            steps.append(folder.left(i));
    }
    steps.append(folder);

    for (const QString& step : std::as_const(steps)) {
        const QByteArray native = Platform::PathBytes(step);
        struct stat info = {};
        // stat follows links: a link to a folder is a folder, and a loop of links ends in ELOOP
        // here instead of being walked.
        if (::stat(native.constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            return Result<>::Fail(Tr("“%1”已存在，但不是文件夹。").arg(step), step);
        }
        if (errno != ENOENT)
            return Result<>::Fail(Tr("无法使用文件夹“%1”：%2").arg(step, ErrnoText(errno)), step);
        if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST)
            return Result<>::Fail(Tr("无法创建文件夹“%1”：%2").arg(step, ErrnoText(errno)), step);
    }
    struct stat made = {};
    if (::stat(Platform::PathBytes(folder).constData(), &made) != 0 || !S_ISDIR(made.st_mode))
        return Result<>::Fail(Tr("无法创建文件夹“%1”。").arg(folder), folder);
    return Result<>::Success();
}

Result<> CreateFolderPath(const QString& path)
{
    if (path.isEmpty())
        return Result<>::Fail(Tr("路径“%1”没有指明文件夹。").arg(path), path);
    return CreateFolderTree(path.endsWith(u'/') ? path : path + u'/');
}

Result<> CopyFileCreatingFolders(const QString& source, const QString& target, bool overwrite)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile())
        return Result<>::Fail(Tr("“%1”不是现有的文件。").arg(source), source);
    if (const Result<> folder = CreateFolderTree(target); !folder)
        return folder;

    const QFileInfo targetInfo(target);
    if (targetInfo.exists() || targetInfo.isSymLink()) {
        if (!overwrite || targetInfo.isDir())
            return Result<>::Fail(Tr("“%1”已存在。").arg(target), target);
        // Copy beside the target, then rename over it: the old target stays whole until the
        // new one is complete.
        const QString partial = target + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::Id128);
        QFile copy(source);
        if (!copy.copy(partial)) {
            QFile::remove(partial);
            return Result<>::Fail(Tr("无法将“%1”复制到“%2”：%3").arg(source, target, copy.errorString()), target);
        }
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
            const int error = errno;
            QFile::remove(partial);
            return Result<>::Fail(Tr("无法替换“%1”：%2").arg(target, ErrnoText(error)), target);
        }
        return Result<>::Success();
    }
    QFile copy(source);
    if (!copy.copy(target))
        return Result<>::Fail(Tr("无法将“%1”复制到“%2”：%3").arg(source, target, copy.errorString()), target);
    return Result<>::Success();
}

Result<> TouchFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return Result<>::Fail(Tr("“%1”不是现有的文件。").arg(path), path);
    const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, Platform::PathBytes(path).constData(), times, 0) != 0)
        return Result<>::Fail(Tr("无法更改“%1”的时间：%2").arg(path, ErrnoText(errno)), path);
    return Result<>::Success();
}

RecycleResult DeleteToRecycleBin(const QStringList& paths)
{
    RecycleResult result;
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QString key = QFileInfo(path).absoluteFilePath();
        if (seen.contains(key))
            continue;
        seen.insert(key);

        // exists() follows links; a dangling link is still an item that can go to the trash.
        const QFileInfo info(path);
        if (path.isEmpty() || (!info.exists() && !info.isSymLink())) {
            result.failures.append(Failure{Tr("“%1”不存在。").arg(path), path});
            continue;
        }
        QFile file(path);
        if (file.moveToTrash()) {
            result.trashed.append(path);
        } else {
            result.failures.append(Failure{Tr("无法将“%1”移到回收站：%2").arg(path, file.errorString()), path});
        }
    }
    result.code = result.failures.isEmpty() ? RecycleResult::kOk : RecycleResult::kFailed;
    return result;
}

void AbbreviatePath(QString& path, int maxLength)
{
    const qsizetype fullLength = path.size();
    if (maxLength >= fullLength)
        return;
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype nameLength = name.size();
    if (maxLength < nameLength) {
        path = name;
        return;
    }

    // The kept head: the root with the first folder ("/home"), or "//server/share" for a network
    // path. A relative path keeps its first folder.
    qsizetype headEnd = 0;
    if (path.startsWith(QStringLiteral("//"))) {
        headEnd = path.indexOf(u'/', 2);
        if (headEnd < 0) {
            path = name;
            return;
        }
    }
    if (fullLength - nameLength > 1) {
        headEnd = path.indexOf(u'/', headEnd + 1);
        if (headEnd < 0) {
            path = name;
            return;
        }
    }
    const qsizetype headLength = headEnd;
    if (maxLength < headLength + 5 + nameLength) {
        path = name;
        return;
    }

    // Drop whole folders after the head until head + "/..." + rest fits. The loop ends at the
    // latest at the slash before the name, which fits by the test above.
    qsizetype restStart = headEnd;
    do {
        const qsizetype next = path.indexOf(u'/', restStart + 1);
        if (next < 0) {
            path = name;
            return;
        }
        restStart = next;
    } while (headLength + 4 + (fullLength - restStart) > maxLength);
    path = path.left(headLength) + QStringLiteral("/...") + path.mid(restStart);
}

bool IsFolder(const QString& path)
{
    // By the path's own bytes: a folder whose name is not UTF-8 is a folder too.
    struct stat status;
    return !path.isEmpty() && ::stat(Platform::PathBytes(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsUncPath(const QString& path)
{
    return path.size() > 2 && path.startsWith(QStringLiteral("//")) && path.at(2) != u'/';
}

Result<> GetFileSizeByName(const QString& path, qint64& size)
{
    size = 0;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Result<>::Fail(Tr("“%1”不存在。").arg(path), path);
    if (info.isDir())
        return Result<>::Fail(Tr("“%1”是文件夹，不是文件。").arg(path), path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<>::Fail(Tr("无法打开“%1”：%2").arg(path, file.errorString()), path);
    size = file.size();
    return Result<>::Success();
}

Result<> GetFileSizeByHandle(int descriptor, qint64& size)
{
    size = 0;
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0)
        return Result<>::Fail(Tr("无法读取文件大小: %1").arg(ErrnoText(errno)));
    if (!S_ISREG(status.st_mode))
        return Result<>::Fail(Tr("无法读取文件大小: 不是普通文件"));
    size = qint64(status.st_size);
    return Result<>::Success();
}

QString GetVersionString(const QString& path)
{
    // /proc/self/exe names the running program however it was started (through a link, by a
    // relative path).
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString file = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
    return !file.isEmpty() && file == program ? QStringLiteral(KORVANE_VERSION) : QString();
}

QString GetLegalCopyrightString()
{
    return QStringLiteral("Copyright © Ostrel Software");
}
