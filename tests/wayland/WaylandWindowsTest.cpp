/*
 * Checks the window listing against real compositors and against socket names that fail in
 * different ways. Most tests start clients, poll until the wanted titles are listed, then count
 * each title, so that a missing window and a doubled one both fail. The sway and labwc tests use
 * the compositor shared through WaylandSession and skip on another kind, while the KWin and weston
 * tests start their own. The failure tests ask WaylandToplevels::list for the bare outcome first,
 * then give the same socket to a LinuxWindowSource to see the fallback list and the gap it
 * reports.
 */
#include "WaylandSession.h"

#include "support/Xvfb.h"
#include "system/linux/windows/LinuxWindowSource.h"
#include "system/linux/windows/WaylandLink.h"
#include "system/linux/windows/WaylandToplevels.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Given to the Qt clients so that they load Qt's Wayland plugin; through XWayland they would test
// the wrong kind of window. The environment holds this one variable and nothing copied from the
// test program.
QProcessEnvironment onWayland()
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return environment;
}

// An X11 client whose title is the given bytes, unchecked.
QStringList xlogoTitled(const QByteArray &printfFormat)
{
    // The shell's printf makes the raw bytes: "Caf\\351" reaches it as Caf\351, and octal 351
    // becomes the single byte 0xE9. The text is a printf format inside single quotes, so a quote
    // or a percent sign in it would be misread. With exec, xlogo replaces the shell and keeps its
    // process.
    return {QStringLiteral("-c"),
            QStringLiteral("exec xlogo -title \"$(printf '%1')\"").arg(QString::fromLatin1(printfFormat))};
}

// Counts exact matches, so a window listed through two routes gives 2, which a mere contains()
// would let pass.
qsizetype countOf(const QList<TopLevelWindow> &windows, const QString &title)
{
    const QStringList titles = titlesOf(windows);
    return titles.count(title);
}

// Gives the first match, or nullptr if there is none. The pointer leads into the caller's list and
// must not be used once that list is assigned again or gone.
const TopLevelWindow *find(const QList<TopLevelWindow> &windows, const QString &title)
{
    for (const TopLevelWindow &w : windows) {
        if (w.title == title)
            return &w;
    }
    return nullptr;
}

} // namespace

// sway's list: a Wayland terminal, a native Qt window, XWayland clients (one
// titled in Latin-1 bytes, which sway passes on unchecked), each once.
TEST(WaylandWindows, SwayListsEachWindowOnceWithItsTitle)
{
    if (WaylandSession::compositor->kind() != Compositor::Kind::Sway)
        GTEST_SKIP() << "for sway";
    Compositor &sway = *WaylandSession::compositor;
    sway.start(QStringLiteral("foot"), {QStringLiteral("--title"), QStringLiteral("Foot terminal"), QStringLiteral("cat")});
    sway.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("Qt window ünï")}, onWayland());
    sway.start(QStringLiteral("sh"), xlogoTitled("X logo"));
    sway.start(QStringLiteral("sh"), xlogoTitled("Caf\\351"));
    // A lone 0xE9 at the end is not valid UTF-8, so the title is expected with U+FFFD in its
    // place: four characters, "Caf" and the replacement.
    const QString latin1 = QStringLiteral("Caf") + QChar(0xFFFD);

    // The source gets both the X display and the Wayland socket. XWayland's clients exist on both
    // sides, so the counts of 1 below also catch a window taken from each.
    LinuxWindowSource source(sway.x11Display(), sway.socket());
    const QList<TopLevelWindow> windows = listedWith(
        source, {QStringLiteral("Foot terminal"), QStringLiteral("Qt window ünï"), QStringLiteral("X logo"), latin1});
    const QStringList titles = titlesOf(windows);
    EXPECT_FALSE(source.partial());
    // listedWith returns its last listing even when it runs out of time, so a title that never
    // came fails here with a count of 0 and the titles that did come.
    for (const QString &title : {QStringLiteral("Foot terminal"), QStringLiteral("Qt window ünï"),
                                 QStringLiteral("X logo"), latin1})
        EXPECT_EQ(countOf(windows, title), 1) << qPrintable(title) << " in " << qPrintable(titles.join(u'|'));
}

// labwc offers both the wlroots list and the standard one: through each, the
// program's own window, a Wayland terminal and an XWayland client are listed
// once each.
TEST(WaylandWindows, LabwcListsEachWindowOnceThroughEitherProtocol)
{
    if (WaylandSession::compositor->kind() != Compositor::Kind::Labwc)
        GTEST_SKIP() << "for labwc";
    Compositor &labwc = *WaylandSession::compositor;
    labwc.start(QStringLiteral("foot"), {QStringLiteral("--title"), QStringLiteral("Foot terminal"), QStringLiteral("cat")});
    labwc.start(QStringLiteral("sh"), xlogoTitled("X logo"));
    // This window is on labwc too, since main() pointed WAYLAND_DISPLAY at the session's socket
    // before Qt started.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Our own ünï"));
    own.show();
    const QStringList wanted{QStringLiteral("Foot terminal"), QStringLiteral("X logo"), QStringLiteral("Our own ünï")};

    using WaylandToplevels::Protocol;
    for (const Protocol protocol : {Protocol::Wlr, Protocol::Ext}) {
        SCOPED_TRACE(protocol == Protocol::Wlr ? "wlroots" : "ext");
        if (protocol == Protocol::Ext) {
#ifndef ORVO_EXT_TOPLEVELS
            // A build without the ext list fails the test, while a labwc that does not offer it
            // only gets a note on stderr. ADD_FAILURE does not leave the test, so the continue is
            // what skips the listing.
            ADD_FAILURE() << "built without the ext list: wayland-protocols is older than 1.36";
            continue;
#endif
            // labwc offers it from 0.8 on.
            const WaylandLink link(labwc.socket(), WaylandLink::Clock::now() + std::chrono::seconds(2));
            if (!link.global("ext_foreign_toplevel_list_v1")) {
                std::fprintf(stderr, "This labwc offers no ext_foreign_toplevel_list_v1: its half is left out.\n");
                continue;
            }
        }
        // Fresh for each protocol: titles left from the wlroots round would otherwise end the wait
        // for the ext round at once.
        QList<TopLevelWindow> windows;
        WaylandToplevels::Outcome outcome{};
        Compositor::waitFor([&] {
            // The protocol is named outright, so each round tests that list alone. The outcome and
            // windows checked below are those of the last try.
            outcome = WaylandToplevels::list(labwc.socket(), LinuxWindowSource::DefaultBudget, &windows, protocol);
            const QStringList titles = titlesOf(windows);
            return std::all_of(wanted.begin(), wanted.end(), [&](const QString &t) { return titles.contains(t); });
        });
        EXPECT_EQ(outcome, WaylandToplevels::Outcome::Listed);
        for (const QString &title : wanted)
            EXPECT_EQ(countOf(windows, title), 1) << qPrintable(title) << " in " << qPrintable(titlesOf(windows).join(u'|'));
    }
}

// KDE's list, which tells which windows are minimized.
TEST(WaylandWindows, KWinListsEachWindowOnceAndWhichAreMinimized)
{
    // A KWin of its own, whatever the session runs on. trusted() names this program's own path,
    // which is how KWin lends it the window list.
    Compositor kwin(Compositor::Kind::KWin, WaylandSession::trusted());
    ASSERT_TRUE(kwin.running()) << qPrintable(kwin.why());
    kwin.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("Qt window ünï")}, onWayland());
    kwin.start(QStringLiteral(ORVO_TITLED_WINDOW), {QStringLiteral("Put away"), QStringLiteral("--minimized")},
               onWayland());
    kwin.start(QStringLiteral("weston-terminal"), {});
    kwin.start(QStringLiteral("sh"), xlogoTitled("X logo"));

    // Headless KWin paints without a GPU here and takes up to half a second
    // to answer a new client: the listing gets longer than the program's.
    LinuxWindowSource source(kwin.x11Display(), kwin.socket(), std::chrono::seconds(5));
    QList<TopLevelWindow> windows = listedWith(source, {QStringLiteral("Qt window ünï"), QStringLiteral("Put away"),
                                                        QStringLiteral("X logo"), QStringLiteral("Wayland Terminal")});
    // A second wait, because the window is first shown normally and asks to be minimized 500 ms
    // later: the listing above may hold it while it is still open. The pointer is used within the
    // round, before windows is assigned again.
    Compositor::waitFor([&] {
        windows = source.windows();
        const TopLevelWindow *away = find(windows, QStringLiteral("Put away"));
        return away && away->minimized;
    });
    const QStringList titles = titlesOf(windows);
    EXPECT_FALSE(source.partial());
    for (const QString &title : {QStringLiteral("Qt window ünï"), QStringLiteral("Put away"), QStringLiteral("X logo"),
                                 QStringLiteral("Wayland Terminal")})
        EXPECT_EQ(countOf(windows, title), 1) << qPrintable(title) << " in " << qPrintable(titles.join(u'|'));
    // Ends the test here if the window is missing, since the next line dereferences what find
    // returns.
    ASSERT_NE(find(windows, QStringLiteral("Put away")), nullptr);
    EXPECT_TRUE(find(windows, QStringLiteral("Put away"))->minimized);
    EXPECT_FALSE(find(windows, QStringLiteral("Qt window ünï"))->minimized);
}

// weston tells other programs nothing: the list holds the X server's windows
// and our own, and says that it is partial.
TEST(WaylandWindows, WhereTheDesktopTellsNothingTheListSaysItIsPartial)
{
    Compositor weston(Compositor::Kind::Weston);
    ASSERT_TRUE(weston.running()) << qPrintable(weston.why());
    // An X server apart from weston, so that its windows can come only from the X side of the
    // listing.
    Xvfb x11;
    ASSERT_TRUE(x11.running());
    // This replaces the whole environment xlogo would inherit, so it sees this DISPLAY and no
    // Wayland variables.
    QProcessEnvironment onX11;
    onX11.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x11.display()));
    QProcess xlogo;
    xlogo.setProcessEnvironment(onX11);
    xlogo.start(QStringLiteral("xlogo"), {QStringLiteral("-title"), QStringLiteral("On the X server")});
    // This window belongs neither to weston nor to the Xvfb server, so it is listed only if the
    // source adds the program's own windows.
    QWidget own;
    own.setWindowTitle(QStringLiteral("Our own"));
    own.show();

    LinuxWindowSource source(x11.display(), weston.socket());
    const QList<TopLevelWindow> windows =
        listedWith(source, {QStringLiteral("On the X server"), QStringLiteral("Our own")});
    // Withheld means that the compositor could be reached but does not tell its windows, as
    // distinct from the gaps for no connection, no answer and a broken one.
    EXPECT_EQ(source.gap(), WindowSource::Gap::Withheld);
    EXPECT_EQ(countOf(windows, QStringLiteral("On the X server")), 1);
    EXPECT_EQ(countOf(windows, QStringLiteral("Our own")), 1);
    xlogo.kill();
    xlogo.waitForFinished();
}

// A compositor that is silent, hangs up, or whose backlog is full (connect()
// would wait for ever) costs one listing and no more: the fallback list at
// once, and a notice that says which it was.
TEST(WaylandWindows, ACompositorThatFailsGivesTheFallbackInTime)
{
    enum class Peer { Silent, HangsUp, FullBacklog };
    // Each case pairs what the bare listing returns with the gap the source makes of it. A full
    // backlog counts as no answer, like silence; only hanging up counts as broken.
    struct Case
    {
        const char *name;
        Peer peer;
        WaylandToplevels::Outcome outcome;
        WindowSource::Gap gap;
    };
    const Case cases[] = {
        {"silent", Peer::Silent, WaylandToplevels::Outcome::NoAnswer, WindowSource::Gap::NoAnswer},
        {"hangs up", Peer::HangsUp, WaylandToplevels::Outcome::Broken, WindowSource::Gap::Broken},
        {"full backlog", Peer::FullBacklog, WaylandToplevels::Outcome::NoAnswer, WindowSource::Gap::NoAnswer},
    };
    QTemporaryDir dir;
    QWidget own;
    own.setWindowTitle(QStringLiteral("Our own"));
    own.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own socket file, as bind() fails on a path that already exists.
        const QByteArray path = dir.filePath(QString::fromLatin1(c.name)).toLocal8Bit();
        // Non-blocking, so that accept() returns at once when nobody is waiting and the peer
        // thread can look at done again. A blocking accept() would keep join() waiting for ever.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the field is copied into a zeroed address, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(listener, 0), 0);
        // Needs no lock: the main thread fills it before the peer thread starts, or the peer
        // thread does, and it is read again only after join().
        std::vector<int> held; // connections the peer keeps open, saying nothing
        if (c.peer == Peer::FullBacklog) {
            // With a backlog of 0, Linux queues one connection: the first filler is held, the
            // second fails with EAGAIN, is closed and ends the loop.
            for (int i = 0; i < 8; ++i) { // fills it: the next connect() would wait
                const int filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (::connect(filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
                    ::close(filler);
                    break;
                }
                held.push_back(filler);
            }
        }
        std::atomic<bool> done = false;
        // For the full backlog the thread ends at once, since accepting a filler would make room
        // in the queue.
        std::thread peer([&] {
            while (!done && c.peer != Peer::FullBacklog) {
                const int client = ::accept(listener, nullptr, nullptr);
                if (client < 0)
                    ::usleep(5000);
                else if (c.peer == Peer::HangsUp)
                    ::close(client);
                else
                    held.push_back(client);
            }
        });
        QList<TopLevelWindow> windows;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(WaylandToplevels::list(path, std::chrono::milliseconds(200), &windows), c.outcome);
        // Ten times the 200 ms allowed, which leaves room for a slow machine but still catches a
        // listing that hangs.
        EXPECT_LT(timer.elapsed(), 2000) << "the listing waited for the compositor";
        EXPECT_TRUE(windows.isEmpty());

        // No X server answers to this name either, so the fallback has just the program's own
        // windows to show.
        LinuxWindowSource source("unix:/nonexistent/display", path);
        EXPECT_TRUE(titlesOf(source.windows()).contains(QStringLiteral("Our own")));
        EXPECT_EQ(source.gap(), c.gap);
        // The order matters: the held connections stay open until both listings are over, as
        // closing them sooner would turn silence into a hang-up, and the listener is closed only
        // once the thread has stopped using it.
        done = true;
        peer.join();
        for (int fd : held)
            ::close(fd);
        ::close(listener);
    }
}

// A socket name that leads to no compositor (nothing there, a file, a FIFO,
// a folder, a socket nobody listens on, a path too long for a socket) is
// said to be that: no connection could be made, at once.
TEST(WaylandWindows, ASocketNameThatLeadsNowhereIsSaid)
{
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("file")).toLocal8Bit();
    const QByteArray fifo = dir.filePath(QStringLiteral("fifo")).toLocal8Bit();
    const QByteArray deaf = dir.filePath(QStringLiteral("deaf")).toLocal8Bit();
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(QString::fromLocal8Bit(file)).open(QIODevice::WriteOnly);
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, deaf.constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(listener); // its file stays, with no one behind it
    }
    QWidget own;
    own.setWindowTitle(QStringLiteral("Our own"));
    own.show();
    // The last name has 10,001 bytes, far more than the 108 of sun_path on Linux.
    for (const QByteArray &socket : {dir.filePath(QStringLiteral("none")).toLocal8Bit(), file, fifo,
                                     dir.path().toLocal8Bit(), deaf, "/" + QByteArray(10'000, 'x')}) {
        SCOPED_TRACE(socket.left(80).constData());
        QList<TopLevelWindow> windows;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(WaylandToplevels::list(socket, std::chrono::milliseconds(200), &windows),
                  WaylandToplevels::Outcome::NoConnection);
        // Half of the 200 ms allowed, so a listing that waited out its time would fail even with
        // the right outcome.
        EXPECT_LT(timer.elapsed(), 100);
        LinuxWindowSource source("unix:/nonexistent/display", socket);
        EXPECT_TRUE(titlesOf(source.windows()).contains(QStringLiteral("Our own")));
        EXPECT_EQ(source.gap(), WindowSource::Gap::NoConnection);
    }
}

// A launcher may hand the program a connection in $WAYLAND_SOCKET; it is
// Qt's, and the listing neither takes nor closes it.
TEST(WaylandWindows, TheListingLeavesWaylandSocketAlone)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const QByteArray before = qgetenv("WAYLAND_SOCKET");
    // libwayland's wl_display_connect prefers this variable to a socket name: it takes the
    // descriptor and unsets the variable. A listing that connected that way would fail the checks
    // below.
    qputenv("WAYLAND_SOCKET", QByteArray::number(pair[0]));
    QList<TopLevelWindow> windows;
    const WaylandToplevels::Outcome outcome =
        WaylandToplevels::list(WaylandSession::compositor->socket(), std::chrono::seconds(5), &windows);
    const QByteArray after = qgetenv("WAYLAND_SOCKET");
    // Put back before the checks, so a failure cannot leave it set for later tests. A null value
    // means it was unset, which differs from set but empty.
    if (before.isNull())
        qunsetenv("WAYLAND_SOCKET");
    else
        qputenv("WAYLAND_SOCKET", before);
    EXPECT_EQ(outcome, WaylandToplevels::Outcome::Listed);
    EXPECT_EQ(after, QByteArray::number(pair[0]));
    EXPECT_NE(::fcntl(pair[0], F_GETFD), -1) << "the listing closed the descriptor";
    // A byte that arrives at the other end shows that the number still stands for this socket, and
    // not for another file opened after a close.
    EXPECT_EQ(::write(pair[0], "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(pair[1], &byte, 1), 1);
    ::close(pair[0]);
    ::close(pair[1]);
}

// sway drops a listing client that would be sent a title of 10,000
// characters: such a listing falls back, and once that window is gone the
// desktop's list comes back whole.
TEST(WaylandWindows, AHugeTitleCostsTheListingsWhileItLasts)
{
    if (WaylandSession::compositor->kind() != Compositor::Kind::Sway)
        GTEST_SKIP() << "for sway";
    Compositor &sway = *WaylandSession::compositor;
    sway.start(QStringLiteral("sh"), xlogoTitled("Beside it"));
    LinuxWindowSource source(sway.x11Display(), sway.socket());
    // Called for its wait alone: the list must be whole before the huge title appears, or a
    // partial one later would prove nothing.
    listedWith(source, {QStringLiteral("Beside it")});
    ASSERT_FALSE(source.partial());

    const QString hugeTitle(10000, u'x');
    QProcess *huge = sway.start(QStringLiteral("xlogo"), {QStringLiteral("-title"), hugeTitle});
    // Two endings are accepted: the listing fell back, or the long title was listed, perhaps
    // shortened, with at least 254 characters. The source is asked for its windows first, so
    // partial() speaks of this round.
    EXPECT_TRUE(Compositor::waitFor([&] {
        const QList<TopLevelWindow> windows = source.windows();
        const bool whole = std::any_of(windows.begin(), windows.end(),
                                       [](const TopLevelWindow &w) { return w.title.size() >= 254; });
        return source.partial() || whole;
    })) << "the huge title never reached the list";
    huge->kill();
    huge->waitForFinished();

    // Both conditions are needed in the same round: "Beside it" is an X client, which a fallback
    // list could hold as well, so its title alone does not show that sway's list is back.
    EXPECT_TRUE(Compositor::waitFor([&] {
        return titlesOf(source.windows()).contains(QStringLiteral("Beside it")) && !source.partial();
    })) << "the desktop's list did not come back";
}
