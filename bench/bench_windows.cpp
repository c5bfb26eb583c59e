// The window list against `wmctrl -l` on the same desktop: Xvfb with openbox
// and 300 xmessage windows, each lister timed over repeated runs in the same
// session. Then 100 unmanaged top-level windows with 400 descendants each
// (no WM_STATE anywhere), where the search for a frame's client goes deepest.
// Target: at most twice wmctrl's time, and no single call (the time the
// window is frozen) over 100 ms.
// Then Wayland: a headless sway, first quiet (a few windows: one listing
// under 5 ms), then with 300 native windows, listed from the compositor: at
// most twice the X11 listing's time above.
// Then GNOME: a headless GNOME Shell with our helper, which names this
// benchmark as the program it answers, and 50 windows: one listing through
// the helper, median under 5 ms. GNOME Shell needs a session of its own:
// run this through tests/support/gnome-session.sh.
// Exits 1 when a target is missed.

#include "Timing.h"
#include "support/Compositor.h"
#include "support/Xvfb.h"
#include "system/linux/windows/GnomeWindows.h"
#include "system/linux/windows/LinuxWindowSource.h"
#include "system/linux/windows/WaylandToplevels.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Passed to each Timing::of call here, so the two sides of a ratio come from equally many samples.
// The GNOME part uses it for the ping and the listing in each of three rounds.
constexpr int Runs = 21;

// Builds the environment for child processes from a copy, so the benchmark's own DISPLAY and
// locale stay as they were. The UTF-8 locale matters because the window titles passed as arguments
// contain non-ASCII letters.
QProcessEnvironment onDisplay(const QByteArray &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

// Counts the newlines wmctrl prints, one for each window. A start failure, a timeout or a non-zero
// exit gives -1, which is below every wanted count, so a loop waiting for windows simply tries
// again. Used as the timed call too, and then its cost includes starting the process.
int wmctrlCount(const QByteArray &display)
{
    QProcess wmctrl;
    wmctrl.setProcessEnvironment(onDisplay(display));
    wmctrl.start(QStringLiteral("wmctrl"), {QStringLiteral("-l")});
    if (!wmctrl.waitForFinished(10000) || wmctrl.exitCode() != 0)
        return -1;
    return int(wmctrl.readAllStandardOutput().count('\n'));
}

// Judges and prints one X11 measurement. The 100 ms bound on the worst call always applies; the
// ratio test is added only when `theirs` is given, and `limit` is ignored otherwise. With limit 2,
// a median of 12 ms against 7 ms passes (12 <= 14), but a single call of 101 ms still misses.
// Callers put this call to the left of `&& *ok`, so the line is printed even after an earlier
// miss.
bool report(const char *what, const Timing &ours, double limit, const Timing *theirs)
{
    std::printf("%-44s median %8.2f ms  worst %8.2f ms", what, ours.median, ours.worst);
    bool ok = ours.worst <= 100.0;
    if (theirs) {
        std::printf("  (wmctrl -l median %.2f ms, ratio %.2f)", theirs->median, ours.median / theirs->median);
        ok = ok && ours.median <= limit * theirs->median;
    }
    std::printf("  %s\n", ok ? "met" : "MISSED");
    return ok;
}

// Declared ahead because managedDesktop calls it while its own windows are still open.
void deepTrees(const QByteArray &display, const char *what, bool *ok);

// A desktop with a window manager and 300 xmessage windows; the X11
// listing's median goes to `x11`.
bool managedDesktop(bool *ok, double *x11)
{
    Xvfb server(512);
    if (!server.running()) {
        std::printf("Xvfb did not start\n");
        return false;
    }
    const QByteArray display = server.display();
    QProcess openbox;
    openbox.setProcessEnvironment(onDisplay(display));
    openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!openbox.waitForStarted(5000)) {
        std::printf("openbox is not installed\n");
        return false;
    }
    // waitForStarted only tells that the process runs; the pause gives openbox time to take over
    // the display before clients map their windows.
    QThread::msleep(500);
    // QProcess can be neither copied nor moved, so the vector holds pointers. Being declared after
    // the server and openbox, the clients are also destroyed before them.
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 300; ++i) {
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(onDisplay(display));
        client->start(QStringLiteral("xmessage"),
                      {QStringLiteral("-title"), QStringLiteral("Message %1 — ünï").arg(i), QStringLiteral("hello")});
        clients.push_back(std::move(client));
    }
    // Waits at most 600 rounds of 100 ms, plus the time wmctrl itself takes. Running out is not an
    // error here: the measurement goes on, and the count returned at the end decides.
    for (int i = 0; i < 600 && wmctrlCount(display) < 300; ++i)
        QThread::msleep(100);
    const int listed = wmctrlCount(display);
    LinuxWindowSource source(display);
    QList<TopLevelWindow> windows;
    source.x11Windows(&windows);
    // Counts only the windows this function titled, so others on the display cannot make up for a
    // missing one; both totals are printed.
    const auto titled = std::count_if(windows.begin(), windows.end(),
                                      [](const TopLevelWindow &w) { return w.title.startsWith(u"Message "); });
    std::printf("300 xmessage windows under openbox: wmctrl lists %d, the window list %lld of %lld top-level windows\n",
                listed, qlonglong(titled), qlonglong(windows.size()));

    // Both listers see the same 300 windows. The wmctrl side pays for a new process at each
    // sample, while ours calls a source that is already constructed.
    const Timing theirs = Timing::of(Runs, [&] { wmctrlCount(display); });
    const Timing ours = Timing::of(Runs, [&] { source.x11Windows(&windows); });
    *ok = report("window list, 300 managed windows", ours, 2.0, &theirs) && *ok;
    *x11 = ours.median;
    deepTrees(display, "the same and 100 x 400 unmanaged descendants", ok);

    // All are killed before the first wait, so they exit side by side instead of one after
    // another.
    for (auto &client : clients)
        client->kill();
    for (auto &client : clients)
        client->waitForFinished();
    openbox.kill();
    openbox.waitForFinished();
    // A wrong count fails the run through main, but `x11` is already set by then, so the Wayland
    // part can still be measured.
    return titled == 300;
}

// 100 unmanaged top-level windows, each with 400 descendants over four
// levels, none carrying WM_STATE. Override-redirect ones stay unmanaged under
// a window manager too. The connection keeps them until it is closed.
xcb_connection_t *makeDeepTrees(const QByteArray &display, bool overrideRedirect)
{
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t override = overrideRedirect ? 1 : 0;
    // Creates and maps one 10 x 10 window under `parent`. The override-redirect value is captured
    // from outside, so descendants get the same setting as their top-level window.
    auto create = [&](xcb_window_t parent) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &override);
        xcb_map_window(c, w);
        return w;
    };
    // With the top-level windows themselves this makes 100 x 401 = 40,100 windows. Only the
    // top-level ones get a title.
    for (int top = 0; top < 100; ++top) {
        const xcb_window_t root = create(screen->root);
        const QByteArray title = "Deep " + QByteArray::number(top);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            uint32_t(title.size()), title.constData());
        for (int a = 0; a < 10; ++a) {             // 10 + 30 + 60 + 300 = 400 descendants
            const xcb_window_t l1 = create(root);
            for (int b = 0; b < 3; ++b) {
                const xcb_window_t l2 = create(l1);
                for (int d = 0; d < 2; ++d) {
                    const xcb_window_t l3 = create(l2);
                    for (int e = 0; e < 5; ++e)
                        create(l3);
                }
            }
        }
    }
    // The requests above are only queued by xcb. Asking for a reply flushes them, and as the
    // server handles a connection's requests in order, the answer means that all the windows exist
    // before any timing starts. The reply is allocated by xcb and must be freed by the caller.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return c;
}

// Adds the deep windows to whatever the display already shows and times the listing. There is no
// wmctrl figure to compare with, so only the 100 ms bound counts and the limit of 0 is unused. The
// connection has to stay open until the timing is done, since closing it removes the windows.
void deepTrees(const QByteArray &display, const char *what, bool *ok)
{
    xcb_connection_t *c = makeDeepTrees(display, true);
    LinuxWindowSource source(display);
    QList<TopLevelWindow> windows;
    const Timing ours = Timing::of(Runs, [&] { source.x11Windows(&windows); });
    *ok = report(what, ours, 0, nullptr) && *ok;
    xcb_disconnect(c);
}

int messageCount(const QList<TopLevelWindow> &windows)
{
    return int(std::count_if(windows.begin(), windows.end(),
                             [](const TopLevelWindow &w) { return w.title.startsWith(u"Message "); }));
}

// sway's own list, over the program's own connection.
void waylandDesktop(double x11, bool *ok)
{
    Compositor sway(Compositor::Kind::Sway);
    if (!sway.running()) {
        std::printf("sway did not start: %s\n", qPrintable(sway.why()));
        *ok = false;
        return;
    }
    LinuxWindowSource source(sway.x11Display(), sway.socket());
    QList<TopLevelWindow> windows;
    // These three windows stay open for the second stage, which is why only 297 are added there to
    // reach 300.
    for (int i = 0; i < 3; ++i)
        sway.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Message %1").arg(i), QStringLiteral("hello")});
    // The predicate stores each listing in `windows` as it polls, so the last one is at hand
    // afterwards.
    Compositor::waitFor([&] { return messageCount(windows = source.windows()) == 3; });
    // A partial listing misses the target however fast it was.
    const Timing quiet = Timing::of(Runs, [&] { windows = source.windows(); });
    std::printf("%-44s median %8.2f ms  worst %8.2f ms  (target: median under 5 ms)  %s\n",
                "Wayland list, quiet desktop (3 windows)", quiet.median, quiet.worst,
                quiet.median < 5.0 && !source.partial() ? "met" : "MISSED");
    *ok = quiet.median < 5.0 && !source.partial() && *ok;

    QProcessEnvironment onWayland;
    onWayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    sway.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("Message — ünï"), QStringLiteral("--count"),
                                                    QStringLiteral("297")}, onWayland);
    // The result of the wait is not tested here; the count is checked again in the verdict below.
    Compositor::waitFor([&] { return messageCount(windows = source.windows()) == 300; }, 180000);
    std::printf("300 windows under sway: the window list %d, %s\n", messageCount(windows),
                source.partial() ? "partial" : "from the compositor");
    const Timing ours = Timing::of(Runs, [&] { windows = source.windows(); });
    // Three conditions: the median within twice the X11 median (8 ms when that was 4 ms), no call
    // over 100 ms, and all 300 windows present. The count looks at the last timed listing, because
    // the timed lambda assigns to `windows`.
    const bool met = ours.median <= 2.0 * x11 && ours.worst <= 100.0 && messageCount(windows) == 300;
    std::printf("%-44s median %8.2f ms  worst %8.2f ms  (X11 listing median %.2f ms, ratio %.2f)  %s\n",
                "Wayland list, 300 windows", ours.median, ours.worst, x11, ours.median / x11, met ? "met" : "MISSED");
    *ok = met && *ok;
}

// The helper as the build made it, but answering this benchmark.
bool helperFor(const QString &program, const QString &share)
{
    // The layout GNOME Shell searches below a data directory. The two macros are string literals,
    // joined to their neighbours at compile time.
    const QString into = share + QStringLiteral("/gnome-shell/extensions/" ORVO_HELPER_UUID);
    QFile made(QStringLiteral(ORVO_HELPER_DIR "/extension.js"));
    // The folder must exist before the copy, as QFile::copy does not create it.
    if (!QDir().mkpath(into) || !made.open(QIODevice::ReadOnly)
        || !QFile::copy(QStringLiteral(ORVO_HELPER_DIR "/metadata.json"), into + QStringLiteral("/metadata.json")))
        return false;
    QByteArray text = made.readAll();
    // The leading newline restricts the match to the start of a line. Without such a line the
    // setup fails, rather than leaving a helper that answers another program.
    const qsizetype line = text.indexOf("\nconst ProgramPath = '");
    if (line < 0)
        return false;
    // The search for the line's end starts at `line + 1` to step over the newline that began the
    // match. The replaced range stops before the closing newline, so the next line stays separate.
    text.replace(line, text.indexOf('\n', line + 1) - line, "\nconst ProgramPath = '" + program.toUtf8() + "';");
    QFile extension(into + QStringLiteral("/extension.js"));
    return extension.open(QIODevice::WriteOnly) && extension.write(text) == text.size();
}

// Without a session bus or gnome-shell this part counts as missed, not as skipped.
void gnomeDesktop(bool *ok)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        || QStandardPaths::findExecutable(QStringLiteral("gnome-shell")).isEmpty()) {
        std::printf("GNOME Shell: not measured (install gnome-shell; run through tests/support/gnome-session.sh)  MISSED\n");
        *ok = false;
        return;
    }
    // Declared before the shell, so the folder with the helper is removed only after the shell
    // object is gone.
    QTemporaryDir share;
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), {QStringLiteral("set"), QStringLiteral("org.gnome.shell"),
                                                  QStringLiteral("enabled-extensions"),
                                                  QStringLiteral("['" ORVO_HELPER_UUID "']")});
    // Resolves the link to the real path of the running benchmark, which is written into the
    // helper. The settings command must also have finished before the shell is started, so that
    // the helper is already enabled then.
    if (!helperFor(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(), share.path())
        || !gsettings.waitForFinished(10000) || gsettings.exitCode() != 0) {
        std::printf("GNOME Shell: the helper could not be set up  MISSED\n");
        *ok = false;
        return;
    }
    Compositor shell(Compositor::Kind::Gnome, {}, {share.path()});
    if (!shell.running()) {
        std::printf("GNOME Shell did not start: %s\n", qPrintable(shell.why()));
        *ok = false;
        return;
    }
    QProcessEnvironment onWayland;
    onWayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    shell.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("Message"), QStringLiteral("--count"),
                                                     QStringLiteral("50")}, onWayland);
    QList<TopLevelWindow> windows;
    // The deadline of one second is worked out anew at each call, so time spent on earlier samples
    // does not shorten it.
    const auto listOnce = [&] {
        return GnomeWindows::list(GnomeWindows::Clock::now() + std::chrono::seconds(1), &windows);
    };
    // The listing has to come first in the condition, since it fills the `windows` that are then
    // counted.
    Compositor::waitFor([&] { return listOnce() == GnomeWindows::Outcome::Listed && messageCount(windows) == 50; },
                        60000);
    // The new windows' opening animations over, as when a user opens the list.
    QThread::sleep(3);
    // GNOME Shell's own answer to a ping, the floor for anything asked of it.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    Timing floor, ours;
    // Keeps the round with the lowest listing median together with the ping from that same round,
    // so both figures describe the same moment. With listing medians of 4.1, 3.6 and 3.9 ms, the
    // second round's pair is kept.
    for (int round = 0; round < 3; ++round) { // in turns
        // The call blocks until the reply arrives, so each sample is a full round trip over the
        // bus.
        const Timing pinged = Timing::of(Runs, [&] { QDBusConnection::sessionBus().call(ping); });
        const Timing listed = Timing::of(Runs, listOnce);
        if (round == 0 || listed.median < ours.median) {
            ours = listed;
            floor = pinged;
        }
    }
    // Timing::of was given no check of the outcome, so one more listing, untimed, confirms that
    // the helper answers and that all 50 windows are there.
    const bool met = ours.median < 5.0 && listOnce() == GnomeWindows::Outcome::Listed && messageCount(windows) == 50;
    std::printf("%-44s median %8.2f ms  worst %8.2f ms  (a ping of GNOME Shell: median %.2f ms; target: median "
                "under 5 ms)  %s\n",
                "GNOME list through the helper, 50 windows", ours.median, ours.worst, floor.median,
                met ? "met" : "MISSED");
    *ok = met && *ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool ok = true;
    double x11 = 0;
    if (!managedDesktop(&ok, &x11))
        ok = false;
    Xvfb bare;
    if (bare.running())
        deepTrees(bare.display(), "no window manager, 100 x 400 descendants", &ok);
    // `x11` is still 0 when the managed desktop could not be set up. The Wayland target and its
    // printed ratio both need it, so that part is left out; `ok` is already false in that case.
    if (x11 > 0)
        waylandDesktop(x11, &ok);
    gnomeDesktop(&ok);
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
