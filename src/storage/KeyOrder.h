#pragma once

#include "system/BigVector.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class GridRows;

// The rows of a grid in the order of one sort key, with the runs of equal
// keys marked. Keys compare as the sort defines them: texts byte by byte as
// unsigned codes (a prefix first); sizes as numbers after every size cell
// that holds only spaces (the empty and the blank cell among them).
struct KeyOrder
{
    BigVector<std::int32_t> rows;   // ascending by key
    BigVector<std::int32_t> starts; // where each run of equal keys begins, plus rows.size()

    static KeyOrder of(const GridRows &grid, unsigned key);

    // The part of a trimmed column 0 text a key looks at: offset and length.
    static std::pair<std::size_t, std::size_t> namePart(const char *text, std::size_t length);
    static std::pair<std::size_t, std::size_t> extensionPart(const char *text, std::size_t length);
    static std::pair<std::size_t, std::size_t> folderPart(const char *text, std::size_t length);
};
