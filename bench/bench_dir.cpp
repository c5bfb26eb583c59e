// The directory window opened on folders of 200,000 and 1,000,000 files, as
// the user sees it: from the command to the window on view, and to the
// totals in its panel with the sorted list behind them; against
// `find DIR -maxdepth 1 -printf '%s %p\n' | sort -n` on the same folder in
// the same run, warm cache. A timer ticking every 5 ms measures the longest
// the window goes without answering. Targets: the window within 100 ms, the
// totals in at most 0.4 x the pipeline's time, no stall over 100 ms. Run it
// through tests/support/with-a11y-bridge.sh to measure it with a screen
// reader's bridge on. Exits 1 when a target is missed.
// `bench_dir DIR` measures an existing folder instead (for a profiler).

#include "Timing.h"
#include "Watch.h"
#include "storage/DirSummary.h"
#include "storage/DirectoryScan.h"
#include "storage/TFmDir.h"
#include "system/linux/LinuxPlatform.h"
#include "ui/BevelPanel.h"
#include "ui/QtDesktop.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Runs = 3;

void findAndSort(const QByteArray &dir)
{
    const QByteArray command = "find '" + dir + "' -maxdepth 1 -printf '%s %p\\n' | sort -n > /dev/null";
    [[maybe_unused]] const int status = std::system(command.constData());
}

bool makeFiles(const QByteArray &dir, int files)
{
    for (int i = 0; i < files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/file %07d.dat", i);
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
    }
    return true;
}

// When the window first painted itself: on view.
class FirstPaint : public QObject
{
public:
    FirstPaint(QWidget *window, const QElapsedTimer &clock)
        : m_clock(clock)
    {
        window->installEventFilter(this);
    }
    double at = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0)
            at = double(m_clock.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

struct Opening
{
    double window = 0, totals = 0;
    qint64 stall = 0;
    int files = 0;
};

// One opening, from making the window to its totals.
Opening open(LinuxPlatform &platform, QtDesktop &desktop, const QByteArray &dir, const QString &totals)
{
    Opening result;
    platform.drives().setCurrentDirectory(dir);
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    TFmDir window(platform, desktop, [] { return QChar(u'c'); }, ListFont{});
    FirstPaint painted(&window, clock);
    window.show();
    while (window.Panel1->text() != totals && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    result.totals = double(clock.nsecsElapsed()) / 1e6;
    result.window = painted.at;
    result.stall = stalls.stop();
    result.files = window.DirFileCount;
    return result;
}

bool measure(LinuxPlatform &platform, QtDesktop &desktop, const QByteArray &dir)
{
    findAndSort(dir); // warm the cache
    const DirectoryScan expected = DirectoryScan::read(platform.fileSystem(), dir);
    const int files = expected.count;
    const QString totals = DirSummary::fullText(DirSummary::Unit::Megabytes, expected.total, files);
    const double theirs = Timing::of(Runs, [&] { findAndSort(dir); }).median;
    // The reading alone, without the window: what the window adds is the rest.
    const double bare = Timing::of(Runs, [&] { DirectoryScan::read(platform.fileSystem(), dir); }).median;
    std::vector<Opening> openings;
    for (int i = 0; i < Runs; ++i)
        openings.push_back(open(platform, desktop, dir, totals));
    std::sort(openings.begin(), openings.end(), [](const Opening &a, const Opening &b) { return a.totals < b.totals; });
    const Opening &median = openings[openings.size() / 2];
    qint64 stall = 0;
    double window = 0;
    for (const Opening &o : openings) {
        stall = std::max(stall, o.stall);
        window = std::max(window, o.window);
    }
    const bool shown = window <= 100, fast = median.totals <= 0.4 * theirs, answering = stall <= 100;
    std::printf("%7d files: window %.1f ms (target 100) %s; totals %.1f ms (the bare reading %.1f ms), "
                "find | sort -n %.1f ms, %.2f x (target 0.4) %s; longest stall %lld ms (target 100) %s\n",
                median.files, window, shown ? "met" : "MISSED", median.totals, bare, theirs, median.totals / theirs,
                fast ? "met" : "MISSED", qlonglong(stall), answering ? "met" : "MISSED");
    return shown && fast && answering && median.files == files;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sayBridge();

    LinuxPlatform platform;
    QtDesktop desktop;
    bool ok = true;
    if (argc > 1)
        return measure(platform, desktop, QFile::encodeName(QString::fromLocal8Bit(argv[1]))) ? 0 : 1;
    for (const int files : {200'000, 1'000'000}) {
        QTemporaryDir folder;
        const QByteArray dir = QFile::encodeName(folder.path());
        QElapsedTimer made;
        made.start();
        if (!makeFiles(dir, files)) {
            std::printf("cannot make the files in %s\n", dir.constData());
            return 1;
        }
        std::printf("%d files made in %.1f s\n", files, double(made.elapsed()) / 1000.0);
        ok = measure(platform, desktop, dir) && ok;
    }
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
