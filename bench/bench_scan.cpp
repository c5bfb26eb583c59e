// The directory window's scan of a flat directory of 100,000 and of
// 1,000,000 files, against `find DIR -maxdepth 1 -printf '%s %p\n'` on the
// same directory in the same run, warm cache. Targets: the scan alone
// (entries read and rows filled) in at most 0.65 x find's time, the scan and
// the default sort (size, descending) in at most 0.8 x. Exits 1 when a target
// is missed. The directories are made once, in a temporary folder.
// `bench_scan --once DIR` scans DIR once, for counting its system calls.

#include "Timing.h"
#include "storage/DirectoryScan.h"
#include "storage/SortGrid.h"
#include "system/linux/files/LinuxFileSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

extern char **environ;

namespace {

constexpr int Runs = 7;

// Files of many sizes (sparse: only the size is set), names of ordinary length.
bool makeFiles(const QByteArray &dir, int n)
{
    std::mt19937 random(7);
    const char *extensions[] = {".txt", ".jpg", ".cpp", ".mp3", ".pdf", ""};
    for (int i = 0; i < n; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/file%07d%s", i, extensions[i % 6]);
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const off_t size = off_t(random() % 10'000'000);
        const bool sized = ::ftruncate(fd, size) == 0;
        ::close(fd);
        if (!sized)
            return false;
    }
    return true;
}

void find(const QByteArray &dir)
{
    const char *argv[] = {"find", dir.constData(), "-maxdepth", "1", "-printf", "%s %p\n", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char **>(argv), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

bool measure(int n)
{
    QTemporaryDir folder;
    const QByteArray dir = QFile::encodeName(folder.path());
    QElapsedTimer made;
    made.start();
    if (!makeFiles(dir, n)) {
        std::printf("cannot make %d files in %s\n", n, dir.constData());
        return false;
    }
    std::printf("%d files made in %.1f s\n", n, double(made.elapsed()) / 1000.0);
    LinuxFileSystem files;
    find(dir); // warm the cache
    DirectoryScan::read(files, dir);

    const double findMs = Timing::of(Runs, [&] { find(dir); }).median;
    qint32 count = 0;
    const double scanMs = Timing::of(Runs, [&] { count = DirectoryScan::read(files, dir).count; }).median;
    const double sortedMs = Timing::of(Runs, [&] {
        DirectoryScan scan = DirectoryScan::read(files, dir);
        SortRows(scan.rows, SortKeys::BySize, true);
    }).median;
    const bool scanMet = scanMs <= 0.65 * findMs, sortedMet = sortedMs <= 0.8 * findMs;
    std::printf("%8d files (%d listed): find %8.1f ms | scan %8.1f ms (%.2f x, target 0.65) %s"
                " | scan + size sort %8.1f ms (%.2f x, target 0.8) %s\n",
                n, count, findMs, scanMs, scanMs / findMs, scanMet ? "met" : "MISSED", sortedMs, sortedMs / findMs,
                sortedMet ? "met" : "MISSED");
    return scanMet && sortedMet && count == n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // `bench_scan --once DIR` scans DIR once, for `strace -c -f` to count the calls.
    if (argc == 3 && QByteArray(argv[1]) == "--once") {
        LinuxFileSystem files;
        const DirectoryScan scan = DirectoryScan::read(files, argv[2]);
        std::printf("%d files, %lld bytes\n", scan.count, qlonglong(scan.total));
        return scan.error == 0 ? 0 : 1;
    }
    bool ok = true;
    for (int n : {100'000, 1'000'000})
        ok = measure(n) && ok;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
