// A file grid of 1,000,000 rows with assistive technology listening: the
// rows put in (as a rescan does) and sorted by name, with the accessibility
// bridge active and inactive in the same run. Target: active at most 2 x
// inactive. Run it on an X display with a session bus, the bridge forced on:
//   dbus-run-session -- env QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bench_a11y

#include "Timing.h"
#include "storage/SortGrid.h"
#include "ui/TStringGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

int Rows = 1'000'000; // or the first argument

GridRows rows()
{
    GridRows grid(3);
    for (int i = 0; i < Rows; ++i) {
        char name[32];
        const int length = std::snprintf(name, sizeof name, "file%07d.txt", (i * 7919) % Rows);
        grid.appendFileRow(GridRows::NoFolder, name, std::size_t(length), i % 1000, i + 1);
    }
    return grid;
}

double rescanAndSort(TStringGrid &grid)
{
    return Timing::of(3, [&] {
        grid.setRows(rows());
        SortGrid(grid, SortKeys::ByText, false);
        QCoreApplication::processEvents();
    }).median;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1)
        Rows = std::atoi(argv[1]);
    TStringGrid grid(3);
    grid.resize(400, 300);
    grid.show();
    // The bridge comes up once the accessibility bus answers.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool bridge = QAccessible::isActive();
    const double on = rescanAndSort(grid);
    QAccessible::setActive(false);
    const double off = rescanAndSort(grid);
    const bool met = bridge && on <= 2 * off;
    std::printf("%d rows, rescan + name sort: bridge on %.1f ms, off %.1f ms, %.2f x (target 2)  %s\n", Rows, on,
                off, on / off, !bridge ? "NO BRIDGE" : met ? "met" : "MISSED");
    return met ? 0 : 1;
}
