#include "engine/undohistory.h"

#include "engine/activitylog.h"
#include "platform/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

QString Quoted(const QString& path)
{
    return u'"' + path + u'"';
}

} // namespace

void CUndoHistory::AddHistoryRecord(const QString& oldPath, const QString& newPath, bool isFolder, quint32 attributes,
                                    qint64 created, qint64 modified, qint64 accessed)
{
    RENAMEHISTORY record;
    record.oldPath = oldPath;
    record.newPath = newPath;
    record.isFolder = isFolder ? 1 : 0;
    record.attributes = attributes;
    record.created = created;
    record.modified = modified;
    record.accessed = accessed;
    m_records.push_back(std::move(record));
}

void CUndoHistory::RemoveTail()
{
    if (!m_records.empty())
        m_records.pop_back();
}

UndoOutcome CUndoHistory::Undo(RenameLogFile* log) const
{
    UndoOutcome outcome;
    const auto fail = [&](const QString& path, const QString& text) {
        outcome.failures.append(Failure{text, path});
        if (log != nullptr)
            log->WriteLine(QStringLiteral("UNDO! ") + text);
    };
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        const RENAMEHISTORY& record = *it;
        bool restored = true;
        if (!record.newPath.isEmpty()) {
            if (record.createdFolder) {
                // The run made this folder; it goes again when it is still empty.
                if (!QDir().rmdir(record.newPath) && Platform::ItemExists(record.newPath)) {
                    fail(record.newPath, Tr("重命名时创建的文件夹“%1”不是空的，予以保留。").arg(record.newPath));
                    restored = false;
                }
            } else if (record.isCopy) {
                QFile copy(record.newPath);
                if (copy.moveToTrash()) {
                    if (log != nullptr)
                        log->WriteLine(QStringLiteral("UNDO! Moved the copy ") + Quoted(record.newPath) +
                                       QStringLiteral(" to the trash"));
                } else {
                    fail(record.newPath, Tr("无法将副本“%1”移到回收站：%2").arg(record.newPath, copy.errorString()));
                    restored = false;
                }
            } else {
                const Platform::FsResult moved = Platform::MoveItem(record.newPath, record.oldPath, false);
                if (moved.Ok()) {
                    if (log != nullptr)
                        log->WriteLine(QStringLiteral("UNDO! Renamed ") + Quoted(record.newPath) +
                                       QStringLiteral(" back to ") + Quoted(record.oldPath));
                } else {
                    fail(record.newPath,
                         Tr("无法将“%1”改回“%2”：%3").arg(record.newPath, record.oldPath, moved.Text()));
                    restored = false;
                }
            }
        }
        // Times and read-only go back only onto an item that was moved back (or never moved); a
        // copy or a folder made at a New Location left the original as it was.
        if (restored && record.attributes != RENAMEHISTORY::kNoAttributes && !record.isCopy && !record.createdFolder) {
            const qint64 modified = record.modified > 0 ? record.modified : -1;
            const qint64 accessed = record.accessed > 0 ? record.accessed : -1;
            if (modified > 0 || accessed > 0) {
                const Platform::FsResult times = Platform::WriteItemTimes(record.oldPath, modified, accessed);
                if (!times.Ok()) {
                    fail(record.oldPath, Tr("无法恢复“%1”的时间：%2").arg(record.oldPath, times.Text()));
                    restored = false;
                }
            }
            const bool readOnly = (record.attributes & Platform::Attr::kReadOnly) != 0;
            const quint32 now = Platform::ReadAttributes(record.oldPath);
            if (now != Platform::Attr::kNone && ((now & Platform::Attr::kReadOnly) != 0) != readOnly) {
                const Platform::FsResult set = Platform::SetReadOnly(record.oldPath, readOnly);
                if (!set.Ok()) {
                    fail(record.oldPath, Tr("无法恢复“%1”的只读属性：%2").arg(record.oldPath, set.Text()));
                    restored = false;
                }
            }
        }
        if (restored)
            ++outcome.restored;
    }
    return outcome;
}

QString ShellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

Result<> CUndoHistory::WriteUndoScript(const QString& path) const
{
    QString script = QStringLiteral("#!/bin/sh\n# Korvane- UNDO 批处理文件\n#\n");
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        // Copies and folders created in place of a move have nothing to move back.
        if (it->newPath.isEmpty() || it->isCopy || it->createdFolder)
            continue;
        script += QStringLiteral("mv -n -- ") + ShellQuote(it->newPath) + u' ' + ShellQuote(it->oldPath) + u'\n';
    }
    script += QStringLiteral("echo '操作完成!'\n");

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result<>::Fail(Tr("无法创建“%1”：%2").arg(path, file.errorString()), path);
    file.write(script.toUtf8());
    if (!file.commit())
        return Result<>::Fail(Tr("无法写入“%1”：%2").arg(path, file.errorString()), path);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return Result<>::Success();
}
