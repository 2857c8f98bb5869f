#include "engine/renamepairs.h"

#include "engine/enginetr.h"
#include "platform/ansicodec.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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

void CRenamePairs::ReadRenamePairsBytes(const QByteArray& bytes)
{
    renamePairsEncoding = 0;
    Clear();

    QString text;
    bool mayCarryAnsiMark = true;
    if (bytes.size() > 1 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xFE) {
        renamePairsEncoding = 1;
        mayCarryAnsiMark = false;
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.size() > 1 && static_cast<uchar>(bytes[0]) == 0xFE && static_cast<uchar>(bytes[1]) == 0xFF) {
        renamePairsEncoding = 1;
        mayCarryAnsiMark = false;
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else if (bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF")) {
        renamePairsEncoding = 2;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = Platform::DecodeAnsi(bytes);
    }

    // Lines end at CR, LF or any run of them; empty lines carry no pair, so a run of line ends is
    // one separator here.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
    QChar separator;
    for (QString line : lines) {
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

Result<int> CRenamePairs::ReadRenamePairsFile(const QString& path)
{
    renamePairsEncoding = 0;
    Clear();
    QFile file(path);
    const auto notOpened = [&](const QString& reason) {
        return Result<int>::Fail(Engine::Tr("File %1 could not be opened. %2").arg(path, reason.left(1023)), path);
    };
    // O_NONBLOCK: opening a named pipe for reading would wait for a writer and hold the window. The
    // type is checked on the open descriptor, so nothing swapped in after a check is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return notOpened(qt_error_string(errno));
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Result<int>::Fail(Engine::Tr("文件 %1 不是普通文件，未读取任何重命名对。").arg(path), path);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notOpened(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return notOpened(file.errorString());
    // Outside UTF-16 a NUL byte never belongs to text: such a file (a picture, an archive chosen by
    // mistake) would give pairs made of noise and take a long time doing it.
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16 && bytes.contains('\0'))
        return Result<int>::Fail(Engine::Tr("文件 %1 不是文本文件；未读取任何重命名对。").arg(path), path);
    ReadRenamePairsBytes(bytes);
    if (renamePairs.isEmpty()) {
        return Result<int>::Fail(Engine::Tr("File %1 does not contain valid lines.").arg(path), path);
    }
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
