#pragma once

// Where a thread runs. A helper that only gives the window's thread a head
// start must not share the core that thread runs on: the scheduler may start
// a new thread there, and then each time the window's thread waits for the
// display server the helper takes the core, and the answer is handled late
// (the application object took 2 to 4 ms longer to connect).
namespace Cores {

// The core the calling thread runs on now, or -1 when that is not known.
int current();

// Keeps the calling thread off `core` while other cores are allowed to it.
// Without another core to go to, nothing changes.
void avoid(int core);

// Lowers the calling thread's priority a few steps: a helper that shares out
// work the window's thread does not wait for lets that thread go first when
// every core is taken, and still has every core the window leaves free.
void standBack();

// The cores this process may run on (its affinity, as taskset or a cgroup's
// cpuset leaves it), at least 1: more threads than that only wait their turn.
unsigned usable();

} // namespace Cores
