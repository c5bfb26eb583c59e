/*
 * Gives each row of a grid a number that stands for its sort key: equal keys share a number and a
 * larger key has a larger one, so later comparisons need only integers. sortRanks() picks the size
 * path or the text path; each builds its keys once, then rank() sorts row numbers with a
 * comparison over those keys and numbers the runs. The KeyPart functions cut the name, extension
 * or folder out of a text as offset and length, without copying. The grid is only read.
 */
#include "SortRanks.h"

#include "ui/GridRows.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace {

int compareBytes(std::string_view a, std::string_view b)
{
    // memcmp compares bytes as unsigned, so those of 128 and above sort after ASCII. When one text
    // begins the other, the shorter comes first: "ab" before "abc".
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Dense ranks from an order of the rows and an equality test.
template <typename Less>
std::vector<std::int32_t> rank(std::size_t n, Less less)
{
    std::vector<std::int32_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), less);
    std::vector<std::int32_t> ranks(n);
    std::int32_t current = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // The neighbours are sorted already, so `less` being false here means equal keys. Keys b,
        // a, b are ordered as row 1, then rows 0 and 2 either way round, and get the ranks 1, 0,
        // 1.
        if (k > 0 && less(order[k - 1], order[k]))
            ++current;
        ranks[std::size_t(order[k])] = current;
    }
    return ranks;
}

std::vector<std::int32_t> textRanks(const GridRows &rows, unsigned key)
{
    const std::size_t n = std::size_t(rows.rowCount());
    std::string arena;
    std::vector<std::pair<std::size_t, std::size_t>> spans(n);
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t start = arena.size();
        rows.appendText0(int(r), arena);
        std::size_t from = start, to = arena.size();
        // Key 0 compares the whole cell, spaces included; the others first drop bytes up to 32
        // from both ends. For key 2, " /a/b.txt" loses its space and KeyPart::name gives {3, 5},
        // leaving "b.txt".
        if (key != 0) {
            while (from < to && static_cast<unsigned char>(arena[from]) <= 32)
                ++from;
            while (to > from && static_cast<unsigned char>(arena[to - 1]) <= 32)
                --to;
            const auto part = key == 2 ? KeyPart::name(arena.data() + from, to - from)
                : key == 3             ? KeyPart::extension(arena.data() + from, to - from)
                                       : KeyPart::folder(arena.data() + from, to - from);
            from += part.first;
            to = from + part.second;
        }
        spans[r] = {from, to - from};
    }
    // Taken only after the last append: the arena may move as it grows, which is why the spans
    // hold offsets.
    const char *base = arena.data();
    auto view = [&](std::int32_t r) {
        return std::string_view(base + spans[std::size_t(r)].first, spans[std::size_t(r)].second);
    };
    return rank(n, [&](std::int32_t a, std::int32_t b) { return compareBytes(view(a), view(b)) < 0; });
}

// Size cells: runs of spaces (the empty and the blank cell among them) first,
// by length; then sizes by value; then any other text, byte by byte.
struct SizeKey
{
    int group = 0;
    std::int64_t value = 0;
    QByteArray text;
};

SizeKey sizeKey(const GridRows &rows, int row)
{
    if (rows.hasSize(row))
        return {1, rows.size(row), {}};
    const QByteArray text = rows.cellBytes(1, row);
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return {0, text.size(), {}};
    const QByteArray digits = text.trimmed();
    // At most 18 digits, so the value fits 64 bits. Padding may lead but not follow: "  42" is the
    // number 42, while "42 " and "-5" stay text.
    bool number = !digits.isEmpty() && digits.size() <= 18 && text.endsWith(digits)
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number)
        return {1, digits.toLongLong(), {}};
    return {2, 0, text};
}

std::vector<std::int32_t> sizeRanks(const GridRows &rows)
{
    const std::size_t n = std::size_t(rows.rowCount());
    std::vector<SizeKey> keys(n);
    for (std::size_t r = 0; r < n; ++r)
        keys[r] = sizeKey(rows, int(r));
    return rank(n, [&](std::int32_t a, std::int32_t b) {
        const SizeKey &ka = keys[std::size_t(a)], &kb = keys[std::size_t(b)];
        if (ka.group != kb.group)
            return ka.group < kb.group;
        if (ka.group != 2)
            return ka.value < kb.value;
        return compareBytes(std::string_view(ka.text.constData(), std::size_t(ka.text.size())),
                            std::string_view(kb.text.constData(), std::size_t(kb.text.size()))) < 0;
    });
}

std::size_t lastSlash(const char *text, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i) {
        if (text[i - 1] == '/')
            return i - 1;
    }
    return std::string_view::npos;
}

} // namespace

std::pair<std::size_t, std::size_t> KeyPart::name(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    if (slash == std::string_view::npos)
        return {0, length};
    return {slash + 1, length - slash - 1};
}

std::pair<std::size_t, std::size_t> KeyPart::extension(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    for (std::size_t i = length; i > 0; --i) {
        if (text[i - 1] == '.') {
            // The last dot lies in a folder name, as in "/a.b/c" (dot at 2, slash at 4), so there
            // is no extension. "/a/b.tar.gz" gives {8, 3}, the dot included.
            if (slash != std::string_view::npos && i - 1 < slash)
                break;
            return {i - 1, length - (i - 1)};
        }
    }
    return {0, 0};
}

std::pair<std::size_t, std::size_t> KeyPart::folder(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    // Without a slash the folder part is empty, which sorts ahead of any real folder.
    if (slash == std::string_view::npos)
        return {0, 0};
    return {0, slash + 1};
}

std::vector<std::int32_t> sortRanks(const GridRows &rows, unsigned key)
{
    return key == 1 ? sizeRanks(rows) : textRanks(rows, key);
}
