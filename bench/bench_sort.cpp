// Sorting file grids of 10,000 to 1,000,000 realistic rows by every key in
// both orders, the plain selection sort at 10,000 rows for comparison, and the
// memory a 1,000,000-row grid takes, model and view together (heap and
// mapped bytes).

#include "storage/SortGrid.h"
#include "system/BigVector.h"
#include "ui/GridRows.h"
#include "ui/TStringGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <malloc.h>

#include <cmath>
#include <random>

namespace {

// Paths of several levels, about 40 bytes, twenty files a folder, sizes
// spread over many orders of magnitude.
GridRows realisticRows(int n, unsigned seed = 1)
{
    static const char *words[] = {"home", "user", "projects", "alpha", "src", "docs", "music", "photos",
                                  "2026", "build", "notes", "archive", "lib", "test", "data", "misc"};
    static const char *extensions[] = {".cpp", ".h", ".txt", ".jpg", ".mp3", ".pdf", "", ".tar.gz"};
    std::mt19937 random(seed);
    GridRows rows(4);
    rows.setRowCount(n);
    std::uint32_t folder = 0;
    for (int r = 0; r < n; ++r) {
        if (r % 20 == 0) {
            QByteArray path = "/";
            for (int level = 0; level < 3 + int(random() % 2); ++level)
                path += QByteArray(words[random() % 16]) + '/';
            folder = rows.addFolder(path);
        }
        QByteArray name = QByteArray(words[random() % 16]) + QByteArray::number(random() % 1000)
            + extensions[random() % 8];
        const std::int64_t size = std::int64_t(std::pow(10.0, double(random() % 10000) / 1000.0));
        rows.setFileRow(r, folder, name, size, r);
    }
    return rows;
}

void BM_SortGrid(benchmark::State &state)
{
    const int n = int(state.range(0));
    const auto key = quint8(state.range(1));
    const bool descending = state.range(2) != 0;
    const GridRows original = realisticRows(n);
    for (auto _ : state) {
        state.PauseTiming();
        GridRows rows = original;
        state.ResumeTiming();
        SortRows(rows, key, descending);
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.SetLabel(QStringLiteral("key %1 %2").arg(key).arg(descending ? "desc" : "asc").toStdString());
}

void sortArguments(benchmark::internal::Benchmark *b)
{
    for (int n : {10000, 100000, 1000000})
        for (int key = 0; key <= 4; ++key)
            for (int descending : {0, 1})
                b->Args({n, key, descending});
}

// The selection sort the grid order is defined by, keys re-derived at every
// comparison, for the ratio.
void BM_SelectionSort(benchmark::State &state)
{
    const GridRows original = realisticRows(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        GridRows rows = original;
        state.ResumeTiming();
        const int n = rows.rowCount();
        for (int i = 0; i < n; ++i) {
            int best = i;
            for (int j = i + 1; j < n; ++j)
                if (rows.cellBytes(1, j) > rows.cellBytes(1, best))
                    best = j;
            if (best != i)
                rows.swapFirstColumns(i, best);
        }
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.SetLabel("key 1 desc");
}

// Bytes the program holds from the allocator and in big mapped blocks now:
// unlike the resident size, it falls again when a grid is freed, so every
// repetition measures alike.
long heldBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return long(info.uordblks + info.hblkhd + BigMemory::mapped());
}

void BM_GridMemory(benchmark::State &state)
{
    const int n = int(state.range(0));
    double perRow = 0;
    for (auto _ : state) {
        const long before = heldBytes();
        auto *grid = new TStringGrid(4);
        grid->resize(569, 185);
        grid->show();
        grid->setRowCount(n);
        std::uint32_t folder = 0;
        for (int r = 0; r < n; ++r) {
            if (r % 20 == 0)
                folder = grid->rows().addFolder("/home/user/projects/alpha/src/" + QByteArray::number(r));
            grid->rows().setFileRow(r, folder, "file" + QByteArray::number(r) + ".cpp", r * 37, r);
        }
        grid->repaintNow();
        QApplication::processEvents();
        perRow = double(heldBytes() - before) / n;
        delete grid;
    }
    state.counters["bytes_per_row"] = perRow;
}

} // namespace

BENCHMARK(BM_SortGrid)->Apply(sortArguments)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectionSort)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
