#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

// The steps the sort engines of the file list share. Templates, so that each engine's comparison is
// inlined into the sort and merge loops.

/// Takes a new order of the rows from `first` on: row first + k takes the record that was at row
/// order[k] (every row of the span named once).
using RowOrderSink = std::function<void(size_t first, const std::vector<quint32>& order)>;

/// Merges the sorted runs that start at `bounds` (the last bound is the end) pairwise until one is left.
template <typename Entry, typename Less>
void MergeRuns(std::vector<Entry>& entries, std::vector<size_t> bounds, Less less)
{
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        size_t i = 0;
        for (; i + 2 < bounds.size(); i += 2) {
            std::inplace_merge(entries.begin() + static_cast<std::ptrdiff_t>(bounds[i]),
                               entries.begin() + static_cast<std::ptrdiff_t>(bounds[i + 1]),
                               entries.begin() + static_cast<std::ptrdiff_t>(bounds[i + 2]), less);
            merged.push_back(bounds[i]);
        }
        if (i + 1 < bounds.size())
            merged.push_back(bounds[i]);
        merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}
/// Puts the entries of the rows from `first` on in order: with `runs` (starts of runs that are
/// each sorted already, in the order they arrived) by merging them pairwise, which gives the stable
/// sort of the whole at a fraction of its comparisons; else by sorting them all.
template <typename Entry, typename Less>
void OrderEntries(std::vector<Entry>& entries, size_t first, const std::vector<size_t>* runs, Less less, bool stable)
{
    if (runs && !runs->empty()) {
        std::vector<size_t> bounds;
        for (size_t start : *runs)
            bounds.push_back(start - first);
        bounds.push_back(entries.size());
        MergeRuns(entries, std::move(bounds), less);
    } else if (stable) {
        std::stable_sort(entries.begin(), entries.end(), less);
    } else {
        std::sort(entries.begin(), entries.end(), less);
    }
}

/// Hands the order of the sorted entries (each naming its row) of the rows from `first` on to `reorder`.
template <typename Entry>
void ApplyEntryOrder(const std::vector<Entry>& entries, size_t first, const RowOrderSink& reorder)
{
    std::vector<quint32> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(e.row);
    reorder(first, order);
}
