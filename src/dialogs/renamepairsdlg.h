#pragma once

#include "dialogs/gridtexttable.h"
#include "dialogs/gridviewerdlg.h"

#include <QHash>

class CXHTMLStaticKVNBottom;

/// The imported rename pairs "重命名对": the old text as the engine looks it up (lower case) and the
/// new text, with a line that names the imported file and its encoding. The texts are copied into
/// the viewer's table by SetPairs before exec(); nothing is read back. UI thread.
class CRenamePairsDlg : public CGridViewerDlg
{
    Q_OBJECT

public:
    explicit CRenamePairsDlg(QWidget* parent = nullptr);

    /// Fills the table: one row per pair, in the order of their keys; keeps the file's path and its
    /// encoding (0 ANSI, 1 UTF-16, 2 UTF-8).
    void SetPairs(const QHash<QString, QString>& pairs, const QString& path, int encoding);

    int ColumnCount() const override { return 2; }
    int DataRowCount() const override { return static_cast<int>(m_pairCount); }
    QString HeaderText(int column) const override { return m_table.GetCell(0, column); }
    QString CellText(int dataRow, int column) const override { return m_table.CellRef(dataRow + 1, column); }

    /// The file line (1361) as HTML.
    QString FileLineText() const;
    CXHTMLStaticKVNBottom* FileLine() const { return m_fileLine; }

protected:
    void InitViewer() override;

private:
    GridTextTable m_table;
    qint64 m_pairCount = 0;
    QString m_path;
    int m_encoding = 0;
    CXHTMLStaticKVNBottom* m_fileLine;
};
