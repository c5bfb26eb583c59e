// The directory tree opening a folder of 200,000 sub-folders, against
// `find DIR -mindepth 1 -maxdepth 1 -type d | sort -V` on the same folder in
// the same run, warm cache. Targets: the opening in at most 2 x that time,
// and the user-interface thread never held for more than 100 ms meanwhile
// (a timer ticking every 5 ms measures the longest gap). Exits 1 when a
// target is missed. The folders are made once, in a temporary folder.

#include "Timing.h"
#include "Watch.h"
#include "system/linux/files/LinuxDriveSource.h"
#include "system/linux/files/LinuxFileSystem.h"
#include "ui/TDirectoryListBox.h"

#include <QApplication>
#include <QAccessible>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Folders = 200'000;
constexpr int Runs = 5;

void findAndSort(const QByteArray &dir)
{
    const QByteArray command = "find '" + dir + "' -mindepth 1 -maxdepth 1 -type d | sort -V > /dev/null";
    [[maybe_unused]] const int status = std::system(command.constData());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir folder;
    const QByteArray dir = QFile::encodeName(folder.path());
    QElapsedTimer made;
    made.start();
    for (int i = 0; i < Folders; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/folder %d", i);
        if (::mkdir((dir + name).constData(), 0755) != 0) {
            std::printf("cannot make the folders in %s\n", dir.constData());
            return 1;
        }
    }
    std::printf("%d folders made in %.1f s\n", Folders, double(made.elapsed()) / 1000.0);

    LinuxDriveSource drives;
    LinuxFileSystem files;
    TDirectoryListBox tree(drives, files);
    tree.resize(300, 400);
    tree.show();
    sayBridge();
    findAndSort(dir); // warm the cache

    qint64 longest = 0;
    StallWatch stalls;

    const double theirs = Timing::of(Runs, [&] { findAndSort(dir); }).median;
    const Timing ours = Timing::of(Runs, [&] {
        tree.setDirectory("/");
        stalls.start();
        tree.setDirectory(dir);
        longest = stalls.stop();
    });
    const int listed = tree.count();
    const bool fast = ours.median <= 2.0 * theirs, answering = longest <= 100;
    std::printf("open %d folders: %.1f ms (worst %.1f)  find | sort -V %.1f ms  %.2f x (target 2)  %s\n", listed,
                ours.median, ours.worst, theirs, ours.median / theirs, fast ? "met" : "MISSED");
    std::printf("longest the window did not answer: %lld ms (target 100)  %s\n", qlonglong(longest),
                answering ? "met" : "MISSED");
    const bool ok = fast && answering && listed > Folders;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
