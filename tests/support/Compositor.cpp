/*
 * Runs a Wayland compositor without a screen in a temporary folder of its own and starts test
 * programs as its clients. The constructor does the whole start: it writes the configuration,
 * picks program and arguments by kind, launches and polls until clients can connect. sway, KWin
 * and labwc run a hook script that saves the environment their clients get, while Weston and GNOME
 * Shell are known by their socket file. What is learned goes to m_socket, m_x11 and m_xauthority,
 * from which clientEnvironment() builds the environment for start(). m_why holds the reason of a
 * failure, and the destructor cleans up after a partial start too.
 */
#include "Compositor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Size of the virtual screen, given to every kind but labwc.
constexpr int Width = 1280, Height = 800;

// Returns an empty string on success and the reason otherwise, so the result can go straight into
// m_why. A short write counts as a failure.
QString mustWrite(const QString &path, const QByteArray &text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return QStringLiteral("cannot write ") + path;
    // Done after the writing, since the hook's mode leaves out the write bit even for its owner.
    if (permissions)
        file.setPermissions(permissions);
    return {};
}

} // namespace

Compositor::Compositor(Kind kind, const QList<Trust> &trusted, const QStringList &dataDirs)
    : m_kind(kind)
{
    // mkdtemp() puts the real name over the XXXXXX in this buffer, so it must be writable and is
    // read back afterwards as the folder's path.
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/orvo-wayland-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    m_dir = QString::fromLocal8Bit(pattern);
    QDir(m_dir).mkdir(QStringLiteral("run"));
    // A runtime folder is expected to be open to its owner alone, whatever the umask gave it.
    QFile::setPermissions(m_dir + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The hook writes env.new and then renames it. A rename within one folder is atomic, so
    // readHookEnvironment() sees either no file or a complete one, never half of the variables.
    const QString hook = m_dir + QStringLiteral("/hook.sh");
    // Started by the compositor once it is up, with what its clients get.
    m_why = mustWrite(hook, QStringLiteral("#!/bin/sh\nenv > '%1/env.new' && mv '%1/env.new' '%1/env'\n").arg(m_dir).toUtf8(),
                      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);

    // No socket or display is known yet, so this holds only the basic variables. The caller's own
    // WAYLAND_DISPLAY and DISPLAY stay out, which could otherwise make the compositor open as a
    // window in the caller's session.
    QProcessEnvironment environment = clientEnvironment();
    QString program;
    QStringList arguments;
    switch (kind) {
    case Kind::Sway:
        program = QStringLiteral("sway");
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        // Lets wlroots start although there is no input device at all.
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        // Draws in software, so no GPU is needed.
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        arguments << QStringLiteral("-c") << m_dir + QStringLiteral("/sway.conf");
        // Each step is skipped once one has failed, which keeps the first reason in m_why.
        if (m_why.isEmpty())
            m_why = mustWrite(m_dir + QStringLiteral("/sway.conf"),
                              QStringLiteral("xwayland enable\noutput HEADLESS-1 resolution %1x%2\nexec %3\n")
                                  .arg(Width).arg(Height).arg(hook).toUtf8());
        break;
    case Kind::KWin:
        // The installed binary carries file capabilities that this sandbox
        // refuses; a copy runs, as long as its name stays kwin_wayland.
        program = m_dir + QStringLiteral("/kwin_wayland");
        if (m_why.isEmpty() && !QFile::copy(QStringLiteral("/usr/bin/kwin_wayland"), program))
            m_why = QStringLiteral("kwin_wayland is not installed");
        // Has to happen before the launch, so that the menu and the entries are there when KWin
        // looks for them.
        if (m_why.isEmpty())
            m_why = writeTrust(trusted);
        // KDE's service database (KF6) lists only the applications that
        // the desktop's menu holds; a Plasma session has one, this a menu
        // of everything.
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_dir + QStringLiteral("/xdg:/etc/xdg"));
        // Earlier folders take precedence. With dataDirs holding just /a the value is
        // <m_dir>/share:/a:/usr/local/share:/usr/share, so the entries from writeTrust() come
        // first.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           (QStringList{m_dir + QStringLiteral("/share")} + dataDirs
                            + QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")})
                               .join(u':'));
        environment.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("Q")); // no GL without a GPU
        arguments << QStringLiteral("--virtual") << QStringLiteral("--socket") << QStringLiteral("orvo-kwin")
                  << QStringLiteral("--width") << QString::number(Width) << QStringLiteral("--height")
                  << QString::number(Height) << QStringLiteral("--xwayland") << QStringLiteral("--no-lockscreen")
                  << hook;
        break;
    case Kind::Labwc:
        program = QStringLiteral("labwc");
        environment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        environment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        environment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        QDir(m_dir).mkdir(QStringLiteral("labwc")); // no configuration: its defaults
        arguments << QStringLiteral("-C") << m_dir + QStringLiteral("/labwc") << QStringLiteral("-s") << hook;
        break;
    case Kind::Gnome:
        program = QStringLiteral("gnome-shell");
        // Replaces the temporary home that clientEnvironment() set: the shell runs with the
        // settings of the user's real one.
        environment.insert(QStringLiteral("HOME"), qEnvironmentVariable("HOME"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                           (dataDirs + QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")})
                               .join(u':'));
        // The environment is built from nothing, so the bus addresses have to be carried over by
        // hand.
        for (const char *bus : {"DBUS_SESSION_BUS_ADDRESS", "DBUS_SYSTEM_BUS_ADDRESS"})
            environment.insert(QString::fromLatin1(bus), qEnvironmentVariable(bus));
        // The session's runtime folder, as in a login: GNOME Shell 48 hears
        // of its own settings' changes (an extension switched on) only
        // through dconf's files there.
        m_runtime = qEnvironmentVariable("XDG_RUNTIME_DIR", m_dir + QStringLiteral("/run"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        // The runtime folder may be shared with the session, so the socket takes its name from the
        // temporary folder, which is unique: orvo-wayland-Ab12Cd gives orvo-orvo-wayland-Ab12Cd.
        // The readiness check below builds the same name; change both together.
        arguments << QStringLiteral("--headless") << QStringLiteral("--wayland") << QStringLiteral("--virtual-monitor")
                  << QStringLiteral("%1x%2").arg(Width).arg(Height) << QStringLiteral("--wayland-display")
                  << QStringLiteral("orvo-") + QFileInfo(m_dir).fileName();
        break;
    case Kind::Weston:
        program = QStringLiteral("weston");
        // No XWayland is requested here, and m_x11 is never filled in for this kind, so its
        // clients get no DISPLAY.
        arguments << QStringLiteral("--backend=headless-backend.so") << QStringLiteral("--socket=orvo-weston")
                  << QStringLiteral("--width=%1").arg(Width) << QStringLiteral("--height=%1").arg(Height)
                  << QStringLiteral("--idle-time=0");
        break;
    }
    // Gathers the failures of all the preparation above, before any process is started.
    if (!m_why.isEmpty())
        return;
    // The X sockets' folder, as the system makes it at boot: made here by
    // sway's XWayland as nobody, KWin's would refuse it.
    if (::geteuid() == 0 && ::mkdir("/tmp/.X11-unix", 01777) == 0)
        ::chmod("/tmp/.X11-unix", 01777); // past the umask
    if (::geteuid() == 0 && kind == Kind::Sway) {
        // sway refuses to run as root; it and its clients run as nobody.
        m_user = QStringLiteral("nobody");
        // The ids are needed to hand over the folder, which mkdtemp() opened to its owner only;
        // while root owns it, nobody could not enter.
        const passwd *user = ::getpwnam("nobody");
        if (!user) {
            m_why = QStringLiteral("no user nobody");
            return;
        }
        const QByteArray dir = m_dir.toLocal8Bit();
        for (const QByteArray &path : {dir, dir + "/run", dir + "/hook.sh", dir + "/sway.conf",
                                       dir + "/kwin_wayland"}) {
            // Only the folder itself has to change hands for the start to count: the list also
            // names kwin_wayland, which a sway run does not have.
            if (::chown(path.constData(), user->pw_uid, user->pw_gid) != 0 && path == dir)
                m_why = QStringLiteral("cannot hand the folder over");
        }
    }
    // launch() files every process under m_clients. The compositor is taken out again at once, so
    // that the destructor can end the clients while it still runs.
    launch(program, arguments, environment);
    m_compositor = std::move(m_clients.back()); // stopped last, after its clients
    m_clients.pop_back();
    // Shows only that a process began. With setpriv in front that process is setpriv, and a
    // missing sway is noticed later, when the state is no longer running.
    if (!m_compositor->waitForStarted(5000)) {
        m_why = program + QStringLiteral(" did not start");
        return;
    }
    const bool ready = waitFor([&] {
        if (m_compositor->state() != QProcess::Running)
            return false;
        if (kind == Kind::Weston) {
            if (QFileInfo::exists(m_dir + QStringLiteral("/run/orvo-weston")))
                m_socket = (m_dir + QStringLiteral("/run/orvo-weston")).toLocal8Bit();
            return !m_socket.isEmpty();
        }
        if (kind == Kind::Gnome) {
            // The name given to --wayland-display above, in the runtime folder that the shell was
            // started with.
            const QString socket = m_runtime + QStringLiteral("/orvo-") + QFileInfo(m_dir).fileName();
            if (QFileInfo::exists(socket))
                m_socket = socket.toLocal8Bit();
            // Clients that come while it still starts up (its overview on
            // show) may be dropped: Qt's on GNOME Shell 48 were, now and then.
            return !m_socket.isEmpty() && findXWayland() && log().contains("GNOME Shell started");
        }
        return readHookEnvironment();
    }, 20000);
    if (!ready) {
        // Adds the last 2000 bytes of the log, where the compositor's own complaint is likely to
        // be.
        m_why = program + QStringLiteral(" did not come up: ")
            + QString::fromLocal8Bit(log().right(2000));
        return;
    }
    m_running = true;
}

// Writes what KWin needs to let the helpers use restricted Wayland interfaces: a menu that
// includes every application, and one desktop entry for each helper. Returns an empty string or
// the reason of the first failure. The folders must match XDG_CONFIG_DIRS and XDG_DATA_DIRS in the
// constructor.
QString Compositor::writeTrust(const QList<Trust> &trusted)
{
    const QString applications = m_dir + QStringLiteral("/share/applications");
    const QString menus = m_dir + QStringLiteral("/xdg/menus");
    if (!QDir().mkpath(applications) || !QDir().mkpath(menus))
        return QStringLiteral("cannot make ") + applications;
    const QString why = mustWrite(menus + QStringLiteral("/applications.menu"),
                                  "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                                  "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>"
                                  "<Include><All/></Include></Menu>\n");
    if (!why.isEmpty())
        return why;
    for (qsizetype i = 0; i < trusted.size(); ++i) {
        // A helper /opt/h with the interfaces a and b gets Exec=/opt/h and
        // X-KDE-Wayland-Interfaces=a,b. Program and interfaces go into one arg() call, so a
        // percent sign in the path is not taken for a placeholder.
        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=Test helper %1\nExec=%2\n"
                                             "X-KDE-Wayland-Interfaces=%3\n")
                                  .arg(i)
                                  .arg(trusted[i].program, trusted[i].interfaces.join(u','));
        const QString why = mustWrite(applications + QStringLiteral("/orvo-test-helper-%1.desktop").arg(i),
                                      entry.toUtf8());
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// Called again and again while waiting: false means that the hook has not run yet or that it saw
// no WAYLAND_DISPLAY.
bool Compositor::readHookEnvironment()
{
    QFile file(m_dir + QStringLiteral("/env"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Splits at the first equals sign, so a value may contain others. The empty piece after
        // the last newline gives an empty name and matches nothing.
        const qsizetype equals = line.indexOf('=');
        const QByteArray name = line.left(equals), value = line.mid(equals + 1);
        // The variable may be a bare name relative to the runtime folder: wayland-1 becomes
        // <m_dir>/run/wayland-1. An absolute path is kept.
        if (name == "WAYLAND_DISPLAY")
            m_socket = value.startsWith('/') ? value : m_dir.toLocal8Bit() + "/run/" + value;
        else if (name == "DISPLAY")
            m_x11 = value;
        else if (name == "XAUTHORITY")
            m_xauthority = value;
    }
    // The X display is optional; the Wayland socket alone decides.
    return !m_socket.isEmpty();
}

// GNOME Shell's XWayland: the display whose lock file names the shell (it
// listens for X clients itself) or its XWayland, and the authority file in
// the shell's runtime folder.
bool Compositor::findXWayland()
{
    const qint64 shell = m_compositor->processId();
    // Gives -1 when the process has gone or its status cannot be read, which equals no shell's id.
    const auto parentOf = [](qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                return line.mid(5).trimmed().toLongLong();
        }
        return qint64(-1);
    };
    // The newest: earlier shells of the session leave theirs.
    const QStringList auth = QDir(m_runtime).entryList({QStringLiteral(".mutter-Xwaylandauth.*")},
                                                       QDir::Files | QDir::Hidden, QDir::Time);
    // Not there yet; the caller's polling tries again.
    if (auth.isEmpty())
        return false;
    for (const QString &lock : QDir(QStringLiteral("/tmp")).entryList({QStringLiteral(".X*-lock")}, QDir::Files | QDir::Hidden)) {
        QFile file(QStringLiteral("/tmp/") + lock);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The lock file holds the process id as text padded with blanks, hence the trimming.
        const qint64 pid = file.readAll().trimmed().toLongLong();
        if (pid == shell || parentOf(pid) == shell) {
            // Cuts ".X" from the front and "-lock" from the end, seven characters in all:
            // ".X12-lock" has nine, so two remain and the display is ":12".
            m_x11 = ":" + lock.mid(2, lock.size() - 7).toLatin1();
            m_xauthority = (m_runtime + u'/' + auth.constFirst()).toLocal8Bit();
            return true;
        }
    }
    return false;
}

Compositor::~Compositor()
{
    // Each client gets two seconds to end by itself before it is killed. The last wait collects a
    // killed process and returns at once for one that has already finished.
    for (auto &client : m_clients) {
        client->terminate();
        if (!client->waitForFinished(2000))
            client->kill();
        client->waitForFinished(2000);
    }
    m_clients.clear();
    // Null when the constructor gave up before the launch.
    if (m_compositor) {
        m_compositor->terminate();
        if (!m_compositor->waitForFinished(5000))
            m_compositor->kill();
        m_compositor->waitForFinished(2000);
    }
    // The check matters: when mkdtemp() failed the path is empty, and an empty QDir means the
    // current folder, which would then be removed.
    if (!m_dir.isEmpty())
        QDir(m_dir).removeRecursively();
}

QProcessEnvironment Compositor::clientEnvironment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), m_dir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir + QStringLiteral("/run"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // m_socket is an absolute path, which Wayland clients take as it is. So GNOME Shell's socket
    // is found although XDG_RUNTIME_DIR here names another folder.
    if (!m_socket.isEmpty())
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromLocal8Bit(m_socket));
    if (!m_x11.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(m_x11));
    if (!m_xauthority.isEmpty())
        environment.insert(QStringLiteral("XAUTHORITY"), QString::fromLocal8Bit(m_xauthority));
    return environment;
}

QProcess *Compositor::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = clientEnvironment();
    // Variables in extra win over those of the same name set above.
    environment.insert(extra);
    QProcess *client = launch(program, arguments, environment);
    // The result is not passed on, so a caller who needs to know whether the program started must
    // ask the process. It stays owned by this object and must not be deleted.
    client->waitForStarted(5000);
    return client;
}

QProcess *Compositor::launch(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_dir);
    // Into a file: a compositor that fills a pipe no one reads would stop.
    process->setStandardOutputFile(QProcess::nullDevice());
    // Appending lets the compositor and its clients share one log, so log() returns the error
    // output of them all.
    process->setStandardErrorFile(m_dir + QStringLiteral("/log"), QIODevice::Append);
    // m_user is set only for sway under root; anything started later then runs as that same user
    // and can enter the folder.
    if (m_user.isEmpty()) {
        process->start(program, arguments);
    } else {
        // setpriv replaces itself with the program: the process id stays its.
        process->start(QStringLiteral("setpriv"),
                       QStringList{QStringLiteral("--reuid=") + m_user, QStringLiteral("--regid=nogroup"),
                                   QStringLiteral("--clear-groups"), QStringLiteral("--")}
                           + QStringList{program} + arguments);
    }
    m_clients.push_back(std::move(process));
    return m_clients.back().get();
}

QByteArray Compositor::log() const
{
    QFile file(m_dir + QStringLiteral("/log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Compositor::waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns without a pause.
    // A slow condition can overrun the limit, as the time is looked at only between tests.
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        // Without an application object there are no events to process, and the loop only sleeps.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50); // our own windows too
        QThread::msleep(50);
    }
    return true;
}
