// The Wayland tests run on a headless sway of their own, and this program is
// one of its native clients, as the program is on a Wayland desktop.

#include "WaylandSession.h"

#include "ui/FontFaces.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

Compositor *WaylandSession::sway = nullptr;

int main(int argc, char **argv)
{
    Compositor sway(Compositor::Kind::Sway);
    if (!sway.running()) {
        std::fprintf(stderr, "sway: %s\n", qPrintable(sway.why()));
        return 1;
    }
    WaylandSession::sway = &sway;
    char runtime[] = "/tmp/orvo-runtime-XXXXXX"; // Qt wants one of our own
    if (!::mkdtemp(runtime))
        return 1;
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("WAYLAND_DISPLAY", sway.socket());
    qputenv("DISPLAY", sway.x11Display());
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
