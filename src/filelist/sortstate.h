#pragma once

/// How the rows of the file list are ordered.
struct SortState
{
    int sortColumn = -1; ///< -1 until a column is chosen, else 0-15
    bool sortAscending = false;
    bool logicalSort = false; ///< numbers inside texts compare by value
    bool randomOrder = false; ///< the next sorts shuffle; cleared by SetSortColumn
    bool changedFirst = false;
    bool filesFoldersTogether = false;
};

/// Whether two states order the rows alike (every field equal).
inline bool SameSort(const SortState& a, const SortState& b)
{
    return a.sortColumn == b.sortColumn && a.sortAscending == b.sortAscending && a.logicalSort == b.logicalSort &&
           a.randomOrder == b.randomOrder && a.changedFirst == b.changedFirst &&
           a.filesFoldersTogether == b.filesFoldersTogether;
}
