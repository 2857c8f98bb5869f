// The main window's commands for imported rename pairs.

#include "app/ui/processingstatus.h"
#include "controls/programmessagebox.h"
#include "dialogs/renamepairsdlg.h"
#include "filelist/filelistmodel.h"
#include "mainwnd/commandids.h"
#include "mainwnd/korvanedlg.h"
#include "mainwnd/recomputescheduler.h"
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

QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}

} // namespace

void CKorvaneDlg::ImportRenamePairs()
{
    QString& path = m_options.renamePairsPath;
    // A remembered file whose folder is gone is forgotten before the dialog opens.
    if (!path.isEmpty() && !QFileInfo::exists(QFileInfo(path).absolutePath()))
        path.clear();
    QFileDialog dialog(this, QString(), path, Tr("文本文件 (*.txt);;逗号分隔文件(*.csv);;所有文件 (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    path = dialog.selectedFiles().first();
    SetStatusText(QStringLiteral("Importing Pairs from ") + QFileInfo(path).fileName(), false);
    // A file that cannot be read leaves no pairs either.
    CRenamePairs pairs;
    const Result<int> read = pairs.ReadRenamePairsFile(path);
    // The pairs viewer's "File:" line and the indicator's tip name the file the pairs came from.
    pairs.renamePairsPath = path;
    m_engine.SetRenamePairs(std::move(pairs));
    UpdatePairsIndicator();
    UpdateOptionCommands();
    if (!read) {
        ShowAppMessageBox(read.Message(), kMbIconError);
        return;
    }
    m_recompute->RunNow();
    SetStatusText(Tr("已导入 %1 对。请根据导入的列表选择要重命名的项目。").arg(read.Value()), false);
}

void CKorvaneDlg::ViewRenamePairs()
{
    const CRenamePairs& pairs = m_engine.RenamePairs();
    if (pairs.IsEmpty())
        return;
    CRenamePairsDlg dialog(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.SetPairs(pairs.renamePairs, pairs.renamePairsPath, pairs.renamePairsEncoding);
    QApplication::restoreOverrideCursor();
    RunDialog(dialog);
}

void CKorvaneDlg::SelectImportedItems()
{
    const CRenamePairs& pairs = m_engine.RenamePairs();
    if (pairs.IsEmpty() || RefuseWhileListing())
        return;
    QItemSelection found;
    QItemSelection missing;
    const int lastColumn = m_model->columnCount() - 1;
    bool escaped = false;
    {
        KeyReleaseWatch watch(EscapeWatch());
        // The row count is read again after each row: the loop lets events through.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            QString newName;
            const bool hit = pairs.Lookup(m_model->GetItemName(row), m_model->GetItemFolderPath(row), newName);
            (hit ? found : missing).select(m_model->index(row, 0), m_model->index(row, lastColumn));
            if (watch.IsDown()) {
                escaped = true;
                break;
            }
        }
    }
    QItemSelectionModel* selection = m_list->selectionModel();
    selection->select(missing, QItemSelectionModel::Deselect);
    selection->select(found, QItemSelectionModel::Select);
    if (escaped)
        return;
    if (selection->hasSelection()) {
        m_recompute->RunNow();
        PumpWaitingMessages();
        RunCommand(kCmdShowAffectedItemsOnly, false);
    } else {
        ShowAppMessageBox(Tr("没有找到/选择任何项目"), kMbOk);
    }
}

void CKorvaneDlg::ClearRenamePairs()
{
    m_engine.ClearRenamePairs();
    UpdatePairsIndicator();
    UpdateOptionCommands();
    ShowAppMessageBox(Tr("导入双的数据已被删除。"), kMbIconInformation);
    m_recompute->RunNow();
}

void CKorvaneDlg::UpdatePairsIndicator()
{
    auto* label = findChild<QLabel*>(QStringLiteral("1332"));
    if (label == nullptr)
        return;
    const bool held = !m_engine.RenamePairs().IsEmpty();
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
    if (!g_DarkMode && ColorBrightness(colour) < 0.7)
        text = Qt::white;
    else if (g_DarkMode)
        text = ColorBrightness(colour) > 0.3 ? ColorFromRef(LightenColor(0x000000, 0.1))
                                             : ColorFromRef(GetDarkColorSet().Ref(DarkColour::Text));
    colours.setColor(QPalette::WindowText, text);
    label->setPalette(colours);
    label->setAutoFillBackground(true);
    // Only the text stands on the colour, not the whole height of the row.
    label->setContentsMargins(4, 2, 4, 2);
    if (QLayout* layout = label->parentWidget() != nullptr ? label->parentWidget()->layout() : nullptr)
        layout->setAlignment(label, Qt::AlignVCenter);
}
