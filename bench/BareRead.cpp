// The floor of Directory Search: a fresh process that reads a folder as the
// directory window does (its files, and the sub-folders' names the tree
// takes from the same reading) and puts the rows in the window's first
// order, by size, descending. Prints the milliseconds that took; nothing
// before the reading (the start of the process) is counted, as the program
// is running when its command is given.

#include "storage/LiveScan.h"
#include "storage/SortGrid.h"
#include "system/linux/LinuxPlatform.h"

#include <QElapsedTimer>

#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvo_bare_read FOLDER\n");
        return 2;
    }
    LinuxPlatform platform;
    QElapsedTimer clock;
    clock.start();
    LiveScan live;
    std::thread tree([&live] { live.folders([](const char *, std::size_t) {}, nullptr); });
    live.read(platform.fileSystem(), argv[1], nullptr);
    live.arrange([](GridRows &rows) { return SortRows(rows, SortKeys::BySize, true); });
    const DirectoryScan scan = live.take();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    tree.join();
    std::printf("%.3f %d\n", ms, scan.count);
    return scan.error == 0 ? 0 : 1;
}
