#pragma once

#include <cstdint>
#include <vector>

class GridRows;

// Each row's key as a dense rank: equal keys get equal ranks, and a smaller
// key a smaller rank. Keys compare as the sort defines them: texts byte by
// byte as unsigned codes (a prefix first), sizes as numbers after every
// blank or empty size cell.
std::vector<std::int32_t> sortRanks(const GridRows &rows, unsigned key);

// The part of a column 0 text a key looks at, after trimming characters of
// code 32 or below from both ends.
struct KeyPart
{
    static std::pair<std::size_t, std::size_t> name(const char *text, std::size_t length);
    static std::pair<std::size_t, std::size_t> extension(const char *text, std::size_t length);
    static std::pair<std::size_t, std::size_t> folder(const char *text, std::size_t length);
};
