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

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

double timeOf(const QByteArray &command)
{
    QElapsedTimer clock;
    clock.start();
    [[maybe_unused]] const int status = std::system(command.constData());
    return double(clock.nsecsElapsed()) / 1e6;
}

// Waits for the program's panel to be named `totals` on the bus.
class Listener : public QObject
{
    Q_OBJECT
public:
    explicit Listener(AtspiClient &atspi)
        : m_atspi(atspi)
    {
    }
    QString wanted;
    bool heard = false;

public slots:
    // The event may carry the new name; Qt's bridge leaves it for the
    // client to ask, as a screen reader then does.
    void propertyChanged(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (heard || arguments.isEmpty() || arguments[0].toString() != u"accessible-name")
            return;
        QString name = arguments.size() >= 4 ? qvariant_cast<QDBusVariant>(arguments[3]).variant().toString() : QString();
        if (name.isEmpty())
            name = m_atspi.name({message.service(), QDBusObjectPath(message.path())});
        heard = name == wanted;
        if (heard)
            emit heardIt();
    }

signals:
    void heardIt();

private:
    AtspiClient &m_atspi;
};

AtspiClient::Object menuItem(AtspiClient &atspi, const QString &name)
{
    for (const AtspiClient::Object &application : atspi.applications()) {
        if (atspi.name(application) == u"orvo97")
            return atspi.find(application, 0, name);
    }
    return {};
}

// One start of the program in `folder`; the milliseconds from the command
// to the totals heard, or -1.
double directorySearch(AtspiClient &atspi, Listener &listener, const QString &folder)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // ORVO_PROGRAM names another program to start (a profiler's wrapper).
    program.start(qEnvironmentVariable("ORVO_PROGRAM", QStringLiteral(ORVO_PROGRAM)), {});
    AtspiClient::Object command;
    QElapsedTimer waited;
    waited.start();
    while (command.first.isEmpty() && waited.elapsed() < 20000) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
        command = menuItem(atspi, QStringLiteral("Directory Search"));
    }
    double ms = -1;
    if (!command.first.isEmpty()) {
        // The main window settles first: its own start is not timed here.
        // The waits sleep in an event loop: a client that spins would take
        // a core from the program it measures.
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        listener.heard = false;
        QEventLoop wait;
        QObject::connect(&listener, &Listener::heardIt, &wait, &QEventLoop::quit);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        atspi.startAction(command);
        if (!listener.heard)
            wait.exec();
        if (listener.heard)
            ms = double(clock.nsecsElapsed()) / 1e6;
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(3000);
    }
    return ms;
}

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

// A flat folder of `files` empty files.
bool makeFolder(const QByteArray &dir, int files)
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

int cores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
}

bool verdict(const char *what, double ratio, double target)
{
    const bool met = ratio <= target;
    std::printf("  %s: %.2f x (target %.2f) %s\n", what, ratio, target, met ? "met" : "MISSED");
    return met;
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
    if (QStandardPaths::findExecutable(QStringLiteral("ncdu")).isEmpty()) {
        std::printf("ncdu is not installed: apt-get install ncdu\n");
        return 1;
    }
    AtspiClient atspi;
    Listener listener(atspi);
    if (!atspi.connect() || !atspi.listen(QStringLiteral("object:"))
        || !atspi.receive(QStringLiteral("org.a11y.atspi.Event.Object"))
        || !atspi.onSignal(QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"), &listener,
                           SLOT(propertyChanged(QDBusMessage)))) {
        std::printf("no accessibility bus: run this through tests/support/with-a11y-bridge.sh\n");
        return 1;
    }
    std::printf("%d cores, %d turns a size, medians\n", cores(), Turns);
    bool ok = true;
    for (const int files : sizes)
        ok = measure(atspi, listener, files) && ok;
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}

#include "bench_dirsearch.moc"
