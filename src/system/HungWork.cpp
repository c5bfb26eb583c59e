#include "HungWork.h"

#include "system/Threads.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <mutex>

struct HungWork::Job::State
{
    enum class Stage { Waiting, Running, Ended };

    QByteArray key;
    std::function<void()> work;
    Stage stage = Stage::Running;
    bool givenUp = false;
    // Runs on the thread its key's work is held on: given up on, it holds
    // later work of that key behind it.
    bool holdsKey = false;
};

namespace {

using State = HungWork::Job::State;

// A key whose work was given up on while it ran: the thread that runs it,
// what it runs now, and the work waiting to run after it.
struct Lane
{
    std::shared_ptr<State> running;
    std::deque<std::shared_ptr<State>> waiting;
};

std::mutex mutex;
QHash<QByteArray, Lane> lanes;

// Runs `state`'s work, then whatever waits behind it when it held its key.
void runFrom(std::shared_ptr<State> state)
{
    for (;;) {
        state->work();
        const std::lock_guard guard(mutex);
        state->stage = State::Stage::Ended;
        state->work = nullptr; // what it holds goes now, not when the job goes
        if (!state->holdsKey)
            return;
        const auto lane = lanes.find(state->key);
        if (lane == lanes.end() || lane->waiting.empty()) {
            lanes.remove(state->key);
            return;
        }
        state = lane->waiting.front();
        lane->waiting.pop_front();
        state->stage = State::Stage::Running;
        state->holdsKey = true;
        lane->running = state;
    }
}

} // namespace

HungWork::Job::Job(std::shared_ptr<State> state)
    : m_state(std::move(state))
{
}

std::shared_ptr<HungWork::Job> HungWork::start(const QByteArray &key, std::function<void()> work)
{
    auto state = std::make_shared<State>();
    state->key = key;
    state->work = std::move(work);
    {
        const std::lock_guard guard(mutex);
        const auto lane = key.isEmpty() ? lanes.end() : lanes.find(key);
        if (lane != lanes.end() && lane->running->givenUp) {
            state->stage = State::Stage::Waiting;
            lane->waiting.push_back(state);
            return std::make_shared<Job>(state);
        }
    }
    Threads::start([state] { runFrom(state); }).detach();
    return std::make_shared<Job>(state);
}

bool HungWork::Job::giveUp()
{
    const std::lock_guard guard(mutex);
    State &state = *m_state;
    state.givenUp = true;
    switch (state.stage) {
    case State::Stage::Waiting: {
        std::deque<std::shared_ptr<State>> &waiting = lanes[state.key].waiting;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), m_state), waiting.end());
        state.stage = State::Stage::Ended;
        state.work = nullptr;
        return true;
    }
    case State::Stage::Ended:
        return false;
    case State::Stage::Running:
        // Later work of this key waits behind it, unless other work given up
        // on holds the key already.
        if (!state.holdsKey && !state.key.isEmpty() && !lanes.contains(state.key)) {
            lanes.insert(state.key, Lane{m_state, {}});
            state.holdsKey = true;
        }
        return false;
    }
    return false;
}

int HungWork::stuck()
{
    const std::lock_guard guard(mutex);
    int count = 0;
    for (const Lane &lane : std::as_const(lanes))
        count += lane.running->givenUp && lane.running->stage == State::Stage::Running;
    return count;
}

int HungWork::waiting()
{
    const std::lock_guard guard(mutex);
    int count = 0;
    for (const Lane &lane : std::as_const(lanes))
        count += int(lane.waiting.size());
    return count;
}
