#pragma once

#include "dialogs/gridtexttable.h"
#include "dialogs/gridviewerdlg.h"
#include "filelist/filepropertyreader.h"

#include <vector>

/// The properties "属性" of one file or folder as this system's metadata gives them: label, value
/// and canonical name per row. The dialog reads the caller's list while it is open; it neither
/// copies nor frees it. UI thread.
class CPropertiesDlg : public CGridViewerDlg
{
    Q_OBJECT

public:
    /// `properties` must outlive the dialog; null shows no rows.
    explicit CPropertiesDlg(const std::vector<FileProperty>* properties, QWidget* parent = nullptr);

    int ColumnCount() const override { return 3; }
    int DataRowCount() const override;
    QString HeaderText(int column) const override { return m_headers.GetCell(0, column); }
    QString CellText(int dataRow, int column) const override;

private:
    const std::vector<FileProperty>* m_properties;
    GridTextTable m_headers;
};
