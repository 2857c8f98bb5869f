/*
 * Writes log text to one QFile: both open calls go through OpenFile, and the three write calls end
 * in WriteBytes, which encodes the text and flushes when asked. Without a successful open, writes
 * are dropped silently.
 */
#include "app/textlogfile.h"

#include "platform/ansicodec.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

TextLogFile::~TextLogFile()
{
    Close();
}

Result<> TextLogFile::Create(const QString& path)
{
    return OpenFile(path, QIODevice::WriteOnly | QIODevice::Truncate);
}

Result<> TextLogFile::OpenForAppend(const QString& path)
{
    // Appending never creates: a log that vanished is reported, not silently started afresh.
    if (!QFile::exists(path)) {
        // Closes the previous log here too, so a failed open leaves no file open, just as a
        // failure in OpenFile does.
        Close();
        return Result<>::Fail(QCoreApplication::translate("TextLogFile", "文件“%1”不存在。").arg(path), path);
    }
    return OpenFile(path, QIODevice::WriteOnly | QIODevice::Append);
}

Result<> TextLogFile::OpenFile(const QString& path, QIODevice::OpenMode mode)
{
    // Must come first: QFile does not allow its name to change while it is open.
    Close();
    m_file.setFileName(path);
    if (!m_file.open(mode)) {
        return Result<>::Fail(
            QCoreApplication::translate("TextLogFile", "无法打开“%1”：%2").arg(path, m_file.errorString()), path);
    }
    return {};
}

void TextLogFile::Close()
{
    if (m_file.isOpen())
        m_file.close();
}

void TextLogFile::WriteStampedLine(const QString& text)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QLocale locale = QLocale::system();
    // The date follows the system locale, but the time pattern is fixed at 24 hours, so 3 pm gives
    // 15:00:00.
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                          locale.toString(now.time(), QStringLiteral("HH:mm:ss"));
    const bool flush = m_autoFlush;
    // Two writes as the log has always had them; one flush at the end.
    m_autoFlush = false;
    WriteBytes(stamp + QStringLiteral(" - "));
    // Restored before the second write, which then flushes stamp and text together; later writes
    // rely on the flag too.
    m_autoFlush = flush;
    WriteBytes(text + u'\n');
}

void TextLogFile::WriteLine(const QString& text)
{
    WriteBytes(text + u'\n');
}

void TextLogFile::Write(const QString& text)
{
    WriteBytes(text);
}

void TextLogFile::WriteBytes(const QString& text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(Platform::EncodeAnsi(text));
    if (m_autoFlush)
        m_file.flush();
}
