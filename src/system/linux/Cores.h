#pragma once

// Where a thread runs. A helper that only gives the window's thread a head
// start must not land on the core that thread runs on: the scheduler starts a
// new thread beside its parent, and each time the window's thread waits for
// the display server the helper takes its core, so that every answer is
// handled late.
namespace Cores {

// The core the calling thread runs on now, or -1 when that is not known.
int current();

// Keeps the calling thread off `core` while other cores are allowed to it.
// Without another core to go to, nothing changes.
void avoid(int core);

} // namespace Cores
