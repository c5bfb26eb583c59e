#pragma once

#include <QString>

#include <atomic>
#include <functional>

class GridRows;
class TStringGrid;

// What the cancellable sort shares with the file search window.
struct SortControl
{
    bool SearchBusy = false;
    std::atomic<bool> CancelRequested{false};
    // Runs at the start of every pass, so that Escape can reach the window.
    std::function<void()> poll;
    // Shows "Orvo File Sort has been Cancelled" and returns when it is closed.
    std::function<void(const QString &)> message;
};

// Sort keys: 0 column 0, 1 the size of column 1, 2 the name part of column 0
// (after the last "/"), 3 its extension (from the last "." after the last
// "/"), 4 its folder part (up to and including the last "/").
enum SortKeys : quint8 { ByText = 0, BySize = 1, ByName = 2, ByExtension = 3, ByFolder = 4 };

// Orders the rows of a file grid exactly as a selection sort that moves only
// columns 0 and 1 would, ties included: ascending by keys 0 and 1 the equal
// row lowest in the grid wins a pass, by keys 2 to 4 the highest; descending,
// the highest. Each pass's winner comes from a tournament tree over the rows'
// key ranks, so the whole sort takes O(N log N).
// With `cancellable`, a cancel request is looked at before every pass; a
// cancelled sort leaves the rows it has placed and reports the cancel.
// Returns whether it ran to its end. Throws std::bad_alloc when memory runs
// out, with the rows as they were.
bool SortRows(GridRows &rows, quint8 SortKey, bool descending, SortControl *cancellable = nullptr);

// SortRows on a grid, which is repainted at once after a sort that ran to its
// end (a grid of fewer than two rows is left alone, and not repainted).
// Returns false when memory ran out: the rows stay in the order they had.
bool SortGrid(TStringGrid &grid, quint8 SortKey, bool descending, SortControl *cancellable = nullptr);

// What a window says when a sort found no memory: for rows still in the
// order they were read, and for rows a sort had put in order before.
extern const char *const NoMemoryToSortText;
extern const char *const NoMemoryToResortText;
