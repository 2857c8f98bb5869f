/*
 * Edits one text in a large combo box and, when the recent id is not 0, loads and saves a list of
 * earlier texts with it. RunZoomDialog hands the text and id in through the setters and copies the
 * result out only on acceptance. Prepare moves the fields into the controls once, so the setters
 * must be called before it; accept moves the edited text back into m_text.
 */
#include "dialogs/zoom.h"

#include "app/processglobals.h"
#include "controls/hlinkctrl.h"
#include "controls/mrucombobox.h"
#include "controls/xhtmlstatickvn.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/dialoglist.h"
#include "dialogs/modalguard.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace
{

constexpr int kMaxRecentEntries = 20;

} // namespace

CZoom::CZoom(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("149"));
    setWindowTitle(tr("缩放"));

    m_combo = new CMruComboBox(this);
    m_combo->setObjectName(QStringLiteral("1104"));
    m_combo->setEditable(true);
    // Keeps Enter from adding the typed text by itself; the list changes only through the explicit
    // calls below.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    QFont large = font();
    large.setPointSize(16);
    m_combo->setFont(large);
    m_combo->setMinimumWidth(fontMetrics().averageCharWidth() * 110);

    m_hintLabel = new CXHTMLStaticKVN(this);
    m_hintLabel->setObjectName(QStringLiteral("1411"));
    m_hintLabel->hide();
    m_link = new CHLinkBtn(tr("管理最近条目"), this);
    m_link->setObjectName(QStringLiteral("1373"));
    m_link->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const ColorRef colour = g_DarkMode ? DarkPresetColours(g_DarkTone)[static_cast<int>(DarkColour::Text)] : 0x800000;
    m_link->SetColours(colour, colour, colour);
    connect(m_link, &CHLinkBtn::Clicked, this, &CZoom::OnManageRecentEntries);

    const auto [ok, cancel] = MakeOkCancel(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_combo, 0, 0, 1, 2);
    grid->addWidget(ok, 0, 2);
    grid->addWidget(m_hintLabel, 1, 0);
    grid->addWidget(m_link, 1, 1);
    grid->addWidget(cancel, 1, 2);
    grid->setColumnStretch(0, 1);
}

void CZoom::Prepare()
{
    // A second call, as from exec() after an early one, must not overwrite what has been typed
    // since.
    if (m_prepared)
        return;
    m_prepared = true;
    if (m_recentId > 0) {
        m_combo->SetProfileSection(QStringLiteral("Recent Entries\\ID_%1").arg(m_recentId));
        m_combo->SetMaxEntries(kMaxRecentEntries);
        m_combo->LoadList();
    }
    if (!m_text.isEmpty())
        m_combo->AddToList(m_text);
    else
        m_combo->setCurrentIndex(-1);
    // Done after the list work, because changing the current item also changes the edit field.
    m_combo->setEditText(m_text);
    m_combo->setFocus();
    if (m_combo->lineEdit())
        m_combo->lineEdit()->selectAll();
    if (!m_hint.isEmpty()) {
        m_hintLabel->Reset();
        m_hintLabel->SetAppLinks(m_hintLinks);
        m_hintLabel->SetWindowText(m_hint);
        m_hintLabel->show();
    }
}

int CZoom::exec()
{
    Prepare();
    return QDialog::exec();
}

void CZoom::accept()
{
    // An emptied field is a valid result and is handed back, but it is not added to the recent
    // list.
    m_text = m_combo->currentText();
    if (m_recentId > 0 && !m_text.isEmpty()) {
        m_combo->AddToList(m_text);
        m_combo->SaveList();
    }
    QDialog::accept();
}

void CZoom::OnManageRecentEntries()
{
    // Taken before the editor runs, so that the typed text can be put back once the list has been
    // replaced.
    m_text = m_combo->currentText();
    CDialogList editor(this);
    editor.title = tr("Manage Recent Entries");
    editor.label = tr("Entries:");
    editor.resetText = tr("Remove All");
    editor.description = tr("Manage recent entries, add, delete, move up or down in the list.");
    editor.maximumRows = m_recentId > 0 ? kMaxRecentEntries : 0;
    editor.rows = m_recentId > 0 ? m_combo->GetList() : QStringList();
    editor.editingAllowed = true;
    // With id 0 the editor opens on an empty list and its outcome is dropped.
    if (editor.exec() != QDialog::Accepted || m_recentId == 0)
        return;
    m_combo->SetList(editor.rows);
    // A row selected in the editor replaces the typed text.
    if (editor.selectedRow >= 0 && !editor.selectedText.isEmpty())
        m_text = editor.selectedText;
    m_combo->setEditText(m_text);
    m_combo->SaveList();
}

bool RunZoomDialog(QWidget* parent, QString& text, unsigned recentId)
{
    CZoom dialog(parent);
    dialog.SetText(text);
    dialog.SetRecentId(recentId);
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    text = dialog.Text();
    return true;
}

void CZoom::keyPressEvent(QKeyEvent* event)
{
    // The editor's help context leads to the page on the renaming options whose texts it edits.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OpenHelpTopic(QStringLiteral("::/allrenamingoptions.htm"));
        return;
    }
    // Other keys must reach QDialog, which handles Esc and Enter.
    QDialog::keyPressEvent(event);
}
