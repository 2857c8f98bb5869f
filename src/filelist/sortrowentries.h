#pragma once

#include "filelist/listitemdata.h"
#include "filelist/orderentries.h"
#include "filelist/sortstate.h"

#include <memory>
#include <vector>

/// The general sort of the file list, for every column and every text: what each row contributes
/// is copied into a compact entry, and the entries are sorted stably (ties keep the row order).
/// Sorts rows[first..] by `current` (a sort column is chosen and first < rows.size()); with `runs`
/// (starts of sorted runs, the first at `first`) it merges those runs instead. The new order goes to
/// `reorder`. Item dates and Custom cells are read as the records hold them: the caller loads them.
void SortRowEntries(const std::vector<std::unique_ptr<ListItemData>>& rows, size_t first,
                    const std::vector<size_t>* runs, const SortState& current, const RowOrderSink& reorder);
