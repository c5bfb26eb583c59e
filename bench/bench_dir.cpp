// The directory window opened on folders of 200,000 and 1,000,000 files, as
// the user sees it: from the command to the window on view, and to the
// totals in its panel with the sorted list behind them; against
// `find DIR -maxdepth 1 -printf '%s %p\n' | sort -n` on the same folder in
// the same run, warm cache. A timer ticking every 5 ms measures the longest
// the window goes without answering. Then "File Name" (a rescan and a name
// sort) on the largest folder. Targets: the window within 100 ms, the
// totals of each folder in at most 0.35 x the pipeline's time, no stall
// over 100 ms.
// Run through tests/support/with-a11y-bridge.sh, it measures everything
// first with the bridge on and a client listening to every event, as a
// screen reader does, then with the bridge off; target: "File Name" with
// the bridge on in at most 1.2 x its time with the bridge off.
// Exits 1 when a target is missed.
// `bench_dir DIR...` measures existing folders instead (for a profiler).

#include "Figures.h"
#include "support/AtspiClient.h"
#include "Timing.h"
#include "Watch.h"
#include "storage/DirSummary.h"
#include "storage/DirectoryScan.h"
#include "storage/TFmDir.h"
#include "system/linux/AllocationPolicy.h"
#include "system/linux/LinuxPlatform.h"
#include "ui/BevelPanel.h"
#include "ui/QtDesktop.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int Runs = 3;

void findAndSort(const QByteArray &dir)
{
    const QByteArray command = "find '" + dir + "' -maxdepth 1 -printf '%s %p\\n' | sort -n > /dev/null";
    [[maybe_unused]] const int status = std::system(command.constData());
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

struct Folder
{
    QByteArray path;
    int files = 0;
    QString totals; // the panel's text once the window has read it
    bool made = false; // by this benchmark, and so held to its targets
};

struct Opening
{
    double window = 0, totals = 0;
    qint64 stall = 0;
    int files = 0;
};

// One opening, from making the window to its totals; `then` runs on the
// window once they are in.
Opening open(LinuxPlatform &platform, QtDesktop &desktop, const Folder &folder,
             const std::function<void(TFmDir &)> &then = {})
{
    Opening result;
    platform.drives().setCurrentDirectory(folder.path);
    StallWatch stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    TFmDir window(platform, desktop, [] { return QChar(u'c'); }, ListFont{});
    FirstPaint painted(&window, clock);
    window.show();
    // Waited for in an event loop that sleeps between looks: a loop that
    // spins would take a core from the reading it measures.
    QEventLoop wait;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &wait, [&] {
        if (window.Panel1->text() == folder.totals || clock.elapsed() >= 60000)
            wait.quit();
    });
    look.start(2);
    wait.exec();
    result.totals = double(clock.nsecsElapsed()) / 1e6;
    result.window = painted.at;
    result.stall = stalls.stop();
    result.files = window.DirFileCount;
    if (then)
        then(window);
    return result;
}

bool measure(LinuxPlatform &platform, QtDesktop &desktop, const Folder &folder)
{
    findAndSort(folder.path); // warm the cache
    // Taken in turns, so that a machine that slows down meanwhile slows all three.
    std::vector<double> pipeline, reading;
    std::vector<Opening> openings;
    for (int i = 0; i < Runs; ++i) {
        pipeline.push_back(Timing::of(1, [&] { findAndSort(folder.path); }).median);
        // The reading alone, without the window: what the window adds is the rest.
        reading.push_back(Timing::of(1, [&] { DirectoryScan::read(platform.fileSystem(), folder.path); }).median);
        openings.push_back(open(platform, desktop, folder));
    }
    std::sort(pipeline.begin(), pipeline.end());
    std::sort(reading.begin(), reading.end());
    const double theirs = pipeline[pipeline.size() / 2], bare = reading[reading.size() / 2];
    std::sort(openings.begin(), openings.end(), [](const Opening &a, const Opening &b) { return a.totals < b.totals; });
    const Opening &median = openings[openings.size() / 2];
    qint64 stall = 0;
    double window = 0;
    for (const Opening &o : openings) {
        stall = std::max(stall, o.stall);
        window = std::max(window, o.window);
    }
    // The ratio's target is set for the folders made here.
    const double ratio = median.totals / theirs;
    const bool shown = window <= 100, fast = !folder.made || ratio <= 0.35, answering = stall <= 100;
    std::printf("%7d files: window %.1f ms (target 100) %s; totals %.1f ms (the bare reading %.1f ms), "
                "find | sort -n %.1f ms, %.2f x %s; longest stall %lld ms (target 100) %s\n",
                median.files, window, shown ? "met" : "MISSED", median.totals, bare, theirs, ratio,
                !folder.made ? "(no target)" : fast ? "(target 0.35) met" : "(target 0.35) MISSED", qlonglong(stall),
                answering ? "met" : "MISSED");
    return shown && fast && answering && median.files == folder.files;
}

// "File Name" on the folder's window: the median time from the command to
// the list repainted in the new order, and the longest stall meanwhile.
std::pair<double, qint64> fileName(LinuxPlatform &platform, QtDesktop &desktop, const Folder &folder)
{
    double median = 0;
    qint64 stall = 0;
    open(platform, desktop, folder, [&](TFmDir &window) {
        StallWatch stalls;
        stalls.start();
        median = Timing::of(Runs, [&] {
            window.Name1->trigger();
            QCoreApplication::processEvents();
        }).median;
        stall = stalls.stop();
    });
    return {median, stall};
}

// The screen reader's side: listens to every event and reads them off the
// bus until its standard input closes.
int client(QCoreApplication &app)
{
    AtspiClient bus;
    const bool listening = bus.connect() && bus.listen("object:") && bus.listen("focus:") && bus.listen("window:")
        && bus.receive("org.a11y.atspi.Event.Object") && bus.receive("org.a11y.atspi.Event.Focus")
        && bus.receive("org.a11y.atspi.Event.Window");
    std::printf("%s\n", listening ? "listening" : "cannot listen");
    std::fflush(stdout);
    if (!listening)
        return 1;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}

// Every folder measured, then "File Name" on the last; returns its time.
bool measureAll(LinuxPlatform &platform, QtDesktop &desktop, const std::vector<Folder> &folders, double *name)
{
    bool ok = true;
    for (const Folder &folder : folders)
        ok = measure(platform, desktop, folder) && ok;
    const auto [ms, stall] = fileName(platform, desktop, folders.back());
    std::printf("\"File Name\" on %d files: %.1f ms; longest stall %lld ms (target 100) %s\n", folders.back().files,
                ms, qlonglong(stall), stall <= 100 ? "met" : "MISSED");
    *name = ms;
    return ok && stall <= 100;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--client") == 0) {
        QCoreApplication app(argc, argv);
        return client(app);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    AllocationPolicy::apply(); // as the program does
    QApplication app(argc, argv);
    sayBridge();

    LinuxPlatform platform;
    QtDesktop desktop;
    std::vector<std::unique_ptr<QTemporaryDir>> made;
    std::vector<Folder> folders;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            folders.push_back({QFile::encodeName(QString::fromLocal8Bit(argv[i])), 0, {}});
    } else {
        for (const int files : {200'000, 1'000'000}) {
            made.push_back(std::make_unique<QTemporaryDir>());
            const QByteArray dir = QFile::encodeName(made.back()->path());
            QElapsedTimer clock;
            clock.start();
            if (!makeFolder(dir, files)) {
                std::printf("cannot make the files in %s\n", dir.constData());
                return 1;
            }
            std::printf("%d files made in %.1f s\n", files, double(clock.elapsed()) / 1000.0);
            folders.push_back({dir, 0, {}, true});
        }
    }
    for (Folder &folder : folders) {
        const DirectoryScan expected = DirectoryScan::read(platform.fileSystem(), folder.path);
        folder.files = expected.count;
        folder.totals = DirSummary::fullText(DirSummary::Unit::Megabytes, expected.total, expected.count);
    }

    bool ok = true;
    double on = 0, off = 0;
    if (QAccessible::isActive()) {
        QProcess listener;
        listener.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        listener.start(QString::fromLocal8Bit(argv[0]), {"--client"});
        QByteArray said;
        QElapsedTimer waited;
        waited.start();
        while (listener.state() != QProcess::NotRunning && !said.contains('\n') && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            said += listener.readAllStandardOutput();
        }
        std::printf("With the bridge on, a client %s:\n", said.trimmed().constData());
        ok = said.startsWith("listening");
        ok = measureAll(platform, desktop, folders, &on) && ok;
        listener.closeWriteChannel();
        listener.waitForFinished(5000);
        QAccessible::setActive(false);
        std::printf("With the bridge off:\n");
    }
    ok = measureAll(platform, desktop, folders, &off) && ok;
    if (on > 0) {
        const bool met = on <= 1.2 * off;
        std::printf("\"File Name\": bridge on %.1f ms, off %.1f ms, %.2f x (target 1.2) %s\n", on, off, on / off,
                    met ? "met" : "MISSED");
        ok = ok && met;
    }
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
