#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Work on a filesystem that the user may give up waiting for, started so
// that a filesystem which stops answering holds one thread, however often it
// is tried again and given up on. Work runs on a thread of its own, as
// Threads::start would run it, unless earlier work with the same key (the
// mount point it reads) was given up on and has not ended: that work is
// stuck, most likely, and the new work waits behind it, then runs on the
// same thread once it ends. Work given up on before it began never runs.
class HungWork
{
public:
    class Job;

    // Throws std::system_error when a thread of its own is needed and the
    // system refuses it. An empty key never waits behind anything.
    static std::shared_ptr<Job> start(const QByteArray &key, std::function<void()> work);

    // Work given up on and still running, and work waiting behind it:
    // what a hung filesystem holds. For the tests and the benchmarks.
    static int stuck();
    static int waiting();
};

class HungWork::Job
{
public:
    // The caller stops waiting for this work: when it is still running,
    // later work with its key waits behind it; when it waits, it is dropped.
    // Returns true when the work never began and never will.
    bool giveUp();

    struct State; // shared with the thread that runs it
    explicit Job(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
};
