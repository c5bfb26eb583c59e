// The file search against find on the same tree in the same run, warm cache:
// a tree of 500,000 files in 25,000 folders (one file in twenty a .log),
// made once in a temporary folder. Timed: the walk for every file against
// `find TREE -printf '%s %p\n'`, the walk for *.log against
// `find TREE -iname '*.log' -printf '%s %p\n'`, and the whole search as the
// user sees it (walk, batches into the grid, size sort, repaint) against the
// first, and against the bare walk, the last two in three rounds, each of
// which must meet its target. Then the resident memory of a 1,000,000-file
// result, once the scratch the sort gave up (kept two seconds for the next
// sort) has gone back; the figure with it kept is printed too. Targets: 0.8,
// 0.45 and 1.0 x find's time, the whole search at most 1.15 x the bare
// walk, 100 bytes a row. The first search of a process against its later
// ones (three processes of four searches each, on the 500,000 files):
// target 1.3 x. Exits 1 when one is missed.
// `bench_search --once DIR [MASK]` walks DIR once, for `strace -c -f`;
// `bench_search --window DIR` times the whole search and the walk on DIR;
// `bench_search --firsts DIR` times four searches of DIR in a row;
// `bench_search --memory DIR` gives the resident bytes a row of one search.

#include "Figures.h"
#include "SearchWindow.h"
#include "Timing.h"
#include "storage/FileMask.h"
#include "storage/SearchRun.h"
#include "storage/TfmFiles.h"
#include "system/BigVector.h"
#include "system/linux/AllocationPolicy.h"
#include "system/linux/files/LinuxFileSystem.h"
#include "system/linux/LinuxPlatform.h"
#include "ui/Desktop.h"
#include "ui/TDirectoryListBox.h"
#include "ui/TStringGrid.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

extern char **environ;

namespace {

constexpr int Runs = 5;
constexpr int Rounds = 3;

// `folders` folders of twenty files in two levels; one file a folder is a .log.
bool makeTree(const QByteArray &root, int folders)
{
    std::mt19937 random(11);
    const char *extensions[] = {".txt", ".jpg", ".cpp", ".h", ".mp3", ".pdf", ".dat", ".md", ".png", ".gz"};
    for (int f = 0; f < folders; ++f) {
        const QByteArray top = root + "/group" + QByteArray::number(f / 100);
        if (f % 100 == 0 && ::mkdir(top.constData(), 0755) != 0)
            return false;
        const QByteArray folder = top + "/folder" + QByteArray::number(f);
        if (::mkdir(folder.constData(), 0755) != 0)
            return false;
        for (int i = 0; i < 20; ++i) {
            const QByteArray name = folder + "/file" + QByteArray::number(i) + (i == 7 ? ".log" : extensions[i % 10]);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            const bool sized = ::ftruncate(fd, off_t(random() % 1'000'000)) == 0;
            ::close(fd);
            if (!sized)
                return false;
        }
    }
    return true;
}

void find(const QList<QByteArray> &arguments)
{
    std::vector<const char *> argv{"find"};
    for (const QByteArray &a : arguments)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char **>(argv.data()), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The walk as the window runs it, batches taken as they come.
std::size_t walk(const QByteArray &root, const QByteArray &mask)
{
    LinuxFileSystem files;
    SearchRun run(files, root + '/', FileMask(mask), {});
    std::size_t found = 0;
    while (!run.finished()) {
        found += run.take().found.size();
        QThread::msleep(1);
    }
    return found + run.take().found.size();
}

long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

bool report(const char *what, double ours, double theirs, double target)
{
    const bool met = ours <= target * theirs;
    std::printf("%-42s %9.1f ms  find %9.1f ms  %.2f x (target %.2f)  %s\n", what, ours, theirs, ours / theirs, target,
                met ? "met" : "MISSED");
    return met;
}

// The medians of `a` and `b`, run in turns.
template <typename A, typename B>
std::pair<double, double> inTurns(A &&a, B &&b)
{
    std::vector<double> as, bs;
    for (int i = 0; i < Runs; ++i) {
        as.push_back(Timing::of(1, a).median);
        bs.push_back(Timing::of(1, b).median);
    }
    std::sort(as.begin(), as.end());
    std::sort(bs.begin(), bs.end());
    return {as[as.size() / 2], bs[bs.size() / 2]};
}

// The first search of a new window on `root`: what the rows cost, and
// whatever else a first search brings, counted against them.
struct SearchMemory
{
    int rows = 0;
    double perRow = 0;     // once the scratch the sort gave up has gone back
    double keptPerRow = 0; // right after the search, that scratch still kept
};

SearchMemory firstSearchMemory(const QByteArray &root)
{
    SearchWindow window(root);
    QCoreApplication::processEvents();
    malloc_trim(0);
    BigMemory::settle();
    const long before = residentBytes();
    SearchMemory memory;
    memory.rows = window.search();
    const long kept = residentBytes();
    BigMemory::settle();
    const long after = residentBytes();
    memory.perRow = double(after - before) / memory.rows;
    memory.keptPerRow = double(kept - before) / memory.rows;
    return memory;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AllocationPolicy::apply(); // as the program does
    QApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--once") {
        // The walk alone, on this thread, for counting its system calls.
        LinuxFileSystem files;
        const FileMask mask(argc >= 4 ? QByteArray(argv[3]) : QByteArray());
        FileSystem::Walk walk;
        walk.root = QByteArray(argv[2]) + '/';
        walk.maskFolder = mask.folder();
        walk.match = [&mask](const char *name, std::size_t length) { return mask.matches(name, length); };
        std::size_t found = 0;
        walk.found = [&found](const QByteArray &, const FileSystem::Entry &) { ++found; };
        files.walk(walk);
        std::printf("%zu files\n", found);
        return 0;
    }

    if (argc >= 3 && QByteArray(argv[1]) == "--memory") {
        // The resident memory of the first search of a new window on a tree of yours.
        const SearchMemory memory = firstSearchMemory(argv[2]);
        std::printf("%d rows: %.1f resident bytes a row (%.1f while the sort's scratch is kept)\n", memory.rows,
                    memory.perRow, memory.keptPerRow);
        return 0;
    }

    if (argc >= 3 && QByteArray(argv[1]) == "--firsts") {
        // Searches in a row in this process: what the first costs beyond the
        // later ones, with the page faults and kernel time of each.
        SearchWindow window(argv[2]);
        for (int i = 0; i < 4; ++i) {
            rusage before {}, after {};
            getrusage(RUSAGE_SELF, &before);
            QElapsedTimer clock;
            clock.start();
            const int rows = window.search();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            getrusage(RUSAGE_SELF, &after);
            const auto micro = [](const timeval &t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
            std::printf("%d rows: %.1f ms, %ld page faults, kernel %.1f ms, user %.1f ms (every thread)\n", rows, ms,
                        after.ru_minflt - before.ru_minflt, (micro(after.ru_stime) - micro(before.ru_stime)) / 1e3,
                        (micro(after.ru_utime) - micro(before.ru_utime)) / 1e3);
        }
        return 0;
    }

    if (argc >= 3 && QByteArray(argv[1]) == "--window") {
        // The whole search against the bare walk on a tree of yours, for a profiler.
        const QByteArray root = argv[2];
        SearchWindow window(root);
        int rows = 0;
        std::size_t found = 0;
        const auto [walked, whole] = inTurns([&] { found = walk(root, {}); }, [&] { rows = window.search(); });
        std::printf("%d files: the search %.1f ms, the walk %.1f ms (%zu files), %.2f x\n", rows, whole, walked, found,
                    whole / walked);
        return 0;
    }

    QTemporaryDir folder;
    const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
    ::mkdir(root.constData(), 0755);
    QElapsedTimer made;
    made.start();
    if (!makeTree(root, 25'000)) {
        std::printf("cannot make the tree in %s\n", root.constData());
        return 1;
    }
    std::printf("500,000 files in 25,000 folders made in %.1f s\n", double(made.elapsed()) / 1000.0);
    const QList<QByteArray> every{root, "-printf", "%s %p\n"};
    const QList<QByteArray> logs{root, "-iname", "*.log", "-printf", "%s %p\n"};
    find(every); // warm the cache
    walk(root, {});

    bool ok = true;
    std::size_t found = 0;
    const double findEvery = Timing::of(Runs, [&] { find(every); }).median;
    const double walkEvery = Timing::of(Runs, [&] { found = walk(root, {}); }).median;
    ok = report("walk, every file", walkEvery, findEvery, 0.8) && found == 500'000 && ok;
    // The ratios a user would notice are taken in three rounds, each the
    // medians of runs in turns: each round must meet the target, since a
    // search that is quick only now and then is not quick.
    std::vector<double> maskRatios;
    for (int round = 0; round < Rounds; ++round) {
        const auto [theirs, ours] = inTurns([&] { find(logs); }, [&] { found = walk(root, "*.log"); });
        ok = report("walk, *.log", ours, theirs, 0.45) && found == 25'000 && ok;
        maskRatios.push_back(ours / theirs);
    }
    {
        SearchWindow window(root);
        int rows = 0;
        std::vector<double> overWalk;
        for (int round = 0; round < Rounds; ++round) {
            // What the grid, the sort and the paint add to the walk: the two
            // in turns, so that a machine that slows down meanwhile slows both.
            const auto [walked, whole] = inTurns([&] { found = walk(root, {}); }, [&] { rows = window.search(); });
            ok = report("search as the user sees it, every file", whole, findEvery, 1.0) && rows == 500'000 && ok;
            overWalk.push_back(whole / walked);
            std::printf("%-42s %9.1f ms  walk %9.1f ms  %.2f x (target 1.15)  %s\n",
                        "search as the user sees it / the walk", whole, walked, overWalk.back(),
                        overWalk.back() <= 1.15 ? "met" : "MISSED");
            ok = overWalk.back() <= 1.15 && ok;
        }
        std::printf("medians of the %d rounds: *.log / find %.2f x, the search / the walk %.2f x\n", Rounds,
                    median(maskRatios), median(overWalk));
    }

    // The first search in a process against the later ones, in processes of
    // their own: the first meets memory no search used before, which the
    // kernel maps afresh (its page faults and kernel time are shown).
    {
        std::vector<double> firsts, laters;
        for (int round = 0; round < Rounds; ++round) {
            QProcess searches;
            searches.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            searches.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--firsts"), QFile::decodeName(root)});
            searches.waitForFinished(300'000);
            const QList<QByteArray> lines = searches.readAllStandardOutput().trimmed().split('\n');
            std::vector<double> later;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const double ms = lines[i].split(' ').value(2).toDouble();
                std::printf("  search %lld of a process: %s\n", static_cast<long long>(i + 1), lines[i].constData());
                if (i == 0)
                    firsts.push_back(ms);
                else
                    later.push_back(ms);
            }
            if (!later.empty())
                laters.push_back(median(later));
        }
        if (firsts.empty() || laters.empty()) {
            std::printf("the searches in a row did not run\n");
            ok = false;
        } else {
            const double ratio = median(firsts) / median(laters);
            std::printf("%-42s %9.1f ms  later %9.1f ms  %.2f x (target 1.30)  %s\n", "the first search in a process",
                        median(firsts), median(laters), ratio, ratio <= 1.3 ? "met" : "MISSED");
            ok = ratio <= 1.3 && ok;
        }
    }

    // A result of a million files: another 25,000 folders of twenty.
    const QByteArray more = QFile::encodeName(folder.path()) + "/more";
    ::mkdir(more.constData(), 0755);
    if (!makeTree(more, 25'000))
        return 1;
    const SearchMemory memory = firstSearchMemory(QFile::encodeName(folder.path()));
    const bool memoryMet = memory.perRow <= 100.0;
    std::printf("%d rows: %.1f resident bytes a row, target 100  %s (%.1f while the sort's scratch is kept)\n",
                memory.rows, memory.perRow, memoryMet ? "met" : "MISSED", memory.keptPerRow);
    ok = ok && memoryMet && memory.rows == 1'000'000;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
