/*
 * Wraps each dialog of a rename run in one function call: the arguments are copied into the
 * dialog's public members, the dialog runs under the modal guard, and the members or the exit code
 * become the return value. The dialogs live on the stack, so results are copied out before the
 * function ends.
 */
#include "dialogs/renamequestions.h"

#include "controls/htmlescape.h"
#include "dialogs/modalguard.h"
#include "dialogs/renamecomplete.h"
#include "dialogs/warnrename.h"

#include <QFileDialog>

RenameWarningAnswer AskRenameWarning(QWidget* owner, const QString& text, int showAgain, int confirmEach,
                                     bool previewAllowed)
{
    CWarnRename dialog(owner);
    dialog.showNextTime = showAgain;
    dialog.confirmEach = confirmEach;
    dialog.previewAllowed = previewAllowed ? 1 : 0;
    dialog.messageText = text;
    RenameWarningAnswer answer;
    // OK gives confirmed without preview. Preview ends the dialog as rejected but sets
    // previewRequested, so confirmed is false and preview true. Cancel leaves both false and the
    // two box values as they were passed in.
    answer.confirmed = RunGuardedModal(dialog) == QDialog::Accepted;
    answer.preview = dialog.previewRequested != 0;
    answer.showAgain = dialog.showNextTime;
    answer.confirmEach = dialog.confirmEach;
    return answer;
}

int ShowRenameCompletion(QWidget* owner, const QString& summary, int showAgain, CRenameComplete::Outcome outcome)
{
    CRenameComplete dialog(owner);
    dialog.outcome = outcome;
    dialog.showNextTime = showAgain;
    dialog.messageText = summary;
    RunGuardedModal(dialog);
    return dialog.showNextTime;
}

bool ShowRenamePreview(QWidget* owner, const RenamePreviewSetup& setup, const PreviewCellCallback& cells)
{
    CPreviewDlg dialog(owner);
    dialog.dataRows = setup.rows;
    // Target folders need the folder columns too, even when subfolders are off.
    dialog.folderColumns = setup.subfolders || setup.hasTargetFolder;
    dialog.targetFolder = setup.hasTargetFolder;
    dialog.preventDuplicates = setup.preventDuplicates;
    dialog.startFromOne = setup.startFromOne;
    dialog.acrossFolders = setup.acrossFolders;
    dialog.duplicatesPresent = setup.duplicatesPresent;
    dialog.duplicateCount = setup.duplicateCount;
    dialog.callback = cells;
    return RunGuardedModal(dialog) == QDialog::Accepted;
}

QString PlainTextToHtml(const QString& text)
{
    // Escaping has to come first, or the inserted "<br>" would itself be escaped and show up as
    // text.
    return HtmlEscape(text).replace(u'\n', QStringLiteral("<br>"));
}

QString AskSaveFilePath(QWidget* owner, const QString& filter, const QString& defaultSuffix)
{
    // "description|patterns|description|patterns||": the descriptions name their patterns already.
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Steps over description and pattern pairs. "Batch (*.bat)|*.bat||" splits into four parts:
    // the first is kept, the second is its pattern, and the empty third, left by the closing bar,
    // is skipped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters.append(parts[i]);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (RunGuardedModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
