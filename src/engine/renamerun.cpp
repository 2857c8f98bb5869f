#include "engine/renamerun.h"

#include "app/pathhelpers.h"
#include "engine/activitylog.h"
#include "engine/engineinterfaces.h"
#include "engine/enginetr.h"
#include "engine/fileoperation.h"
#include "engine/nameengine.h"
#include "engine/renameitems.h"
#include "engine/runclaims.h"
#include "toolkit/timeutilities.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace
{

using Engine::Tr;

const char* const kCanceledStatus = "Rename operation canceled.";

// How often the loop lets the window handle its events. Every item would cost more than the
// rename itself on a fast file system; this keeps the window responsive all the same.
constexpr qint64 kPumpIntervalMs = 25;

// From how many items a run makes its per-item records on a thread of their own.
constexpr qint64 kRecordsAheadFrom = 4096;

// Prevent Duplicates with Link Files by Extension: a main file and its linked files take one number.
bool NumbersLinkedFiles(const RenameRunOptions& options, const EngineOptions& engine, LinkedExtensions& links)
{
    return options.preventDuplicates != 0 && engine.linkFilesByExtension != 0 && links.Parse(engine.linkedExtensions);
}

// The folders looked at for leftovers of an interrupted run. A folder is looked at once per
// process: what a killed run left behind is there before this process first renames in it, and
// what a run of this process leaves is reported by that run itself.
QSet<QString> g_lookedAt;
QMutex g_lookedAtLock;

// Milliseconds by the coarse monotonic clock: at most a tick behind, and read for every item of a
// run at a fraction of the fine clock's cost.
qint64 CoarseMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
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

bool CRenameRun::AnySelectedRowChanges(IRenameRows& rows)
{
    RenameRowInfo info;
    for (int row = rows.GetNextSelectedItem(-1); row >= 0; row = rows.GetNextSelectedItem(row))
        if (rows.GetRenameRow(row, info) && (info.nameChanged || info.HasTimeChanges() || info.attributesChanged ||
                                             info.timeTakenSource > 0 || !info.newLocation.isEmpty()))
            return true;
    return false;
}

RenameRunResult CRenameRun::OnRename()
{
    RecomputeWhenAutoRefreshIsOff();
    return DoRename(false, false);
}

RenameRunResult CRenameRun::OnPreview()
{
    RecomputeWhenAutoRefreshIsOff();
    return DoRename(true, false);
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
    if (m_options.overwriteTargetFiles != 0 &&
        MessageBox(Tr("选项“覆盖/删除现有文件”当前设置。此选项指示 Korvane "
                      "覆盖和/或重命名，如果有必要在删除具有相同名称的现有文件。请谨慎使用。请阅读更多信息，帮助文件。"
                      "\n\n你想继续吗?"),
                   RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
        CancelWithStatus(Tr(kCanceledStatus));
        return false;
    }
    if (m_options.skipIfExists != 0 &&
        MessageBox(
            Tr("选项‘如果文件名已经存在则跳过文件重命名’指示Korvane在同一文件夹中已经存在同名文件时跳过文件重命名。"
               "\n\n您想继续吗？"),
            RenameBox::kYesNo | RenameBox::kIconWarning) != RenameBox::kIdYes) {
        CancelWithStatus(Tr(kCanceledStatus));
        return false;
    }
    return true;
}

RenameRunResult CRenameRun::Run(const RenameRunRequest& request)
{
    // The run lets the window handle its events between items; a Rename, Preview or Undo command
    // that arrives that way must not start on the files and the history this run is working on.
    RenameRunResult result;
    if (m_busy)
        return result;
    m_busy = true;
    const auto done = qScopeGuard([this] {
        m_leftoverLooks.clear();
        m_busy = false;
    });
    m_processed = 0;
    m_copyNotMove = m_engine.Criteria().copyNotMove != 0;
    IRenameRows* const rows = request.rows != nullptr ? request.rows : m_rows;
    if (rows != nullptr && m_ui != nullptr)
        RunSteps(*rows, request.preview, request.manual, result);
    result.processed = m_processed;
    if (result.ran)
        result.summary = m_summary;
    return result;
}

void CRenameRun::RunSteps(IRenameRows& rows, bool preview, bool manual, RenameRunResult& result)
{
    const KorvaneCriteria& c = m_engine.Criteria();

    if (!CheckBeforeRun(preview))
        return;
    SetStatus(QString());

    bool invalid = false;
    bool anySeparator = false;
    bool anySelected = false;
    for (int row = rows.GetNextSelectedItem(-1); row >= 0; row = rows.GetNextSelectedItem(row)) {
        anySelected = true;
        bool rowInvalid = false;
        bool separator = false;
        if (!rows.GetNewNameChecks(row, rowInvalid, separator) || rowInvalid) {
            invalid = true;
            break;
        }
        anySeparator = anySeparator || separator;
    }
    bool foldersCreated = false;
    if (invalid) {
        // '/' and '\' ask for sub-folders where folder creation is allowed, so they are not invalid then.
        QString characters = QStringLiteral("/:*\\?\"<>|");
        if (m_options.allowFolderCreation != 0) {
            characters.remove(u'/');
            characters.remove(u'\\');
        }
        MessageBox(Tr("一个或多个文件名包含无效字符。以下字符在 Windows 文件名中无效：") + characters,
                   RenameBox::kIconWarning);
        if (!preview)
            return;
    } else if (!preview && m_options.allowFolderCreation != 0 && anySeparator) {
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
    const bool anyChanged = manual ? AnySelectedRowChanges(rows) : m_names.anyItemChanged;
    if (!anyChanged || !anySelected) {
        MessageBox(Tr("没有选择的项目需要重新命名。"), RenameBox::kIconWarning);
        return;
    }
    if (!preview && !manual) {
        bool previewRequested = false;
        if (BuildRenameConfirmationText(m_names.changedItemCount, previewRequested) != 0) {
            if (previewRequested)
                result.followUp = RenameFollowUp::Preview;
            else
                CancelWithStatus(Tr("重命名操作已取消"));
            return;
        }
    }

    m_history.Clear();
    if (rows.GetNextSelectedItem(-1) < 0)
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
    if (!preview) {
        // The folder of the first row (usually the only one) and the New Location are read for
        // leftovers while the work list is built and checked; any other folder when the items start.
        RenameRowInfo first;
        if (const int row = rows.GetNextSelectedItem(-1); row >= 0 && rows.GetRenameRow(row, first))
            LookForLeftovers(AddTrailingSlash(first.folderPath));
        LookForLeftovers(newLocation);
    }

    // The memory of the records the run keeps for each item is new to the process, and touching a
    // page the first time costs a fault (on some virtual machines tens of microseconds, more than a
    // rename): a thread makes them while the work list is built.
    std::future<RunRecords> records;
    if (!preview && !manual && m_names.changedItemCount >= kRecordsAheadFrom) {
        try {
            records = std::async(std::launch::async, MakeRunRecords, static_cast<size_t>(m_names.changedItemCount));
        } catch (const std::system_error&) {
            // The loop makes them as it goes.
        }
    }

    RenameWorkList list;
    // Room for the rows the last recompute changed (the work list holds those); the in-place edit
    // has one.
    if (!manual)
        list.reserve(static_cast<size_t>(std::max<qint64>(m_names.changedItemCount, 0)));
    bool hasTargetFolder = false;
    if (!BuildRenameList(rows, m_ui, m_cancel, newLocation, list, hasTargetFolder)) {
        SetStatus(Tr("已取消。"));
        m_ui->SetWaitCursor(false);
        return;
    }

    // A linked file without a change of its own still takes the number its main file gets.
    std::vector<char> followers;
    if (LinkedExtensions links; NumbersLinkedFiles(m_options, m_engine.Options(), links))
        AddUnchangedLinkedFiles(rows, links, list, followers);

    m_duplicatesFound = 0;
    int renamedCount = -1;
    bool namesChanged = false;
    if (preview && m_options.preventDuplicates == 0)
        m_duplicatesFound = HasDuplicateNewNames(list) ? 1 : 0;
    if (m_options.preventDuplicates != 0 &&
        (m_options.preventDuplicatesStartFromOne != 0 || m_options.preventDuplicatesAcrossFolders != 0)) {
        DuplicateOptions duplicates;
        duplicates.acrossFolders = m_options.preventDuplicatesAcrossFolders != 0;
        duplicates.reverseOrder = m_options.reverseOrder != 0;
        duplicates.format = m_options.preventDuplicatesFormat;
        duplicates.linkFiles = m_engine.Options().linkFilesByExtension != 0;
        int renamed = 0;
        if (!CheckDuplicateNames(list, duplicates, m_engine, m_ui, m_cancel, renamed)) {
            SetStatus(Tr("已取消。"));
            m_ui->SetWaitCursor(false);
            return;
        }
        renamedCount = renamed;
        if (renamed >= 1)
            m_duplicatesFound = 1;
        namesChanged = true;
    }

    if (preview) {
        // The linked files that came along only show where they take a number.
        if (std::find(followers.begin(), followers.end(), 1) != followers.end()) {
            RenameWorkList shown;
            shown.reserve(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                if (followers[i] == 0 || list[i].OldPath() != list[i].NewPath())
                    shown.push_back(std::move(list[i]));
            list = std::move(shown);
        }
        SetStatus(QString());
        PreviewRecord record;
        record.subfolders = c.filterSubfolders != 0;
        record.hasTargetFolder = hasTargetFolder;
        record.renamedCount = renamedCount;
        m_ui->SetWaitCursor(false);
        if (m_ui->ShowPreviewDialog(list, record))
            result.followUp = RenameFollowUp::Rename;
        return;
    }

    m_summary = {};
    const LoopEnd end = RunItems(rows, list, newLocation, manual, namesChanged, records, result.items);
    result.ran = true;

    RenameRunSummary& s = m_summary;
    s.processed = m_processed;
    s.cancelled = end.escaped || !end.goOn;
    if (m_processed == s.renamed)
        s.text = Tr("%1 个项目成功处理。").arg(s.renamed);
    else
        s.text = Tr("%1 个项目已处理, %2 个项目已重命名。 %3 个项目无需更改名称。")
                     .arg(m_processed)
                     .arg(s.renamed)
                     .arg(m_processed - s.renamed);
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
    if (m_options.displayConfirmationMessage != 0 && !manual) {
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
        m_options.displayConfirmationMessage = m_ui->Ask(question).showAgain;
    }
    if (m_options.retainAutonumber != 0) {
        KorvaneCriteria next = m_engine.Criteria();
        next.numberingStart = QString::number(m_names.nextNumberingStart);
        m_engine.SetCriteria(next);
    }
    if ((end.folderRenamed && c.filterSubfolders != 0) || (foldersCreated && !rows.IsFilledDirectly()))
        MessageBox(Tr("一些文件夹已被重命名：如果您想刷新文件夹树和文件列表以反映这些更改，请使用 CTRL+F5。"),
                   MessageBoxFlags::kOk);
    if (!end.goOn && !m_history.IsEmpty())
        result.listAgain = UndoHistory();
    if (m_cancel != nullptr)
        m_cancel->WaitForRelease();
    m_ui->SetWaitCursor(false);
}

void CRenameRun::LookForLeftovers(const QString& folder)
{
    if (folder.isEmpty() || m_leftoverLooks.contains(folder))
        return;
    {
        const QMutexLocker lock(&g_lookedAtLock);
        if (g_lookedAt.contains(folder))
            return;
    }
    try {
        m_leftoverLooks.insert(folder,
                               std::async(std::launch::async, [folder] { return Platform::FindLeftovers(folder); }));
    } catch (const std::system_error&) {
        // No thread to spare: ReportLeftovers reads the folder itself.
    }
}

void CRenameRun::ReportLeftovers(const RenameWorkList& list, RenameLogFile& log)
{
    // One look per folder of the run; the names come in folder order, so a change of folder text is
    // enough to skip the repeats without a set per entry.
    QSet<QString> folders;
    const QString* lastFolder = nullptr;
    const QString* lastTarget = nullptr;
    for (const RENAMEPAIR& entry : list) {
        if (lastFolder == nullptr || !SameText(entry.folder, *lastFolder))
            folders.insert(entry.folder);
        if (lastTarget == nullptr || !SameText(entry.targetFolder, *lastTarget))
            folders.insert(entry.targetFolder);
        lastFolder = &entry.folder;
        lastTarget = &entry.targetFolder;
    }
    QStringList paths;
    {
        const QMutexLocker lock(&g_lookedAtLock);
        for (const QString& folder : std::as_const(folders)) {
            if (!g_lookedAt.contains(folder)) {
                g_lookedAt.insert(folder);
                paths.append(folder);
            }
        }
    }
    paths.sort();
    // A leftover under a temporary name says its old name, and its record (when it was written)
    // the name it was going to; the user needs both, and whether the old name is free again, to
    // know which name to give it, since in a cycle of names the old one is often taken.
    struct Waiting
    {
        QString path;
        QString original;
        QString target;
    };
    QList<Waiting> moved;
    QStringList partial;
    QList<Platform::MoveRecord> twoPlaces;
    const auto nameIn = [](const QString& folder, const QString& path) {
        return path.startsWith(folder) ? path.mid(folder.size()) : path;
    };
    for (const QString& folder : std::as_const(paths)) {
        const auto look = m_leftoverLooks.constFind(folder);
        const QStringList names = look != m_leftoverLooks.constEnd() ? look->get() : Platform::FindLeftovers(folder);
        QHash<QString, Platform::MoveRecord> records; // by temporary path
        for (const QString& name : names) {
            if (!Platform::IsMoveRecordName(name))
                continue;
            const QString path = folder + name;
            const std::optional<Platform::MoveRecord> record = Platform::ReadMoveRecord(path);
            if (record && record->kind == Platform::MoveRecord::Kind::Waiting && Platform::ItemExists(record->path)) {
                records.insert(record->path, *record);
            } else if (record && record->kind == Platform::MoveRecord::Kind::Across &&
                       Platform::ItemExists(record->path) && Platform::ItemExists(record->target)) {
                twoPlaces.append(*record);
            } else if (!record || !Platform::ItemExists(record->path)) {
                // The move it tells of ended (or never began): it says nothing any more.
                Platform::RemoveMoveRecord(path);
            }
        }
        for (const QString& name : names) {
            if (Platform::IsMoveRecordName(name))
                continue;
            if (Platform::IsPartialCopyName(name)) {
                partial.append(folder + name);
                continue;
            }
            Waiting item{folder + name, {}, {}};
            if (const auto record = records.constFind(item.path); record != records.constEnd()) {
                item.original = record->original;
                item.target = nameIn(folder, record->target);
            } else {
                // ".korvane-move-<number>-<old name>", the old name left out when it did not fit.
                static const QRegularExpression withName(QStringLiteral("^\\.korvane-move-[0-9a-f]+-(.+)$"));
                item.original = withName.match(name).captured(1);
            }
            moved.append(item);
        }
    }
    m_leftoverLooks.clear();
    if (moved.isEmpty() && partial.isEmpty() && twoPlaces.isEmpty())
        return;
    QStringList movedLines;
    for (const Waiting& item : std::as_const(moved)) {
        const qsizetype slash = item.path.lastIndexOf(u'/');
        const bool taken = !item.original.isEmpty() && Platform::ItemExists(item.path.left(slash + 1) + item.original);
        QString line = QStringLiteral("Left under a temporary name by an interrupted run: \"") + item.path + u'"';
        QString shown = item.path + QStringLiteral("\n    ");
        if (item.original.isEmpty()) {
            shown += Tr("原来的名称：未知");
        } else {
            line += QStringLiteral("; its old name \"") + item.original +
                    (taken ? QStringLiteral("\" is taken by another item now") : QStringLiteral("\" is free"));
            shown += Tr("原来的名称：%1").arg(item.original) +
                     (taken ? Tr("（现在已被另一个项目占用）") : Tr("（现在没有项目使用）"));
        }
        shown += QStringLiteral("\n    ");
        if (item.target.isEmpty()) {
            shown += Tr("要改成的名称：未知");
        } else {
            line += QStringLiteral("; it was going to \"") + item.target + u'"';
            shown += Tr("要改成的名称：%1").arg(item.target);
        }
        log.WriteLine(line);
        movedLines.append(shown);
    }
    for (const QString& path : std::as_const(partial))
        log.WriteLine(QStringLiteral("Incomplete copy left by an interrupted run: \"") + path + u'"');
    QStringList twoPlacesLines;
    for (const Platform::MoveRecord& record : std::as_const(twoPlaces)) {
        log.WriteLine(QStringLiteral("Left in two places by an interrupted move: \"") + record.path +
                      QStringLiteral("\" and \"") + record.target + u'"');
        twoPlacesLines.append(record.path + QStringLiteral("\n    ") + Tr("另一份：%1").arg(record.target));
    }
    constexpr qsizetype kShown = 20;
    const auto listed = [&](const QStringList& items) {
        QString lines = QStringList(items.mid(0, kShown)).join(u'\n');
        if (items.size() > kShown)
            lines += Tr("\n……以及另外 %1 个。").arg(items.size() - kShown);
        return lines;
    };
    QStringList parts;
    if (!movedLines.isEmpty())
        parts.append(Tr("以下项目在上次被中断的重命名中停在了临时名称下。每个项目下面是它原来的名称（以及该名称现在是否"
                        "已被占用）和它要改成的名称，请检查后手动为它改名：") +
                     QStringLiteral("\n\n") + listed(movedLines));
    if (!twoPlacesLines.isEmpty())
        parts.append(Tr("以下文件在上次被中断的跨文件系统移动中已复制完成，但原文件没有删除，现在同时在两处，"
                        "请检查后删除其中一份：") +
                     QStringLiteral("\n\n") + listed(twoPlacesLines));
    if (!partial.isEmpty())
        parts.append(Tr("以下是上次被中断的复制或移动留下的未完成副本，原文件仍在原处，可以删除：") +
                     QStringLiteral("\n\n") + listed(partial));
    MessageBox(parts.join(QStringLiteral("\n\n")), MessageBoxFlags::kOk | RenameBox::kIconWarning);
}

CRenameRun::RunRecords CRenameRun::MakeRunRecords(size_t count)
{
    RunRecords records;
    records.outcomes.resize(count);
    records.history.reserve(count);
    // The undo records are made as the items go; their room is touched now, a byte a page.
    const size_t bytes = count * sizeof(RENAMEHISTORY);
    auto* const room = reinterpret_cast<volatile unsigned char*>(records.history.data());
    for (size_t at = 0; at < bytes; at += 4096)
        room[at] = 0;
    if (bytes != 0)
        room[bytes - 1] = 0;
    return records;
}

CRenameRun::LoopEnd CRenameRun::RunItems(IRenameRows& rows, RenameWorkList& list, const QString& newLocation,
                                         bool manual, bool namesChanged, std::future<RunRecords>& records,
                                         std::vector<RenameItemOutcome>& outcomes)
{
    LoopEnd end;
    const KorvaneCriteria& c = m_engine.Criteria();
    bool confirmEach = !manual && m_options.confirmEachOperation != 0;

    const QString runningText = Tr("正在重命名文件和文件夹...请稍候...按 ESC 取消。");
    SetStatus(runningText);
    if (m_cancel != nullptr)
        m_cancel->WaitForRelease();
    RenameLogFile log;
    if (m_options.logActivity != 0)
        log.Open();
    const qint64 start = CoarseMs();
    qint64 lastPopup = 0;
    qint64 lastPump = -kPumpIntervalMs; // the first item pumps at once
    bool popupShown = false;

    RenameItemSettings settings;
    TimeAttributeSettings& timeSettings = settings.times;
    timeSettings.changeAttributes = c.changeAttributes;
    timeSettings.attributeChangeFlags = c.attributeChangeFlags;
    timeSettings.changeTimestamps = c.changeTimestamps;
    timeSettings.timestamps = c.timestamps;
    timeSettings.extractExif = m_engine.Options().extractExifData;
    settings.now = CTimeUtilities::GetCurrentUnixTime();
    settings.newLocation = newLocation;
    settings.copy = m_copyNotMove;
    settings.overwrite = m_options.overwriteTargetFiles != 0;
    settings.skipIfExists = m_options.skipIfExists != 0;
    settings.allowFolderCreation = m_options.allowFolderCreation != 0;
    settings.preventDuplicates = m_options.preventDuplicates != 0;
    settings.duplicateFormat = m_options.preventDuplicatesFormat;
    settings.reverseOrder = m_options.reverseOrder != 0;
    settings.logActivity = m_options.logActivity != 0;
    settings.namesChanged = namesChanged;

    const qsizetype count = static_cast<qsizetype>(list.size());
    const bool reverse = settings.reverseOrder;
    RunRecords made = records.valid() ? records.get() : RunRecords();
    Q_ASSERT(m_history.IsEmpty());
    made.history.reserve(list.size());
    m_history.Replace(std::move(made.history));
    CRenameItems items(list, std::move(settings), rows, *m_ui, m_history, log, std::move(made.outcomes));
    items.SetDateTakenWriter(m_writeDateTaken);
    if (LinkedExtensions links; NumbersLinkedFiles(m_options, m_engine.Options(), links))
        items.SetLinkedFiles(LinkedMainEntries(list, links));
    items.SetProgress([&](qint64 processed) {
        const QString text = Tr("已处理 %1 文件...").arg(processed);
        SetStatus(text);
        if (popupShown)
            m_ui->ShowProgressPopup(text);
    });
    // After the items' set-up, which the look for leftovers on its worker thread runs beside.
    ReportLeftovers(list, log);
    // The rows' updates reach the views when the window's events go through, and at the end.
    rows.HoldRowUpdates(true);
    const auto release = qScopeGuard([&rows] { rows.HoldRowUpdates(false); });

    for (qsizetype step = 0; step < count && !items.Stopped(); ++step) {
        const qsizetype index = reverse ? count - 1 - step : step;
        if (confirmEach && !items.OnlyFollows(index)) {
            const RENAMEPAIR& entry = list[static_cast<size_t>(index)];
            const RenameRowInfo& row = items.RowInfo(index);
            // A number taken with the main file renames a linked file whose row keeps its name.
            const bool renames = row.nameChanged || entry.newName != entry.oldName;
            QString description;
            if (renames)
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
            if (renames)
                text += QStringLiteral("<br>to<br>") + entry.newName.toHtmlEscaped();
            rows.ShowRowUpdates();
            const int answer =
                Ask(RenameQuestionKind::AutoHeightMessageBox, text, RenameBox::kConfirmEach, true).button;
            if (answer == RenameBox::kIdNo) {
                items.Decline(index);
                continue;
            }
            if (answer == RenameBox::kIdCancel)
                break;
            if (answer == RenameBox::kIdYesToAll)
                confirmEach = false;
        }

        const RenameItemOutcome& outcome = items.ExecuteItem(index);
        // Only times or attributes change: no pump, no popup, no sleep for such items.
        if (outcome.action == RenameItemAction::Unchanged || outcome.action == RenameItemAction::TimesChanged)
            continue;
        if (items.Stopped())
            break;

        // Housekeeping after a success or an ignored error.
        const qint64 elapsedMs = CoarseMs() - start;
        if (!confirmEach && elapsedMs - lastPopup > (popupShown ? 1000 : 2000)) {
            lastPopup = elapsedMs;
            popupShown = true;
            // The popup lets the window's events through as it comes up.
            rows.ShowRowUpdates();
            m_ui->ShowProgressPopup(runningText);
        }
        if (m_itemPause) {
            // A run slowed on purpose is watched: its rows as they stand.
            rows.ShowRowUpdates();
            m_itemPause();
        }
        if (m_cancel != nullptr && m_cancel->IsDown()) {
            end.escaped = true;
            log.WriteLine(QStringLiteral("Renaming Canceled."));
            rows.ShowRowUpdates();
            m_ui->ReportProgress({step + 1, count});
            break;
        }
        if (elapsedMs - lastPump >= kPumpIntervalMs) {
            lastPump = elapsedMs;
            rows.ShowRowUpdates();
            m_ui->ReportProgress({step + 1, count});
        }
    }
    items.ReturnWaiting();
    rows.HoldRowUpdates(false);
    if (popupShown)
        m_ui->CloseProgressPopup();
    log.Close();

    const RenameItemTally& tally = items.Tally();
    m_processed = tally.processed;
    m_summary.renamed = tally.renamed;
    m_summary.errors = tally.errors;
    m_summary.incomplete = tally.incomplete;
    m_summary.failures = tally.failures;
    end.goOn = !items.Stopped();
    end.folderRenamed = items.FolderRenamed();
    outcomes = items.TakeOutcomes();
    return end;
}

int CRenameRun::BuildRenameConfirmationText(qint64 count, bool& previewRequested)
{
    previewRequested = false;
    if (m_options.displayWarningMessage == 0)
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
    question.confirmEach = m_options.confirmEachOperation;
    question.previewAllowed = true;
    const RenameAnswer answer = m_ui->Ask(question);
    m_options.confirmEachOperation = answer.confirmEach;
    if (answer.button == RenameBox::kIdOk) {
        m_options.displayWarningMessage = answer.showAgain;
        return 0;
    }
    previewRequested = answer.preview;
    return 1;
}

bool CRenameRun::UndoLastRename()
{
    return !m_busy && UndoHistory();
}

bool CRenameRun::UndoHistory()
{
    if (m_history.IsEmpty() || m_ui == nullptr)
        return false;
    if (MessageBox(Tr("是否要撤消所有上次更改？[%1 次更改]").arg(m_history.Count()), RenameBox::kYesNo) !=
        RenameBox::kIdYes)
        return false;
    m_ui->SetWaitCursor(true);
    RenameLogFile log;
    if (m_options.logActivity != 0)
        log.Open();
    UndoOutcome outcome = m_history.Undo(log.IsOpen() ? &log : nullptr);
    log.Close();
    // What could not be restored stays, so that Undo and the undo script can try it again.
    const qsizetype remaining = static_cast<qsizetype>(outcome.remaining.size());
    m_history.Replace(std::move(outcome.remaining));
    m_ui->SetWaitCursor(false);
    if (outcome.failures.isEmpty()) {
        SetStatus(Tr("上一个修改成功撤销。"));
        return true;
    }
    SetStatus(Tr("撤销未完成：%1 个项目无法恢复。").arg(outcome.failures.size()), true);
    QStringList lines;
    for (const Failure& failure : outcome.failures)
        lines.append(failure.message);
    QString text = Tr("以下项目无法恢复：") + QStringLiteral("\n\n") + lines.join(u'\n');
    if (remaining > 0)
        text += Tr("\n\n其中 %1 个项目的撤销记录已保留：可以再次撤销，或创建撤销脚本。").arg(remaining);
    Ask(RenameQuestionKind::ErrorList, text, RenameBox::kIconError);
    return true;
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
    const Result<> written = m_history.WriteUndoScript(answer.path);
    m_ui->SetWaitCursor(false);
    if (!written) {
        MessageBox(written.Message(), RenameBox::kIconError);
        return;
    }
    SetStatus(Tr("批量文件已创建成功。"));
}
