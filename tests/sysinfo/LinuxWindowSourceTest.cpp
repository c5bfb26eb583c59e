/*
 * Checks the window list that LinuxWindowSource reads from an X server, and what TWindowsList and
 * the Memory Screen make of it. Most tests start an Xvfb, build a known window tree through a
 * second connection, sync it, and then compare titles from the top of the stack down. Because a
 * new X window goes on top of its siblings, the expected lists run in reverse order of creation.
 * The last two tests name a display that cannot be reached and rely on Qt windows of the test
 * program itself.
 */
#include "system/linux/windows/LinuxWindowSource.h"

#include "support/FakePlatform.h"
#include "support/Xvfb.h"
#include "sysinfo/TWindowsList.h"
#include "sysinfo/TfmMem.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Makes top-level windows with known titles on a test X server.
class Windows
{
public:
    // The connection is made in the initialiser list because the body already needs it: every
    // atom() call is a round trip on m_c. Windows are created on the first screen the server
    // reports.
    explicit Windows(const QByteArray &display)
        : m_c(xcb_connect(display.constData(), nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_utf8 = atom("UTF8_STRING");
        m_netWmName = atom("_NET_WM_NAME");
        m_wmState = atom("WM_STATE");
    }
    ~Windows() { xcb_disconnect(m_c); }

    // A parent of 0 means the root, which makes the window top-level. The request is only queued
    // here, so another connection may not see the window until sync() has returned.
    xcb_window_t create(xcb_window_t parent = 0, bool map = true)
    {
        const xcb_window_t w = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, parent ? parent : m_screen->root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        if (map)
            xcb_map_window(m_c, w);
        return w;
    }
    // The bytes go out untouched, and only the type atom tells a reader how to decode them.
    // Without a type the property is a STRING, which is Latin-1.
    void wmName(xcb_window_t w, const QByteArray &latin1, const char *type = nullptr)
    {
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, type ? atom(type) : xcb_atom_t(XCB_ATOM_STRING),
                            8, uint32_t(latin1.size()), latin1.constData());
    }
    void netWmName(xcb_window_t w, const QString &title)
    {
        const QByteArray utf8 = title.toUtf8();
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, m_netWmName, m_utf8, 8, uint32_t(utf8.size()),
                            utf8.constData());
    }
    // WM_STATE is what a window manager puts on the client windows it handles: state 1 is
    // NormalState, and the 0 says there is no icon window.
    void managed(xcb_window_t w)
    {
        const uint32_t state[2] = {1, 0};
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, m_wmState, m_wmState, 32, 2, state);
    }
    // Plays a window manager: owns WM_S0 and, like most managers today,
    // lists the windows it manages on the root (_NET_CLIENT_LIST).
    void actAsWindowManager(const QList<xcb_window_t> &clients, bool listsClients)
    {
        // The selection needs a window as its owner. This one is unmapped and untitled, but it is
        // still a child of the root, so it takes a place in the stack according to when this
        // method is called.
        const xcb_window_t owner = create(0, false);
        xcb_set_selection_owner(m_c, owner, atom("WM_S0"), XCB_CURRENT_TIME);
        if (listsClients)
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_screen->root, atom("_NET_CLIENT_LIST"),
                                XCB_ATOM_WINDOW, 32, uint32_t(clients.size()), clients.constData());
    }
    // The server handles one connection's requests in order, so once this reply arrives all
    // earlier ones have taken effect. Without it a LinuxWindowSource, on a connection of its own,
    // could read the tree half built.
    void sync() { free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

private:
    // The 0 passed to the request asks the server to create the atom if it does not exist yet. A
    // failed request gives atom 0, which is None.
    xcb_atom_t atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    }

    xcb_connection_t *m_c;
    xcb_screen_t *m_screen = nullptr;
    xcb_atom_t m_utf8 = 0, m_netWmName = 0, m_wmState = 0;
};

} // namespace

TEST(LinuxWindowSource, TheXServersWindowsTopmostFirst)
{
    Xvfb server;
    if (!server.running())
        GTEST_FAIL() << "Xvfb did not start";
    Windows make(server.display());

    const xcb_window_t first = make.create();
    make.wmName(first, "First");
    const xcb_window_t longTitle = make.create();
    // Longer than TWindowsList keeps: the source must return all 300 characters, while the list
    // further down shows 254.
    make.wmName(longTitle, QByteArray(300, 'L'));
    const xcb_window_t twinA = make.create();
    make.netWmName(twinA, QStringLiteral("Twin"));
    const xcb_window_t twinB = make.create();
    make.netWmName(twinB, QStringLiteral("Twin"));
    const xcb_window_t untitled = make.create();
    const xcb_window_t hidden = make.create(0, false);
    make.netWmName(hidden, QStringLiteral("Unmapped"));
    const xcb_window_t both = make.create();
    make.wmName(both, "Latin name");
    make.netWmName(both, QStringLiteral("Grüße — Ωmega"));
    // A window manager's frame around a client: the frame stands for the client.
    const xcb_window_t frame = make.create();
    make.wmName(frame, "frame");
    // The client sits two levels below the frame, as with managers that put a plate in between.
    // The listing should pair the client's title with the frame's handle.
    const xcb_window_t plate = make.create(frame);
    const xcb_window_t client = make.create(plate);
    make.netWmName(client, QStringLiteral("Framed client"));
    make.managed(client);
    make.actAsWindowManager({client}, true);
    make.sync();

    LinuxWindowSource source(server.display());
    QList<TopLevelWindow> windows;
    ASSERT_TRUE(source.x11Windows(&windows));
    QStringList titles;
    QList<std::uint64_t> handles;
    for (const TopLevelWindow &w : windows) {
        titles << w.title;
        handles << w.handle;
    }
    // Newest windows are on top of the stack (the manager's own unmapped window first).
    titles.removeFirst();
    handles.removeFirst();
    // Eight top-level windows were made besides the manager's own. Only the first eight entries
    // are compared, so further windows lower in the stack do no harm.
    ASSERT_GE(titles.size(), 8);
    EXPECT_EQ(titles.mid(0, 8), (QStringList{"Framed client", "Grüße — Ωmega", "Unmapped", "", "Twin", "Twin",
                                             QString(300, u'L'), "First"}));
    // The handles settle what the titles cannot: which of the two twins is on top, and that the
    // frame is reported, not its client.
    EXPECT_EQ(handles.mid(0, 8), (QList<std::uint64_t>{frame, both, hidden, untitled, twinB, twinA, longTitle, first}));

    TWindowsList list(source);
    list.setAcceptEmptyNames(false);
    list.RefreshList();
    QStringList kept;
    for (const auto &entry : list.TheWindowsList())
        kept << entry.text;
    // With empty names refused, both the untitled window and the manager's own drop out, leaving
    // seven, so nothing has to be removed from the front here.
    EXPECT_EQ(kept.mid(0, 7), (QStringList{"Framed client", "Grüße — Ωmega", "Unmapped", "Twin", "Twin",
                                           QString(254, u'L'), "First"}));

    // The X server's list is whole: no gap, so the Memory Screen shows no
    // notice and keeps its size.
    EXPECT_EQ(list.gap(), WindowSource::Gap::None);
    struct OnThisServer : FakePlatform
    {
        // A fake platform in all but its windows, which come from the test's X server.
        explicit OnThisServer(const QByteArray &display)
            : x11(display)
        {
        }
        WindowSource &windows() override { return x11; }
        LinuxWindowSource x11;
    } platform(server.display());
    TfmMem form(platform);
    // Taken before FormActivate(), so that the comparison below shows whether activating resized
    // the form.
    const QSize size = form.size();
    form.FormActivate();
    EXPECT_GE(form.ListBox1->count(), 7);
    // The form is never shown, so plain isVisible() would be false in any case; isVisibleTo()
    // tells whether the notice would appear along with the form.
    EXPECT_FALSE(form.Notice->isVisibleTo(&form));
    EXPECT_EQ(form.size(), size);
}

namespace {

QStringList titlesOf(const LinuxWindowSource &source)
{
    QList<TopLevelWindow> windows;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(source.x11Windows(&windows));
    QStringList titles;
    for (const TopLevelWindow &w : windows)
        titles << w.title;
    return titles;
}

} // namespace

TEST(LinuxWindowSource, TitlesAreDecodedByTheirType)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    Windows make(server.display());
    // The compound text changes encoding midway: ESC % G switches to UTF-8 for the dash's three
    // bytes, and ESC % @ switches back, after which the bytes fc and ef are Latin-1 for ü and ï.
    const struct { QByteArray bytes; const char *type; const char *title; } cases[] = {
        {"Caf\xe9", "STRING", "Café"},
        {"Caf\xc3\xa9", "UTF8_STRING", "Café"},
        {"Bar \x1b%G\xe2\x80\x94\x1b%@ \xfcn\xef", "COMPOUND_TEXT", "Bar — ünï"},
        {"\t\x01", "STRING", "\t\x01"},
    };
    for (const auto &c : cases)
        make.wmName(make.create(), c.bytes, c.type);
    make.sync();
    QStringList expected;
    // Prepended because the window of the last case is topmost and so is listed first.
    for (const auto &c : cases)
        expected.prepend(QString::fromUtf8(c.title));
    EXPECT_EQ(titlesOf(LinuxWindowSource(server.display())).mid(0, 4), expected);
}

TEST(LinuxWindowSource, ALegacyClientsTitle)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    QProcess xmessage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.display()));
    // The client needs a UTF-8 locale to understand the dash and the accented letters in its title
    // argument.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    xmessage.setProcessEnvironment(environment);
    xmessage.start(QStringLiteral("xmessage"), {QStringLiteral("-title"), QStringLiteral("Bar — ünï"),
                                                QStringLiteral("hello")});
    if (!xmessage.waitForStarted(5000))
        GTEST_SKIP() << "xmessage is not installed";
    LinuxWindowSource source(server.display());
    QStringList titles;
    // The client maps its window in its own time, so the list is read again every 50 ms, up to 100
    // times, which allows about five seconds.
    for (int i = 0; i < 100 && !titles.contains(QStringLiteral("Bar — ünï")); ++i) {
        QThread::msleep(50);
        titles = titlesOf(source);
    }
    // Ended before the check, so the process is gone whether or not the title was found.
    xmessage.kill();
    xmessage.waitForFinished();
    EXPECT_TRUE(titles.contains(QStringLiteral("Bar — ünï"))) << titles.join(u'|').toStdString();
}

TEST(LinuxWindowSource, UnderAnOlderManagerAFramesClientIsFoundUpToFourLevelsDown)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    Windows make(server.display());
    // Owns WM_S0 but publishes no client list, so clients have to be looked for inside the frames.
    // Being called first, it leaves its own window below the frames made next.
    make.actAsWindowManager({}, false);
    // The client four levels down is found, five levels down is not.
    for (int depth : {4, 5}) {
        xcb_window_t parent = make.create();
        make.wmName(parent, "frame " + QByteArray::number(depth));
        for (int level = 1; level <= depth; ++level) {
            make.create(parent); // a sibling without WM_STATE on every level
            // The new child becomes the next parent, so after the loop parent is the window
            // exactly depth levels below the frame.
            parent = make.create(parent);
        }
        make.wmName(parent, "client " + QByteArray::number(depth));
        make.managed(parent);
    }
    make.sync();
    // The frame made for depth 5 is newer and comes first. Its client is out of reach, so it shows
    // its own title, while the other shows its client's.
    EXPECT_EQ(titlesOf(LinuxWindowSource(server.display())).mid(0, 2),
              (QStringList{"frame 5", "client 4"}));
}

TEST(LinuxWindowSource, WithoutAWindowManagerThereAreNoFrames)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    Windows make(server.display());
    const xcb_window_t outer = make.create();
    make.wmName(outer, "Outer");
    const xcb_window_t inner = make.create(outer);
    make.wmName(inner, "Inner");
    make.managed(inner); // left over: no manager runs
    make.sync();
    // value(0) gives an empty string if the list is empty, so the test then fails instead of
    // crashing.
    EXPECT_EQ(titlesOf(LinuxWindowSource(server.display())).value(0), QStringLiteral("Outer"));
}

TEST(LinuxWindowSource, WithoutAnXServerTheProgramsOwnWindows)
{
    LinuxWindowSource source("unix:/nonexistent/display");
    QList<TopLevelWindow> windows;
    EXPECT_FALSE(source.x11Windows(&windows));
    QWindow own;
    own.setTitle(QStringLiteral("Orvo 97 v2"));
    // Creates the native window without showing it, and the source is still expected to list it.
    own.create();
    QStringList titles;
    for (const TopLevelWindow &w : source.windows())
        titles << w.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Orvo 97 v2")));
}

// A window of the program's own that the desktop's list lacks (one it is
// still framing: the Memory Screen at its first opening) comes first in the
// Memory Screen's list, titled as the desktop shows it; one the desktop
// lists is not listed twice, and one hidden or untitled is not added.
TEST(LinuxWindowSource, TheProgramsOwnShownWindowsAreNeverMissing)
{
    // The display name belongs to the whole application, so it is put back at the end for the
    // tests that follow.
    const QString saved = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Free Memory 97 %"));
    struct Framing : LinuxWindowSource
    {
        Framing()
            : LinuxWindowSource("unix:/nonexistent/display")
        {
        }
        // Stands in for the desktop's answer. The second entry is the window framed below, with
        // the application's display name appended to its title; the Memory Screen is left out.
        Listing read() const override
        {
            return {{TopLevelWindow{1, QStringLiteral("xterm")},
                     TopLevelWindow{2, QStringLiteral("Directory /tmp \u2014 Free Memory 97 %")}},
                    Gap::None,
                    false};
        }
    } source;
    QWidget screen, framed, hidden, untitled;
    screen.setWindowTitle(QStringLiteral("Memory Screen"));
    framed.setWindowTitle(QStringLiteral("Directory /tmp"));
    hidden.setWindowTitle(QStringLiteral("File Search"));
    screen.show();
    framed.show();
    // Shown but without a title, whereas hidden has a title but is never shown; neither may appear
    // in the list.
    untitled.show();
    TWindowsList list(source);
    list.setAcceptEmptyNames(false);
    // The second turn shows that a refresh starts afresh: the added window must not pile up from
    // one refresh to the next.
    for (int turn = 0; turn < 2; ++turn) {
        list.RefreshList();
        QStringList titles;
        for (const auto &entry : list.TheWindowsList())
            titles << entry.text;
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Memory Screen \u2014 Free Memory 97 %"), QStringLiteral("xterm"),
                                       QStringLiteral("Directory /tmp \u2014 Free Memory 97 %")}));
    }
    QGuiApplication::setApplicationDisplayName(saved);
}
