// Directory Search as a screen reader's user meets it: orvo97 started in a
// folder of 200,000 files (its directory tree then stands in that folder),
// the menu command taken through the accessibility bus, and the clock
// stopped when the bus says that the panel's name is the folder's totals.
// Against `find DIR -maxdepth 1 -printf '%s %p\n' | sort -n` and
// `ncdu -0 -o /dev/null DIR` on the same folder, warm cache, in turns, three
// times each; medians. Targets: at most 0.35 x the pipeline and 0.5 x ncdu.
// Run it through tests/support/with-a11y-bridge.sh. Exits 1 on a miss.
// `bench_dirsearch FILES` measures a folder of that many files instead.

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
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Runs = 3;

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int files = argc > 1 ? std::atoi(argv[1]) : 200'000;
    AtspiClient atspi;
    Listener listener(atspi);
    if (!atspi.connect() || !atspi.listen(QStringLiteral("object:"))
        || !atspi.receive(QStringLiteral("org.a11y.atspi.Event.Object"))
        || !atspi.onSignal(QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"), &listener,
                           SLOT(propertyChanged(QDBusMessage)))) {
        std::printf("no accessibility bus: run this through tests/support/with-a11y-bridge.sh\n");
        return 1;
    }
    QTemporaryDir made;
    const QByteArray dir = QFile::encodeName(made.path());
    for (int i = 0; i < files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/file %07d.dat", i);
        const int fd = ::open((dir + name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::printf("cannot make the files in %s\n", dir.constData());
            return 1;
        }
        ::close(fd);
    }
    LinuxPlatform platform;
    const DirectoryScan expected = DirectoryScan::read(platform.fileSystem(), dir);
    listener.wanted = DirSummary::fullText(DirSummary::Unit::Megabytes, expected.total, expected.count);

    const QByteArray pipeline = "find '" + dir + "' -maxdepth 1 -printf '%s %p\\n' | sort -n > /dev/null";
    const bool haveNcdu = !QStandardPaths::findExecutable(QStringLiteral("ncdu")).isEmpty();
    const QByteArray ncdu = "ncdu -0 -o /dev/null '" + dir + "'";
    timeOf(pipeline); // warm the cache
    std::vector<double> ours, find, theirs, bare;
    for (int run = 0; run < Runs; ++run) {
        find.push_back(timeOf(pipeline));
        // The reading alone, in this process: what the program adds is the rest.
        QElapsedTimer reading;
        reading.start();
        DirectoryScan::read(platform.fileSystem(), dir);
        bare.push_back(double(reading.nsecsElapsed()) / 1e6);
        if (haveNcdu)
            theirs.push_back(timeOf(ncdu));
        const double ms = directorySearch(atspi, listener, made.path());
        if (ms < 0) {
            std::printf("the totals \"%s\" never reached the bus\n", qPrintable(listener.wanted));
            return 1;
        }
        ours.push_back(ms);
    }
    const double program = median(ours), byFind = median(find);
    bool ok = program <= 0.35 * byFind;
    std::printf("%d files: Directory Search to the totals on the bus %.1f ms (the bare reading %.1f ms); "
                "find | sort -n %.1f ms: %.2f x (target 0.35) %s\n",
                files, program, median(bare), byFind, program / byFind, ok ? "met" : "MISSED");
    if (haveNcdu) {
        const double byNcdu = median(theirs);
        const bool ahead = program <= 0.5 * byNcdu;
        std::printf("ncdu %.1f ms: %.2f x (target 0.5) %s\n", byNcdu, program / byNcdu, ahead ? "met" : "MISSED");
        ok = ok && ahead;
    } else {
        std::printf("ncdu is not installed: its ratio is not measured (apt-get install ncdu)  MISSED\n");
        ok = false;
    }
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}

#include "bench_dirsearch.moc"
