// The main window's side of the rename-pairs commands, and the pairs indicator.

#include "session/renamepaircommands.h"
#include "app/ui/processingstatus.h"
#include "controls/programmessagebox.h"
#include "dialogs/renamepairsdlg.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/commandids.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recomputescheduler.h"
#include "mainwnd/windowtr.h"
#include "theme/darkmode.h"
#include "theme/themecolours.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QTableView>

namespace
{

using MainWindow::Tr;

} // namespace

void CKorvaneDlg::ShowPairs(const CRenamePairs& pairs)
{
    CRenamePairsDlg dialog(this);
    // The wait cursor covers only the filling of the dialog and is taken off before the modal
    // dialog runs, which would otherwise show it throughout.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.SetPairs(pairs.renamePairs, pairs.renamePairsPath, pairs.renamePairsEncoding);
    QApplication::restoreOverrideCursor();
    RunDialog(dialog);
}

void CKorvaneDlg::PairsChanged()
{
    UpdatePairsIndicator();
    UpdateOptionCommands();
}

void CKorvaneDlg::ShowOnlyAffectedRows()
{
    // Events already waiting are handled first, so that the command works on the state they leave
    // behind.
    PumpWaitingMessages();
    RunCommand(kCmdShowAffectedItemsOnly, false);
}

void CKorvaneDlg::ImportRenamePairs()
{
    // The command object lives for this one call, with the window passed for both of its other
    // arguments. The pairs themselves are kept in the session, where UpdatePairsIndicator() reads
    // them.
    CRenamePairCommands(m_session, *this, *this).Import(m_options.renamePairsPath);
}

void CKorvaneDlg::ViewRenamePairs()
{
    CRenamePairCommands(m_session, *this, *this).View();
}

void CKorvaneDlg::SelectImportedItems()
{
    CRenamePairCommands(m_session, *this, *this).SelectImportedItems();
}

void CKorvaneDlg::ClearRenamePairs()
{
    CRenamePairCommands(m_session, *this, *this).Clear();
}

// Shows the label named "1332" only while the session holds pairs; without such a label it does
// nothing.
void CKorvaneDlg::UpdatePairsIndicator()
{
    auto* label = findChild<QLabel*>(QStringLiteral("1332"));
    if (label == nullptr)
        return;
    const bool held = !m_session.RenamePairs().IsEmpty();
    if (held)
        label->setText(Tr("<b>重命名双导入</b>"));
    label->setVisible(held);
    ApplyPairsLabelColours(label);
}

void CKorvaneDlg::ApplyPairsLabelColours(QLabel* label)
{
    // The label stands on the active criteria colour of the theme, its text in a colour that
    // stays readable on it.
    const ColorRef colour = ColorRef(g_DarkMode ? m_options.colourActiveCriteriaDark : m_options.colourActiveCriteria);
    QPalette colours = label->palette();
    colours.setColor(QPalette::Window, ColorFromRef(colour));
    QColor text = palette().color(QPalette::WindowText);
    // In the light theme a brightness of 0.5 gives white text, while 0.8 keeps the window's own
    // text colour. In the dark theme 0.5 gives a slightly lightened black and 0.2 the dark set's
    // text colour.
    if (!g_DarkMode && ColorBrightness(colour) < 0.7)
        text = Qt::white;
    else if (g_DarkMode)
        text = ColorBrightness(colour) > 0.3 ? ColorFromRef(LightenColor(0x000000, 0.1))
                                             : ColorFromRef(GetDarkColorSet().Ref(DarkColour::Text));
    colours.setColor(QPalette::WindowText, text);
    label->setPalette(colours);
    // A label does not paint its palette's Window colour by itself; without this the background
    // set above would not show.
    label->setAutoFillBackground(true);
    // Only the text stands on the colour, not the whole height of the row.
    label->setContentsMargins(4, 2, 4, 2);
    // With a vertical alignment the layout gives the label its hinted height instead of stretching
    // it to the row's, while its width still fills the cell.
    if (QLayout* layout = label->parentWidget() != nullptr ? label->parentWidget()->layout() : nullptr)
        layout->setAlignment(label, Qt::AlignVCenter);
}
