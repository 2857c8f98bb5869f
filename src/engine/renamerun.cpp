#include "engine/renamerun.h"

#include "app/pathhelpers.h"
#include "app/registryvalues.h"
#include "app/syregkey.h"
#include "engine/activitylog.h"
#include "engine/engineinterfaces.h"
#include "engine/enginetr.h"
#include "engine/fileoperation.h"
#include "engine/nameengine.h"
#include "engine/runclaims.h"
#include "toolkit/timeutilities.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace
{

using Engine::Tr;

const char* const kCanceledStatus = "Rename operation canceled.";

// How often the loop lets the window handle its events. Every item would cost more than the
// rename itself on a fast file system; this keeps the window responsive all the same.
constexpr qint64 kPumpIntervalMs = 25;

// The longest name a Linux file system takes, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

QString Quoted(const QString& path)
{
    return u'"' + path + u'"';
}

} // namespace

CRenameRun::CRenameRun(CNameEngine& engine)
    : m_engine(engine)
{}

RenameAnswer CRenameRun::Ask(RenameQuestionKind kind, const QString& text, unsigned flags, bool html)
{
    RenameQuestion question;
    question.kind = kind;
    question.text = text;
    question.flags = flags;
    question.html = html;
    return m_ui->Ask(question);
}

int CRenameRun::MessageBox(const QString& text, unsigned flags)
{
    return Ask(RenameQuestionKind::MessageBox, text, flags).button;
}

void CRenameRun::SetStatus(const QString& text, bool flash)
{
    m_ui->SetStatusText(text, flash);
}

void CRenameRun::CancelWithStatus(const QString& text)
{
    SetStatus(text);
}

void CRenameRun::RecomputeWhenAutoRefreshIsOff()
{
    // Without Auto Refresh the names in the list may be stale: bring them up to date once.
    if (!m_autoRefresh)
        Recompute();
}

void CRenameRun::Recompute()
{
    const RecomputeOutcome outcome = m_engine.ComputeAllNewNames(RecomputeRequest());
    if (outcome.status == RecomputeStatus::Computed)
        m_names = outcome;
    if (m_ui != nullptr)
        m_ui->NamesRecomputed(outcome);
}

bool CRenameRun::AnySelectedRowChanges()
{
    RenameRowInfo info;
    for (int row = m_rows->GetNextSelectedItem(-1); row >= 0; row = m_rows->GetNextSelectedItem(row))
        if (m_rows->GetRenameRow(row, info) && (info.nameChanged || info.HasTimeChanges() || info.attributesChanged ||
                                                info.timeTakenSource > 0 || !info.newLocation.isEmpty()))
            return true;
    return false;
}

void CRenameRun::OnRename()
{
    RecomputeWhenAutoRefreshIsOff();
    DoRename(false, false);
}

void CRenameRun::OnPreview()
{
    RecomputeWhenAutoRefreshIsOff();
    DoRename(true, false);
}

bool CRenameRun::CheckBeforeRun(bool preview)
{
    const KorvaneCriteria& c = m_engine.Criteria();
    if (preview)
        return true;
    if (c.autoDateMode != AffixMode::None) {
        QString warning;
        if (c.autoDateType == AutoDateType::CreatedNew && c.timestamps.created.mode == TimestampMode::NoChange)
            warning = Tr("警告：你已经使用了新的创建日期在你的文件名，但没有选择分配新创建日期。继续吗?");
        else if (c.autoDateType == AutoDateType::ModifiedNew && c.timestamps.modified.mode == TimestampMode::NoChange)
            warning = Tr("警告：你已经使用了新的修改日期在你的文件名，但没有选择分配新修改日期。继续吗?");
        else if (c.autoDateType == AutoDateType::AccessedNew && c.timestamps.accessed.mode == TimestampMode::NoChange)
            warning = Tr("警告：你已经使用了新的访问日期在你的文件名，但没有选择分配一个新的访问日期。继续吗?");
        else if (c.autoDateType == AutoDateType::TakenOriginal && m_engine.Options().extractExifData == 0)
            warning = Tr("警告：在文件名你已经使用日期拍摄日期，但没有选择提取 EXIF 数据。 继续吗?");
        if (!warning.isEmpty() &&
            MessageBox(warning, RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
            CancelWithStatus(Tr(kCanceledStatus));
            return false;
        }
    }
    if (options.overwriteTargetFiles != 0 &&
        MessageBox(Tr("选项“覆盖/删除现有文件”当前设置。此选项指示 Korvane "
                      "覆盖和/或重命名，如果有必要在删除具有相同名称的现有文件。请谨慎使用。请阅读更多信息，帮助文件。"
                      "\n\n你想继续吗?"),
                   RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
        CancelWithStatus(Tr(kCanceledStatus));
        return false;
    }
    if (options.skipIfExists != 0 &&
        MessageBox(
            Tr("选项‘如果文件名已经存在则跳过文件重命名’指示Korvane在同一文件夹中已经存在同名文件时跳过文件重命名。"
               "\n\n您想继续吗？"),
            RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
        CancelWithStatus(Tr(kCanceledStatus));
        return false;
    }
    return true;
}

void CRenameRun::DoRename(bool preview, bool manual)
{
    // The run lets the window handle its events between items; a Rename, Preview or Undo command
    // that arrives that way must not start on the files and the history this run is working on.
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    renameProcessedCount = 0;
    m_copyNotMove = m_engine.Criteria().copyNotMove != 0;
    if (m_rows == nullptr || m_ui == nullptr)
        return;
    const KorvaneCriteria& c = m_engine.Criteria();

    if (!CheckBeforeRun(preview))
        return;
    SetStatus(QString());

    bool invalid = false;
    bool anySeparator = false;
    bool anySelected = false;
    for (int row = m_rows->GetNextSelectedItem(-1); row >= 0; row = m_rows->GetNextSelectedItem(row)) {
        anySelected = true;
        bool rowInvalid = false;
        bool separator = false;
        if (!m_rows->GetNewNameChecks(row, rowInvalid, separator) || rowInvalid) {
            invalid = true;
            break;
        }
        anySeparator = anySeparator || separator;
    }
    bool foldersCreated = false;
    if (invalid) {
        // '/' asks for sub-folders where folder creation is allowed, so it is not invalid then.
        QString characters = QStringLiteral("/:*\\?\"<>|");
        if (options.allowFolderCreation != 0)
            characters.remove(u'/');
        MessageBox(Tr("一个或多个文件名包含无效字符。以下字符在 Windows 文件名中无效：") + characters,
                   RenameBox::kIconWarning);
        if (!preview)
            return;
    } else if (!preview && options.allowFolderCreation != 0 && anySeparator) {
        if (MessageBox(
                Tr("新的文件夹将作为重命名操作的一部分创建，并且文件将重新组织，请参阅选项“允许在重命名标准中使用‘\\’"
                   "来创建新文件夹”。\n\n您想继续吗？"),
                RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
            CancelWithStatus(Tr(kCanceledStatus));
            return;
        }
        foldersCreated = true;
    }
    if (m_names.scriptError || (!preview && m_names.scriptCancelled)) {
        MessageBox(Tr("有一个或多个 Javascript 错误。在继续进行重命名之前，请修正错误。"), RenameBox::kIconWarning);
        return;
    }
    // A pattern that does not compile changes no name; saying only that nothing needs renaming
    // would hide why.
    if (!manual && anySelected) {
        if (const QString problem = m_engine.RegexProblem(); !problem.isEmpty()) {
            MessageBox(Tr("正则表达式 RegEx(1) 无效：%1\n\n在继续进行重命名之前，请修正正则表达式。").arg(problem),
                       RenameBox::kIconWarning);
            return;
        }
    }
    // The in-place edit changed its one row after the last recompute: that row says whether it
    // has a change.
    const bool anyChanged = manual ? AnySelectedRowChanges() : m_names.anyItemChanged;
    if (!anyChanged || !anySelected) {
        MessageBox(Tr("没有选择的项目需要重新命名。"), RenameBox::kIconWarning);
        return;
    }
    if (!preview && !manual) {
        bool previewRequested = false;
        if (BuildRenameConfirmationText(m_names.changedItemCount, previewRequested) != 0) {
            if (previewRequested)
                m_ui->PostCommand(RenameCommand::kPreview);
            else
                CancelWithStatus(Tr("重命名操作已取消"));
            return;
        }
    }

    QString sleepValue;
    const bool sleep = ReadUserRegistryString(GetSettingsKeyPath(), QStringLiteral("rename_sleep_test"), sleepValue);
    history.Clear();
    if (m_rows->GetNextSelectedItem(-1) < 0)
        return;
    if (!manual && m_names.changedItemCount > 1000 &&
        (m_engine.Options().extractExifData != 0 || m_engine.Options().extractId3Data != 0 ||
         m_engine.Options().extractWindowsProperties != 0) &&
        MessageBox(
            Tr("警告：使用以下选项重命名 %1 个文件时，重命名操作可能会变慢：\n\n提取 Windows 文件属性或提取 Exif "
               "数据或提取 ID3 数据。")
                .arg(m_names.changedItemCount),
            RenameBox::kOkCancel | RenameBox::kIconInformation) != RenameBox::kIdOk)
        return;

    m_ui->SetWaitCursor(true);
    QElapsedTimer elapsed;
    elapsed.start();
    if (!manual && c.autoDateType == AutoDateType::TakenDigitized) {
        SetStatus(Tr("刷新列表以更新时间戳信息..."));
        Recompute();
    }
    SetStatus(Tr("正在生成要处理的文件列表...按 ESC 取消。"));
    const QString newLocation = AddTrailingSlash(c.newLocationPath);

    RenameWorkList list;
    bool hasTargetFolder = false;
    if (!BuildRenameList(*m_rows, m_ui, m_cancel, newLocation, list, hasTargetFolder)) {
        SetStatus(Tr("已取消。"));
        m_ui->SetWaitCursor(false);
        return;
    }

    duplicatesFound = 0;
    int renamedCount = -1;
    bool namesChanged = false;
    if (preview && options.preventDuplicates == 0)
        duplicatesFound = HasDuplicateNewNames(list) ? 1 : 0;
    if (options.preventDuplicates != 0 &&
        (options.preventDuplicatesStartFromOne != 0 || options.preventDuplicatesAcrossFolders != 0)) {
        DuplicateOptions duplicates;
        duplicates.acrossFolders = options.preventDuplicatesAcrossFolders != 0;
        duplicates.reverseOrder = options.reverseOrder != 0;
        duplicates.format = options.preventDuplicatesFormat;
        duplicates.linkFiles = m_engine.Options().linkFilesByExtension != 0;
        int renamed = 0;
        if (!CheckDuplicateNames(list, duplicates, m_engine, m_ui, m_cancel, renamed)) {
            SetStatus(Tr("已取消。"));
            m_ui->SetWaitCursor(false);
            return;
        }
        renamedCount = renamed;
        if (renamed >= 1)
            duplicatesFound = 1;
        namesChanged = true;
    }

    if (preview) {
        SetStatus(QString());
        PreviewRecord record;
        record.subfolders = c.filterSubfolders != 0;
        record.hasTargetFolder = hasTargetFolder;
        record.renamedCount = renamedCount;
        m_ui->SetWaitCursor(false);
        if (m_ui->ShowPreviewDialog(list, record))
            m_ui->PostCommand(RenameCommand::kRename);
        return;
    }

    m_summary = {};
    const LoopEnd end = RunItems(list, newLocation, manual, namesChanged, sleep);

    RenameRunSummary& s = m_summary;
    s.processed = renameProcessedCount;
    s.cancelled = end.escaped || !end.goOn;
    if (renameProcessedCount == s.renamed)
        s.text = Tr("%1 个项目成功处理。").arg(s.renamed);
    else
        s.text = Tr("%1 个项目已处理, %2 个项目已重命名。 %3 个项目无需更改名称。")
                     .arg(renameProcessedCount)
                     .arg(s.renamed)
                     .arg(renameProcessedCount - s.renamed);
    if (s.errors >= 1)
        s.text += Tr("\n\n%1 个错误。").arg(s.errors);
    if (s.incomplete >= 1)
        s.text += Tr("\n\n%1 个项目的时间或属性未能全部更改。").arg(s.incomplete);
    const qint64 ms = elapsed.elapsed();
    s.text += Tr("\n\n已用时间：") + QString::number(ms / 1000) + QStringLiteral("s ") + QString::number(ms % 1000) +
              QStringLiteral("ms");
    SetStatus(s.text);

    if (end.escaped)
        MessageBox(Tr("重命名取消。"), MessageBoxFlags::kOk);
    if (options.displayConfirmationMessage != 0 && !manual) {
        RenameQuestion question;
        question.kind = RenameQuestionKind::RenameComplete;
        question.text = s.text;
        question.flags = s.errors == 0      ? RenameBox::kIconInformation
                         : s.processed == 0 ? RenameBox::kIconError
                                            : RenameBox::kIconWarning;
        if (!s.failures.isEmpty()) {
            constexpr qsizetype kListed = 20;
            question.text += Tr("\n\n未能处理的项目：\n") + s.failures.mid(0, kListed).join(u'\n');
            if (s.failures.size() > kListed)
                question.text += Tr("\n……另有 %1 个项目（见各行的状态列）。").arg(s.failures.size() - kListed);
        }
        question.showAgain = 1;
        options.displayConfirmationMessage = m_ui->Ask(question).showAgain;
    }
    if (options.retainAutonumber != 0) {
        KorvaneCriteria next = m_engine.Criteria();
        next.numberingStart = QString::number(m_names.nextNumberingStart);
        m_engine.SetCriteria(next);
        m_ui->RefreshControls();
    }
    if ((end.folderRenamed && c.filterSubfolders != 0) || (foldersCreated && !m_rows->IsFilledDirectly()))
        MessageBox(Tr("一些文件夹已被重命名：如果您想刷新文件夹树和文件列表以反映这些更改，请使用 CTRL+F5。"),
                   MessageBoxFlags::kOk);
    if (!end.goOn && !history.IsEmpty())
        UndoHistory();
    if (m_cancel != nullptr)
        m_cancel->WaitForRelease();
    m_ui->SetWaitCursor(false);
}

void CRenameRun::ReportNotes(int row, const QString& path, const QStringList& notes, bool updateRow, RenameLogFile& log)
{
    if (notes.isEmpty())
        return;
    ++m_summary.incomplete;
    for (const QString& note : notes)
        log.WriteLine(QStringLiteral("Item '") + path + QStringLiteral("': ") + note);
    if (updateRow)
        m_rows->SetItemStatus(row, 2, Tr("完成。") + notes.join(u' '));
}

void CRenameRun::ReportLeftovers(const RenameWorkList& list, RenameLogFile& log)
{
    // One look per folder of the run; the names come in folder order, so a change of folder text is
    // enough to skip the repeats without a set per entry.
    QSet<QString> folders;
    const QString* lastFolder = nullptr;
    const QString* lastTarget = nullptr;
    for (const RENAMEPAIR& entry : list) {
        if (lastFolder == nullptr || entry.folder != *lastFolder)
            folders.insert(entry.folder);
        if (lastTarget == nullptr || entry.targetFolder != *lastTarget)
            folders.insert(entry.targetFolder);
        lastFolder = &entry.folder;
        lastTarget = &entry.targetFolder;
    }
    // A folder is looked at once per process: what a killed run left behind is there before this process
    // first renames in it, and what a run of this process leaves is reported by that run itself.
    static QSet<QString> s_lookedAt;
    static QMutex s_lookedAtLock;
    QStringList paths;
    {
        const QMutexLocker lock(&s_lookedAtLock);
        for (const QString& folder : std::as_const(folders)) {
            if (!s_lookedAt.contains(folder)) {
                s_lookedAt.insert(folder);
                paths.append(folder);
            }
        }
    }
    paths.sort();
    QStringList moved;
    QStringList partial;
    for (const QString& folder : std::as_const(paths)) {
        for (const QString& name : Platform::FindLeftovers(folder))
            (Platform::IsPartialCopyName(name) ? partial : moved).append(folder + name);
    }
    if (moved.isEmpty() && partial.isEmpty())
        return;
    for (const QString& path : std::as_const(moved))
        log.WriteLine(QStringLiteral("Left under a temporary name by an interrupted run: \"") + path + u'"');
    for (const QString& path : std::as_const(partial))
        log.WriteLine(QStringLiteral("Incomplete copy left by an interrupted run: \"") + path + u'"');
    constexpr qsizetype kShown = 20;
    const auto listed = [&](const QStringList& items) {
        QString lines = QStringList(items.mid(0, kShown)).join(u'\n');
        if (items.size() > kShown)
            lines += Tr("\n……以及另外 %1 个。").arg(items.size() - kShown);
        return lines;
    };
    QStringList parts;
    if (!moved.isEmpty())
        parts.append(
            Tr("以下项目在上次被中断的重命名中停在了临时名称下，名称的末尾是它原来的名称，请检查后手动改回：") +
            QStringLiteral("\n\n") + listed(moved));
    if (!partial.isEmpty())
        parts.append(Tr("以下是上次被中断的复制或移动留下的未完成副本，原文件仍在原处，可以删除：") +
                     QStringLiteral("\n\n") + listed(partial));
    MessageBox(parts.join(QStringLiteral("\n\n")), MessageBoxFlags::kOk | RenameBox::kIconWarning);
}

CRenameRun::LoopEnd CRenameRun::RunItems(RenameWorkList& list, const QString& newLocation, bool manual,
                                         bool namesChanged, bool sleep)
{
    LoopEnd end;
    const KorvaneCriteria& c = m_engine.Criteria();
    bool confirmEach = !manual && options.confirmEachOperation != 0;
    int errorAnswer = options.skipIfExists != 0 ? RenameBox::kIdIgnoreAll : 0;

    const QString runningText = Tr("正在重命名文件和文件夹...请稍候...按 ESC 取消。");
    SetStatus(runningText);
    if (m_cancel != nullptr)
        m_cancel->WaitForRelease();
    RenameLogFile log;
    if (options.logActivity != 0)
        log.Open();
    ReportLeftovers(list, log);
    QElapsedTimer clock;
    clock.start();
    qint64 lastPopup = 0;
    qint64 lastPump = -kPumpIntervalMs; // the first item pumps at once
    bool popupShown = false;

    TimeAttributeSettings timeSettings;
    timeSettings.changeAttributes = c.changeAttributes;
    timeSettings.attributeChangeFlags = c.attributeChangeFlags;
    timeSettings.changeTimestamps = c.changeTimestamps;
    timeSettings.timestamps = c.timestamps;
    timeSettings.extractExif = m_engine.Options().extractExifData;
    // Without any time or attribute setting nothing but the move can change, so the attributes and
    // times of an item are not even read.
    const bool timesOrAttributes = timeSettings.Any();
    const qint64 now = CTimeUtilities::GetCurrentUnixTime();
    const bool overwrite = options.overwriteTargetFiles != 0;
    const bool allowFolders = options.allowFolderCreation != 0;
    const bool copy = m_copyNotMove;
    const QString doneText = Tr("完成");

    const qsizetype count = static_cast<qsizetype>(list.size());
    const bool reverse = options.reverseOrder != 0;
    const auto at = [&](qsizetype entry) -> RENAMEPAIR& { return list[static_cast<size_t>(entry)]; };
    const auto indexAt = [&](qsizetype step) { return reverse ? count - 1 - step : step; };
    history.Reserve(list.size());

    // Every item of the run is guarded from Overwrite Target Files until it has left its name; a
    // name the run has written is guarded from then on. An entry whose new name is still held by an
    // item that the run moves away later waits under a temporary name until that name is free, so
    // swaps and cycles of names end as the preview showed them. Without Overwrite nothing is ever
    // replaced, so the run follows its own names only when some new name is an old name of the run.
    const CaseRule ignoresCase = FileSystemCaseRule();
    const bool guarded = overwrite || NewNamesMeetOldNames(list, ignoresCase);
    CRunClaims claims(ignoresCase);
    for (qsizetype i = 0; i < count && guarded; ++i)
        claims.AddSource(at(i).OldPath(), i);
    // A copy, and a folder with a New Location (only made there), leave the item where it is.
    const auto leavesItsName = [&](const RENAMEPAIR& entry) {
        return (newLocation.isEmpty() || (entry.isFolder == 0 && !copy)) && entry.OldPath() != entry.NewPath();
    };
    struct Parked
    {
        QString temporary;
        quint32 attributes = RENAMEHISTORY::kNoAttributes;
    };
    std::vector<char> done(static_cast<size_t>(count), 0);
    QHash<qsizetype, Parked> parked;            // entry -> where its item waits
    QHash<qsizetype, QList<qsizetype>> waiting; // entry -> the entries that wait for its old name
    qsizetype currentStep = 0;
    bool stop = false;

    RenameRowInfo info;
    qsizetype infoFor = -1;
    const auto rowInfo = [&](const RENAMEPAIR& entry) -> const RenameRowInfo& {
        if (infoFor != entry.index) {
            info = {};
            m_rows->GetRenameRow(entry.index, info);
            infoFor = entry.index;
        }
        return info;
    };

    // Entries still ahead, and entries waiting, inside a moved folder now live under its new path.
    const auto folderMoved = [&](const QString& from, const QString& to) {
        const QString oldPrefix = from + u'/';
        const QString newPrefix = to + u'/';
        const auto move = [&](QString& path) {
            if (path.startsWith(oldPrefix))
                path.replace(0, oldPrefix.size(), newPrefix);
        };
        for (qsizetype ahead = currentStep + 1; ahead < count; ++ahead) {
            RENAMEPAIR& later = at(indexAt(ahead));
            move(later.folder);
            move(later.targetFolder);
        }
        for (auto it = parked.begin(); it != parked.end(); ++it) {
            move(at(it.key()).folder);
            move(at(it.key()).targetFolder);
            move(it->temporary);
        }
        if (guarded)
            claims.FolderMoved(from, to);
    };

    const auto fail = [&](const RENAMEPAIR& entry, const QString& oldPath, const QString& newPath,
                          const Platform::FsResult& result, bool noNumberFits, const QString& leftAt) {
        const bool exists = result.Exists();
        const bool skipped = options.skipIfExists != 0 && exists && leftAt.isEmpty();
        if (!skipped)
            ++m_summary.errors;
        // The activity log keeps its English lines (tools read them); the user is told in the
        // interface's language, each path on a line of its own (the box wraps only where it may break).
        QString logLine = QStringLiteral("Item '") + oldPath + QStringLiteral("' could not be renamed.");
        QString message = Tr("无法重命名项目：\n%1").arg(oldPath);
        QString reason;
        if (exists && noNumberFits) {
            logLine += QStringLiteral("\nTarget item '") + newPath +
                       QStringLiteral("' already exists. No numbered name fits in 255 bytes.");
            reason = Tr("目标项目“%1”已存在，且没有可用的编号名称（超过 255 字节）。").arg(newPath);
            message += Tr("\n目标项目已存在：\n%1\n没有可用的编号名称：加上编号后，名称超过 255 字节。").arg(newPath);
        } else if (exists) {
            logLine += QStringLiteral("\nTarget item '") + newPath +
                       QStringLiteral("' already exists. To prevent duplicate names, enable the option "
                                      "'Prevent Duplicates'.");
            reason = Tr("目标项目“%1”已存在。").arg(newPath);
            message += Tr("\n目标项目已存在：\n%1\n要防止重复名称，请启用选项“防止重复”。").arg(newPath);
        } else {
            logLine += QStringLiteral("\nError: ") + result.Text();
            reason = Tr("错误：") + result.Text();
            message += u'\n' + reason;
        }
        if (!leftAt.isEmpty()) {
            logLine += QStringLiteral("\nThe item could not take its old name back; it is now '") + leftAt +
                       QStringLiteral("'.");
            message += Tr("\n该项目无法改回原来的名称，现在的名称是：\n%1\n撤销可以把它改回。").arg(leftAt);
            reason += Tr("现在的名称是“%1”。").arg(leftAt);
        }
        log.WriteLine(logLine);
        if (!skipped)
            m_summary.failures << Tr("%1（%2）").arg(oldPath, reason);
        QString status = Tr("错误。") + result.Text();
        if (skipped)
            status = Tr("已跳过。文件名已存在。");
        else if (exists && noNumberFits)
            status = Tr("错误。文件名已存在，且没有可用的编号名称（超过 255 字节）。");
        if (!leftAt.isEmpty())
            status += u' ' + Tr("现在的名称：%1").arg(leftAt.mid(leftAt.lastIndexOf(u'/') + 1));
        m_rows->SetItemStatus(entry.index, 2, status);
        if (errorAnswer != RenameBox::kIdIgnoreAll) {
            errorAnswer = Ask(RenameQuestionKind::AutoHeightMessageBox, message + Tr("\n\n是否忽略此错误并继续处理？"),
                              RenameBox::kIgnoreError)
                              .button;
            if (errorAnswer == RenameBox::kIdCancel) {
                log.WriteLine(QStringLiteral("Renaming Canceled."));
                end.goOn = false;
                stop = true;
            }
        }
    };

    // While the target exists, numbered names when Prevent Duplicates is on; a numbered name never
    // replaces anything.
    const auto retryNumbered = [&](RENAMEPAIR& entry, const QString& from, QString& newPath, Platform::FsResult& result,
                                   RenameOperation& what, bool& numbered, bool& noNumberFits) {
        if (result.Ok() || !result.Exists() || options.preventDuplicates == 0)
            return;
        const bool folder = entry.isFolder != 0;
        for (int n = 1; n <= 99 && !result.Ok() && result.Exists(); ++n) {
            const QString candidate = NumberedName(entry.newName, n, options.preventDuplicatesFormat);
            if (QFile::encodeName(candidate.mid(candidate.lastIndexOf(u'/') + 1)).size() > kMaxNameBytes) {
                noNumberFits = true;
                return;
            }
            newPath = entry.targetFolder + candidate;
            result = RenameOneFile(from, newPath, newLocation, folder, allowFolders, copy, false, &what);
            if (result.Ok()) {
                entry.newName = candidate;
                numbered = true;
            }
        }
    };

    std::function<void(qsizetype, bool)> finishWaiting;

    // The item of entry `i` reached `newPath` from `from` (its old path, or where it waited).
    const auto succeeded = [&](qsizetype i, const QString& from, const QString& newPath, const RenameOperation& what,
                               quint32 attributes, bool numbered) {
        RENAMEPAIR& entry = at(i);
        const QString oldPath = entry.OldPath();
        const bool folder = entry.isFolder != 0;
        const bool moved = !what.copied && !what.folderCreated;
        if (guarded) {
            if (moved)
                claims.SourceMoved(from, QString(), i);
            claims.AddWritten(newPath);
        }
        if (options.logActivity != 0)
            log.WriteLine(QStringLiteral("Renamed ") + Quoted(oldPath) + QStringLiteral(" to ") + Quoted(newPath));
        RENAMEHISTORY record;
        record.oldPath = oldPath;
        record.newPath = newPath;
        record.isFolder = folder ? 1 : 0;
        record.isCopy = what.copied;
        record.createdFolder = what.folderCreated;
        record.replacedTarget = what.replaced;
        QStringList notes;
        if (timesOrAttributes) {
            const RenameRowInfo& row = rowInfo(entry);
            record.attributes = attributes;
            record.created = row.created;
            record.modified = row.modified;
            record.accessed = row.accessed;
            history.Append(std::move(record));
            const TimeAttributeOutcome outcome = ApplyFileTimesAndAttributes(
                *m_rows, entry.index, newPath, entry.dateTaken, timeSettings, now, m_writeDateTaken);
            notes = outcome.notes;
            if (!outcome.changed) {
                // Nothing to restore but the move itself.
                RENAMEHISTORY& tail = history.Tail();
                tail.attributes = RENAMEHISTORY::kNoAttributes;
                tail.created = tail.modified = tail.accessed = 0;
            }
        } else {
            history.Append(std::move(record));
        }
        ++renameProcessedCount;
        ++m_summary.renamed;
        if (renameProcessedCount % 50 == 0) {
            const QString text = Tr("已处理 %1 文件...").arg(renameProcessedCount);
            SetStatus(text);
            if (popupShown)
                m_ui->ShowProgressPopup(text);
        }
        if (newLocation.isEmpty()) {
            m_rows->SetItemName(entry.index, entry.newName);
            m_rows->SetItemStatus(entry.index, 1, doneText);
            if (numbered || namesChanged)
                m_rows->SetItemNewName(entry.index, entry.newName);
        }
        ReportNotes(entry.index, newPath, notes, newLocation.isEmpty(), log);
        // A folder that was only created at a New Location (or copied) did not move, so the entries
        // inside it stay where they are.
        if (folder && moved) {
            end.folderRenamed = true;
            folderMoved(from, newPath);
        }
        if (moved)
            finishWaiting(i, false);
    };

    // An entry that waited under a temporary name takes its new name now that the item holding it
    // has gone (or, when it has not, as the duplicate options say). `goBack`: the run stops, the
    // item returns to its old name.
    const auto finish = [&](qsizetype i, bool goBack) {
        const Parked waited = parked.take(i);
        RENAMEPAIR& entry = at(i);
        const QString oldPath = entry.OldPath();
        QString newPath = entry.NewPath();
        const bool folder = entry.isFolder != 0;
        RenameOperation what;
        Platform::FsResult result = Platform::FsResult::Failure(EEXIST);
        bool numbered = false;
        bool noNumberFits = false;
        if (!goBack) {
            result = RenameOneFile(waited.temporary, newPath, newLocation, folder, allowFolders, copy, false, &what);
            retryNumbered(entry, waited.temporary, newPath, result, what, numbered, noNumberFits);
            if (result.Ok()) {
                succeeded(i, waited.temporary, newPath, what, waited.attributes, numbered);
                return;
            }
        }
        const Platform::FsResult back = Platform::MoveItem(waited.temporary, oldPath, false);
        if (back.Ok()) {
            claims.SourceMoved(waited.temporary, oldPath, i);
            if (folder)
                folderMoved(waited.temporary, oldPath);
            if (!goBack)
                fail(entry, oldPath, newPath, result, noNumberFits, QString());
            return;
        }
        // Its old name was taken meanwhile: the item stays under the temporary name, which the
        // history records so that Undo brings it back.
        history.AddHistoryRecord(oldPath, waited.temporary, folder, RENAMEHISTORY::kNoAttributes, 0, 0, 0);
        fail(entry, oldPath, newPath, result, noNumberFits, waited.temporary);
    };
    finishWaiting = [&](qsizetype holder, bool goBack) {
        const QList<qsizetype> entries = waiting.take(holder);
        for (const qsizetype i : entries)
            finish(i, goBack);
    };

    for (qsizetype step = 0; step < count && !stop; ++step) {
        currentStep = step;
        infoFor = -1; // each entry reads its row afresh
        const qsizetype index = indexAt(step);
        // Changes to the entry (a numbered new name, a new folder) stay in the work list.
        RENAMEPAIR& entry = at(index);
        const QString oldPath = entry.OldPath();
        QString newPath = entry.NewPath();
        done[static_cast<size_t>(index)] = 1;

        if (confirmEach) {
            const RenameRowInfo& row = rowInfo(entry);
            QString description;
            if (row.nameChanged)
                description += QStringLiteral("Rename - ");
            if (row.attributesChanged)
                description += QStringLiteral("Attr. Change - ");
            if (row.HasTimeChanges())
                description += QStringLiteral("Timestamp Change - ");
            if (row.timeTakenSource != 0)
                description += QStringLiteral("Date Taken Change - ");
            if (!row.newLocation.isEmpty())
                description += QStringLiteral("Location Change - ");
            description.chop(3);
            // The position counts in processing order, so it runs 1, 2, ... in reverse order too.
            QString text = Tr("请确认以下操作 (%1 / %2)：<br><br><b>").arg(step + 1).arg(count) + description +
                           QStringLiteral(" </b><br><br>") + entry.oldName.toHtmlEscaped();
            if (row.nameChanged)
                text += QStringLiteral("<br>to<br>") + entry.newName.toHtmlEscaped();
            const int answer =
                Ask(RenameQuestionKind::AutoHeightMessageBox, text, RenameBox::kConfirmEach, true).button;
            if (answer == RenameBox::kIdNo) {
                finishWaiting(index, false);
                continue;
            }
            if (answer == RenameBox::kIdCancel)
                break;
            if (answer == RenameBox::kIdYesToAll)
                confirmEach = false;
        }

        const quint32 attributes = timesOrAttributes ? Platform::ReadAttributes(oldPath) : RENAMEHISTORY::kNoAttributes;
        if (oldPath == newPath) {
            // Only times or attributes change: no pump, no popup, no sleep for such items.
            if (!timesOrAttributes)
                continue;
            const RenameRowInfo& row = rowInfo(entry);
            history.AddHistoryRecord(oldPath, QString(), entry.isFolder != 0, attributes, row.created, row.modified,
                                     row.accessed);
            const TimeAttributeOutcome outcome = ApplyFileTimesAndAttributes(
                *m_rows, entry.index, newPath, entry.dateTaken, timeSettings, now, m_writeDateTaken);
            ReportNotes(entry.index, newPath, outcome.notes, true, log);
            if (outcome.changed)
                ++renameProcessedCount;
            else
                history.RemoveTail();
            continue;
        }

        const bool folder = entry.isFolder != 0;
        const qsizetype holder = guarded ? claims.SourceAt(newPath) : -1;
        if (holder >= 0 && holder != index && done[static_cast<size_t>(holder)] == 0 && leavesItsName(at(holder)) &&
            leavesItsName(entry)) {
            QString temporary;
            const Platform::FsResult result = Platform::MoveToTemporary(oldPath, temporary);
            if (result.Ok()) {
                parked.insert(index, Parked{temporary, attributes});
                waiting[holder].append(index);
                claims.SourceMoved(oldPath, temporary, index);
                if (folder)
                    folderMoved(oldPath, temporary);
                finishWaiting(index, false);
            } else {
                fail(entry, oldPath, newPath, result, false, QString());
                finishWaiting(index, false);
            }
        } else {
            RenameOperation what;
            // Overwrite Target Files replaces only what is not the run's own.
            const bool replace = overwrite && !claims.IsClaimed(newPath, index);
            Platform::FsResult result =
                RenameOneFile(oldPath, newPath, newLocation, folder, allowFolders, copy, replace, &what);
            bool numbered = false;
            bool noNumberFits = false;
            retryNumbered(entry, oldPath, newPath, result, what, numbered, noNumberFits);
            if (result.Ok()) {
                succeeded(index, oldPath, newPath, what, attributes, numbered);
            } else {
                fail(entry, oldPath, newPath, result, noNumberFits, QString());
                finishWaiting(index, false);
            }
        }
        if (stop)
            break;

        // Housekeeping after a success or an ignored error.
        const qint64 elapsedMs = clock.elapsed();
        if (!confirmEach && elapsedMs - lastPopup > (popupShown ? 1000 : 2000)) {
            lastPopup = elapsedMs;
            popupShown = true;
            m_ui->ShowProgressPopup(runningText);
        }
        if (sleep)
            QThread::msleep(1000);
        if (m_cancel != nullptr && m_cancel->IsDown()) {
            end.escaped = true;
            log.WriteLine(QStringLiteral("Renaming Canceled."));
            m_ui->PumpMessages();
            break;
        }
        if (elapsedMs - lastPump >= kPumpIntervalMs) {
            lastPump = elapsedMs;
            m_ui->PumpMessages();
        }
    }
    // Entries still waiting when the run stops early go back to their old names.
    QList<qsizetype> left = parked.keys();
    std::sort(left.begin(), left.end());
    for (const qsizetype i : std::as_const(left)) {
        if (parked.contains(i))
            finish(i, true);
    }
    if (popupShown)
        m_ui->CloseProgressPopup();
    log.Close();
    return end;
}

int CRenameRun::BuildRenameConfirmationText(qint64 count, bool& previewRequested)
{
    previewRequested = false;
    if (options.displayWarningMessage == 0)
        return 0;
    const KorvaneCriteria& c = m_engine.Criteria();
    QString text = Tr("%1 文件和/或文件夹即将被处理。").arg(count);
    const bool attributes = c.attributeChangeFlags != 0 && c.changeAttributes != 0;
    const bool times = c.changeTimestamps != 0;
    const TimestampChangeSettings& t = c.timestamps;
    const bool created = times && t.created.mode != TimestampMode::NoChange;
    const bool modified = times && t.modified.mode != TimestampMode::NoChange;
    const bool accessed = times && t.accessed.mode != TimestampMode::NoChange;
    const bool dateTaken = times && t.dateTakenChangeTo != DateTakenChange::Unchanged;
    if (attributes || created || modified || accessed || dateTaken) {
        text += QStringLiteral("\n\nYou have also chosen to update ");
        if (attributes)
            text += QStringLiteral("file attributes, ");
        if (created)
            text += QStringLiteral("created dates, ");
        if (modified)
            text += QStringLiteral("modified dates, ");
        if (accessed)
            text += QStringLiteral("last accessed dates, ");
        if (dateTaken)
            text += QStringLiteral("date taken properties, ");
        text.chop(2);
        text += u'.';
    }
    RenameQuestion question;
    question.kind = RenameQuestionKind::WarnRename;
    question.text = text;
    question.showAgain = 1;
    question.confirmEach = options.confirmEachOperation;
    question.previewAllowed = true;
    const RenameAnswer answer = m_ui->Ask(question);
    options.confirmEachOperation = answer.confirmEach;
    if (answer.button == RenameBox::kIdOk) {
        options.displayWarningMessage = answer.showAgain;
        return 0;
    }
    previewRequested = answer.preview;
    return 1;
}

void CRenameRun::UndoLastRename()
{
    if (!m_busy)
        UndoHistory();
}

void CRenameRun::UndoHistory()
{
    if (history.IsEmpty() || m_ui == nullptr)
        return;
    if (MessageBox(Tr("是否要撤消所有上次更改？[%1 次更改]").arg(history.Count()), RenameBox::kYesNo) !=
        RenameBox::kIdYes)
        return;
    m_ui->SetWaitCursor(true);
    RenameLogFile log;
    if (options.logActivity != 0)
        log.Open();
    UndoOutcome outcome = history.Undo(log.IsOpen() ? &log : nullptr);
    log.Close();
    // What could not be restored stays, so that Undo and the undo script can try it again.
    const qsizetype remaining = static_cast<qsizetype>(outcome.remaining.size());
    history.Replace(std::move(outcome.remaining));
    m_ui->StartFolderScan();
    m_ui->SetWaitCursor(false);
    if (outcome.failures.isEmpty()) {
        SetStatus(Tr("上一个修改成功撤销。"));
        return;
    }
    SetStatus(Tr("撤销未完成：%1 个项目无法恢复。").arg(outcome.failures.size()), true);
    QStringList lines;
    for (const Failure& failure : outcome.failures)
        lines.append(failure.message);
    QString text = Tr("以下项目无法恢复：") + QStringLiteral("\n\n") + lines.join(u'\n');
    if (remaining > 0)
        text += Tr("\n\n其中 %1 个项目的撤销记录已保留：可以再次撤销，或创建撤销脚本。").arg(remaining);
    Ask(RenameQuestionKind::ErrorList, text, RenameBox::kIconError);
}

void CRenameRun::CreateUndoBatchFile()
{
    if (m_ui == nullptr || m_busy)
        return;
    RenameQuestion question;
    question.kind = RenameQuestionKind::SaveUndoBatchFile;
    question.filter = Tr("批处理文件 (*.sh)|*.sh||");
    question.defaultSuffix = QStringLiteral("sh");
    const RenameAnswer answer = m_ui->Ask(question);
    if (answer.button != RenameBox::kIdOk || answer.path.isEmpty()) {
        SetStatus(Tr("批处理文件创建被取消"));
        return;
    }
    m_ui->SetWaitCursor(true);
    const Result<> written = history.WriteUndoScript(answer.path);
    m_ui->SetWaitCursor(false);
    if (!written) {
        MessageBox(written.Message(), RenameBox::kIconError);
        return;
    }
    SetStatus(Tr("批量文件已创建成功。"));
}
