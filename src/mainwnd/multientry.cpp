// The multi-entry editors of the criteria panels: a field that holds several values joined by a
// separator is edited one value (or pair) per row.
#include "mainwnd/korvanedlg.h"
#include "mainwnd/windowhints.h"

#include "app/counters.h"
#include "dialogs/dialogtwolists.h"
#include "mainwnd/controlids.h"
#include "mainwnd/criteriabinding.h"
#include "mainwnd/windowtr.h"

#include <QLineEdit>

namespace
{

using MainWindow::Tr;

} // namespace

// `first` and `second` are both input and output: they fill the dialog and are overwritten only
// when it is accepted, so after a false return they and `count` are as the caller left them. A
// null `second` gives an editor with one column; a null `count` means the caller does not need the
// number of values.
bool CKorvaneDlg::RunMultiEntryEditor(int buttonId, const QString& caption, const QString& firstHeader,
                                      const QString& secondHeader, QString& first, QString* second,
                                      const QString& separator, bool tokenised, const QString& quote, int* count)
{
    m_hints->HideInfoTip();
    SetCommandCount(buttonId);
    CDialogTwoLists dialog(this);
    dialog.title = caption;
    dialog.firstHeader = firstHeader;
    dialog.secondHeader = secondHeader;
    dialog.firstInput = first;
    if (second != nullptr)
        dialog.secondInput = *second;
    dialog.oneColumn = second == nullptr ? 1 : 0;
    dialog.separator = separator;
    dialog.tokenize = tokenised ? 1 : 0;
    dialog.quote = quote;
    dialog.rowLimit = 999;
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    first = dialog.firstOutput;
    if (second != nullptr)
        *second = dialog.secondOutput;
    if (count != nullptr)
        *count = dialog.valueCount;
    return true;
}

void CKorvaneDlg::OnRegExMatchesButton()
{
    // A copy of the session's criteria; the texts are copied once more below, so that the edited
    // ones can be compared with the old.
    KorvaneCriteria criteria = m_session.Criteria();
    QString match = criteria.regexMatch;
    QString replace = criteria.regexReplace;
    int count = 0;
    if (!RunMultiEntryEditor(kIdRegexMatchEditor, Tr("RegEx (1)"), Tr("Match"), Tr("Replace"), match, &replace,
                             QStringLiteral("(?X)"), false, QString(), &count))
        return;
    bool changed = match != criteria.regexMatch || replace != criteria.regexReplace;
    criteria.regexMatch = match;
    criteria.regexReplace = replace;
    // Several matches are read only by the v2 matching.
    if (count > 1 && criteria.regexV2 == 0) {
        // Two matches with regexV2 at 0 switch it to 1, and that counts as a change even when both
        // texts came back the same.
        criteria.regexV2 = 1;
        changed = true;
    }
    // The binding gets the criteria after every accepted dialog, but OnCriteriaChanged runs only
    // when a value differs.
    m_binding->SetValue(criteria);
    if (changed)
        OnCriteriaChanged(PanelId::RegEx);
}

void CKorvaneDlg::OnReplacementsButton()
{
    KorvaneCriteria criteria = m_session.Criteria();
    QString text = criteria.replaceText;
    QString with = criteria.replaceWith;
    if (!RunMultiEntryEditor(kIdReplaceTextEditor, Tr("Replace (3)"), Tr("Replace"), Tr("With"), text, &with,
                             QStringLiteral("|"), false, QString(), nullptr))
        return;
    const bool changed = text != criteria.replaceText || with != criteria.replaceWith;
    criteria.replaceText = text;
    criteria.replaceWith = with;
    m_binding->SetValue(criteria);
    if (changed)
        OnCriteriaChanged(PanelId::Replace);
}

// One column only: no second text is passed, and the exceptions are split at ":" in tokenised
// mode.
void CKorvaneDlg::OnCaseExceptionsButton()
{
    KorvaneCriteria criteria = m_session.Criteria();
    QString exceptions = criteria.caseExceptions;
    if (!RunMultiEntryEditor(kIdCaseExceptionsEditor, Tr("Case (4)"), Tr("Exceptions"), QString(), exceptions, nullptr,
                             QStringLiteral(":"), true, QString(), nullptr))
        return;
    const bool changed = exceptions != criteria.caseExceptions;
    criteria.caseExceptions = exceptions;
    m_binding->SetValue(criteria);
    if (changed)
        OnCriteriaChanged(PanelId::Case);
}

void CKorvaneDlg::OnMasksButton()
{
    // The edit is looked up by its object name, the control id in decimal.
    auto* edit = findChild<QLineEdit*>(QString::number(kIdFilterMask));
    QString masks = m_session.Criteria().filterMask;
    // Masks are separated by blanks, so the quote character is passed here, unlike in the other
    // editors. An unchanged text goes no further, which spares a new listing.
    if (RunMultiEntryEditor(kIdFilterMaskEditor, Tr("Filters (12)"), Tr("Masks"), QString(), masks, nullptr,
                            QStringLiteral(" "), true, QStringLiteral("\""), nullptr) &&
        masks != m_session.Criteria().filterMask) {
        if (edit != nullptr) {
            // As if typed: the mask counts as edited, and the folder is listed again when the
            // edit is left.
            edit->setText(masks);
        } else {
            // Without the edit there is no typing to imitate, so the mask goes through the binding
            // and OnFiltersChanged is called directly.
            KorvaneCriteria criteria = m_session.Criteria();
            criteria.filterMask = masks;
            m_binding->SetValue(criteria);
            OnFiltersChanged();
        }
    }
    // Reached after a cancelled dialog too: the focus goes to the mask edit either way, with the
    // cursor at the start.
    if (edit != nullptr) {
        edit->setFocus();
        edit->setCursorPosition(0);
    }
}
