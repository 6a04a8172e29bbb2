#pragma once
class QThreadPool;

namespace kestrova {

// The pool of the program's own background work (reading and checking files, exports, the font
// list, preloading). Qt's global pool stays Qt's: with the software renderer its raster engine cuts
// every fill taller than 96 rows into pieces for that pool and waits for them, so a long task of
// ours there would hold up the frame being drawn.
[[nodiscard]] QThreadPool& workerPool();

// Keeps Qt's global pool to four threads. Each tall translucent fill wakes a thread per piece: a
// dozen wake-ups for a panel's one-pixel border cost more than the fill, and on a 15-core machine
// the sign-in page drew 2.5 ms slower with fifteen threads than with four. Call once the
// application object exists.
void limitQtPool();

}  // namespace kestrova
