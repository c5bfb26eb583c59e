#pragma once

class QThreadPool;

// Qt's raster engine splits a large fill, and an image's conversion or
// scaling, across a pool of threads of its own and waits for them. A thread
// that pool cannot start (the system's limit on processes reached) leaves
// its share undone, and the window's thread waits for it for ever: nothing
// paints, and no event, a termination request included, is handled again.
// These start the pool's threads once, at start, and keep them for good, so
// that painting never needs a new thread.
namespace PaintThreads {

// After the application object, before the first paint. `count` threads at
// most, as many as the machine has cores.
void keep(int count = 4);

// The pool the raster engine paints with.
QThreadPool *pool();

} // namespace PaintThreads
