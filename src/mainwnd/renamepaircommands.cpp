// The main window's view for the rename-pairs commands, and the pairs indicator.

#include "session/renamepaircommands.h"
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

/// The window as the rename-pairs commands see it: its dialogs, messages and status text, and the
/// rows and selection of its file list.
class CKorvaneDlg::PairsView final : public QObject, public IRenamePairsView
{
public:
    explicit PairsView(CKorvaneDlg& dlg)
        : QObject(&dlg)
        , m_dlg(dlg)
        , m_commands(dlg.m_session, *this)
    {}
    CRenamePairCommands& Commands() { return m_commands; }

    QString AskPairsFile(const QString& initialPath) override
    {
        QFileDialog dialog(&m_dlg, QString(), initialPath, Tr("文本文件 (*.txt);;逗号分隔文件(*.csv);;所有文件 (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (m_dlg.RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    }
    void ShowPairs(const CRenamePairs& pairs) override
    {
        CRenamePairsDlg dialog(&m_dlg);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dialog.SetPairs(pairs.renamePairs, pairs.renamePairsPath, pairs.renamePairsEncoding);
        QApplication::restoreOverrideCursor();
        m_dlg.RunDialog(dialog);
    }
    void SetStatusText(const QString& text, bool flash) override { m_dlg.SetStatusText(text, flash); }
    int ShowMessage(const QString& text, unsigned flags) override { return m_dlg.ShowAppMessageBox(text, flags); }
    void PairsChanged() override
    {
        m_dlg.UpdatePairsIndicator();
        m_dlg.UpdateOptionCommands();
    }
    void RecomputeNow() override { m_dlg.m_recompute->RunNow(); }
    int RowCount() const override { return m_dlg.Model().rowCount(); }
    QString RowName(int row) const override { return m_dlg.Model().GetItemName(row); }
    QString RowFolder(int row) const override { return m_dlg.Model().GetItemFolderPath(row); }
    void ChangeSelection(const QList<int>& select, const QList<int>& deselect) override
    {
        const int lastColumn = m_dlg.Model().columnCount() - 1;
        const auto rowsOf = [this, lastColumn](const QList<int>& rows) {
            QItemSelection selection;
            for (const int row : rows)
                selection.select(m_dlg.Model().index(row, 0), m_dlg.Model().index(row, lastColumn));
            return selection;
        };
        QItemSelectionModel* selection = m_dlg.m_list->selectionModel();
        selection->select(rowsOf(deselect), QItemSelectionModel::Deselect);
        selection->select(rowsOf(select), QItemSelectionModel::Select);
    }
    bool HasSelection() const override { return m_dlg.m_list->selectionModel()->hasSelection(); }
    ICancelSource* EscapeKey() const override { return m_dlg.EscapeWatch(); }
    void ShowOnlyAffectedRows() override
    {
        PumpWaitingMessages();
        m_dlg.RunCommand(kCmdShowAffectedItemsOnly, false);
    }

private:
    CKorvaneDlg& m_dlg;
    CRenamePairCommands m_commands;
};

CKorvaneDlg::PairsView& CKorvaneDlg::Pairs()
{
    if (m_pairs == nullptr)
        m_pairs = new PairsView(*this);
    return *m_pairs;
}

void CKorvaneDlg::ImportRenamePairs()
{
    Pairs().Commands().Import(m_options.renamePairsPath);
}

void CKorvaneDlg::ViewRenamePairs()
{
    Pairs().Commands().View();
}

void CKorvaneDlg::SelectImportedItems()
{
    Pairs().Commands().SelectImportedItems();
}

void CKorvaneDlg::ClearRenamePairs()
{
    Pairs().Commands().Clear();
}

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
