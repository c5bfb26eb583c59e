// Start-up as the user waits for it: from the start of the process to its
// main window mapped, under Xvfb with openbox, and on to its first paint. The program, a bare Qt Widgets
// window (one label, the same Qt: the floor for any Qt program) and gkrellm
// are started in turns, 15 times each, with a fresh home each time, and timed
// to the map of their window's frame; programs named on the command line
// (another build, say) take their turns too. A session bus runs, as on any desktop:
// the accessibility bridge of every Qt program asks it at start. Targets: at most 1.1 x the bare window
// and at most 0.85 x gkrellm, medians, to the map. Exits 1 when a target is missed.
// The first paint of the Qt programs is timed too, and compared: the first
// damage to the window's contents (a Qt window has no background for the
// server to clear; a GTK window does, at its map, so gkrellm's is not timed).
// The bare window maps before it loads any font. Two more bare windows show
// the floor for a window sized by its texts, as the program's is: the label
// sized by its text, and the label under a one-item menu bar. Their ratios
// are printed beside the targets.

#include "BenchDesktop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int Runs = 15;

struct Contender
{
    QByteArray name;
    QString program;
    QStringList arguments;
    bool paints = true; // whether its first paint is timed
    std::vector<double> ms;
    std::vector<double> paintMs;

    static double median(std::vector<double> &values)
    {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
    double median() { return median(ms); }
    double paintMedian() { return median(paintMs); }
};

struct Start
{
    double map = -1;   // ms to the frame's map
    double paint = -1; // ms to the first damage of the window inside it
};

// Starts the program and waits for a top-level window (a frame, under
// openbox) to be mapped, and for the program's first paint into the window
// the frame holds.
Start timeToMap(xcb_connection_t *c, xcb_window_t root, std::uint8_t damageEvent, const QByteArray &display,
                const QString &bus, Contender &contender)
{
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    while (xcb_generic_event_t *stale = xcb_poll_for_event(c))
        free(stale);
    QElapsedTimer clock;
    clock.start();
    process.start(contender.program, contender.arguments);
    Start start;
    xcb_damage_damage_t damage = XCB_NONE;
    while (clock.elapsed() < 10000) {
        xcb_generic_event_t *event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c))
                break;
            QThread::usleep(200);
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (type == XCB_REPARENT_NOTIFY && contender.paints && damage == XCB_NONE) {
            // The window goes into its frame before either is mapped: watched from here.
            damage = xcb_generate_id(c);
            xcb_damage_create(c, damage, reinterpret_cast<xcb_reparent_notify_event_t *>(event)->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && start.map < 0
                   && reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root) {
            start.map = ms;
        } else if (damageEvent && type == damageEvent + XCB_DAMAGE_NOTIFY && start.paint < 0) {
            start.paint = ms;
        }
        free(event);
        if (start.map >= 0 && (!contender.paints || start.paint >= 0))
            break;
    }
    if (damage != XCB_NONE) {
        xcb_damage_destroy(c, damage);
        xcb_flush(c);
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return start;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchDesktop desktop;
    if (!desktop.start())
        return 1;
    const QString bus = desktop.bus();

    xcb_connection_t *c = xcb_connect(desktop.display().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    std::uint8_t damageEvent = 0;
    if (const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id); damage && damage->present) {
        free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        damageEvent = damage->first_event;
    }
    xcb_flush(c);

    std::vector<Contender> contenders{{"orvo97", QStringLiteral(ORVO_PROGRAM), {}, true, {}, {}},
                                      {"bare Qt window", QStringLiteral(ORVO_BARE_WINDOW), {}, true, {}, {}}};
    const QString gkrellm = QStandardPaths::findExecutable(QStringLiteral("gkrellm"));
    if (!gkrellm.isEmpty())
        contenders.push_back({"gkrellm", gkrellm, {}, false, {}, {}});
    else
        std::printf("gkrellm is not installed: its ratio is not measured (apt-get install gkrellm)\n");
    // Floors for a window whose size follows its texts: each loads a font before its map.
    const std::size_t firstFloor = contenders.size();
    contenders.push_back({"bare, text-sized", QStringLiteral(ORVO_BARE_WINDOW), {QStringLiteral("--fit")}, true, {}, {}});
    contenders.push_back({"bare, menu bar", QStringLiteral(ORVO_BARE_WINDOW), {QStringLiteral("--menu")}, true, {}, {}});
    // Programs named on the command line (another build, say) take their turns too.
    const QStringList others = app.arguments().mid(1);
    for (const QString &other : others)
        contenders.push_back({qPrintable(QFileInfo(other).fileName()), other, {}, true, {}, {}});
    // One round each first, not counted: the page cache holds every library.
    for (Contender &contender : contenders)
        timeToMap(c, root, damageEvent, desktop.display(), bus, contender);
    for (int run = 0; run < Runs; ++run) {
        for (Contender &contender : contenders) {
            const Start start = timeToMap(c, root, damageEvent, desktop.display(), bus, contender);
            if (start.map >= 0)
                contender.ms.push_back(start.map);
            if (start.paint >= 0)
                contender.paintMs.push_back(start.paint);
        }
    }
    bool ok = true;
    for (Contender &contender : contenders) {
        std::printf("%-16s median %7.1f ms over %zu starts", contender.name.constData(), contender.median(),
                    contender.ms.size());
        if (!contender.paintMs.empty())
            std::printf(", first paint %7.1f ms", contender.paintMedian());
        std::printf("\n");
        ok = ok && contender.ms.size() == Runs;
    }
    const double ours = contenders[0].median(), bare = contenders[1].median();
    const bool nearBare = ours <= 1.1 * bare;
    std::printf("orvo97 / bare Qt window: %.2f (target 1.10)  %s\n", ours / bare, nearBare ? "met" : "MISSED");
    ok = ok && nearBare;
    if (!contenders[0].paintMs.empty() && !contenders[1].paintMs.empty())
        std::printf("orvo97 / bare Qt window, to the first paint: %.2f\n",
                    contenders[0].paintMedian() / contenders[1].paintMedian());
    for (std::size_t floor = firstFloor; floor < firstFloor + 2; ++floor) {
        Contender &other = contenders[floor];
        std::printf("orvo97 / %s: %.2f to the map, %.2f to the first paint\n", other.name.constData(),
                    ours / other.median(), contenders[0].paintMedian() / other.paintMedian());
    }
    if (!gkrellm.isEmpty()) {
        const double theirs = contenders[2].median();
        const bool ahead = ours <= 0.85 * theirs;
        std::printf("orvo97 / gkrellm: %.2f (target 0.85)  %s\n", ours / theirs, ahead ? "met" : "MISSED");
        ok = ok && ahead;
    } else {
        ok = false;
    }
    xcb_disconnect(c);
    std::printf("%s\n", ok ? "All targets met." : "A target was missed.");
    return ok ? 0 : 1;
}
