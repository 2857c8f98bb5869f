#include "dialogs/renamecomplete.h"

#include "app/displayhelpers.h"
#include "dialogs/controlhelp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CRenameComplete::CRenameComplete(QWidget* parent)
    : CDialogDarkMode(parent)
{
    setObjectName(QStringLiteral("148"));
    setWindowTitle(tr("重命名操作完成！"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    QLabel* icon = MakeDialogIcon(this, QStyle::SP_MessageBoxInformation, QStringLiteral("1075"));

    m_message = new QLabel(tr("完成信息"), this);
    m_message->setObjectName(QStringLiteral("1102"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_showNext = new QCheckBox(tr("下次显示此消息"), this);
    m_showNext->setObjectName(QStringLiteral("2023"));
    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(m_ok->fontMetrics().averageCharWidth() * 12);
    connect(m_ok, &QPushButton::clicked, this, &CRenameComplete::OnOK);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addWidget(m_message, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showNext);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(DpiScaleSize(500), DpiScaleSize(230));
}

void CRenameComplete::showEvent(QShowEvent* event)
{
    m_showNext->setChecked(showNextTime != 0);
    m_message->setText(messageText);
    QDialog::showEvent(event);
}

void CRenameComplete::OnOK()
{
    showNextTime = m_showNext->isChecked() ? 1 : 0;
    accept();
}

void CRenameComplete::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        m_lastHelp = ShowFocusedControlHelp(this);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
