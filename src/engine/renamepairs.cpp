#include "engine/renamepairs.h"

#include "app/utf16file.h"
#include "engine/enginetr.h"
#include "platform/ansicodec.h"
#include "platform/pathtext.h"

#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A rename pair's key and value are compared and stored without the quotes that CSV writers put
// around fields and without surrounding white space.
QString CleanField(QString field)
{
    field.remove(u'"');
    return field.trimmed();
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}
} // namespace

void CRenamePairs::Clear()
{
    renamePairs.clear();
    fullPathKeys = false;
}

void CRenamePairs::ReadRenamePairsLines(const QStringList& lines, bool mayCarryAnsiMark)
{
    QChar separator;
    for (const QString& read : lines) {
        // Lines end at CR, LF or any run of them: a UTF-8 line keeps the CR before its LF, and an
        // old file may end its lines in CR alone. Empty lines carry no pair.
        for (QString line : read.split(u'\r', Qt::SkipEmptyParts)) {
            if (separator.isNull()) {
                // A UTF-8 mark that was read as three ANSI characters.
                if (mayCarryAnsiMark && line.startsWith(QStringLiteral("\u00EF\u00BB\u00BF")))
                    line.remove(0, 3);
                separator = line.contains(u'|') ? u'|' : line.contains(u',') ? u',' : u'|';
            }
            const qsizetype first = line.indexOf(separator);
            QString key = first < 0 ? line : line.left(first);
            QString value;
            if (first >= 0) {
                const qsizetype second = line.indexOf(separator, first + 1);
                value = second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
            }
            key = CleanField(key.toLower());
            value = CleanField(value);
            if (key.isEmpty() || value.isEmpty())
                continue;
            renamePairs.insert(key, value);
            if (key.contains(u'/'))
                fullPathKeys = true;
        }
    }
}

Result<int> CRenamePairs::ReadRenamePairsFile(const QString& path)
{
    renamePairsEncoding = 0;
    Clear();
    const auto notOpened = [&](const QString& reason) {
        return Result<int>::Fail(Engine::Tr("File %1 could not be opened. %2").arg(path, reason.left(1023)), path);
    };
    const auto notText = [&] {
        return Result<int>::Fail(Engine::Tr("文件 %1 不是文本文件；未读取任何重命名对。").arg(path), path);
    };
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer and hold the window. The
    // type is checked on the open descriptor, so nothing swapped in after a check is read.
    const int fd = ::open(Platform::PathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return notOpened(qt_error_string(errno));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<int>::Fail(Engine::Tr("文件 %1 不是普通文件，未读取任何重命名对。").arg(path), path);
    }
    CUTF16File file;
    if (const Result<> opened = file.Open(fd, path); !opened)
        return file.NotText() ? notText() : notOpened(opened.Message());
    QStringList lines;
    QString line;
    while (file.ReadString(line))
        lines.append(line);
    const bool byBytes = !file.IsUtf16() && !file.IsUtf8();
    renamePairsEncoding = file.IsUtf16() ? 1 : file.IsUtf8() ? 2 : 0;
    if (byBytes) {
        // Outside UTF-16 a NUL byte never belongs to text: such a file (a picture, an archive
        // chosen by mistake) would give pairs made of noise.
        bool utf8 = true;
        for (const QString& byteLine : std::as_const(lines)) {
            if (byteLine.contains(QChar(0)))
                return notText();
            utf8 = utf8 && Platform::IsValidUtf8(byteLine.toLatin1());
        }
        // Each byte was read as the character of its value; a file whose bytes are all valid UTF-8
        // was written as UTF-8 without a mark, and is read so.
        if (utf8) {
            for (QString& byteLine : lines)
                byteLine = QString::fromUtf8(byteLine.toLatin1());
        }
    }
    ReadRenamePairsLines(lines, !file.IsUtf16());
    if (renamePairs.isEmpty())
        return Result<int>::Fail(Engine::Tr("File %1 does not contain valid lines.").arg(path), path);
    return static_cast<int>(renamePairs.size());
}

bool CRenamePairs::Lookup(const QString& itemName, const QString& folderPath, QString& newName) const
{
    auto it = renamePairs.constFind(itemName.toLower());
    if (it == renamePairs.cend() && fullPathKeys)
        it = renamePairs.constFind(JoinPath(folderPath, itemName).toLower());
    if (it == renamePairs.cend())
        return false;
    newName = it.value();
    return true;
}
