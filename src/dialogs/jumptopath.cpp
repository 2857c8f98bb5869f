/*
 * Lets the user type or pick a folder, checks it and hands it back to the caller.
 * RunJumpToPathDialog presets the path, runs the dialog under the modal guard and copies the
 * result out only after Accepted. The checks in accept() work on the edit's text, and m_path,
 * which the caller reads, takes that text once they pass.
 */
#include "dialogs/jumptopath.h"

#include "controls/fileeditctrl.h"
#include "controls/programmessagebox.h"
#include "dialogs/controlhelp.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

CJumpToPath::CJumpToPath(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("132"));
    setWindowTitle(tr("直接跳转到路径"));

    m_edit = new CSelectEditCtrl(this);
    m_edit->setObjectName(QStringLiteral("2022"));
    m_edit->Initialize();
    m_edit->m_recentId = 2022;
    m_edit->m_ownZoom = true;
    m_edit->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    m_edit->setToolTip(tr("指定要显示的完整路径名"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("1258"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press this
    // one while it has the focus.
    browse->setAutoDefault(false);
    browse->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    connect(browse, &QPushButton::clicked, this, &CJumpToPath::OnBrowse);

    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel(this, QStringLiteral("1083"), tr("路径")));
    row->addWidget(m_edit, 1);
    row->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    AddOkCancel(this, buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

void CJumpToPath::SetPath(const QString& path)
{
    m_path = path;
    m_edit->setText(path);
    m_edit->setFocus();
    // With the whole text selected, typing replaces the preset path.
    m_edit->selectAll();
}

QString CJumpToPath::ChooseFolder(const QString& start)
{
    return QFileDialog::getExistingDirectory(this, tr("Choose path"), start);
}

void CJumpToPath::OnBrowse()
{
    const QString chosen = ChooseFolder(m_edit->text());
    if (!chosen.isEmpty()) {
        m_path = chosen;
        m_edit->setText(chosen);
    }
}

void CJumpToPath::accept()
{
    // For example, "ab" is refused, "/" passes, and "abc" goes on to the folder check, where a
    // relative name is resolved against the working directory.
    QString path = m_edit->text();
    // Short texts are refused as too vague, except an absolute path: "/" is the root here.
    if (path.size() <= 2 && !path.startsWith(u'/')) {
        ShowAppMessageBox(tr("The entered path must be longer than 2 characters.\n\nSpecify a full path that "
                             "starts with /, such as /home."),
                          kMbOk | kMbIconWarning);
        return;
    }
    path.remove(u'"');
    m_edit->setText(path);
    // isDir() is also false for an existing plain file, which therefore gets the same message.
    // Returning without QDialog::accept() keeps the dialog open for another try.
    if (!QFileInfo(path).isDir()) {
        ShowAppMessageBox(tr("Path does not exist."), kMbOk | kMbIconWarning);
        return;
    }
    m_path = path;
    QDialog::accept();
}

bool RunJumpToPathDialog(QWidget* parent, QString& path)
{
    CJumpToPath dialog(parent);
    dialog.SetPath(path);
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    path = dialog.Path();
    return true;
}

void CJumpToPath::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowFocusedControlHelp(this);
        return;
    }
    // The base class handles Esc and Enter.
    QDialog::keyPressEvent(event);
}
