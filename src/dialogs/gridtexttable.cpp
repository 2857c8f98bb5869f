/*
 * Stores a grid's texts as a vector of rows that Resize keeps equally long, so one check against
 * the row and column counts covers each access.
 */
#include "dialogs/gridtexttable.h"

void GridTextTable::Resize(int rows, int columns)
{
    m_rows.resize(static_cast<size_t>(std::max(rows, 0)));
    m_columns = std::max(columns, 0);
    for (std::vector<QString>& row : m_rows)
        row.resize(static_cast<size_t>(m_columns));
}

bool GridTextTable::SetCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns)
        return false;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
    return true;
}

QString GridTextTable::GetCell(int row, int column) const
{
    return CellRef(row, column);
}

// The reference is to the stored text itself, so a later Resize can leave it dangling and SetCell
// can change what it shows.
const QString& GridTextTable::CellRef(int row, int column) const
{
    static const QString empty;
    if (row < 0 || row >= RowCount() || column < 0 || column >= m_columns)
        return empty;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}
