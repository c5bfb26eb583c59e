// A file grid of 1,000,000 rows with assistive technology on the bus. A
// client process listens to every event and asks the grid what a screen
// reader or an explorer asks first (its children among them); target: each
// answer within 1 s. Then the rows are put in again (as a rescan does) and
// sorted by name with the client still listening, and again with the bridge
// off; target: at most 2 x. Run it on an X display, with a session bus that
// has the accessibility bus started and the bridge forced on:
//   dbus-run-session -- sh -c 'dbus-send --session --dest=org.a11y.Bus
//     /org/a11y/bus org.a11y.Bus.GetAddress;
//     QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 bench_a11y'   (one line)

#include "support/AtspiClient.h"
#include "Timing.h"
#include "storage/SortGrid.h"
#include "ui/TStringGrid.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Rows = 1'000'000; // or the first argument

GridRows rows()
{
    GridRows grid(3);
    for (int i = 0; i < Rows; ++i) {
        char name[32];
        const int length = std::snprintf(name, sizeof name, "file%07d.txt", (i * 7919) % Rows);
        grid.appendFileRow(GridRows::NoFolder, name, std::size_t(length), i % 1000, i + 1);
    }
    return grid;
}

double rescanAndSort(TStringGrid &grid)
{
    return Timing::of(3, [&] {
        grid.setRows(rows());
        SortGrid(grid, SortKeys::ByText, false);
        QCoreApplication::processEvents();
    }).median;
}

// The client's side: listens to every event, as a screen reader does, finds
// the grid and asks what a client asks of it first, each question timed;
// then stays on the bus until its standard input closes.
int client()
{
    AtspiClient bus;
    if (!bus.connect()) {
        std::printf("client: no accessibility bus\n");
        return 1;
    }
    const bool listening = bus.listen("object:") && bus.listen("focus:") && bus.listen("window:");
    std::printf("  listening to events: %s\n", listening ? "yes" : "NO");
    for (const AtspiClient::Object &application : bus.applications()) {
        const AtspiClient::Object table = bus.find(application, AtspiClient::Table);
        if (table.first.isEmpty())
            continue;
        double slowest = 0;
        auto ask = [&](const char *what, auto &&question) {
            QElapsedTimer clock;
            clock.start();
            const QString answer = question();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            slowest = std::max(slowest, ms);
            std::printf("  %-26s %9.1f ms  %s\n", what, ms, qPrintable(answer.left(40)));
        };
        ask("role", [&] { return QString::number(bus.role(table)); });
        ask("name", [&] { return bus.name(table); });
        ask("state", [&] { return QString::number(bus.state(table).size()) + " words"; });
        ask("child count", [&] { return QString::number(bus.childCount(table)); });
        ask("all children", [&] { return QString::number(bus.children(table).size()); });
        ask("rows", [&] { return QString::number(bus.tableRows(table)); });
        ask("cell (0, 0), its name", [&] { return bus.name(bus.cellAt(table, 0, 0)); });
        ask("last cell, its name", [&] { return bus.name(bus.cellAt(table, bus.tableRows(table) - 1, 2)); });
        ask("last child, its name", [&] { return bus.name(bus.childAt(table, bus.childCount(table) - 1)); });
        const bool met = listening && slowest <= 1000;
        std::printf("  slowest answer %.1f ms (target 1000)  %s\n", slowest, met ? "met" : "MISSED");
        std::fflush(stdout);
        std::getchar(); // until the grid has been measured with the client on the bus
        return met ? 0 : 1;
    }
    std::printf("client: no grid on the bus\n");
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--client") == 0) {
        QCoreApplication app(argc, argv);
        return client();
    }
    QApplication app(argc, argv);
    if (argc > 1)
        Rows = std::atoi(argv[1]);
    TStringGrid grid(3);
    grid.setAccessibleName("Files");
    grid.resize(400, 300);
    grid.show();
    // The bridge comes up once the accessibility bus answers.
    QElapsedTimer waited;
    waited.start();
    while (!QAccessible::isActive() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!QAccessible::isActive()) {
        std::printf("NO BRIDGE: run it under dbus-run-session with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1\n");
        return 1;
    }
    grid.setRows(rows());
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));

    // A client comes, listens to everything and asks its questions.
    std::printf("A client's questions to the %d-row grid:\n", Rows);
    QProcess client;
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QString::fromLocal8Bit(argv[0]), {"--client"});
    QByteArray said;
    while (client.state() != QProcess::NotRunning && !said.contains("slowest")) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        said += client.readAllStandardOutput();
    }
    std::printf("%s", said.constData());
    const bool answered = said.contains("met") && !said.contains("MISSED");

    // With the client still listening, and without the bridge.
    const double on = rescanAndSort(grid);
    client.closeWriteChannel();
    while (client.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QAccessible::setActive(false);
    const double off = rescanAndSort(grid);
    const bool met = on <= 2 * off;
    std::printf("%d rows, rescan + name sort: bridge on, a client listening %.1f ms; bridge off %.1f ms; %.2f x "
                "(target 2)  %s\n",
                Rows, on, off, on / off, met ? "met" : "MISSED");
    return met && answered ? 0 : 1;
}
