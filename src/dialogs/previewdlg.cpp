/*
 * Shows the planned names of a rename in a grid that fetches texts and row tints through callback
 * instead of holding them. The opener fills the public members first; InitViewer then settles the
 * two folder flags, builds the headers, reloads the model and shows the status line if there is
 * something to say. The rename button merely accepts the dialog, leaving the renaming to whoever
 * reads the result.
 */
#include "dialogs/previewdlg.h"

#include "app/processglobals.h"
#include "controls/htmlcolors.h"
#include "controls/xhtmlstatickvn.h"

#include <QHBoxLayout>
#include <QPushButton>

CPreviewDlg::CPreviewDlg(QWidget* parent)
    : CGridViewerDlg({QStringLiteral("1346"), QStringLiteral("1339"), QStringLiteral("prev_cols"), 5,
                      QStringLiteral("预览窗口"), true},
                     parent)
{
    setObjectName(QStringLiteral("210"));
    setWindowTitle(tr("预览"));
    m_rename = new QPushButton(tr("重命名"), this);
    m_rename->setObjectName(QStringLiteral("1334"));
    m_rename->setMinimumWidth(CloseButton()->minimumWidth());
    // With high contrast or dark mode the button keeps the palette's own colour.
    if (!g_HighContrast && !g_DarkMode) {
        QPalette palette = m_rename->palette();
        palette.setColor(QPalette::Button, ToQColor(0xE5D6CF));
        m_rename->setPalette(palette);
    }
    BottomRow()->insertWidget(BottomRow()->indexOf(CloseButton()), m_rename);
    connect(m_rename, &QPushButton::clicked, this, &QDialog::accept);
    m_status = new CXHTMLStaticKVNBottom(this);
    m_status->setObjectName(QStringLiteral("1355"));
    // Takes no room in the layout until InitViewer finds a text for it.
    m_status->hide();
    AddInfoLine(m_status);
    resize(820, 440);
}

int CPreviewDlg::ColumnCount() const
{
    // The header row is the one source for this number, 3, 4 or 5 once InitViewer has run.
    return m_headers.ColumnCount();
}

QString CPreviewDlg::CellText(int dataRow, int column) const
{
    if (!callback || dataRow < 0 || dataRow >= dataRows)
        return {};
    int flag = 0;
    return callback(dataRow, column, 0, flag);
}

bool CPreviewDlg::IsRowTinted(int dataRow) const
{
    if (!callback || dataRow < 0 || dataRow >= dataRows)
        return false;
    // The flag goes in set, so a callback that leaves it alone tints the row; it has to clear bit
    // 0 for a plain one. A flag of 3 tints, a flag of 2 does not.
    int flag = 1;
    callback(dataRow, 0, 1, flag);
    return (flag & 1) != 0;
}

QString CPreviewDlg::StatusText() const
{
    if (preventDuplicates) {
        QString text = QStringLiteral("Prevent Duplicates is <b>Active </b>");
        if (startFromOne)
            text += QStringLiteral(" - Start From 1");
        if (acrossFolders)
            text += QStringLiteral(" - Across Folders");
        text += u'.';
        // A count of -1 leaves the bracket out. With duplicates present, 1 gives "1 duplicate name
        // found" and 3 gives "3 duplicate names found".
        if (duplicateCount >= 0) {
            if (duplicatesPresent)
                text += QStringLiteral(" [%1 duplicate name%2 found and adjusted]")
                            .arg(duplicateCount)
                            .arg(duplicateCount > 1 ? QStringLiteral("s") : QString());
            else
                text += QStringLiteral(" [No duplicate names found]");
        }
        return text;
    }
    if (duplicatesPresent)
        return QStringLiteral("Duplicate names are present. Enable <b>Prevent Duplicates </b>in the Renaming "
                              "Options to make unique.");
    return {};
}

void CPreviewDlg::InitViewer()
{
    // The target folder implies the folder columns; without them there is no target folder.
    if (targetFolder)
        folderColumns = true;
    if (!folderColumns)
        targetFolder = false;
    // Three columns are common to all layouts; the target folder adds two and the folder columns
    // alone add one. targetFolder has to be tested first, since it has switched folderColumns on
    // as well.
    QStringList headers{tr("当前名称"), tr("新名称"), tr("操作")};
    if (targetFolder) {
        headers[1] = QStringLiteral("New Name");
        headers << tr("当前文件夹") << tr("新建文件夹");
    } else if (folderColumns) {
        headers << QStringLiteral("Folder");
    }
    m_headers.Resize(1, static_cast<int>(headers.size()));
    for (int k = 0; k < headers.size(); ++k)
        m_headers.SetCell(0, k, headers[k]);
    // Has to follow the headers, because ColumnCount and HeaderText read them.
    Model()->Reload();

    const QString status = StatusText();
    if (!status.isEmpty()) {
        m_status->setFont(font());
        if (!g_DarkMode)
            m_status->SetBkColor(FromQColor(palette().color(QPalette::Button)));
        // The layout sizes the line anew for its text.
        m_status->SetWindowText(status);
        m_status->updateGeometry();
        m_status->show();
    }
}
