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

/// Merges the sorted neighbours [first, middle) and [middle, last) as a stable merge does. What
/// already stands in its place stays: the head of the left run up to the right run's first entry
/// and the tail of the right run from the left run's last entry. The rest of the left run is moved
/// aside into `scratch` (whose memory the caller keeps for the next merge) and merged forward.
template <typename Entry, typename Less>
void MergeNeighbours(Entry* first, Entry* middle, Entry* last, std::vector<Entry>& scratch, Less less)
{
    if (first == middle || middle == last || !less(*middle, *(middle - 1)))
        return;
    first = std::upper_bound(first, middle, *middle, less);
    last = std::lower_bound(middle, last, *(middle - 1), less);
    scratch.assign(first, middle);
    const Entry* left = scratch.data();
    const Entry* const leftEnd = left + scratch.size();
    const Entry* right = middle;
    Entry* out = first;
    while (left != leftEnd && right != last)
        *out++ = less(*right, *left) ? *right++ : *left++;
    std::copy(left, leftEnd, out);
}

/// Merges the sorted runs of `entries` that start at `bounds` (the last bound is the end) pairwise
/// until one is left; `scratch` as for MergeNeighbours.
template <typename Entry, typename Less>
void MergeRuns(Entry* entries, std::vector<size_t> bounds, std::vector<Entry>& scratch, Less less)
{
    while (bounds.size() > 2) {
        std::vector<size_t> merged;
        size_t i = 0;
        for (; i + 2 < bounds.size(); i += 2) {
            MergeNeighbours(entries + bounds[i], entries + bounds[i + 1], entries + bounds[i + 2], scratch, less);
            merged.push_back(bounds[i]);
        }
        if (i + 1 < bounds.size())
            merged.push_back(bounds[i]);
        merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}
/// Puts `count` entries (those of the rows from `first` on) in order: with `runs` (starts of runs
/// that are each sorted already, in the order they arrived) by merging them pairwise, which gives
/// the stable sort of the whole at a fraction of its comparisons; else by sorting them all.
/// `scratch` (null: one of its own) is the memory the merges move entries aside into.
template <typename Entry, typename Less>
void OrderEntries(Entry* entries, size_t count, size_t first, const std::vector<size_t>* runs, Less less, bool stable,
                  std::vector<Entry>* scratch = nullptr)
{
    if (runs && !runs->empty()) {
        std::vector<size_t> bounds;
        for (size_t start : *runs)
            bounds.push_back(start - first);
        bounds.push_back(count);
        std::vector<Entry> own;
        MergeRuns(entries, std::move(bounds), scratch ? *scratch : own, less);
    } else if (stable) {
        std::stable_sort(entries, entries + count, less);
    } else {
        std::sort(entries, entries + count, less);
    }
}
template <typename Entry, typename Less>
void OrderEntries(std::vector<Entry>& entries, size_t first, const std::vector<size_t>* runs, Less less, bool stable)
{
    OrderEntries(entries.data(), entries.size(), first, runs, less, stable);
}

/// Hands the order of the sorted entries (each naming its row) of the rows from `first` on to `reorder`.
template <typename Entry>
void ApplyEntryOrder(const Entry* entries, size_t count, size_t first, const RowOrderSink& reorder)
{
    std::vector<quint32> order(count);
    for (size_t k = 0; k < count; ++k)
        order[k] = entries[k].row;
    reorder(first, order);
}
template <typename Entry>
void ApplyEntryOrder(const std::vector<Entry>& entries, size_t first, const RowOrderSink& reorder)
{
    ApplyEntryOrder(entries.data(), entries.size(), first, reorder);
}
