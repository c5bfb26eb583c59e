// GNOME tells its windows to the installed program through our helper inside
// GNOME Shell, and to no one else. Each case starts a headless GNOME Shell of
// its own, in the session that gnome-session.sh makes, with the program
// (and the helper with it) installed to a temporary prefix; the program's
// Memory Screen is read as a screen reader reads it.

#include "MemoryScreenReader.h"

#include "support/AtspiClient.h"
#include "support/Compositor.h"
#include "system/linux/windows/LinuxWindowSource.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString Native = QStringLiteral("A native window");
const QString Away = QStringLiteral("Put away");
const QString X11 = QStringLiteral("An X client");

bool allThree(const Reading &reading)
{
    return reading.titles.contains(Native) && reading.titles.contains(Away) && reading.titles.contains(X11);
}

class GnomeHelper : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.isValid());
        const QString failed = installProgram(prefix.path());
        ASSERT_TRUE(failed.isEmpty()) << qPrintable(failed);
        ASSERT_TRUE(atspi.connect()) << "no accessibility bus: run under gnome-session.sh";
    }

    QString program() const { return prefix.filePath(QStringLiteral("bin/orvo97")); }
    QString share() const { return prefix.filePath(QStringLiteral("share")); }

    // A GNOME Shell that finds the helper (or not), with it switched on (or
    // not) as the user's settings say, and three windows: a native one, a
    // native one minimized, and an X11 one. Returns once the X11 one is up.
    std::unique_ptr<Compositor> desktop(bool helperInstalled, bool helperOn, bool extensionsOff = false)
    {
        setting(QStringLiteral("enabled-extensions"),
                helperOn ? QStringLiteral("['" ORVO_HELPER_UUID "']") : QStringLiteral("@as []"));
        setting(QStringLiteral("disable-user-extensions"),
                extensionsOff ? QStringLiteral("true") : QStringLiteral("false"));
        auto shell = std::make_unique<Compositor>(Compositor::Kind::Gnome, QList<Compositor::Trust>{},
                                                  helperInstalled ? QStringList{share()} : QStringList{});
        if (!shell->running())
            return shell;
        QProcessEnvironment onWayland;
        onWayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        shell->start(QStringLiteral(ORVO_TITLED_WINDOW), {Native}, onWayland);
        shell->start(QStringLiteral(ORVO_TITLED_WINDOW), {Away, QStringLiteral("--minimized")}, onWayland);
        shell->start(QStringLiteral("xlogo"), {QStringLiteral("-title"), X11});
        qputenv("XAUTHORITY", shell->xauthority());
        LinuxWindowSource x11(shell->x11Display());
        Compositor::waitFor([&] {
            QList<TopLevelWindow> windows;
            return x11.x11Windows(&windows)
                && std::any_of(windows.begin(), windows.end(), [](const TopLevelWindow &w) { return w.title == X11; });
        });
        return shell;
    }

    // The user's GNOME Shell settings, in the session's home.
    static void setting(const QString &key, const QString &value)
    {
        QProcess gsettings;
        gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"), key, value});
        EXPECT_TRUE(gsettings.waitForFinished(10000) && gsettings.exitCode() == 0)
            << gsettings.readAllStandardError().constData();
    }

    // Starts `binary`, reads its Memory Screen until `done` holds, ends it.
    // A reading that comes too early for the windows, or finds GNOME Shell
    // too busy painting without a GPU to answer within the program's budget,
    // is taken again, with a new start, a few times.
    Reading memoryScreen(Compositor &shell, const QString &binary, const std::function<bool(const Reading &)> &done,
                         const QProcessEnvironment &extra = {})
    {
        Reading reading;
        for (int attempt = 0; attempt < 3; ++attempt) {
            MemoryScreenReader reader(atspi);
            QProcess *started = reader.open(shell, binary, extra);
            if (started) {
                reading = reader.read([&](const Reading &r) { return done(r) || r.notice.contains(u"did not answer"); });
                started->terminate();
                started->waitForFinished(5000);
            }
            if (done(reading) && !reading.notice.contains(u"did not answer"))
                break;
        }
        return reading;
    }

    QTemporaryDir prefix;
    AtspiClient atspi;
};

} // namespace

TEST_F(GnomeHelper, ListsEveryWindowToTheInstalledProgramAndToNoOneElse)
{
    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    const Reading reading = memoryScreen(*shell, program(), allThree);
    for (const QString &title : {Native, Away, X11})
        EXPECT_EQ(reading.titles.count(title), 1) << qPrintable(title) << " in " << qPrintable(reading.titles.join(u'|'));
    EXPECT_TRUE(reading.notice.isEmpty()) << qPrintable(reading.notice);

    // gdbus, a program of the same user, is refused.
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QStringLiteral("org.gnome.Shell"), QStringLiteral("--object-path"),
                 QStringLiteral("/org/orvo/orvo97/Windows"), QStringLiteral("--method"),
                 QStringLiteral("org.orvo.orvo97.Windows.List")});
    ASSERT_TRUE(gdbus.waitForFinished(10000));
    EXPECT_NE(gdbus.exitCode(), 0);
    EXPECT_TRUE(gdbus.readAllStandardError().contains("org.freedesktop.DBus.Error.AccessDenied"));

    // So is a copy of the program elsewhere, which says why its list is partial.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("orvo97"));
    ASSERT_TRUE(QFile::copy(program(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(program())));
    const Reading copied = memoryScreen(*shell, copy, [](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(copied.notice.startsWith(u"The Orvo 97 helper answers only the installed program"))
        << qPrintable(copied.notice);
    EXPECT_FALSE(copied.titles.contains(Native)) << qPrintable(copied.titles.join(u'|'));

    // The installed program upgraded in place while it runs: refused as the
    // file installed now is another, which the notice says, with what to do.
    MemoryScreenReader reader(atspi);
    QProcess *started = reader.open(*shell, program(), {}, [&] {
        const QString next = program() + QStringLiteral(".next");
        ASSERT_TRUE(QFile::copy(program(), next));
        ASSERT_TRUE(QFile::setPermissions(next, QFile::permissions(program())));
        ASSERT_EQ(::rename(QFile::encodeName(next).constData(), QFile::encodeName(program()).constData()), 0);
    });
    ASSERT_NE(started, nullptr);
    const Reading upgraded = reader.read([](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(upgraded.notice.startsWith(u"Orvo 97 was upgraded since it started")) << qPrintable(upgraded.notice);
    EXPECT_TRUE(upgraded.notice.contains(u"restart Orvo 97")) << qPrintable(upgraded.notice);
    EXPECT_FALSE(upgraded.titles.contains(Native)) << qPrintable(upgraded.titles.join(u'|'));
    started->terminate();
    started->waitForFinished(5000);
    // Started anew, the upgraded program is listed to.
    EXPECT_TRUE(allThree(memoryScreen(*shell, program(), allThree)));
}

// Off, the notice says so and offers to switch it on; the program asks the
// user first, and then lists every window.
TEST_F(GnomeHelper, SwitchedOffItIsSwitchedOnAfterAskingAndListsEveryWindow)
{
    const std::unique_ptr<Compositor> shell = desktop(true, false);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    MemoryScreenReader reader(atspi);
    QProcess *started = reader.open(*shell, program());
    ASSERT_NE(started, nullptr);
    const Reading off = reader.read([](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(off.notice.startsWith(u"GNOME tells its windows only to the Orvo 97 helper, which is switched off"))
        << qPrintable(off.notice);
    EXPECT_FALSE(off.titles.contains(Native)) << qPrintable(off.titles.join(u'|'));

    ASSERT_TRUE(reader.press(QStringLiteral("Switch the Helper On...")));
    ASSERT_TRUE(reader.press(QStringLiteral("Yes"))) << "the program did not ask first";
    const Reading on = reader.read([](const Reading &r) { return allThree(r) && r.notice.isEmpty(); });
    for (const QString &title : {Native, Away, X11})
        EXPECT_EQ(on.titles.count(title), 1) << qPrintable(title) << " in " << qPrintable(on.titles.join(u'|'));
    EXPECT_TRUE(on.notice.isEmpty()) << qPrintable(on.notice) << "\nGNOME Shell's log ends:\n"
                                     << shell->log().right(2500).constData();
    started->terminate();
    started->waitForFinished(5000);
}

// Where GNOME Shell knows no helper, the list holds the X11 windows and the
// program's own, and says why: that the desktop tells nothing, or, when the
// helper is installed where the program looks, that it came after this login.
TEST_F(GnomeHelper, WithoutTheHelperTheListIsPartialAndSaysWhy)
{
    const std::unique_ptr<Compositor> shell = desktop(false, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    const auto x11Listed = [](const Reading &r) { return r.titles.contains(X11); };

    const Reading none = memoryScreen(*shell, program(), x11Listed);
    EXPECT_TRUE(none.notice.startsWith(u"This desktop does not tell other programs its windows"))
        << qPrintable(none.notice);
    EXPECT_FALSE(none.titles.contains(Native)) << qPrintable(none.titles.join(u'|'));

    QProcessEnvironment installedHere;
    installedHere.insert(QStringLiteral("XDG_DATA_DIRS"), share() + QStringLiteral(":/usr/share"));
    const Reading later = memoryScreen(*shell, program(), x11Listed, installedHere);
    EXPECT_TRUE(later.notice.startsWith(u"The Orvo 97 helper was installed after this login"))
        << qPrintable(later.notice);
}

// A helper made for another GNOME, which GNOME Shell will not start: the
// notice says so, and what to do.
TEST_F(GnomeHelper, AHelperForAnotherGnomeSaysSo)
{
    QFile metadata(share() + QStringLiteral("/gnome-shell/extensions/" ORVO_HELPER_UUID "/metadata.json"));
    ASSERT_TRUE(metadata.open(QIODevice::ReadOnly));
    QByteArray text = metadata.readAll();
    metadata.close();
    const qsizetype from = text.indexOf("\"shell-version\""), to = text.indexOf(']', from);
    ASSERT_TRUE(from >= 0 && to > from) << text.constData();
    text.replace(from, to + 1 - from, "\"shell-version\": [\"40\"]");
    ASSERT_TRUE(metadata.open(QIODevice::WriteOnly | QIODevice::Truncate));
    metadata.write(text);
    metadata.close();

    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    const Reading reading = memoryScreen(*shell, program(), [](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(reading.notice.startsWith(u"The Orvo 97 helper was made for another version of GNOME"))
        << qPrintable(reading.notice);
    EXPECT_FALSE(reading.titles.contains(Native)) << qPrintable(reading.titles.join(u'|'));
}

// With all extensions switched off by the user, the helper too is off, and
// the notice says that rather than offering to switch the helper on.
TEST_F(GnomeHelper, AllExtensionsSwitchedOffIsSaid)
{
    const std::unique_ptr<Compositor> shell = desktop(true, true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    const Reading reading = memoryScreen(*shell, program(), [](const Reading &r) { return r.titles.contains(X11); });
    EXPECT_TRUE(reading.notice.startsWith(u"All GNOME extensions are switched off")) << qPrintable(reading.notice);
    EXPECT_FALSE(reading.titles.contains(Native)) << qPrintable(reading.titles.join(u'|'));
}

namespace {

QStringList listCall()
{
    return {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
            QStringLiteral("org.gnome.Shell"), QStringLiteral("--object-path"),
            QStringLiteral("/org/orvo/orvo97/Windows"), QStringLiteral("--method"),
            QStringLiteral("org.orvo.orvo97.Windows.List")};
}

// How long GNOME Shell takes to answer a call of its own, in milliseconds;
// -1 when it does not answer within two seconds.
qint64 shellAnswers()
{
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.gnome.Shell") << QStringLiteral("ShellVersion");
    QElapsedTimer asked;
    asked.start();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage ? asked.elapsed() : -1;
}

// A FUSE filesystem that never answers GNOME Shell's questions about its one
// file, mounted for as long as it lives.
class StallingMount
{
public:
    StallingMount(const QString &program, qint64 stalled)
    {
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral(ORVO_STALLING_FUSE), {m_dir.path(), program, QString::number(stalled)});
        m_mounted = Compositor::waitFor([&] { return QFileInfo::exists(client()); }, 5000);
    }
    ~StallingMount()
    {
        m_daemon.kill(); // the kernel fails what it still holds
        m_daemon.waitForFinished(5000);
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), QStringLiteral("-z"), m_dir.path()});
    }
    bool mounted() const { return m_mounted; }
    QString client() const { return m_dir.filePath(QStringLiteral("client")); }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    bool m_mounted = false;
};

// Whether the bus hands over the process behind a connection (ProcessFD),
// not only its PID.
bool busHandsOverProcesses()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionCredentials"));
    ask << QDBusConnection::sessionBus().baseService();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
    return qdbus_cast<QVariantMap>(reply.arguments().value(0)).contains(QStringLiteral("ProcessFD"));
}

} // namespace

// A caller run from a filesystem that stops answering (a FUSE mount whose
// daemon never answers GNOME Shell's questions about the caller's binary)
// never holds GNOME Shell: the shell answers meanwhile, the caller is
// refused in time, and the program is listed to after it.
TEST_F(GnomeHelper, ACallerOnAFilesystemThatStopsAnsweringNeverHoldsTheShell)
{
    if (!QFileInfo(QStringLiteral("/dev/fuse")).isWritable())
        GTEST_SKIP() << "no FUSE here";
    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());
    auto mount = std::make_unique<StallingMount>(QStandardPaths::findExecutable(QStringLiteral("gdbus")),
                                                 shell->processId());
    ASSERT_TRUE(mount->mounted()) << "the FUSE filesystem did not mount";

    QProcess caller;
    QElapsedTimer clock;
    clock.start();
    caller.start(mount->client(), listCall());
    ASSERT_TRUE(caller.waitForStarted(5000));
    for (int i = 0; i < 4; ++i) {
        QThread::msleep(400);
        const qint64 answered = shellAnswers();
        EXPECT_TRUE(answered >= 0 && answered < 1000) << "GNOME Shell answered in " << answered << " ms";
    }
    ASSERT_TRUE(caller.waitForFinished(10000));
    EXPECT_NE(caller.exitCode(), 0);
    EXPECT_TRUE(caller.readAllStandardError().contains("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_LT(clock.elapsed(), 5000);

    // Checks that wait hold a worker each, and no more than four are held:
    // past them a caller is refused at once, not after the wait.
    std::vector<std::unique_ptr<QProcess>> more;
    for (int i = 0; i < 4; ++i) {
        more.push_back(std::make_unique<QProcess>());
        more.back()->start(mount->client(), listCall());
        QThread::msleep(100);
    }
    QElapsedTimer burst;
    burst.start();
    std::vector<qint64> ended(more.size(), -1);
    while (burst.elapsed() < 5000 && std::count(ended.begin(), ended.end(), -1) > 0) {
        for (std::size_t i = 0; i < more.size(); ++i) {
            if (ended[i] < 0 && more[i]->waitForFinished(10))
                ended[i] = burst.elapsed();
        }
    }
    EXPECT_EQ(std::count_if(ended.begin(), ended.end(), [](qint64 at) { return at >= 0 && at < 1000; }), 1)
        << "not one check past the fourth was refused at once";
    for (const auto &process : more) {
        process->waitForFinished(10000);
        EXPECT_TRUE(process->readAllStandardError().contains("org.freedesktop.DBus.Error.AccessDenied"));
    }
    // Once the filesystem answers (here: is gone), its workers come back,
    // and the program is listed to again.
    mount.reset();
    const Reading reading = memoryScreen(*shell, program(), allThree);
    EXPECT_TRUE(allThree(reading)) << qPrintable(reading.titles.join(u'|')) << " " << qPrintable(reading.notice);
}

// A caller that hands its bus connection to a child and ends, while the
// installed program starts on the PID it had: where the bus hands over the
// process itself, that PID is never believed for the child.
TEST_F(GnomeHelper, APidGivenToTheProgramSinceIsNeverBelieved)
{
    if (!busHandsOverProcesses())
        GTEST_SKIP() << "this bus tells a connection's PID only, not its process";
    QFile nextPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (!nextPid.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "cannot choose the next PID here (needs root)";
    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    QTemporaryDir dir;
    const QString answer = dir.filePath(QStringLiteral("answer"));
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    bool tried = false;
    for (int attempt = 0; attempt < 20 && !tried; ++attempt) {
        QProcess handover;
        handover.start(QStringLiteral(ORVO_BUS_HANDOVER), {answer});
        ASSERT_TRUE(handover.waitForFinished(10000));
        const QList<QByteArray> pids = handover.readAllStandardOutput().simplified().split(' ');
        ASSERT_EQ(pids.size(), 2) << handover.readAllStandardError().constData();
        const qint64 gone = pids[0].toLongLong(), child = pids[1].toLongLong();

        QProcess started;
        started.setProcessEnvironment(offscreen);
        nextPid.write(QByteArray::number(gone - 1));
        started.start(program(), {});
        if (started.waitForStarted(5000) && started.processId() == gone
            && Compositor::waitFor([&] {
                   return QFileInfo(QStringLiteral("/proc/%1/exe").arg(gone)).canonicalFilePath()
                       == QFileInfo(program()).canonicalFilePath();
               }, 5000)) {
            tried = true;
            ::kill(pid_t(child), SIGUSR1);
            EXPECT_TRUE(Compositor::waitFor([&] { return QFileInfo(answer).size() > 0; }, 15000));
            QFile told(answer);
            EXPECT_TRUE(told.open(QIODevice::ReadOnly));
            EXPECT_EQ(told.readAll().trimmed(), QByteArray("org.freedesktop.DBus.Error.AccessDenied"));
        } else {
            ::kill(pid_t(child), SIGKILL);
        }
        started.terminate();
        started.waitForFinished(5000);
    }
    EXPECT_TRUE(tried) << "the program never started on the PID it was meant to";
}

// The program run by another user who may use the same bus is refused: the
// windows of this session are told to its own user only. The same caller as
// this user is answered, so the user alone makes the difference.
TEST_F(GnomeHelper, TheProgramRunByAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be another user";
    const std::unique_ptr<Compositor> shell = desktop(true, true);
    ASSERT_TRUE(shell->running()) << qPrintable(shell->why());

    // The other user reaches the program, and writes its answer in a home.
    QTemporaryDir home;
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(prefix.path()).constData(), 0755), 0);
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    offscreen.insert(QStringLiteral("HOME"), home.path());
    const std::pair<QString, QByteArray> callers[]{{QString(), "listed"},
                                                   {QStringLiteral("65534"), "org.freedesktop.DBus.Error.AccessDenied"}};
    for (const auto &[user, answer] : callers) {
        const QString file = home.filePath(QStringLiteral("answer") + user);
        QProcess caller;
        caller.setProcessEnvironment(offscreen);
        QStringList arguments{file, program()};
        if (!user.isEmpty())
            arguments << user;
        caller.start(QStringLiteral(ORVO_BUS_EXEC), arguments);
        ASSERT_TRUE(caller.waitForStarted(5000));
        EXPECT_TRUE(Compositor::waitFor([&] { return QFileInfo(file).size() > 0; }, 20000));
        QFile told(file);
        EXPECT_TRUE(told.open(QIODevice::ReadOnly));
        EXPECT_EQ(told.readAll().trimmed(), answer) << "as " << qPrintable(user.isEmpty() ? QStringLiteral("this user") : user);
        caller.terminate();
        caller.waitForFinished(5000);
    }
}
