/*
 * Lets the user edit the expression of a custom column and stores it once it is changed and
 * confirmed. RunCustomColumnCommand fills the dialog, runs it modally and reads the text back; the
 * edit control holds the expression in between. A stored expression also switches on the
 * extraction options it may depend on.
 */
#include "dialogs/customcolumncontentdlg.h"

#include "controls/fileeditctrl.h"
#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"
#include "engine/criteria.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

CCustomColumnContentDlg::CCustomColumnContentDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("216"));
    setWindowTitle(tr("设置自定义列的内容"));

    auto* label = new CXHTMLStaticKVN(this);
    label->setObjectName(QStringLiteral("1272"));
    label->SetWindowText(tr("<b>输入自定义列的表达式。</b>表达式可以包含 Windows "
                            "文件属性标签和 EXIF 属性标签，有关更多详细信息，请参阅帮助文件。"));
    m_edit = new CSelectEditCtrl(this);
    m_edit->setObjectName(QStringLiteral("1379"));
    m_edit->Initialize();
    m_edit->m_recentId = 1379;
    m_edit->m_ownZoom = true;
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 100);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/customcolumn.htm")));
    AddOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
}

void CCustomColumnContentDlg::SetExpression(const QString& expression)
{
    m_edit->setText(expression);
}

QString CCustomColumnContentDlg::Expression() const
{
    return m_edit->text();
}

bool RunCustomColumnCommand(QWidget* parent, QString& expression, EngineOptions& options, bool listing)
{
    // Refused before the dialog is built, so the expression and the options stay as they are.
    if (listing) {
        ShowAppMessageBox(QObject::tr("请等待扫描完成。"), kMbOk);
        return false;
    }
    CCustomColumnContentDlg dialog(parent);
    dialog.SetExpression(expression);
    // Compared before trimming: a space added at the end counts as a change, although the stored
    // result may equal the old one.
    if (RunGuardedModal(dialog) != QDialog::Accepted || dialog.Expression() == expression)
        return false;
    expression = dialog.Expression().trimmed();
    // Clearing the expression leaves both options as they are; nothing here switches them off.
    if (!expression.isEmpty()) {
        options.extractExifData = 1;
        options.extractWindowsProperties = 1;
    }
    return true;
}
