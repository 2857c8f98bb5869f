/*
 * Answers the questions of a rename run with dialogs and supplies the preview's cell texts. Ask
 * picks a dialog by the question's kind and translates its outcome into a RenameAnswer, filling
 * just the fields that kind uses. ShowPreviewDialog gathers the run's options and hands the
 * preview a callback that reads the work list through DescribeWorkListEntry. The owner, rows and
 * run are plain pointers set from outside and not deleted here, so they have to stay valid while a
 * dialog is open.
 */
#include "dialogs/renamerundialogs.h"

#include "controls/programmessagebox.h"
#include "dialogs/modalguard.h"
#include "dialogs/renamequestions.h"
#include "engine/renamerun.h"

#include <QStringList>

QString DescribeWorkListEntry(const RenameWorkList& list, IRenameRows* rows, bool subfolders, int row, int column,
                              int mode, int& flag)
{
    // A row outside the list leaves `flag` untouched, so the caller's starting value stands.
    if (row < 0 || row >= static_cast<int>(list.size()))
        return {};
    const RENAMEPAIR& entry = list[static_cast<size_t>(row)];
    if (mode == 1) {
        flag = entry.isFolder != 0 ? 1 : 0;
        return {};
    }
    // With subfolders off, an entry whose target equals its folder leaves columns 3 and 4 empty;
    // with them on, it shows its folder and "Same".
    const bool showFolder = subfolders || entry.targetFolder != entry.folder;
    switch (column) {
    case 0:
        return entry.oldName;
    case 1:
    case 2: {
        RenameRowInfo info;
        // The row is looked up by entry.index, its place among the rows, not by its place in this
        // list. Without rows, or when the lookup fails, column 1 reads "Same" and column 2 stays
        // empty.
        const bool known = rows && rows->GetRenameRow(entry.index, info);
        if (column == 1)
            return known && info.nameChanged ? entry.newName : QStringLiteral("Same");
        if (!known)
            return {};
        // Joined rather than cut back: a row without changes keeps an empty text.
        QStringList changes;
        if (info.nameChanged)
            changes << QStringLiteral("名称更改");
        if (info.attributesChanged)
            changes << QStringLiteral("Attr. Change");
        if (info.HasTimeChanges())
            changes << QStringLiteral("Timestamp Change");
        if (info.timeTakenSource != 0)
            changes << QStringLiteral("Date Taken Change");
        if (!info.newLocation.isEmpty())
            changes << QStringLiteral("Location Change");
        // A row with a new name and new attributes reads "名称更改 - Attr. Change"; a single change
        // gets no separator.
        return changes.join(QStringLiteral(" - "));
    }
    case 3:
        return showFolder ? entry.folder : QString();
    case 4:
        if (!showFolder)
            return {};
        return entry.targetFolder == entry.folder ? QStringLiteral("Same") : entry.targetFolder;
    default:
        return {};
    }
}

CRenameRunDialogs::CRenameRunDialogs(QWidget* owner)
    : m_owner(owner)
{}

int CRenameRunDialogs::ShowMessage(const QString& text, unsigned flags, bool autoHeight)
{
    // The guard is held until the box has closed and the function returns.
    CModalDialogGuard guard;
    const int result = autoHeight ? ShowAutoHeightMessageBox(text, flags) : ShowAppMessageBox(text, flags);
    // The button's id, without the bits of a ticked check box or a countdown.
    return result & 0xFFFF;
}

RenameAnswer CRenameRunDialogs::Ask(const RenameQuestion& question)
{
    RenameAnswer answer;
    switch (question.kind) {
    case RenameQuestionKind::MessageBox:
    case RenameQuestionKind::ErrorList:
        answer.button = ShowMessage(question.text, question.flags, false);
        break;
    case RenameQuestionKind::AutoHeightMessageBox:
        // This box shows HTML: a plain text (an error naming paths) is escaped and keeps its lines.
        answer.button =
            ShowMessage(question.html ? question.text : PlainTextToHtml(question.text), question.flags, true);
        break;
    case RenameQuestionKind::WarnRename: {
        const RenameWarningAnswer warning =
            AskRenameWarning(m_owner, question.text, question.showAgain, question.confirmEach, question.previewAllowed);
        // A warning closed by Preview also answers with the cancel id, so the caller has to look
        // at answer.preview to tell it from a real cancel.
        answer.button = warning.confirmed ? RenameBox::kIdOk : RenameBox::kIdCancel;
        answer.showAgain = warning.showAgain;
        answer.confirmEach = warning.confirmEach;
        answer.preview = warning.preview;
        break;
    }
    case RenameQuestionKind::RenameComplete: {
        // The run marks a run with failures by the icon of its question.
        const unsigned icon = question.flags & 0xF0;
        // The other bits of the flags are masked off first because the icon is compared for
        // equality. An icon that is neither error nor warning counts as Done.
        const CRenameComplete::Outcome outcome = icon == RenameBox::kIconError ? CRenameComplete::Outcome::Failed
                                                 : icon == RenameBox::kIconWarning
                                                     ? CRenameComplete::Outcome::SomeFailed
                                                     : CRenameComplete::Outcome::Done;
        answer.showAgain = ShowRenameCompletion(m_owner, question.text, question.showAgain, outcome);
        // The message offers no choice, so closing it with Esc is answered as OK too.
        answer.button = RenameBox::kIdOk;
        break;
    }
    case RenameQuestionKind::SaveUndoBatchFile:
        answer.path = AskSaveFilePath(m_owner, question.filter, question.defaultSuffix);
        // An empty path is the sign of a cancelled save dialog and becomes the cancel id.
        answer.button = answer.path.isEmpty() ? RenameBox::kIdCancel : RenameBox::kIdOk;
        break;
    }
    return answer;
}

bool CRenameRunDialogs::ShowPreviewDialog(const RenameWorkList& list, const PreviewRecord& record)
{
    RenamePreviewSetup setup;
    setup.rows = static_cast<int>(list.size());
    setup.subfolders = record.subfolders;
    setup.hasTargetFolder = record.hasTargetFolder;
    setup.duplicateCount = record.renamedCount;
    // Without a run, the duplicate options and the findings keep the setup's zeros.
    if (m_run) {
        setup.preventDuplicates = m_run->Options().preventDuplicates;
        setup.startFromOne = m_run->Options().preventDuplicatesStartFromOne;
        setup.acrossFolders = m_run->Options().preventDuplicatesAcrossFolders;
        setup.duplicatesPresent = m_run->DuplicatesFound();
    }
    IRenameRows* rows = m_rows;
    const bool subfolders = record.subfolders;
    // Capturing the list by reference works because the preview is modal: the call returns only
    // after the dialog has closed, while the caller's list still exists.
    return ShowRenamePreview(m_owner, setup, [&list, rows, subfolders](int row, int column, int mode, int& flag) {
        return DescribeWorkListEntry(list, rows, subfolders, row, column, mode, flag);
    });
}
