#pragma once

#include <functional>
#include <thread>

// Every thread of the program starts here. The system may refuse one (its
// limit on processes or on memory reached): start() then throws
// std::system_error, and each caller meets that as a refusal of its own.
namespace Threads {

std::thread start(std::function<void()> work);
// For work that another thread only speeds up: a thread that is not
// joinable when the system refuses one (or there is no memory to start
// it), and the caller does the work itself.
std::thread tryStart(std::function<void()> work);
// The same for work nobody waits for: false when refused (the work, never
// run, is destroyed before this returns).
bool tryDetach(std::function<void()> work);

// The next `count` starts are refused as the system refuses them, whatever
// the limits are: how a refusal is tried out, since the limits do not bind
// a privileged user and a finished thread's stack is reused without asking.
void refuseNext(int count);

} // namespace Threads
