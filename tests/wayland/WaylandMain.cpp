// The Wayland tests run on a headless compositor of their own (sway, or KWin
// or labwc as ORVO_WAYLAND_SESSION names them), and this program is one of
// its native clients, as the program is on a Wayland desktop. The GNOME
// tests start a GNOME Shell of their own for each case.

#include "WaylandSession.h"

#include "ui/FontFaces.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

Compositor *WaylandSession::compositor = nullptr;

int main(int argc, char **argv)
{
    const QByteArray name = qgetenv("ORVO_WAYLAND_SESSION");
    if (name == "gnome") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        return RUN_ALL_TESTS();
    }
    const Compositor::Kind kind = name == "kwin" ? Compositor::Kind::KWin
        : name == "labwc"                        ? Compositor::Kind::Labwc
                                                 : Compositor::Kind::Sway;
    Compositor session(kind, WaylandSession::trusted());
    if (!session.running()) {
        std::fprintf(stderr, "%s: %s\n", name.isEmpty() ? "sway" : name.constData(), qPrintable(session.why()));
        return 1;
    }
    WaylandSession::compositor = &session;
    char runtime[] = "/tmp/orvo-runtime-XXXXXX"; // Qt wants one of our own
    if (!::mkdtemp(runtime))
        return 1;
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", session.socket());
    qputenv("DISPLAY", session.x11Display());
    int result = 1;
    {
        QApplication app(argc, argv);
        FontFaces::install();
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    ::rmdir(runtime);
    return result;
}
