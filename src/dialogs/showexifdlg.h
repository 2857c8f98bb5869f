#pragma once

#include "dialogs/gridtexttable.h"
#include "dialogs/gridviewerdlg.h"

#include <QStringList>

#include <map>

/// The EXIF and XMP properties of one picture, "EXIF properties for " and its file name: each
/// "exif:" key with its formatted value, in the reader's order until a header is clicked. The rows
/// are copied into the viewer's table by LoadExifRows (or SetExifRows) before exec(). UI thread.
class CShowExifDlg : public CGridViewerDlg
{
    Q_OBJECT

public:
    explicit CShowExifDlg(QWidget* parent = nullptr);

    /// Reads the picture at `path` with the program's EXIF reader and lists what it found (nothing
    /// for a file that is not a picture or holds no EXIF data). Always true.
    bool LoadExifRows(const QString& path);
    /// Lists the values of `keys` found in `values`, in that order (a key without a value leaves
    /// its row empty), for the file `path`.
    void SetExifRows(const QString& path, const QStringList& keys, const std::map<QString, QString>& values);

    int ColumnCount() const override { return 2; }
    int DataRowCount() const override { return m_table.RowCount() - 1; }
    QString HeaderText(int column) const override { return m_table.GetCell(0, column); }
    QString CellText(int dataRow, int column) const override { return m_table.CellRef(dataRow + 1, column); }

    QString FileName() const { return m_fileName; }

protected:
    void InitViewer() override;

private:
    GridTextTable m_table;
    QString m_fileName;
};
