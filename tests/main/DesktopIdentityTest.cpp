#include "support/Xvfb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace {

QByteArray property(xcb_connection_t *x, xcb_window_t window, xcb_atom_t atom)
{
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, atom, XCB_ATOM_ANY, 0, 1024), nullptr), &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The program's main window once it is mapped (waiting up to ten seconds),
// handed to `read` with the connection; 0 when none shows in time.
template <typename Read>
auto mainWindow(const QByteArray &display, Read read, const QByteArray &title = "Orvo 97 v2")
    -> decltype(read(nullptr, 0))
{
    xcb_connection_t *x = xcb_connect(display.constData(), nullptr);
    decltype(read(nullptr, 0)) found{};
    for (int attempt = 0; attempt < 100 && !xcb_connection_has_error(x); ++attempt) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr), &std::free);
        xcb_window_t window = 0;
        // Under a window manager the program's windows are in its frames, a level down.
        std::vector<xcb_window_t> children;
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
            const xcb_window_t top = xcb_query_tree_children(tree.get())[i];
            children.push_back(top);
            const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> inner(
                xcb_query_tree_reply(x, xcb_query_tree(x, top), nullptr), &std::free);
            for (int j = 0; inner && j < xcb_query_tree_children_length(inner.get()); ++j)
                children.push_back(xcb_query_tree_children(inner.get())[j]);
        }
        for (std::size_t i = 0; i < children.size() && !window; ++i) {
            if (property(x, children[i], XCB_ATOM_WM_NAME).contains(title))
                window = children[i];
        }
        if (window) {
            found = read(x, window);
            break;
        }
        QThread::msleep(100);
    }
    xcb_disconnect(x);
    return found;
}

// The class part of WM_CLASS ("instance\0class\0") of the main window.
QByteArray windowClass(const QByteArray &display)
{
    return mainWindow(display, [](xcb_connection_t *x, xcb_window_t window) {
        const QList<QByteArray> parts = property(x, window, XCB_ATOM_WM_CLASS).split('\0');
        return parts.size() >= 2 ? parts[1] : QByteArray();
    });
}

// The size of the main window once it has settled.
QSize windowSize(const QByteArray &display)
{
    return mainWindow(display, [](xcb_connection_t *x, xcb_window_t window) {
        QThread::msleep(500); // a size put right comes after the first
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
        return geometry ? QSize(geometry->width, geometry->height) : QSize();
    });
}

// The real program on the test's X server, with settings of its own.
void start(QProcess &program, const Xvfb &server, const QTemporaryDir &home, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(server.display()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", home.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ORVO_EXECUTABLE), arguments);
}

QByteArray desktopEntryKey(const QByteArray &key)
{
    QFile entry(QStringLiteral(ORVO_SOURCE_DIR "/resources/" ORVO_APP_ID ".desktop"));
    if (!entry.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

// Docks and task bars tie a window to its desktop entry by the window's
// class on X11: the entry must name it.
TEST(DesktopIdentity, TheDesktopEntryNamesTheWindowsClass)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    QTemporaryDir home;
    QProcess program;
    start(program, server, home, {});
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray windowsClass = windowClass(server.display());
    program.terminate(); // saves and quits
    EXPECT_TRUE(program.waitForFinished(10'000));
    EXPECT_EQ(program.exitCode(), 0);

    EXPECT_EQ(windowsClass, "orvo97");
    EXPECT_EQ(desktopEntryKey("StartupWMClass"), windowsClass);
    // The entry's own name is the application's desktop file name too,
    // which Wayland takes as the app id.
    EXPECT_EQ(desktopEntryKey("Icon"), ORVO_APP_ID);
}

// Qt's hidden client-leader window, which window lists show, stands for the
// program and carries the application title, as it changes.
TEST(DesktopIdentity, TheClientLeaderCarriesTheApplicationTitle)
{
    Xvfb server;
    ASSERT_TRUE(server.running());
    QTemporaryDir home;
    QProcess program;
    start(program, server, home, {});
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray title = mainWindow(server.display(), [](xcb_connection_t *x, xcb_window_t window) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> leaderAtom(
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 16, "WM_CLIENT_LEADER"), nullptr), &std::free);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> netName(
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 12, "_NET_WM_NAME"), nullptr), &std::free);
        const QByteArray leader = property(x, window, leaderAtom->atom);
        if (leader.size() != 4)
            return QByteArray("no leader");
        const xcb_window_t id = *reinterpret_cast<const xcb_window_t *>(leader.constData());
        QByteArray named;
        for (int i = 0; i < 50 && !named.startsWith("Free Memory"); ++i, QThread::msleep(100))
            named = property(x, id, netName->atom) + " / " + property(x, id, XCB_ATOM_WM_NAME);
        return named;
    });
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10'000));
    // The activation's title, the task bar's text: both names.
    const QList<QByteArray> names = title.split('/');
    ASSERT_EQ(names.size(), 2) << title.constData();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Free Memory \\d+ % $")).match(QString::fromUtf8(names[0])).hasMatch())
        << title.constData();
    EXPECT_EQ(names[0].trimmed(), names[1].trimmed());
}

// Qt's own options cannot make a window larger than the screen, which paints
// for minutes and hears no termination meanwhile.
TEST(DesktopIdentity, NoWindowLargerThanTheScreen)
{
    Xvfb server; // 1024 x 768
    ASSERT_TRUE(server.running());
    QTemporaryDir home;
    const QString sheet = home.filePath(QStringLiteral("wide.qss"));
    QFile file(sheet);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("QWidget { min-width: 100000px; min-height: 100000px; }");
    file.close();
    const QStringList cases[] = {
        {"-geometry", "100000x100000-50000-50000"},
        {"-stylesheet", sheet},
    };
    for (const QStringList &arguments : cases) {
        QProcess program;
        start(program, server, home, arguments);
        ASSERT_TRUE(program.waitForStarted());
        const QSize size = windowSize(server.display());
        program.terminate();
        const bool ended = program.waitForFinished(5'000);
        if (!ended)
            program.kill();
        EXPECT_TRUE(ended) << qPrintable(arguments.join(' '));
        EXPECT_FALSE(size.isEmpty()) << qPrintable(arguments.join(' '));
        EXPECT_LE(size.width(), 1024) << qPrintable(arguments.join(' '));
        EXPECT_LE(size.height(), 768) << qPrintable(arguments.join(' '));
    }
}

// Under a real window manager a secondary window is centred by the frame the
// manager draws, not by its client area.
TEST(DesktopIdentity, SecondaryWindowsAreCentredByTheirFrame)
{
    Xvfb server; // 1024 x 768
    ASSERT_TRUE(server.running());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(server.display()));
    QProcess manager;
    manager.setProcessEnvironment(environment);
    manager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(manager.waitForStarted());
    QThread::msleep(500);
    QTemporaryDir home;
    QProcess program;
    start(program, server, home, {});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_FALSE(windowSize(server.display()).isEmpty());
    const auto keys = [&](const QStringList &names) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), QStringList{"key", "--delay", "150"} + names);
        xdotool.waitForFinished(5000);
    };
    // The frame's place and size, from the client's place and the frame's extents.
    const auto frameOf = [](xcb_connection_t *x, xcb_window_t window) {
        QThread::msleep(500);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
            xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, root, 0, 0), nullptr), &std::free);
        const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
        const xcb_intern_atom_reply_t *atom =
            xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 18, "_NET_FRAME_EXTENTS"), nullptr);
        const QByteArray extents = atom ? property(x, window, atom->atom) : QByteArray();
        std::free(const_cast<xcb_intern_atom_reply_t *>(atom));
        if (!at || !geometry || extents.size() != 16)
            return QRect();
        const auto *e = reinterpret_cast<const quint32 *>(extents.constData()); // left, right, top, bottom
        return QRect(at->dst_x - int(e[0]), at->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
                     geometry->height + int(e[2] + e[3]));
    };
    keys({"F10", "Right", "Return"}); // Disk, All Disks
    const QRect frame = mainWindow(server.display(), frameOf, "Mb used/total");
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
    manager.terminate();
    manager.waitForFinished(5000);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_NEAR(frame.x(), (1024 - frame.width()) / 2, 1) << testing::PrintToString(frame);
    EXPECT_NEAR(frame.y(), (768 - frame.height()) / 2, 1) << testing::PrintToString(frame);
}
