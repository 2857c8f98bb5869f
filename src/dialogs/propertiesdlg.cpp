/*
 * Feeds a caller's property list to a grid of three fixed columns, reading each cell straight from
 * the vector when it is asked for.
 */
#include "dialogs/propertiesdlg.h"

CPropertiesDlg::CPropertiesDlg(const std::vector<FileProperty>* properties, QWidget* parent)
    : CGridViewerDlg({QStringLiteral("1338"), QStringLiteral("1341"), QStringLiteral("prop_cols"), 3,
                      QStringLiteral("属性窗口"), true},
                     parent)
    , m_properties(properties)
{
    setObjectName(QStringLiteral("212"));
    setWindowTitle(tr("属性"));
    m_headers.Resize(1, 3);
    m_headers.SetCell(0, 0, QStringLiteral("Label"));
    m_headers.SetCell(0, 1, QStringLiteral("Value"));
    m_headers.SetCell(0, 2, QStringLiteral("Name"));
}

int CPropertiesDlg::DataRowCount() const
{
    return m_properties ? static_cast<int>(m_properties->size()) : 0;
}

QString CPropertiesDlg::CellText(int dataRow, int column) const
{
    // A null list counts as 0 rows, so this check also returns before m_properties is
    // dereferenced.
    if (dataRow < 0 || dataRow >= DataRowCount())
        return {};
    const FileProperty& property = (*m_properties)[static_cast<size_t>(dataRow)];
    // The order must match the headers set in the constructor: label, value, name.
    switch (column) {
    case 0:
        return property.label;
    case 1:
        return property.value;
    case 2:
        return property.name;
    default:
        return {};
    }
}
