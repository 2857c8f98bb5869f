/*
 * Reports how a rename ended, with a title and an icon for the outcome, a message and a choice
 * whether to show it next time. The opener sets outcome, messageText and showNextTime before
 * showing the dialog. The constructor builds the widgets with neutral contents, showEvent carries
 * those values into them, and OnOK writes the check box back to showNextTime.
 */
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

#include <algorithm>

CRenameComplete::CRenameComplete(QWidget* parent)
    : CDialogDarkMode(parent)
{
    setObjectName(QStringLiteral("148"));
    setWindowTitle(tr("重命名操作完成！"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    m_icon = MakeDialogIcon(this, QStyle::SP_MessageBoxInformation, QStringLiteral("1075"));

    m_message = new QLabel(tr("完成信息"), this);
    m_message->setObjectName(QStringLiteral("1102"));
    // Characters such as "<" and "&" in the message appear as they are instead of being read as
    // markup.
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
    top->addWidget(m_icon, 0, Qt::AlignTop);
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
    // Stands for Outcome::Done, whose case changes only the title.
    QStyle::StandardPixmap icon = QStyle::SP_MessageBoxInformation;
    switch (outcome) {
    case Outcome::Done:
        setWindowTitle(tr("重命名操作完成！"));
        break;
    case Outcome::SomeFailed:
        setWindowTitle(tr("重命名操作已完成，但部分项目失败！"));
        icon = QStyle::SP_MessageBoxWarning;
        break;
    case Outcome::Failed:
        setWindowTitle(tr("重命名操作失败！"));
        icon = QStyle::SP_MessageBoxCritical;
        break;
    }
    const int size = DpiScaleSize(32);
    m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(size, size));
    m_showNext->setChecked(showNextTime != 0);
    // Must precede the resize, because sizeHint depends on the text. A window 230 high grows to
    // 400 for a hint of 400 and stays at 230 for a hint of 150; it never shrinks here.
    m_message->setText(messageText);
    // A list of failed items makes the text taller than the usual summary: the message grows with it.
    resize(width(), std::max(height(), sizeHint().height()));
    QDialog::showEvent(event);
}

void CRenameComplete::OnOK()
{
    // The choice is stored only on this path; leaving with Escape or the close box keeps the
    // opener's value.
    showNextTime = m_showNext->isChecked() ? 1 : 0;
    accept();
}

void CRenameComplete::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        // Keeps the result of the help call in m_lastHelp and ends the key here, so the base class
        // does not see F1.
        m_lastHelp = ShowFocusedControlHelp(this);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
