#pragma once

#include <QString>

#include <vector>

/// The texts a grid viewer owns itself: rows of texts, one per column, indexed from 0; row 0 is
/// the header row. Out-of-range reads give an empty text and out-of-range writes change nothing.
class GridTextTable
{
public:
    /// Sets the size; rows and cells are added empty or dropped at the end.
    void Resize(int rows, int columns);
    /// False, and nothing changed, when `row` or `column` is out of range.
    bool SetCell(int row, int column, const QString& text);
    /// The text at (`row`, `column`); empty when out of range.
    QString GetCell(int row, int column) const;
    /// A reference to the text at (`row`, `column`), or to an empty text when out of range.
    const QString& CellRef(int row, int column) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return m_columns; }

private:
    std::vector<std::vector<QString>> m_rows;
    int m_columns = 0;
};
