#include "KeyOrder.h"

#include "ui/GridRows.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// A text key with sixteen of its bytes, from some depth on, held as two
// big-endian numbers, so that sorting compares numbers in place and reads the
// text itself only once per depth.
struct TextKey
{
    // The first byte is the highest, so comparing the numbers orders keys as comparing their
    // unsigned bytes would.
    std::uint64_t high;
    std::uint64_t low;
    std::uint32_t rest;   // bytes left from the depth on, at most 17 (17: more than 16)
    // An offset and not a pointer, because the arena can move while it is still growing. Its 32
    // bits require the arena to stay below 4 GiB.
    std::uint32_t offset;
    std::uint32_t length;
    std::int32_t row;
};

std::uint64_t bigEndian(const char *text, std::size_t length)
{
    // Missing bytes are read as zero: "ab" becomes 0x61, 0x62 and six zero bytes. Only the rest
    // field tells such padding from real zero bytes.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = (value << 8) | (i < length ? static_cast<unsigned char>(text[i]) : 0u);
    return value;
}

void load(TextKey &key, const char *base, std::size_t depth)
{
    // Only keys with bytes left beyond the last sixteen are loaded again deeper, so zero here
    // means a key that was empty from the start.
    const std::size_t left = key.length > depth ? key.length - depth : 0;
    const char *text = base + key.offset + depth;
    key.high = bigEndian(text, left);
    key.low = left > 8 ? bigEndian(text + 8, left - 8) : 0;
    key.rest = std::uint32_t(std::min<std::size_t>(left, 17));
}

// The rest must agree too: "a" and "a" followed by a zero byte have the same numbers, but rests of
// 1 and 2.
bool sameSixteen(const TextKey &a, const TextKey &b)
{
    return a.high == b.high && a.low == b.low && a.rest == b.rest;
}

// Sorts keys that agree on their first `depth` bytes, sixteen bytes at a
// time; equal runs that go on past them are sorted at the next depth.
// Marks where each run of equal keys starts.
void sortTexts(BigVector<TextKey> &keys, const char *base, BigVector<std::int32_t> &starts)
{
    struct Range
    {
        std::size_t begin, end, depth;
    };
    // A list of open ranges replaces recursion, so long common beginnings do not deepen the call
    // stack.
    std::vector<Range> pending{{0, keys.size(), 0}};
    // One element more than there are keys, so that marking the first range is valid even for an
    // empty grid.
    BigVector<char> runStart(keys.size() + 1);
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        runStart[range.begin] = 1;
        for (std::size_t k = range.begin; k < range.end; ++k)
            load(keys[k], base, range.depth);
        std::sort(keys.begin() + range.begin, keys.begin() + range.end,
                  [](const TextKey &a, const TextKey &b) {
                      if (a.high != b.high)
                          return a.high < b.high;
                      if (a.low != b.low)
                          return a.low < b.low;
                      // With equal numbers the key that ends first goes first, as a prefix should.
                      return a.rest < b.rest;
                  });
        for (std::size_t k = range.begin; k < range.end;) {
            std::size_t e = k + 1;
            while (e < range.end && sameSixteen(keys[k], keys[e]))
                ++e;
            runStart[k] = 1;
            // A rest of 17 means that text remains past these sixteen bytes. Two 20-byte keys with
            // the same first 16 are sorted again at depth 16, where each has 4 left; two equal
            // keys of exactly 16 bytes are finished here.
            if (e - k > 1 && keys[k].rest > 16)
                pending.push_back({k, e, range.depth + 16});
            k = e;
        }
    }
    // Ranges are finished last in, first out, so the marks are gathered in a separate pass to keep
    // the starts ascending.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (runStart[k])
            starts.push_back(std::int32_t(k));
    }
    starts.push_back(std::int32_t(keys.size()));
}

// Unsigned byte order with a prefix first, the same order that sortTexts gives.
int compareTexts(const char *a, std::size_t la, const char *b, std::size_t lb)
{
    const int c = std::memcmp(a, b, std::min(la, lb));
    if (c != 0)
        return c;
    return la < lb ? -1 : la > lb ? 1 : 0;
}

std::size_t lastSlash(const char *text, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i) {
        if (text[i - 1] == '/')
            return i - 1;
    }
    return std::string_view::npos;
}

// The two predicates must agree: equal has to hold exactly where neither key is less than the
// other. Sorted keys a, a, b give the starts 0, 2, 3.
template <typename Key, typename Less, typename Equal>
KeyOrder ordered(BigVector<Key> &keys, Less less, Equal equal)
{
    std::sort(keys.begin(), keys.end(), less);
    KeyOrder order;
    order.rows.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (k == 0 || !equal(keys[k - 1], keys[k]))
            order.starts.push_back(std::int32_t(k));
        order.rows.push_back(keys[k].row);
    }
    order.starts.push_back(std::int32_t(keys.size()));
    return order;
}

KeyOrder textOrder(const GridRows &grid, unsigned key)
{
    const std::size_t n = std::size_t(grid.rowCount());
    BigVector<char> arena;
    // A first guess of 48 bytes a row; longer texts make the arena grow.
    arena.reserve(n * 48);
    auto keys = BigVector<TextKey>::forOverwrite(n);
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t start = arena.size();
        grid.appendText0(int(r), arena);
        std::size_t from = start, to = arena.size();
        // Key 0 sorts the text as it stands. The others first drop control characters and spaces
        // at both ends; the unsigned cast keeps UTF-8 bytes above 127 from counting as such.
        if (key != 0) {
            while (from < to && static_cast<unsigned char>(arena[from]) <= 32)
                ++from;
            while (to > from && static_cast<unsigned char>(arena[to - 1]) <= 32)
                --to;
            const auto part = key == 2 ? KeyOrder::namePart(arena.data() + from, to - from)
                : key == 3             ? KeyOrder::extensionPart(arena.data() + from, to - from)
                                       : KeyOrder::folderPart(arena.data() + from, to - from);
            // Keep just the part, so the arena stays small.
            arena.resize(from + part.first + part.second);
            // The tail was cut first, so from still holds here. For "  src/a.txt" and key 3 the
            // part is at 5 with length 4, and erasing 2 + 5 bytes leaves ".txt". An empty part
            // leaves an empty key, which sorts first.
            arena.erase(start, from + part.first - start);
            from = start;
            to = arena.size();
        }
        // The numbers and the rest stay zero until sortTexts loads them, since the arena is
        // complete only after this loop.
        keys[r] = TextKey{0, 0, 0, std::uint32_t(from), std::uint32_t(to - from), std::int32_t(r)};
    }
    KeyOrder order;
    sortTexts(keys, arena.data(), order.starts);
    order.rows.reserve(n);
    for (const TextKey &k : keys)
        order.rows.push_back(k.row);
    return order;
}

struct SizeKey
{
    // Compared before the value, so blank cells come first, then sizes, then other text.
    std::int32_t group; // 0 spaces only, 1 a size, 2 other text
    std::int32_t row;
    std::int64_t value; // the number of spaces, the size, or the text's index
};

// A size cell as a number key: group 0 a cell of spaces only (its value
// their number), group 1 a size. None for any other text.
std::optional<std::pair<std::int32_t, std::int64_t>> numberKey(const GridRows &grid, int row)
{
    if (grid.hasSize(row))
        return std::pair<std::int32_t, std::int64_t>{1, grid.size(row)};
    const QByteArray text = grid.cellBytes(1, row);
    const QByteArray digits = text.trimmed();
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; }))
        return std::pair<std::int32_t, std::int64_t>{0, text.size()};
    if (!digits.isEmpty() && digits.size() <= 18 && text.endsWith(digits)
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::pair<std::int32_t, std::int64_t>{1, digits.toLongLong()};
    return std::nullopt;
}

// The usual file list: number keys below 256 GB and fewer than 16 million
// rows, each key held with its row in 64 bits (group, value, row, from the
// top), put in order by the bits above the row's, eleven at a time. The
// digits are counted in one pass; a digit that all keys share (the high ones
// of sizes below a few gigabytes, the group) moves nothing and is skipped.
// The passes are stable, so the rows of equal keys keep their order.
std::optional<KeyOrder> byPackedRadix(const GridRows &grid)
{
    constexpr int RowBits = 24, ValueBits = 38;
    const std::size_t n = std::size_t(grid.rowCount());
    if (n >= (std::size_t(1) << RowBits))
        return std::nullopt;
    auto keys = BigVector<std::uint64_t>::forOverwrite(n);
    for (std::size_t r = 0; r < n; ++r) {
        const auto key = numberKey(grid, int(r));
        if (!key || key->second < 0 || key->second >= (std::int64_t(1) << ValueBits))
            return std::nullopt;
        keys[r] = (std::uint64_t(key->first) << (RowBits + ValueBits)) | (std::uint64_t(key->second) << RowBits) | r;
    }
    constexpr int Digit = 11;
    constexpr int Digits = (64 - RowBits + Digit - 1) / Digit;
    constexpr std::size_t Values = std::size_t(1) << Digit;
    constexpr std::uint64_t Mask = Values - 1;
    std::vector<std::size_t> counts(Digits * Values, 0);
    for (const std::uint64_t key : keys) {
        for (int d = 0; d < Digits; ++d)
            ++counts[std::size_t(d) * Values + ((key >> (RowBits + d * Digit)) & Mask)];
    }
    BigVector<std::uint64_t> other;
    for (int d = 0; d < Digits; ++d) {
        std::size_t *count = counts.data() + std::size_t(d) * Values;
        if (std::find(count, count + Values, n) != count + Values)
            continue;
        if (other.size() != n)
            other = BigVector<std::uint64_t>::forOverwrite(n);
        std::size_t at = 0;
        for (std::size_t v = 0; v < Values; ++v)
            at += std::exchange(count[v], at);
        const int shift = RowBits + d * Digit;
        for (const std::uint64_t key : keys)
            other[count[(key >> shift) & Mask]++] = key;
        keys.swap(other);
    }
    // Written in place, both at their whole size: a push per row costs more
    // than the passes above.
    KeyOrder order;
    order.rows = BigVector<std::int32_t>::forOverwrite(n);
    order.starts = BigVector<std::int32_t>::forOverwrite(n + 1);
    std::size_t runs = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (k == 0 || (keys[k - 1] >> RowBits) != (keys[k] >> RowBits))
            order.starts[runs++] = std::int32_t(k);
        order.rows[k] = std::int32_t(keys[k] & ((std::uint64_t(1) << RowBits) - 1));
    }
    order.starts[runs++] = std::int32_t(n);
    order.starts.resize(runs);
    return order;
}

KeyOrder sizeOrder(const GridRows &grid)
{
    if (auto order = byPackedRadix(grid))
        return std::move(*order);
    const std::size_t n = std::size_t(grid.rowCount());
    auto keys = BigVector<SizeKey>::forOverwrite(n);
    std::vector<QByteArray> texts;
    for (std::size_t r = 0; r < n; ++r) {
        const int row = int(r);
        if (const auto key = numberKey(grid, row)) {
            keys[r] = SizeKey{key->first, row, key->second};
        } else {
            keys[r] = SizeKey{2, row, std::int64_t(texts.size())};
            texts.push_back(grid.cellBytes(1, row));
        }
    }
    auto compare = [&](const SizeKey &a, const SizeKey &b) {
        if (a.group != b.group)
            return a.group < b.group ? -1 : 1;
        if (a.group != 2)
            return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
        const QByteArray &ta = texts[std::size_t(a.value)], &tb = texts[std::size_t(b.value)];
        return compareTexts(ta.constData(), std::size_t(ta.size()), tb.constData(), std::size_t(tb.size()));
    };
    return ordered(
        keys, [&](const SizeKey &a, const SizeKey &b) { return compare(a, b) < 0; },
        [&](const SizeKey &a, const SizeKey &b) { return compare(a, b) == 0; });
}

} // namespace

// The part is given as a start and a length: "src/a.txt" gives 4 and 5. Without a slash the whole
// text is the name.
std::pair<std::size_t, std::size_t> KeyOrder::namePart(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    if (slash == std::string_view::npos)
        return {0, length};
    return {slash + 1, length - slash - 1};
}

std::pair<std::size_t, std::size_t> KeyOrder::extensionPart(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    for (std::size_t i = length; i > 0; --i) {
        if (text[i - 1] == '.') {
            // A dot before the last slash belongs to a folder, so "a.b/c" has no extension.
            if (slash != std::string_view::npos && i - 1 < slash)
                break;
            // The dot is included and the last one counts: "b.tar.gz" gives ".gz".
            return {i - 1, length - (i - 1)};
        }
    }
    return {0, 0};
}

std::pair<std::size_t, std::size_t> KeyOrder::folderPart(const char *text, std::size_t length)
{
    const std::size_t slash = lastSlash(text, length);
    if (slash == std::string_view::npos)
        return {0, 0};
    // The slash is kept, so "/a" has the folder "/" and differs from "a", which has none.
    return {0, slash + 1};
}

KeyOrder KeyOrder::of(const GridRows &grid, unsigned key)
{
    // Key 0 is the whole text, 2 the name, 3 the extension; any other number but 1 ends up as the
    // folder.
    return key == 1 ? sizeOrder(grid) : textOrder(grid, key);
}
