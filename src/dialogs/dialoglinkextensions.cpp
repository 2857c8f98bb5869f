/*
 * Reads, checks and stores a pair of file extensions written as one text with ">" between the
 * sides. The command switches the option first, then fills the dialog through SetPair, runs it and
 * reads the result from Pair(). The same check runs twice: in accept() to keep the dialog open on
 * a half-filled pair, and in the command to decide whether the option may stay on.
 */
#include "dialogs/dialoglinkextensions.h"

#include "controls/programmessagebox.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"
#include "engine/criteria.h"
#include "toolkit/textpositions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

QString MainSide(const QString& pair)
{
    return TextBefore(pair, QStringLiteral(">"));
}

QString LinkedSide(const QString& pair)
{
    return TextAfter(pair, QStringLiteral(">"));
}

} // namespace

bool ParseLinkedExtensionPair(const QString& pair, QString* message)
{
    // The main side is checked first, so when both sides are blank the message names the main one.
    if (MainSide(pair).trimmed().isEmpty()) {
        if (message)
            *message = QObject::tr("请输入主文件扩展名。");
        return false;
    }
    if (LinkedSide(pair).trimmed().isEmpty()) {
        if (message)
            *message = QObject::tr("请输入链接文件扩展名。");
        return false;
    }
    return true;
}

CDialogLinkExtensions::CDialogLinkExtensions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("238"));
    setWindowTitle(tr("按扩展名链接文件"));

    m_main = new QLineEdit(this);
    m_main->setObjectName(QStringLiteral("1377"));
    m_linked = new QLineEdit(this);
    m_linked->setObjectName(QStringLiteral("1351"));
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1378"));
    const int size = SmallIconSize() * 2;
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileLinkIcon).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(this, QStringLiteral("1374"), tr("主文件扩展名：")), 0, 0);
    grid->addWidget(m_main, 0, 1);
    grid->addWidget(MakeLabel(this, QStringLiteral("1375"), tr("链接文件扩展名：")), 1, 0);
    grid->addWidget(m_linked, 1, 1);
    grid->setColumnMinimumWidth(1, fontMetrics().averageCharWidth() * 32);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addLayout(grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/linkfileextensions.htm")));
    AddOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void CDialogLinkExtensions::SetPair(const QString& pair)
{
    // Kept apart from the two boxes, because accept() falls back on it when both boxes are empty.
    m_pair = pair;
    m_main->setText(MainSide(pair));
    m_linked->setText(LinkedSide(pair));
}

void CDialogLinkExtensions::accept()
{
    const QString main = m_main->text().trimmed();
    const QString linked = m_linked->text().trimmed();
    // The trimmed texts go back into the boxes, so after a refusal the user sees what was checked.
    m_main->setText(main);
    m_linked->setText(linked);
    if (main.isEmpty() && linked.isEmpty()) {
        QDialog::accept();
        return;
    }
    const QString pair = main + u'>' + linked;
    QString message;
    if (!ParseLinkedExtensionPair(pair, &message)) {
        ShowAppMessageBox(message, kMbOk);
        return;
    }
    m_pair = pair;
    QDialog::accept();
}

void RunLinkedExtensionsCommand(QWidget* parent, EngineOptions& options)
{
    options.linkFilesByExtension = options.linkFilesByExtension ? 0 : 1;
    // Switching off ends here, without a dialog and with the stored pair untouched.
    if (!options.linkFilesByExtension)
        return;
    CDialogLinkExtensions dialog(parent);
    dialog.SetPair(options.linkedExtensions);
    const int answer = RunGuardedModal(dialog);
    if (answer != QDialog::Accepted) {
        options.linkFilesByExtension = 0;
        return;
    }
    // Checked again because two empty boxes are accepted with the pair the dialog came in with. If
    // that pair was empty too, the option goes off here.
    if (ParseLinkedExtensionPair(dialog.Pair())) {
        options.linkedExtensions = dialog.Pair();
    } else {
        options.linkFilesByExtension = 0;
        options.linkedExtensions.clear();
    }
}
