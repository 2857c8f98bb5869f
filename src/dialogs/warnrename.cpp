/*
 * Asks for confirmation before files are renamed. The constructor builds the controls, showEvent
 * fills them from the public members the opener has set, and ReadBack copies the two boxes into
 * those members again. OK and Preview both read back; the opener tells them apart by the exit code
 * and previewRequested. Other ways of closing leave the members as they were.
 */
#include "dialogs/warnrename.h"

#include "app/displayhelpers.h"
#include "dialogs/controlhelp.h"
#include "dialogs/dialoghelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CWarnRename::CWarnRename(QWidget* parent)
    : CDialogDarkMode(parent)
{
    setObjectName(QStringLiteral("146"));
    setWindowTitle(tr("警告: 文件将被重新命名"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QLabel* icon = MakeDialogIcon(this, QStyle::SP_MessageBoxWarning, QStringLiteral("178"));

    m_message = new QLabel(tr("警告信息(&W)"), this);
    m_message->setObjectName(QStringLiteral("1083"));
    // The text can hold file names, which must appear literally and not be read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont bold = m_message->font();
    bold.setBold(true);
    m_message->setFont(bold);

    auto* fixed = new QLabel(
        tr("请再次仔细检查你选择的文件和文件夹是否正确，以及新的文件名是否与你的预期一样。\n\n这是你取消的最后机会！"),
        this);
    fixed->setObjectName(QStringLiteral("1081"));
    fixed->setTextFormat(Qt::PlainText);
    fixed->setWordWrap(true);

    m_confirmEach = new QCheckBox(tr("逐一确认每个重命名"), this);
    m_confirmEach->setObjectName(QStringLiteral("1082"));
    m_showNext = new QCheckBox(tr("下次显示此警告"), this);
    m_showNext->setObjectName(QStringLiteral("1080"));

    // OK is tied to OnOK and not straight to accept, so the boxes are read before the dialog ends.
    const OkCancelButtons okCancel = MakeOkCancel(this, [this] { OnOK(); });
    m_ok = okCancel.ok;
    m_cancel = okCancel.cancel;
    m_preview = new QPushButton(tr("预览"), this);
    m_preview->setObjectName(QStringLiteral("5"));
    connect(m_preview, &QPushButton::clicked, this, &CWarnRename::OnPreview);

    auto* texts = new QVBoxLayout;
    texts->addWidget(m_message);
    texts->addSpacing(8);
    texts->addWidget(fixed);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_confirmEach);
    boxes->addWidget(m_showNext);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(boxes);
    bottom->addStretch(1);
    for (QPushButton* button : {m_ok, m_cancel, m_preview}) {
        // Gives short captions a common minimum width measured in the button's own font.
        button->setMinimumWidth(button->fontMetrics().averageCharWidth() * 12);
        bottom->addWidget(button, 0, Qt::AlignBottom);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(DpiScaleSize(500), DpiScaleSize(230));
}

void CWarnRename::showEvent(QShowEvent* event)
{
    // The members are read at this point, so the opener has to set them before running the dialog;
    // a later change would not reach the controls.
    m_showNext->setChecked(showNextTime != 0);
    m_confirmEach->setChecked(confirmEach != 0);
    m_message->setText(messageText);
    m_preview->setVisible(previewAllowed != 0);
    m_preview->setEnabled(previewAllowed != 0);
    QDialog::showEvent(event);
    // Enter and Space act on OK from the start, unless the user moves the focus.
    m_ok->setFocus();
}

void CWarnRename::ReadBack()
{
    showNextTime = m_showNext->isChecked() ? 1 : 0;
    confirmEach = m_confirmEach->isChecked() ? 1 : 0;
}

void CWarnRename::OnOK()
{
    ReadBack();
    accept();
}

void CWarnRename::OnPreview()
{
    // Ignores a call made while the preview is not allowed, though the button is hidden then.
    if (!previewAllowed)
        return;
    previewRequested = 1;
    ReadBack();
    // Ends as rejected so that no caller takes Preview for consent to rename; previewRequested set
    // to 1 is what separates it from Cancel.
    reject();
}

void CWarnRename::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Keeps the help text that was shown for LastHelpText.
        m_lastHelp = ShowFocusedControlHelp(this);
        event->accept();
        return;
    }
    // Other keys get the standard handling, so Esc rejects the dialog without reading the boxes.
    QDialog::keyPressEvent(event);
}
