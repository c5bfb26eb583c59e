// The cold cache: the first search of a big tree and the first Directory
// Search of a big folder, each contender after its own
// `echo 3 > /proc/sys/vm/drop_caches`, in turns, three turns; medians.
// The tree: 1,000,000 files in 50,000 folders. The search is the window's,
// the first of a process of its own (`bench_cold --search TREE`), against
// `find TREE -printf '%s %p\n'`, `bfs` with the same arguments and
// `ncdu -0 -o /dev/null TREE`. The folder: 1,000,000 files. Directory Search
// as bench_dirsearch times it (the program started in the folder, the
// caches dropped once it has settled, the menu command through the
// accessibility bus, the totals heard there), against find and bfs with
// `-maxdepth 1` and ncdu. Target: at most 0.5 x the best of the others.
// The files must lie on a disk, not a tmpfs, whose cache is the files
// themselves: by default under /var/tmp, or in `bench_cold DIR`, where the
// tree and the folder are kept for the next run. Needs root, to drop the
// caches; run it through tests/support/with-a11y-bridge.sh. Exits 1 on a miss.

#include "DirectorySearch.h"
#include "Figures.h"
#include "SearchWindow.h"
#include "storage/DirSummary.h"
#include "storage/DirectoryScan.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int Turns = 3;
constexpr int Folders = 50'000, FilesAFolder = 20;
constexpr int FlatFiles = 1'000'000;

bool dropCaches()
{
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return bool(drop);
}

bool onDisk(const QByteArray &dir)
{
    struct statfs info {};
    return ::statfs(dir.constData(), &info) == 0 && info.f_type != TMPFS_MAGIC && info.f_type != RAMFS_MAGIC;
}

bool mark(const QByteArray &made)
{
    return QFile(QFile::decodeName(made)).open(QIODevice::WriteOnly);
}

// Made once: a folder is whole once its mark, beside it, is there.
bool makeTree(const QByteArray &root)
{
    if (QFile::exists(QFile::decodeName(root + ".made")))
        return true;
    ::mkdir(root.constData(), 0755);
    for (int f = 0; f < Folders; ++f) {
        const QByteArray top = root + "/group" + QByteArray::number(f / 100);
        if (f % 100 == 0 && ::mkdir(top.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        const QByteArray folder = top + "/folder" + QByteArray::number(f);
        if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
            return false;
        const auto size = [f](int i) { return off_t((std::int64_t(f) * 7919 + i * 104729) % 1'000'000); };
        if (!makeFolder(folder, FilesAFolder, size))
            return false;
    }
    return mark(root + ".made");
}

bool makeFlat(const QByteArray &dir)
{
    if (QFile::exists(QFile::decodeName(dir + ".made")))
        return true;
    ::mkdir(dir.constData(), 0755);
    return makeFolder(dir, FlatFiles, [](int i) { return off_t((std::int64_t(i) * 7919) % 100'000); })
        && mark(dir + ".made");
}

// The window's first search of `root` in a process of its own: milliseconds, or -1.
double firstSearch(const QByteArray &root)
{
    QProcess search;
    search.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    search.setProcessEnvironment(environment);
    search.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--search"), QFile::decodeName(root)});
    if (!search.waitForFinished(600'000) || search.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(search.readAllStandardOutput()).section(u' ', 0, 0).toDouble(&ok);
    return ok ? ms : -1;
}

// Each contender in turns, each after its own drop; the medians, and
// whether ours takes at most half the time of the best of the others.
bool race(const char *what, const std::map<std::string, std::function<double()>> &others,
          const std::function<double()> &ours)
{
    std::map<std::string, std::vector<double>> times;
    for (int turn = 0; turn < Turns; ++turn) {
        for (const auto &[name, run] : others) {
            dropCaches();
            times[name].push_back(run());
        }
        dropCaches();
        const double ms = ours();
        if (ms < 0) {
            std::printf("%s: ours did not end as it should\n", what);
            return false;
        }
        times["ours"].push_back(ms);
    }
    std::string best;
    std::printf("%s, cold: ours %.0f ms", what, median(times["ours"]));
    for (const auto &[name, ms] : times) {
        if (name == "ours")
            continue;
        std::printf("; %s %.0f ms", name.c_str(), median(ms));
        if (best.empty() || median(ms) < median(times[best]))
            best = name;
    }
    std::printf("\n");
    return verdict(("against " + best).c_str(), median(times["ours"]) / median(times[best]), 0.5);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--search") {
        QApplication app(argc, argv);
        SearchWindow window(argv[2]);
        QElapsedTimer clock;
        clock.start();
        const int rows = window.search();
        std::printf("%.1f %d\n", double(clock.nsecsElapsed()) / 1e6, rows);
        return rows == Folders * FilesAFolder ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (::geteuid() != 0 || !dropCaches()) {
        std::printf("the caches cannot be dropped: run this as root\n");
        return 1;
    }
    AtspiClient atspi;
    Listener listener(atspi);
    if (!installed({"ncdu", "bfs"}) || !listener.listen())
        return 1;
    std::unique_ptr<QTemporaryDir> made;
    QByteArray base;
    if (argc > 1) {
        base = argv[1];
    } else {
        made = std::make_unique<QTemporaryDir>(QStringLiteral("/var/tmp/orvo97-cold-XXXXXX"));
        base = QFile::encodeName(made->path());
    }
    if (!QDir().mkpath(QFile::decodeName(base)) || !onDisk(base)) {
        std::printf("%s is not on a disk: a tmpfs cannot be read cold\n", base.constData());
        return 1;
    }
    const QByteArray tree = base + "/tree", flat = base + "/flat";
    QElapsedTimer making;
    making.start();
    if (!makeTree(tree) || !makeFlat(flat)) {
        std::printf("cannot make the files in %s\n", base.constData());
        return 1;
    }
    std::printf("%d cores, %d turns, medians; the files made in %.0f s\n", cores(), Turns,
                double(making.elapsed()) / 1000.0);

    const auto command = [](const QByteArray &line) { return [line] { return timeOf(line + " > /dev/null"); }; };
    const QByteArray printed = " -printf '%s %p\\n'";
    bool ok = race("the search of 1,000,000 files in 50,000 folders",
                   {{"find", command("find '" + tree + "'" + printed)},
                    {"bfs", command("bfs '" + tree + "'" + printed)},
                    {"ncdu", command("ncdu -0 -o /dev/null '" + tree + "'")}},
                   [&tree] { return firstSearch(tree); });

    LinuxPlatform platform;
    const DirectoryScan expected = DirectoryScan::read(platform.fileSystem(), flat);
    listener.wanted = DirSummary::fullText(DirSummary::Unit::Megabytes, expected.total, expected.count);
    ok = race("Directory Search of a folder of 1,000,000 files",
              {{"find", command("find '" + flat + "' -maxdepth 1" + printed)},
               {"bfs", command("bfs '" + flat + "' -maxdepth 1" + printed)},
               {"ncdu", command("ncdu -0 -o /dev/null '" + flat + "'")}},
              [&] { return directorySearch(atspi, listener, QFile::decodeName(flat), [] { dropCaches(); }); })
        && ok;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
