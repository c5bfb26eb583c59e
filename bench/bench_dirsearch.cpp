// Directory Search as a screen reader's user meets it: orvo97 started in a
// flat folder (its directory tree then stands in that folder), the menu
// command taken through the accessibility bus, and the clock stopped when
// the bus says that the panel's name is the folder's totals. Against
// `ncdu -0 -o /dev/null DIR`, `find DIR -maxdepth 1 -printf '%s %p\n' |
// sort -n`, and the floor: orvo_bare_read, a fresh process that reads the
// folder as the window does and sorts it in the window's first order,
// timed from its reading on. Warm cache, in turns, five turns a size;
// medians. What the program takes beyond the floor is the window's own.
// Targets, folders of 10,000, 200,000 and 1,000,000 files: at most 0.9 x
// ncdu at 10,000 and 0.5 x from 200,000 up; from 200,000 up also 0.35 x the
// pipeline and at most 1.2 x the floor.
// Run it through tests/support/with-a11y-bridge.sh. Exits 1 on a miss.
// `bench_dirsearch FILES...` measures folders of those sizes instead.

#include "DirectorySearch.h"
#include "Figures.h"
#include "support/AtspiClient.h"
#include "storage/DirSummary.h"
#include "storage/DirectoryScan.h"
#include "system/linux/LinuxPlatform.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QEventLoop>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Turns = 5;

// The floor's milliseconds on `dir`, or -1.
double bareRead(const QByteArray &dir)
{
    QProcess bare;
    bare.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    bare.start(QStringLiteral(ORVO_BARE_READ), {QFile::decodeName(dir)});
    if (!bare.waitForFinished(60000) || bare.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(bare.readAllStandardOutput()).section(u' ', 0, 0).toDouble(&ok);
    return ok ? ms : -1;
}

// One folder size in turns; whether its targets were met.
bool measure(AtspiClient &atspi, Listener &listener, int files)
{
    QTemporaryDir made;
    const QByteArray dir = QFile::encodeName(made.path());
    if (!makeFolder(dir, files)) {
        std::printf("cannot make the files in %s\n", dir.constData());
        return false;
    }
    LinuxPlatform platform;
    const DirectoryScan expected = DirectoryScan::read(platform.fileSystem(), dir);
    listener.wanted = DirSummary::fullText(DirSummary::Unit::Megabytes, expected.total, expected.count);

    const QByteArray pipeline = "find '" + dir + "' -maxdepth 1 -printf '%s %p\\n' | sort -n > /dev/null";
    const QByteArray ncdu = "ncdu -0 -o /dev/null '" + dir + "'";
    timeOf(pipeline); // warm the cache
    std::vector<double> ours, find, theirs, bare, warm;
    for (int turn = 0; turn < Turns; ++turn) {
        find.push_back(timeOf(pipeline));
        // The reading alone, in this process, warm: told for comparison.
        QElapsedTimer reading;
        reading.start();
        DirectoryScan::read(platform.fileSystem(), dir);
        warm.push_back(double(reading.nsecsElapsed()) / 1e6);
        const double floor = bareRead(dir);
        if (floor < 0) {
            std::printf("%s failed on %s\n", ORVO_BARE_READ, dir.constData());
            return false;
        }
        bare.push_back(floor);
        theirs.push_back(timeOf(ncdu));
        const double ms = directorySearch(atspi, listener, made.path());
        if (ms < 0) {
            std::printf("the totals \"%s\" never reached the bus\n", qPrintable(listener.wanted));
            return false;
        }
        ours.push_back(ms);
    }
    const double program = median(ours), byNcdu = median(theirs), byFind = median(find), floor = median(bare);
    std::printf("%d files: Directory Search to the totals on the bus %.1f ms; ncdu %.1f ms; "
                "find | sort -n %.1f ms; the floor %.1f ms (the reading alone, warm, %.1f ms)\n",
                files, program, byNcdu, byFind, floor, median(warm));
    const bool large = files >= 200'000;
    bool ok = verdict("against ncdu", program / byNcdu, large ? 0.5 : 0.9);
    if (large) {
        ok = verdict("against find | sort -n", program / byFind, 0.35) && ok;
        ok = verdict("against the floor", program / floor, 1.2) && ok;
    } else {
        std::printf("  against find | sort -n: %.2f x; against the floor: %.2f x\n", program / byFind,
                    program / floor);
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10'000, 200'000, 1'000'000};
    AtspiClient atspi;
    Listener listener(atspi);
    if (!installed({"ncdu"}) || !listener.listen())
        return 1;
    std::printf("%d cores, %d turns a size, medians\n", cores(), Turns);
    bool ok = true;
    for (const int files : sizes)
        ok = measure(atspi, listener, files) && ok;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}

