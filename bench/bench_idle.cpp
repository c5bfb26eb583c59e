// The program idle, as it sits on a desktop between uses: started under
// Xvfb with openbox and a session bus, left alone for 30 s after it has
// settled, against a bare Qt main window under a one-item menu bar showing
// the same font faces: the floor for any Qt program whose main window has a
// menu bar and these texts (a menu bar alone loads the image plugins, for
// its extension button's icon, and the code of menus). The same window
// without the menu bar is measured too, and told. Counted: how often the
// threads ran (the kernel's schedstat, summed over every thread: each run
// is a wakeup), and the resident and private memory (smaps_rollup) at the
// end. Medians of three turns each, in turns. Targets: no wakeups beyond
// the floor's but the title timer's (one every 6 s), and resident and
// private memory at most 1.1 x the floor's. Exits 1 when a target is missed.

#include "BenchDesktop.h"
#include "Figures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int Turns = 3;
constexpr int IdleSeconds = 30;
// The design's title timer: the free memory in the title, every 6 s.
constexpr long TitleWakeups = IdleSeconds / 6;

long runs(qint64 pid)
{
    long total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(2).trimmed().toLong();
    }
    return total;
}

// Kilobytes of a field of smaps_rollup (several summed).
long kilobytes(qint64 pid, const QList<QByteArray> &fields)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && fields.contains(parts[0]))
            total += parts[1].toLong();
    }
    return total;
}

struct Contender
{
    const char *name;
    QString program;
    QStringList arguments;
    std::vector<double> wakeups, rss, uss;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDesktop desktop;
    if (!desktop.start())
        return 1;
    const QProcessEnvironment environment = desktop.environment();

    std::vector<Contender> contenders{
        {"orvo97", QStringLiteral(ORVO_PROGRAM), {}, {}, {}, {}},
        {"bare Qt window, faces, menu bar", QStringLiteral(ORVO_BARE_WINDOW),
         {QStringLiteral("--faces"), QStringLiteral("--menu")}, {}, {}, {}},
        {"bare Qt window, same faces", QStringLiteral(ORVO_BARE_WINDOW), {QStringLiteral("--faces")}, {}, {}, {}}};
    for (int turn = 0; turn < Turns; ++turn) {
        for (Contender &contender : contenders) {
            QTemporaryDir home;
            QProcessEnvironment own = environment;
            own.insert(QStringLiteral("HOME"), home.path());
            QProcess process;
            process.setProcessEnvironment(own);
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            process.start(contender.program, contender.arguments);
            if (!process.waitForStarted(5000)) {
                std::printf("%s did not start\n", contender.name);
                return 1;
            }
            QThread::sleep(5); // settled: shown, painted, its start-up work done
            const qint64 pid = process.processId();
            const long before = runs(pid);
            QThread::sleep(IdleSeconds);
            contender.wakeups.push_back(double(runs(pid) - before));
            contender.rss.push_back(double(kilobytes(pid, {"Rss:"})));
            contender.uss.push_back(double(kilobytes(pid, {"Private_Clean:", "Private_Dirty:"})));
            process.terminate();
            process.waitForFinished(5000);
        }
    }

    std::printf("Idle %d s under Xvfb and openbox, medians of %d turns (%u cores):\n", IdleSeconds, Turns,
                std::max(1u, std::thread::hardware_concurrency()));
    for (const Contender &c : contenders)
        std::printf("  %-32s %5.0f wakeups  RSS %6.1f MiB  private %6.1f MiB\n", c.name, median(c.wakeups),
                    median(c.rss) / 1024, median(c.uss) / 1024);
    const Contender &ours = contenders[0], &bare = contenders[1], &plain = contenders[2];
    const double extraWakeups = median(ours.wakeups) - median(bare.wakeups);
    const double rss = median(ours.rss) / median(bare.rss), uss = median(ours.uss) / median(bare.uss);
    std::printf("  wakeups beyond the floor's: %.0f (target <= %ld, the title timer's)\n", extraWakeups,
                TitleWakeups);
    std::printf("  resident memory: %.2f x the floor's (target <= 1.10); %.2f x the window without a menu bar\n", rss,
                median(ours.rss) / median(plain.rss));
    std::printf("  private memory:  %.2f x the floor's (target <= 1.10); %.2f x the window without a menu bar\n", uss,
                median(ours.uss) / median(plain.uss));
    const bool met = extraWakeups <= TitleWakeups && rss <= 1.10 && uss <= 1.10;
    std::printf(met ? "All targets met.\n" : "A target was missed.\n");
    return met ? 0 : 1;
}
