#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Runs blocking work (reading a directory of a drive that may stop answering)
// on a worker thread while the user-interface thread waits for it, keeping the
// windows painted and the timers running. User input is held back meanwhile,
// so no other command starts; Escape gives up waiting. A busy cursor shows
// after half a second. Work that ends within a few milliseconds never enters
// the event loop at all.
class BusyWork
{
public:
    // Set when the user gave up; the work sees it and may stop early.
    using Cancel = std::shared_ptr<std::atomic<bool>>;

    // How it went: true when the work ended; false when the user pressed
    // Escape (or the program was asked to end) first, when no thread could
    // be started for it (the system's limit on threads or memory reached:
    // the work never ran), or when memory ran out in it (the work ended
    // there); in the last two `refused` holds the system's message.
    // Abandoned work goes on to its end on its own thread: everything it
    // touches must be held by the work itself.
    struct Result
    {
        bool ended = false;
        QString refused;
        explicit operator bool() const { return ended; }
    };
    // `key` is the mount point the work reads: work given up on there and
    // still running holds later work of that key behind it, on its thread
    // (see HungWork), so a hung filesystem holds one thread.
    // `progress`, when given, runs on this thread every tenth of a second
    // while the work goes on: to show how far it got.
    static Result run(const QByteArray &key, std::function<void(const std::atomic<bool> &cancel)> work,
                      const std::function<void()> &progress = {});

    // The same in two steps: work begun now, waited for later (while other
    // work is waited for, say), or given up without a wait.
    class Started;
    static std::shared_ptr<Started> start(const QByteArray &key,
                                          std::function<void(const std::atomic<bool> &cancel)> work);
    static Result wait(Started &work, const std::function<void()> &progress = {});
    static void giveUp(Started &work);
};
