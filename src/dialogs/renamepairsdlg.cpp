/*
 * Fills a two-column grid with the rename pairs and adds a line that names their file. SetPairs
 * copies the pairs, path and encoding into members and reloads the model; the grid then reads its
 * cells through the header's overrides, where data row n is table row n + 1. InitViewer builds the
 * file line from the stored path and encoding, so SetPairs has to run before the dialog opens.
 */
#include "dialogs/renamepairsdlg.h"

#include "app/filehelpers.h"
#include "app/processglobals.h"
#include "controls/htmlcolors.h"
#include "controls/htmlescape.h"
#include "controls/xhtmlstatickvn.h"

#include <algorithm>

CRenamePairsDlg::CRenamePairsDlg(QWidget* parent)
    : CGridViewerDlg({QStringLiteral("1342"), QStringLiteral("1343"), QStringLiteral("renp_cols"), 2,
                      QStringLiteral("Rename-Pairs Window"), false},
                     parent)
{
    setObjectName(QStringLiteral("214"));
    setWindowTitle(tr("重命名对"));
    m_fileLine = new CXHTMLStaticKVNBottom(this);
    m_fileLine->setObjectName(QStringLiteral("1361"));
    // Stays hidden until InitViewer has given it a text.
    m_fileLine->hide();
    AddInfoLine(m_fileLine);
    m_table.Resize(1, 2);
    m_table.SetCell(0, 0, tr("原名称（不区分大小写）"));
    m_table.SetCell(0, 1, tr("新名称（区分大小写）"));
}

void CRenamePairsDlg::SetPairs(const QHash<QString, QString>& pairs, const QString& path, int encoding)
{
    // A hash has no order of its own worth showing; the rows come in the order of their keys.
    QStringList keys = pairs.keys();
    std::sort(keys.begin(), keys.end());
    m_pairCount = keys.size();
    // Row 0 holds the headings, so 3 pairs make a table of 4 rows while DataRowCount still reports
    // 3.
    m_table.Resize(static_cast<int>(m_pairCount) + 1, 2);
    m_table.SetCell(0, 0, tr("原名称（不区分大小写）"));
    m_table.SetCell(0, 1, tr("新名称（区分大小写）"));
    for (int i = 0; i < keys.size(); ++i) {
        m_table.SetCell(i + 1, 0, keys[i]);
        m_table.SetCell(i + 1, 1, pairs.value(keys[i]));
    }
    m_path = path;
    m_encoding = encoding;
    Model()->Reload();
}

QString CRenamePairsDlg::FileLineText() const
{
    QString shortened = m_path;
    // Shortening comes before escaping; the other way round, the cut could fall inside an entity
    // such as "&amp;".
    AbbreviatePath(shortened, 90);
    QString text = QStringLiteral("<b>File: </b>") + HtmlEscape(shortened);
    switch (m_encoding) {
    case 0:
        text += QStringLiteral("  [<i> ANSI </i>]");
        break;
    case 1:
        text += QStringLiteral("  [<i> UTF-16 </i>]");
        break;
    case 2:
        text += QStringLiteral("  [<i> UTF-8 </i>]");
        break;
    // An encoding outside 0 to 2 adds no tag, and the line ends after the path.
    default:
        break;
    }
    return text;
}

void CRenamePairsDlg::InitViewer()
{
    m_fileLine->setFont(font());
    if (!g_DarkMode)
        m_fileLine->SetBkColor(FromQColor(palette().color(QPalette::Button)));
    // The layout sizes the line anew for its text.
    m_fileLine->SetWindowText(FileLineText());
    m_fileLine->updateGeometry();
    m_fileLine->show();
}
