#pragma once

#include <QString>

#include <cstdint>

// The directory window's figures: its status texts and the places its
// controls take when the window is resized.
namespace DirSummary {

enum class Unit { Megabytes, Kilobytes, Bytes };

// After a directory change or an activation: the total in the unit, rounded
// half to even, and (but for bytes) the number of files.
QString fullText(Unit unit, std::int64_t total, int count);

// While the files are read: how many so far.
QString readingText(int count);
// The totals of a scan that Escape stopped, which count what was read.
QString stoppedText(const QString &totals);

// After the unit is chosen: the total alone.
QString shortText(Unit unit, std::int64_t total);

// The resize rule, from the window's outer width and height and its client
// height.
struct Layout
{
    int gridWidth = 0;   // the status panel and the tree take it too
    int column0 = 0;
    int column1 = 0;
    int labelTop = 0;
    int gridHeight = 0;  // the tree's too
};
Layout resized(int outerWidth, int outerHeight, int clientHeight);

} // namespace DirSummary
