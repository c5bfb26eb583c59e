/*
 * Checks SortRows and SortGrid against a deliberately slow selection sort that works on nothing
 * but cell bytes. The property tests share one path: a seeded generator fills a GridRows, cellsOf
 * copies its text, the sort runs on a copy of the rows, and referenceSort says what the result
 * must be. The comparison is exact, so the order of ties and the half-sorted grid left by a cancel
 * count as much as the sorted order. The remaining tests use hand-made grids, a refused thread or
 * a capped address space to pin down single rules. SortControl carries the cancel request, the
 * busy flag and the callbacks between a test and the sort.
 */
#include "storage/SortGrid.h"
#include "system/Threads.h"

#include "support/AddressSpaceLimit.h"
#include "system/BigVector.h"

#include "ui/GridRows.h"
#include "ui/TStringGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// The reference: a plain selection sort over the cell texts, written from the
// sort's definition, comparisons re-derived at every step.
using Cells = std::array<QByteArray, 3>;

// Returns -1, 0 or 1 by the first differing byte; where one text is the beginning of the other,
// the shorter comes first, so "a" is below "a.b".
int compare(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Plain char may be signed, which would put the bytes of UTF-8 letters below ASCII; as
        // unsigned they come after it.
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Cuts every byte up to 32 from both ends, control characters as well as blanks. In a text of
// blanks only, the first loop runs to the end and the second has nothing left to do, which gives
// an empty key.
QByteArray trimmed(const QByteArray &text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= 32)
        ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= 32)
        --to;
    return text.mid(from, to - from);
}

// Derives the text a row is sorted by: 0 is the whole first cell, 1 the size cell as text, 2 the
// name, 4 the folder, and anything else the extension. The last three are cut from the trimmed
// first cell, so "/a/b.txt" gives "b.txt", "/a/" and ".txt".
QByteArray keyOf(const Cells &row, int key)
{
    if (key == 0)
        return row[0];
    if (key == 1)
        return row[1];
    const QByteArray text = trimmed(row[0]);
    const qsizetype slash = text.lastIndexOf('/');
    if (key == 2)
        return slash < 0 ? text : text.mid(slash + 1);
    // The folder keeps its closing slash; a text without a slash has an empty folder, so such rows
    // all tie.
    if (key == 4)
        return slash < 0 ? QByteArray() : text.left(slash + 1);
    const qsizetype dot = text.lastIndexOf('.');
    // A dot counts only after the last slash: "/a.b/readme" has no extension although its folder
    // has a dot. A leading dot does count, so ".x" is all extension.
    return dot >= 0 && dot > slash ? text.mid(dot) : QByteArray();
}

// Runs passes until `stopBefore` (or the end); returns the grid.
std::vector<Cells> referenceSort(std::vector<Cells> grid, int key, bool descending, int stopBefore = INT_MAX)
{
    const int n = int(grid.size());
    if (n < 2)
        return grid;
    // Pass i settles row i, so a stopBefore of k leaves the first k rows final and the rest as the
    // exchanges left them.
    for (int i = 0; i < n && i < stopBefore; ++i) {
        int best = i;
        // Ascending by text or size, "<=" lets the last of several equal rows win the pass. Two
        // files of size 7, "first" and "second", therefore end as "second", "first".
        if (!descending && key <= 1) {
            for (int j = i; j < n; ++j)
                if (compare(keyOf(grid[j], key), keyOf(grid[best], key)) <= 0)
                    best = j;
        } else if (!descending) {
            // For the other keys a strict "<" keeps the earliest of equal rows, so a column of
            // equal keys does not move at all.
            for (int j = i; j < n; ++j)
                if (compare(keyOf(grid[j], key), keyOf(grid[best], key)) < 0)
                    best = j;
        } else {
            // Descending keeps the earliest of equal rows for every key, so it is not the
            // ascending order reversed.
            for (int j = i + 1; j < n; ++j)
                if (compare(keyOf(grid[j], key), keyOf(grid[best], key)) > 0)
                    best = j;
        }
        // Only the first two cells trade places. The third column belongs to the position in the
        // grid, not to the file, and stays where it is.
        if (best != i) {
            std::swap(grid[i][0], grid[best][0]);
            std::swap(grid[i][1], grid[best][1]);
        }
    }
    return grid;
}

// Takes a copy of the first three columns as bytes, so a snapshot made before a sort still holds
// the old order after it.
std::vector<Cells> cellsOf(const GridRows &rows)
{
    std::vector<Cells> cells;
    for (int r = 0; r < rows.rowCount(); ++r)
        cells.push_back({rows.cellBytes(0, r), rows.cellBytes(1, r), rows.cellBytes(2, r)});
    return cells;
}

// A random file grid: few distinct names and sizes, so that ties abound.
// `largest` is one of its sizes.
GridRows randomGrid(std::mt19937 &random, int n, std::int64_t largest = 999999999999)
{
    static const QByteArray folders[] = {"/", "/a/", "/a/b/", "/B/", "/a.b/"};
    static const QByteArray names[] = {"a", "A", "b.txt", "B.TXT", "a.b", ".x", "x.", "readme", "c.bat",
                                       " lead", "trail ", "a.b.c", "z", ""};
    const std::int64_t sizes[] = {0, 5, 5, 100, 512, 2048, largest};
    GridRows rows(3);
    rows.setRowCount(n);
    for (int r = 0; r < n; ++r) {
        // Four of the twenty outcomes make rows that are not ordinary files; the other sixteen
        // make file rows, a quarter of which have no folder.
        const int what = int(random() % 20);
        if (what == 0) { // blank
            rows.setCell(0, r, QStringLiteral(" "));
            rows.setCell(1, r, QStringLiteral(" "));
            rows.setCell(2, r, QString::number(r));
        } else if (what == 1) { // a deleted file
            rows.setCell(0, r, QStringLiteral("Deleted "));
            rows.setCell(1, r, QStringLiteral(" "));
            rows.setCell(2, r, QString::number(r + 1));
        } else if (what == 2) { // never written
        } else if (what == 3) { // a text set by hand
            rows.setCell(0, r, QStringLiteral("By hand %1").arg(r % 7));
        } else {
            const bool bare = random() % 4 == 0;
            const std::uint32_t folder = bare ? GridRows::NoFolder : rows.addFolder(folders[random() % 5]);
            rows.setFileRow(r, folder, names[random() % 14], sizes[random() % 7], r + 1);
        }
    }
    return rows;
}

} // namespace

TEST(SortGrid, MatchesTheSelectionSortOnRandomGrids)
{
    std::mt19937 random(20261217);
    int grids = 0;
    for (int round = 0; round < 600; ++round) {
        // The first hundred rounds use 0 to 7 rows, so the empty grid and the single row come up
        // repeatedly; later rounds have up to 299.
        const int n = round < 100 ? round % 8 : int(random() % 300);
        // Every other grid's sizes all lie below 256 GB, where the sort by
        // size holds a key and its row in one number.
        const GridRows original = randomGrid(random, n, round % 2 ? (std::int64_t(1) << 38) - 1 : 999999999999);
        const std::vector<Cells> before = cellsOf(original);
        for (int key = 0; key <= 4; ++key) {
            for (bool descending : {false, true}) {
                GridRows rows = original;
                SortRows(rows, quint8(key), descending);
                const std::vector<Cells> expected = referenceSort(before, key, descending);
                ASSERT_EQ(cellsOf(rows), expected) << "round " << round << " key " << key << " desc " << descending;
                // The file behind each row moved with its name.
                for (int r = 0; r < rows.rowCount(); ++r) {
                    const QByteArray file = rows.fileName(r);
                    if (!file.isEmpty()) {
                        // The first cell shows the path in lower case and trimmed, while fileName
                        // keeps it as it was given; the same two steps make them comparable. Rows
                        // without a file have an empty name and are passed over.
                        ASSERT_EQ(GridRows::trimmedControls(GridRows::lowerAZ(file)), rows.cellBytes(0, r));
                    }
                }
                ++grids;
            }
        }
    }
    // 600 rounds by 5 keys by 2 directions.
    EXPECT_EQ(grids, 6000);
}

// Real full paths: long, sharing prefixes far past the first 16 bytes, and
// differing only late, in case or in a digit.
TEST(SortGrid, LongPathsThatShareLongPrefixes)
{
    // The first and third folder differ only in case, as do two of the names. The cells hold lower
    // case, so these become equal keys and put the handling of ties to the test, while "orvo97"
    // and "orvo98" part only at the 29th byte.
    static const QByteArray folders[] = {"/home/someone/projects/orvo97/build/",
                                         "/home/someone/projects/orvo97/build/tests/",
                                         "/home/someone/projects/orvo97/Build/",
                                         "/home/someone/projects/orvo98/build/"};
    static const QByteArray names[] = {"report-2026-12-17-a.txt", "report-2026-12-17-b.txt",
                                       "report-2026-12-17-A.TXT", "report-2026-12-17-a.txt.bak",
                                       "report-2026-12-17",       "report-2026-12-18-a.log",
                                       "a-very-long-name-with.a.long.extension-12345678901234567890"};
    static const std::int64_t sizes[] = {1, 100, 100, 123456789012};
    std::mt19937 random(1612);
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + int(random() % 60);
        GridRows original(3);
        original.setRowCount(n);
        for (int r = 0; r < n; ++r)
            original.setFileRow(r, original.addFolder(folders[random() % 4]), names[random() % 7],
                                sizes[random() % 4], r + 1);
        const std::vector<Cells> before = cellsOf(original);
        for (int key = 0; key <= 4; ++key) {
            for (bool descending : {false, true}) {
                GridRows rows = original;
                SortRows(rows, quint8(key), descending);
                ASSERT_EQ(cellsOf(rows), referenceSort(before, key, descending))
                    << "round " << round << " key " << key << " desc " << descending;
            }
        }
    }
}

// Cancels the same grid before every possible pass in turn, from before the first one to not at
// all.
TEST(SortGrid, ACancelBeforePassKLeavesTheReferencesPartialGrid)
{
    std::mt19937 random(97);
    for (int round = 0; round < 60; ++round) {
        const GridRows original = randomGrid(random, 2 + int(random() % 40));
        const std::vector<Cells> before = cellsOf(original);
        const int key = int(random() % 5);
        const bool descending = random() % 2;
        for (int k = 0; k <= original.rowCount(); ++k) {
            GridRows rows = original;
            SortControl control;
            int passes = 0;
            QStringList messages;
            control.poll = [&] {
                // The count starts at 0 and poll comes once before each pass, so the request
                // arrives when exactly k passes are done. With k equal to the row count that call
                // does not come, and the sort finishes.
                if (passes++ == k)
                    control.CancelRequested = true;
                EXPECT_TRUE(control.SearchBusy);
            };
            control.message = [&](const QString &text) { messages << text; };
            const bool finished = SortRows(rows, quint8(key), descending, &control);
            ASSERT_EQ(cellsOf(rows), referenceSort(before, key, descending, k)) << round << " k=" << k;
            EXPECT_EQ(finished, k == original.rowCount());
            EXPECT_EQ(messages, finished ? QStringList() : QStringList{"Orvo File Sort has been Cancelled"});
            // Both flags must be down after a finished and a cancelled sort alike, or the next
            // sort with this control would start out cancelled or look busy.
            EXPECT_FALSE(control.SearchBusy);
            EXPECT_FALSE(control.CancelRequested);
        }
    }
}

// A large grid's rows are gathered on another core while the passes decide
// their order; with that core refused they are gathered afterwards. Both
// give the same grid, also when the sort is cancelled half-way.
TEST(SortGrid, ALargeGridGatheredWhileItIsSortedEndsAsOneGatheredAfterwards)
{
    std::mt19937 random(5);
    const GridRows original = randomGrid(random, 120'000);
    for (const int key : {0, 1}) {
        for (const bool descending : {false, true}) {
            // -1 matches no pass, as the count starts at 0, so that sort runs to its end.
            for (const int cancelAt : {-1, 70'000}) {
                std::vector<Cells> results[2];
                for (const bool refused : {false, true}) {
                    GridRows rows = original;
                    SortControl control;
                    int passes = 0;
                    control.poll = [&] {
                        if (passes++ == cancelAt)
                            control.CancelRequested = true;
                    };
                    if (refused)
                        Threads::refuseNext(1);
                    EXPECT_EQ(SortRows(rows, quint8(key), descending, &control), cancelAt < 0);
                    // Reset after each sort, so that a refusal this one did not use up cannot
                    // carry over into the next.
                    Threads::refuseNext(0);
                    results[refused] = cellsOf(rows);
                }
                EXPECT_TRUE(results[0] == results[1]) << "key " << key << (descending ? " desc" : " asc")
                                                     << " cancelled at " << cancelAt;
            }
        }
    }
}

TEST(SortGrid, Examples)
{
    auto grid = [](std::initializer_list<std::pair<const char *, std::int64_t>> files) {
        GridRows rows(3);
        rows.setRowCount(int(files.size()));
        int r = 0;
        for (const auto &[name, size] : files) {
            rows.setFileRow(r, GridRows::NoFolder, name, size, r + 1);
            ++r;
        }
        return rows;
    };
    auto column = [](const GridRows &rows, int c) {
        QStringList list;
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.cell(c, r).trimmed();
        return list;
    };

    GridRows sizes = grid({{"a", 512}, {"b", 100}, {"c", 2048}});
    SortRows(sizes, BySize, true);
    EXPECT_EQ(column(sizes, 1), (QStringList{"2048", "512", "100"}));
    // The files moved, yet the third column still reads 1, 2, 3 from the top.
    EXPECT_EQ(column(sizes, 2), (QStringList{"1", "2", "3"}));

    GridRows equal = grid({{"first", 7}, {"second", 7}});
    SortRows(equal, BySize, false);
    EXPECT_EQ(column(equal, 0), (QStringList{"second", "first"})); // the lower one comes first

    GridRows extensions = grid({{"readme", 1}, {"a.txt", 2}, {"b.bat", 3}});
    SortRows(extensions, ByExtension, false);
    EXPECT_EQ(column(extensions, 0), (QStringList{"readme", "b.bat", "a.txt"}));

    GridRows bare = grid({{"b", 1}, {"a", 2}, {"c", 3}});
    SortRows(bare, ByFolder, false);
    EXPECT_EQ(column(bare, 0), (QStringList{"b", "a", "c"})); // every folder part empty: nothing moves

    // The search grid's blank first row: first ascending, last descending.
    GridRows search(4);
    search.setRowCount(3);
    search.setCell(0, 0, QStringLiteral(" "));
    search.setCell(1, 0, QStringLiteral(" "));
    search.setCell(2, 0, QStringLiteral("0"));
    const std::uint32_t folder = search.addFolder("/home/me/");
    search.setFileRow(1, folder, "B.txt", 10, 1);
    search.setFileRow(2, folder, "a.txt", 20, 2);
    GridRows down = search;
    SortRows(down, BySize, true);
    EXPECT_EQ(column(down, 0), (QStringList{"/home/me/a.txt", "/home/me/b.txt", ""}));
    EXPECT_EQ(column(down, 2), (QStringList{"0", "1", "2"}));
    GridRows up = search;
    SortRows(up, BySize, false);
    EXPECT_EQ(column(up, 0), (QStringList{"", "/home/me/b.txt", "/home/me/a.txt"}));
    // The cell shows "b.txt", but the file behind the row keeps its capital.
    EXPECT_EQ(up.fileName(1), QByteArray("/home/me/B.txt"));

    // "Deleted " comes before lower-case names.
    GridRows deleted = grid({{"apple", 1}, {"zoo", 2}, {"mango", 3}});
    // Writing the text over a file row also drops the file behind it, as the empty fileName at the
    // end shows. "D" is byte 68 and "a" is 97, which puts the row first.
    deleted.setCell(0, 2, QStringLiteral("Deleted "));
    deleted.setCell(1, 2, QStringLiteral(" "));
    SortRows(deleted, ByText, false);
    EXPECT_EQ(column(deleted, 0), (QStringList{"Deleted", "apple", "zoo"}));
    EXPECT_TRUE(deleted.fileName(0).isEmpty());
}

// Compared as bare digits, "1000000000000" would come before "999999999999", since "1" is below
// "9". The blank row ranks below even the smallest size.
TEST(SortGrid, SizesOfThirteenDigitsSortAsNumbers)
{
    GridRows rows(3);
    rows.setRowCount(4);
    rows.setFileRow(0, GridRows::NoFolder, "huge", 1000000000000, 1);
    rows.setFileRow(1, GridRows::NoFolder, "big", 999999999999, 2);
    rows.setFileRow(2, GridRows::NoFolder, "small", 5, 3);
    rows.setCell(0, 3, QStringLiteral(" "));
    rows.setCell(1, 3, QStringLiteral(" "));
    SortRows(rows, BySize, false);
    QStringList names;
    for (int r = 0; r < 4; ++r)
        names << rows.cell(0, r);
    EXPECT_EQ(names, (QStringList{" ", "small", "big", "huge"}));
}

TEST(SortGrid, SmallGridsAndAnEarlyCancel)
{
    TStringGrid grid(3);
    grid.setFileRow(0, GridRows::NoFolder, "only", 1, 1);
    SortControl control;
    SortGrid(grid, BySize, true, &control);
    EXPECT_FALSE(control.SearchBusy);
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("only"));

    grid.setRowCount(3);
    grid.setFileRow(1, GridRows::NoFolder, "b", 2, 2);
    grid.setFileRow(2, GridRows::NoFolder, "c", 3, 3);
    QStringList messages;
    control.message = [&](const QString &text) { messages << text; };
    // A request made before the sort starts must be honoured, not cleared. A full descending sort
    // would bring "c" to the top, so "only" still standing there shows that no pass ran. No poll
    // is set, so the sort has to do without one.
    control.CancelRequested = true;
    SortGrid(grid, BySize, true, &control);
    EXPECT_EQ(messages, QStringList{"Orvo File Sort has been Cancelled"});
    EXPECT_EQ(grid.Cells(0, 0), QStringLiteral("only"));
    EXPECT_FALSE(control.SearchBusy);
    EXPECT_FALSE(control.CancelRequested);
}

// With no memory to spare a sort is refused whole: the rows keep the order
// they had and nothing is left busy. With memory back, the same sort runs.
TEST(SortGrid, NoMemoryLeavesTheRowsAsTheyWere)
{
    std::mt19937 random(7);
    TStringGrid grid(3);
    grid.setRows(randomGrid(random, 300'000));
    const auto sample = [&grid] {
        QStringList cells;
        // Every 997th row, about 300 in all, is enough to notice a changed order without copying
        // the whole grid.
        for (int r = 0; r < 300'000; r += 997)
            cells << grid.Cells(0, r) + u'|' + grid.Cells(1, r);
        return cells;
    };
    const QStringList before = sample();
    SortControl control;
    for (const quint8 key : {ByText, BySize, ByFolder}) {
        bool sorted = true;
        {
            // What earlier sorts gave up and is kept would be given back first.
            BigMemory::settle();
            // Leaves 1 MiB beyond what is mapped already, too little for sorting 300,000 rows. The
            // limit ends with this block, so the checks below have memory again.
            const AddressSpaceLimit limit(AddressSpaceLimit::mappedNow() + (1ull << 20));
            if (!limit.applied())
                GTEST_SKIP() << "the address space cannot be capped here";
            sorted = SortGrid(grid, key, false, &control);
        }
        EXPECT_FALSE(sorted) << int(key);
        EXPECT_FALSE(control.SearchBusy) << int(key);
        EXPECT_EQ(sample(), before) << int(key);
    }
    // The same grid and control now succeed and the sample changes, which shows that the refusals
    // came from the limit and left both usable.
    EXPECT_TRUE(SortGrid(grid, BySize, false, &control));
    EXPECT_NE(sample(), before);
}
