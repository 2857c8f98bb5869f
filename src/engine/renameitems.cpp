#include "engine/renameitems.h"

#include "engine/activitylog.h"
#include "engine/enginetr.h"
#include "engine/undohistory.h"
#include "platform/pathtext.h"

#include <algorithm>
#include <cerrno>

namespace
{

using Engine::Tr;

// The longest name a Linux file system takes, in bytes.
constexpr qsizetype kMaxNameBytes = 255;

SplitPath OldAt(const RENAMEPAIR& entry)
{
    return {entry.folder, entry.oldName};
}

SplitPath NewAt(const RENAMEPAIR& entry)
{
    return {entry.targetFolder, entry.newName};
}

bool NameFits(const QString& name)
{
    return Platform::PathBytes(QStringView(name).mid(name.lastIndexOf(u'/') + 1)).size() <= kMaxNameBytes;
}

// The row asks for a change itself (a linked file that only follows its main file does not).
bool HasChangeOfItsOwn(const RenameRowInfo& row)
{
    return row.nameChanged || row.HasTimeChanges() || row.attributesChanged || row.timeTakenSource > 0 ||
           !row.newLocation.isEmpty();
}

} // namespace

const RenameItemNotes& RenameItemOutcome::Notes() const
{
    static const RenameItemNotes none;
    return m_notes ? *m_notes : none;
}

RenameItemNotes* RenameItemOutcome::EditNotes(bool needed)
{
    if (!m_notes && needed)
        m_notes = new RenameItemNotes;
    return m_notes ? m_notes.data() : nullptr;
}

void RenameItemOutcome::SetTemporaryPath(const QString& path)
{
    if (RenameItemNotes* notes = EditNotes(!path.isEmpty()))
        notes->temporaryPath = path;
}

void RenameItemOutcome::SetIncompleteNotes(const QStringList& lines)
{
    if (RenameItemNotes* notes = EditNotes(!lines.isEmpty()))
        notes->incompleteNotes = lines;
}

void RenameItemOutcome::SetError(const QString& error)
{
    if (RenameItemNotes* notes = EditNotes(!error.isEmpty()))
        notes->error = error;
}

CRenameItems::CRenameItems(RenameWorkList& list, RenameItemSettings settings, IRenameRows& rows, IRenameRunUi& ui,
                           CUndoHistory& history, RenameLogFile& log, std::vector<RenameItemOutcome> outcomes)
    : m_list(list)
    , m_settings(std::move(settings))
    , m_rows(rows)
    , m_ui(ui)
    , m_history(history)
    , m_log(log)
    , m_count(static_cast<qsizetype>(list.size()))
    , m_timesOrAttributes(m_settings.times.Any())
    , m_ignoresCase(FileSystemCaseRule())
    , m_claims(m_ignoresCase)
    , m_done(static_cast<size_t>(m_count), 0)
    , m_errorAnswer(m_settings.skipIfExists ? RenameBox::kIdIgnoreAll : 0)
    , m_outcomes(std::move(outcomes))
    , m_reserved(m_ignoresCase)
{
    // Without Overwrite nothing is ever replaced, so the run follows its own names only when some
    // new name is an old name of the run.
    m_guarded = m_settings.overwrite || NewNamesMeetOldNames(m_list, m_ignoresCase);
    for (qsizetype i = 0; i < m_count && m_guarded; ++i)
        m_claims.AddSource(At(i).OldPath(), i);
    m_outcomes.resize(static_cast<size_t>(m_count));
    for (qsizetype i = 0; i < m_count; ++i)
        m_outcomes[static_cast<size_t>(i)].row = At(i).index;
}

void CRenameItems::BeginStep(qsizetype entry)
{
    if (m_stepEntry == entry)
        return;
    m_stepEntry = entry;
    m_currentStep = IndexAt(entry); // the order is its own inverse
    m_done[static_cast<size_t>(entry)] = 1;
    m_infoFor = -1; // each entry reads its row afresh
    if (const qsizetype group = GroupOf(entry); group >= 0)
        NumberGroup(m_groups[static_cast<size_t>(group)]);
}

void CRenameItems::SetLinkedFiles(const std::vector<qsizetype>& mainOf)
{
    m_groups.clear();
    m_groupOf.assign(static_cast<size_t>(m_count), -1);
    for (qsizetype i = 0; i < m_count && i < static_cast<qsizetype>(mainOf.size()); ++i) {
        const qsizetype main = mainOf[static_cast<size_t>(i)];
        if (main < 0 || main >= m_count || main == i)
            continue;
        qsizetype& group = m_groupOf[static_cast<size_t>(main)];
        if (group < 0) {
            group = static_cast<qsizetype>(m_groups.size());
            m_groups.push_back(LinkedGroup{{main}, LinkedGroup::Number::Open, QString()});
        }
        m_groups[static_cast<size_t>(group)].members.append(i);
        m_groupOf[static_cast<size_t>(i)] = group;
    }
    if (m_groups.empty())
        m_groupOf.clear();
}

qsizetype CRenameItems::GroupOf(qsizetype entry) const
{
    return m_groupOf.empty() ? -1 : m_groupOf[static_cast<size_t>(entry)];
}

bool CRenameItems::ReservedForOther(const QString& path, qsizetype entry) const
{
    if (m_groups.empty())
        return false;
    const qsizetype holder = m_reserved.SourceAt(path);
    return holder >= 0 && holder != entry;
}

void CRenameItems::ReleaseName(qsizetype entry)
{
    if (GroupOf(entry) >= 0)
        m_reserved.SourceMoved(At(entry).NewPath(), QString(), entry);
}

bool CRenameItems::NameTaken(qsizetype member, const QString& path) const
{
    // Whether `member` could not take `path` as the run stands: its own name (in any letter case
    // where the folder ignores it) and a name that an item of the run leaves before are free; an
    // existing item that Overwrite Target Files replaces does not count.
    const RENAMEPAIR& entry = m_list[static_cast<size_t>(member)];
    const QString oldPath = entry.OldPath();
    if (path == oldPath)
        return false;
    if (ReservedForOther(path, member))
        return true;
    if (m_ignoresCase && entry.targetFolder == entry.folder && m_ignoresCase(entry.folder) &&
        path.compare(oldPath, Qt::CaseInsensitive) == 0)
        return false;
    if (m_guarded) {
        const qsizetype holder = m_claims.SourceAt(path);
        if (holder >= 0 && holder != member && m_done[static_cast<size_t>(holder)] == 0 &&
            LeavesItsName(m_list[static_cast<size_t>(holder)]) && LeavesItsName(entry))
            return false;
        if (m_settings.overwrite && !m_claims.IsClaimed(path, member))
            return false;
    }
    return Platform::ItemExists(path);
}

void CRenameItems::NumberGroup(LinkedGroup& group)
{
    if (group.number != LinkedGroup::Number::Open)
        return;
    group.number = LinkedGroup::Number::Kept;
    for (const qsizetype member : std::as_const(group.members)) {
        const QString path = At(member).NewPath();
        if (NameTaken(member, path)) {
            group.taken = path;
            break;
        }
    }
    const auto reserve = [&] {
        for (const qsizetype member : std::as_const(group.members))
            m_reserved.AddSource(At(member).NewPath(), member);
    };
    if (group.taken.isEmpty()) {
        reserve();
        return;
    }
    // A number is free when no member's numbered name exists, another group has chosen it, or
    // another entry of the run is to take it.
    if (!m_newPaths) {
        m_newPaths.emplace(m_ignoresCase);
        for (qsizetype i = 0; i < m_count; ++i)
            m_newPaths->AddSource(At(i).NewPath(), i);
    }
    QStringList names;
    for (int n = 1; n <= 99; ++n) {
        names.clear();
        for (const qsizetype member : std::as_const(group.members)) {
            const RENAMEPAIR& entry = At(member);
            QString candidate = NumberedName(entry.newName, n, m_settings.duplicateFormat);
            if (!NameFits(candidate)) {
                group.number = LinkedGroup::Number::NoneFits;
                return;
            }
            const QString path = entry.targetFolder + candidate;
            const qsizetype wanted = m_newPaths->SourceAt(path);
            if ((wanted >= 0 && !group.members.contains(wanted)) || ReservedForOther(path, member) ||
                Platform::ItemExists(path))
                break;
            names.append(std::move(candidate));
        }
        if (names.size() == group.members.size()) {
            for (qsizetype k = 0; k < names.size(); ++k)
                At(group.members[k]).newName = names[k];
            group.number = LinkedGroup::Number::Numbered;
            reserve();
            return;
        }
    }
    group.number = LinkedGroup::Number::NoneFree;
}

bool CRenameItems::OnlyFollows(qsizetype entry)
{
    BeginStep(entry);
    const RENAMEPAIR& pair = At(entry);
    return GroupOf(entry) >= 0 && pair.OldPath() == pair.NewPath() && !HasChangeOfItsOwn(RowOf(pair));
}

const RenameRowInfo& CRenameItems::RowOf(const RENAMEPAIR& entry)
{
    if (m_infoFor != entry.index) {
        m_info = {};
        m_rows.GetRenameRow(entry.index, m_info);
        m_infoFor = entry.index;
    }
    return m_info;
}

const RenameRowInfo& CRenameItems::RowInfo(qsizetype entry)
{
    BeginStep(entry);
    return RowOf(At(entry));
}

bool CRenameItems::LeavesItsName(const RENAMEPAIR& entry) const
{
    // A copy, and a folder with a New Location (only made there), leave the item where it is.
    return (m_settings.newLocation.isEmpty() || (entry.isFolder == 0 && !m_settings.copy)) &&
           entry.OldPath() != entry.NewPath();
}

void CRenameItems::FolderMoved(const QString& from, const QString& to)
{
    // Entries still ahead, and entries waiting, inside a moved folder now live under its new path.
    const QString oldPrefix = from + u'/';
    const QString newPrefix = to + u'/';
    const auto move = [&](QString& path) {
        if (path.startsWith(oldPrefix))
            path.replace(0, oldPrefix.size(), newPrefix);
    };
    if (!m_groups.empty())
        m_reserved.FolderMoved(from, to);
    if (m_newPaths)
        m_newPaths->FolderMoved(from, to);
    for (qsizetype ahead = m_currentStep + 1; ahead < m_count; ++ahead) {
        RENAMEPAIR& later = At(IndexAt(ahead));
        move(later.folder);
        move(later.targetFolder);
    }
    for (auto it = m_parked.begin(); it != m_parked.end(); ++it) {
        move(At(it.key()).folder);
        move(At(it.key()).targetFolder);
        move(it->temporary);
        m_outcomes[static_cast<size_t>(it.key())].SetTemporaryPath(it->temporary);
    }
    if (m_guarded)
        m_claims.FolderMoved(from, to);
}

void CRenameItems::FollowWaitedFolder(const Parked& waited, const QString& now)
{
    // The history stands for the run as if each item moved once, at the moment it took its new name,
    // and Undo goes back through it from the last record. The records of items renamed inside a
    // folder while it waited under its temporary name would come back before that folder left its
    // new name (or back under the temporary name, which is gone by then), so they go behind the
    // folder's own record, under the path the folder has now: Undo brings them back first.
    m_history.MoveBehind(waited.historyMark, waited.temporary, now);
}

void CRenameItems::ReportNotes(int row, const QString& path, const QStringList& notes, bool updateRow)
{
    if (notes.isEmpty())
        return;
    ++m_tally.incomplete;
    for (const QString& note : notes)
        m_log.WriteLine(QStringLiteral("Item '") + path + QStringLiteral("': ") + note);
    if (updateRow)
        m_rows.SetItemStatus(row, 2, Tr("完成。") + notes.join(u' '));
}

void CRenameItems::Fail(qsizetype i, const QString& oldPath, const QString& newPath, const Platform::FsResult& result,
                        bool noNumberFits, const QString& leftAt)
{
    ReleaseName(i);
    const RENAMEPAIR& entry = At(i);
    const bool exists = result.Exists();
    const bool skipped = m_settings.skipIfExists && exists && leftAt.isEmpty();
    if (!skipped)
        ++m_tally.errors;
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
        logLine +=
            QStringLiteral("\nThe item could not take its old name back; it is now '") + leftAt + QStringLiteral("'.");
        message += Tr("\n该项目无法改回原来的名称，现在的名称是：\n%1\n撤销可以把它改回。").arg(leftAt);
        reason += Tr("现在的名称是“%1”。").arg(leftAt);
    }
    m_log.WriteLine(logLine);
    if (!skipped)
        m_tally.failures << Tr("%1（%2）").arg(oldPath, reason);

    RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(i)];
    outcome.oldAt = SplitPath::Whole(oldPath);
    outcome.newAt = SplitPath::Whole(newPath);
    outcome.action = skipped            ? RenameItemAction::Skipped
                     : leftAt.isEmpty() ? RenameItemAction::Failed
                                        : RenameItemAction::LeftUnderTemporaryName;
    outcome.SetTemporaryPath(leftAt);
    outcome.SetError(reason);

    const RowStatusText fixed = skipped                  ? RowStatusText::Skipped
                                : exists && noNumberFits ? RowStatusText::NoNumberFits
                                                         : RowStatusText::Own;
    if (fixed != RowStatusText::Own && leftAt.isEmpty()) {
        m_rows.SetItemFixedStatus(entry.index, 2, fixed);
    } else {
        QString status = fixed != RowStatusText::Own ? RowStatusTextOf(fixed) : Tr("错误。") + result.Text();
        if (!leftAt.isEmpty())
            status += u' ' + Tr("现在的名称：%1").arg(leftAt.mid(leftAt.lastIndexOf(u'/') + 1));
        m_rows.SetItemStatus(entry.index, 2, status);
    }
    if (m_errorAnswer != RenameBox::kIdIgnoreAll) {
        RenameQuestion question;
        question.kind = RenameQuestionKind::AutoHeightMessageBox;
        question.text = message + Tr("\n\n是否忽略此错误并继续处理？");
        question.flags = RenameBox::kIgnoreError;
        m_rows.ShowRowUpdates();
        m_errorAnswer = m_ui.Ask(question).button;
        if (m_errorAnswer == RenameBox::kIdCancel) {
            m_log.WriteLine(QStringLiteral("Renaming Canceled."));
            m_stop = true;
        }
    }
}

void CRenameItems::RetryNumbered(qsizetype i, const QString& from, QString& newPath, Platform::FsResult& result,
                                 RenameOperation& what, bool& numbered, bool& noNumberFits)
{
    // While the target exists, numbered names when Prevent Duplicates is on; a numbered name never
    // replaces anything. A main file and its linked files have their number already.
    if (result.Ok() || !result.Exists() || !m_settings.preventDuplicates || GroupOf(i) >= 0)
        return;
    RENAMEPAIR& entry = At(i);
    const bool folder = entry.isFolder != 0;
    for (int n = 1; n <= 99 && !result.Ok() && result.Exists(); ++n) {
        const QString candidate = NumberedName(entry.newName, n, m_settings.duplicateFormat);
        if (!NameFits(candidate)) {
            noNumberFits = true;
            return;
        }
        newPath = entry.targetFolder + candidate;
        result = ReservedForOther(newPath, i)
                     ? Platform::FsResult::Failure(EEXIST)
                     : RenameOneFile(from, newPath, m_settings.newLocation, folder, m_settings.allowFolderCreation,
                                     m_settings.copy, false, &what);
        if (result.Ok()) {
            entry.newName = candidate;
            numbered = true;
        }
    }
}

void CRenameItems::Succeeded(qsizetype i, const QString& oldPath, const QString& from, const QString& newPath,
                             const RenameOperation& what, quint32 attributes, bool numbered)
{
    // The item of entry `i`, at `oldPath` when the run began, reached `newPath` from `from` (its
    // old path, or where it waited). The caller's `oldPath` spares building the path once more.
    RENAMEPAIR& entry = At(i);
    const bool folder = entry.isFolder != 0;
    const bool moved = !what.copied && !what.folderCreated;
    ReleaseName(i);
    if (m_guarded) {
        if (moved)
            m_claims.SourceMoved(from, QString(), i);
        m_claims.AddWritten(newPath);
    }
    if (m_settings.logActivity)
        m_log.WriteLine({u"Renamed \"", oldPath, u"\" to \"", newPath, u"\""});
    // The record and the outcome keep the entry's texts, not paths built of them: a large run
    // would otherwise hold two more paths per item for its whole length.
    Q_ASSERT(oldPath == entry.OldPath() && newPath == entry.NewPath());
    RENAMEHISTORY record{.oldAt = OldAt(entry),
                         .newAt = NewAt(entry),
                         .isFolder = folder ? 1 : 0,
                         .isCopy = what.copied,
                         .createdFolder = what.folderCreated,
                         .replacedTarget = what.replaced};
    QStringList notes;
    if (m_timesOrAttributes) {
        const RenameRowInfo& row = RowOf(entry);
        record.attributes = attributes;
        record.created = row.created;
        record.modified = row.modified;
        record.accessed = row.accessed;
        m_history.Append(std::move(record));
        const TimeAttributeOutcome outcome = ApplyFileTimesAndAttributes(
            m_rows, entry.index, newPath, entry.dateTaken, m_settings.times, m_settings.now, m_writeDateTaken);
        notes = outcome.notes;
        if (!outcome.changed) {
            // Nothing to restore but the move itself.
            RENAMEHISTORY& tail = m_history.Tail();
            tail.attributes = RENAMEHISTORY::kNoAttributes;
            tail.created = tail.modified = tail.accessed = 0;
        }
    } else {
        m_history.Append(std::move(record));
    }
    ++m_tally.processed;
    ++m_tally.renamed;
    if (m_tally.processed % 50 == 0 && m_progress)
        m_progress(m_tally.processed);
    const bool inPlace = m_settings.newLocation.isEmpty();
    if (inPlace) {
        m_rows.SetItemRenamed(entry.index, entry.newName);
        if (numbered || m_settings.namesChanged)
            m_rows.SetItemNewName(entry.index, entry.newName);
    }
    ReportNotes(entry.index, newPath, notes, inPlace);

    RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(i)];
    outcome.oldAt = OldAt(entry);
    outcome.newAt = NewAt(entry);
    outcome.action = what.copied                                   ? RenameItemAction::Copied
                     : what.folderCreated                          ? RenameItemAction::FolderCreated
                     : !SameText(entry.targetFolder, entry.folder) ? RenameItemAction::Moved
                                                                   : RenameItemAction::Renamed;
    outcome.SetTemporaryPath(QString());
    outcome.numbered = numbered;
    outcome.replacedTarget = what.replaced;
    outcome.SetIncompleteNotes(notes);

    // A folder that was only created at a New Location (or copied) did not move, so the entries
    // inside it stay where they are.
    if (folder && moved) {
        m_folderRenamed = true;
        FolderMoved(from, newPath);
    }
    if (moved)
        FinishWaiting(i, false);
}

void CRenameItems::Finish(qsizetype i, bool goBack)
{
    // An entry that waited under a temporary name takes its new name now that the item holding it
    // has gone (or, when it has not, as the duplicate options say). `goBack`: the run stops, the
    // item returns to its old name.
    const Parked waited = m_parked.take(i);
    RENAMEPAIR& entry = At(i);
    const QString oldPath = entry.OldPath();
    QString newPath = entry.NewPath();
    const bool folder = entry.isFolder != 0;
    RenameOperation what;
    Platform::FsResult result = Platform::FsResult::Failure(EEXIST);
    const qsizetype group = GroupOf(i);
    bool numbered = group >= 0 && m_groups[static_cast<size_t>(group)].number == LinkedGroup::Number::Numbered;
    bool noNumberFits = false;
    if (!goBack) {
        if (!ReservedForOther(newPath, i))
            result = RenameOneFile(waited.temporary, newPath, m_settings.newLocation, folder,
                                   m_settings.allowFolderCreation, m_settings.copy, false, &what);
        RetryNumbered(i, waited.temporary, newPath, result, what, numbered, noNumberFits);
        if (result.Ok()) {
            Platform::ForgetTemporary(waited.temporary);
            Succeeded(i, oldPath, waited.temporary, newPath, what, waited.attributes, numbered);
            if (folder)
                FollowWaitedFolder(waited, newPath);
            return;
        }
    }
    const Platform::FsResult back = Platform::MoveItem(waited.temporary, oldPath, false);
    if (back.Ok()) {
        Platform::ForgetTemporary(waited.temporary);
        m_claims.SourceMoved(waited.temporary, oldPath, i);
        if (folder) {
            FolderMoved(waited.temporary, oldPath);
            FollowWaitedFolder(waited, oldPath);
        }
        if (!goBack) {
            Fail(i, oldPath, newPath, result, noNumberFits, QString());
        } else {
            ReleaseName(i);
            RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(i)];
            outcome.action = RenameItemAction::NotRun;
            outcome.oldAt = OldAt(entry);
            outcome.newAt = NewAt(entry);
            outcome.SetTemporaryPath(QString());
        }
        return;
    }
    // Its old name was taken meanwhile: the item stays under the temporary name, which the
    // history records so that Undo brings it back. The run reports it now, so its record, there
    // for a run that is killed, goes.
    Platform::ForgetTemporary(waited.temporary);
    m_history.AddHistoryRecord(oldPath, waited.temporary, folder, RENAMEHISTORY::kNoAttributes, 0, 0, 0);
    if (folder)
        FollowWaitedFolder(waited, waited.temporary);
    Fail(i, oldPath, newPath, result, noNumberFits, waited.temporary);
}

void CRenameItems::FinishWaiting(qsizetype holder, bool goBack)
{
    if (m_waiting.isEmpty())
        return;
    const QList<qsizetype> entries = m_waiting.take(holder);
    for (const qsizetype i : entries)
        Finish(i, goBack);
}

const RenameItemOutcome& CRenameItems::ExecuteItem(qsizetype index)
{
    BeginStep(index);
    // Changes to the entry (a numbered new name, a new folder) stay in the work list.
    RENAMEPAIR& entry = At(index);
    const QString oldPath = entry.OldPath();
    QString newPath = entry.NewPath();
    // Succeeded and Fail fill in the paths of the outcome; the other ends fill them in here.
    RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(index)];

    const quint32 attributes = m_timesOrAttributes ? Platform::ReadAttributes(oldPath) : RENAMEHISTORY::kNoAttributes;
    if (oldPath == newPath) {
        outcome.oldAt = OldAt(entry);
        outcome.newAt = NewAt(entry);
        outcome.action = RenameItemAction::Unchanged;
        if (!m_timesOrAttributes)
            return outcome;
        const RenameRowInfo& row = RowOf(entry);
        // A linked file without a change of its own is in the run only to take its main file's number.
        if (GroupOf(index) >= 0 && !HasChangeOfItsOwn(row))
            return outcome;
        m_history.AddHistoryRecord(oldPath, QString(), entry.isFolder != 0, attributes, row.created, row.modified,
                                   row.accessed);
        const TimeAttributeOutcome times = ApplyFileTimesAndAttributes(
            m_rows, entry.index, newPath, entry.dateTaken, m_settings.times, m_settings.now, m_writeDateTaken);
        ReportNotes(entry.index, newPath, times.notes, true);
        outcome.SetIncompleteNotes(times.notes);
        if (times.changed) {
            ++m_tally.processed;
            outcome.action = RenameItemAction::TimesChanged;
        } else {
            m_history.RemoveTail();
        }
        return outcome;
    }

    const bool folder = entry.isFolder != 0;
    const qsizetype group = GroupOf(index);
    const LinkedGroup::Number number =
        group >= 0 ? m_groups[static_cast<size_t>(group)].number : LinkedGroup::Number::Kept;
    if (number == LinkedGroup::Number::NoneFits || number == LinkedGroup::Number::NoneFree) {
        // No number is free for the main file and its linked files together: none of them moves.
        // The message names the name that was taken (for a linked file, maybe its main file's).
        Fail(index, oldPath, m_groups[static_cast<size_t>(group)].taken, Platform::FsResult::Failure(EEXIST),
             number == LinkedGroup::Number::NoneFits, QString());
        outcome.newAt = NewAt(entry);
        FinishWaiting(index, false);
        return outcome;
    }
    const qsizetype holder = m_guarded ? m_claims.SourceAt(newPath) : -1;
    if (holder >= 0 && holder != index && m_done[static_cast<size_t>(holder)] == 0 && LeavesItsName(At(holder)) &&
        LeavesItsName(entry)) {
        QString temporary;
        const Platform::FsResult result = Platform::MoveToTemporary(oldPath, temporary, newPath);
        if (result.Ok()) {
            m_parked.insert(index, Parked{temporary, attributes, m_history.Count()});
            m_waiting[holder].append(index);
            outcome.oldAt = OldAt(entry);
            outcome.newAt = NewAt(entry);
            outcome.action = RenameItemAction::Waiting;
            outcome.SetTemporaryPath(temporary);
            m_claims.SourceMoved(oldPath, temporary, index);
            if (folder)
                FolderMoved(oldPath, temporary);
        } else {
            Fail(index, oldPath, newPath, result, false, QString());
        }
        FinishWaiting(index, false);
        return outcome;
    }
    RenameOperation what;
    // Overwrite Target Files replaces only what is not the run's own.
    const bool numbered = number == LinkedGroup::Number::Numbered;
    const bool replace = m_settings.overwrite && !numbered && !m_claims.IsClaimed(newPath, index);
    Platform::FsResult result = ReservedForOther(newPath, index)
                                    ? Platform::FsResult::Failure(EEXIST)
                                    : RenameOneFile(oldPath, newPath, m_settings.newLocation, folder,
                                                    m_settings.allowFolderCreation, m_settings.copy, replace, &what);
    bool retriedNumber = false;
    bool noNumberFits = false;
    RetryNumbered(index, oldPath, newPath, result, what, retriedNumber, noNumberFits);
    if (result.Ok()) {
        Succeeded(index, oldPath, oldPath, newPath, what, attributes, numbered || retriedNumber);
    } else {
        Fail(index, oldPath, newPath, result, noNumberFits, QString());
        FinishWaiting(index, false);
    }
    return outcome;
}

void CRenameItems::Decline(qsizetype entry)
{
    BeginStep(entry);
    RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(entry)];
    outcome.oldAt = OldAt(At(entry));
    outcome.newAt = NewAt(At(entry));
    outcome.action = RenameItemAction::Declined;
    ReleaseName(entry);
    FinishWaiting(entry, false);
}

void CRenameItems::ReturnWaiting()
{
    // Entries still waiting when the run stops early go back to their old names.
    QList<qsizetype> left = m_parked.keys();
    std::sort(left.begin(), left.end());
    for (const qsizetype i : std::as_const(left)) {
        if (m_parked.contains(i))
            Finish(i, true);
    }
}

std::vector<RenameItemOutcome> CRenameItems::TakeOutcomes()
{
    // Entries the run never reached say where they are and where they were to go.
    for (qsizetype i = 0; i < m_count; ++i) {
        RenameItemOutcome& outcome = m_outcomes[static_cast<size_t>(i)];
        if (outcome.action == RenameItemAction::NotRun && outcome.oldAt.IsEmpty()) {
            outcome.oldAt = OldAt(At(i));
            outcome.newAt = NewAt(At(i));
        }
    }
    return std::move(m_outcomes);
}
