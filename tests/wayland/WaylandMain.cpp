// The Wayland tests run on a headless compositor of their own (sway, or KWin
// with ORVO_WAYLAND_SESSION=kwin), and this program is one of its native
// clients, as the program is on a Wayland desktop.

#include "WaylandSession.h"

#include "ui/FontFaces.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

Compositor *WaylandSession::compositor = nullptr;

int main(int argc, char **argv)
{
    const bool kwin = qgetenv("ORVO_WAYLAND_SESSION") == "kwin";
    Compositor session(kwin ? Compositor::Kind::KWin : Compositor::Kind::Sway);
    if (!session.running()) {
        std::fprintf(stderr, "%s: %s\n", kwin ? "KWin" : "sway", qPrintable(session.why()));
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
