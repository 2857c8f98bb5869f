/*
 * Edits a numbering format and two linked switches, and hands them back only after a successful
 * OK. RunPrevDuplFormatDialog fills the dialog through SetValues, runs it modally and copies the
 * results into the options if something differs. The widgets hold the state being edited, whereas
 * the members behind Format, StartFromOne and AcrossFolders keep the values from SetValues until
 * accept has passed its check.
 */
#include "dialogs/prevduplformatdlg.h"

#include "controls/programmessagebox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"
#include "toolkit/duplicatetags.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CPrevDuplFormatDlg::CPrevDuplFormatDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("217"));
    setWindowTitle(tr("防止重复格式"));

    auto* label = new CXHTMLStaticKVN(this);
    label->setObjectName(QStringLiteral("1272"));
    label->SetWindowText(
        tr("<b>输入要使用的格式以防止重复。</b>保留空白以使用默认格式。有关详细信息，请参阅帮助文件。"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1348"));
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 100);
    m_startBox = new QCheckBox(tr("从 1 开始"), this);
    m_startBox->setObjectName(QStringLiteral("1354"));
    m_acrossBox = new QCheckBox(tr("防止跨文件夹重复"), this);
    m_acrossBox->setObjectName(QStringLiteral("1355"));
    // The signal clicked comes from user action and not from setChecked, so the two handlers don't
    // set each other off. SetValues bypasses them as well and may show a pair that breaks their
    // rule; accept settles that.
    connect(m_startBox, &QCheckBox::clicked, this, [this](bool on) {
        if (!on)
            m_acrossBox->setChecked(false);
    });
    connect(m_acrossBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_startBox->setChecked(true);
    });

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_startBox);
    boxes->addWidget(m_acrossBox);
    boxes->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/prevent_duplicates_format.htm")));
    AddOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
}

void CPrevDuplFormatDlg::SetValues(const QString& format, int startFromOne, int acrossFolders)
{
    m_format = format;
    m_startFromOne = startFromOne;
    m_acrossFolders = acrossFolders;
    m_edit->setText(format);
    m_startBox->setChecked(startFromOne != 0);
    m_acrossBox->setChecked(acrossFolders != 0);
}

void CPrevDuplFormatDlg::accept()
{
    const QString format = m_edit->text().trimmed();
    // Shows the trimmed text, so that the user sees exactly what is checked, also when the dialog
    // stays open.
    m_edit->setText(format);
    if (!format.isEmpty()) {
        if (const Result<> check = CheckDuplicateFormat(format); !check) {
            ShowAppMessageBox(tr("格式无效。") + check.Message(), kMbOk | kMbIconWarning);
            return;
        }
    }
    m_format = format;
    m_acrossFolders = m_acrossBox->isChecked() ? 1 : 0;
    // Reads as (start or across) ? 1 : 0, so across folders alone still gives start from one. It
    // uses m_acrossFolders and must follow the line that sets it.
    m_startFromOne = m_startBox->isChecked() || m_acrossFolders ? 1 : 0;
    QDialog::accept();
}

bool RunPrevDuplFormatDialog(QWidget* parent, DuplicatePreventionOptions& options)
{
    CPrevDuplFormatDlg dialog(parent);
    dialog.SetValues(options.format, options.startFromOne, options.acrossFolders);
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    // Compares with the values passed in, not with what the dialog first displayed. Switches of 0
    // and 1 come back from OK as 1 and 1 and thus count as a change even if the user touched
    // nothing.
    if (dialog.Format() == options.format && dialog.StartFromOne() == options.startFromOne &&
        dialog.AcrossFolders() == options.acrossFolders)
        return false;
    options.format = dialog.Format();
    options.startFromOne = dialog.StartFromOne();
    options.acrossFolders = dialog.AcrossFolders();
    return true;
}
