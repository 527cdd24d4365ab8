#pragma once
// Work split over threads where its parts are independent (characters of the
// optimisation, branches of the change counts). Every part writes its own
// results and the caller sums them in a fixed order afterwards, so the
// figures are the same for any number of threads.

#include <cstddef>
#include <functional>

namespace arbrix {

// The number of threads the optimiser may use: 1 runs everything on the
// calling thread; 0 or less chooses the machine's core count, at most 8.
void setOptimiserThreads(int threads);
int optimiserThreads();

// Runs work(first, last) over [0, count) in blocks of `grain` items, on the
// calling thread and the pool's. Returns when every block is done. Work of
// fewer table cells in all (`cells`) than the threshold below, or a single
// block, runs on the calling thread alone: waking threads would cost more
// than it saves, and more still on a busy machine.
void parallelBlocks(int count, int grain, std::size_t cells,
                    const std::function<void(int, int)>& work);

// The threshold: about two million cells unless set (tests set 0 to split
// even small matrices).
void setCellsWorthThreads(std::size_t cells);

// The threads parallelBlocks uses for work of that many cells (given
// enough blocks): 1 below the threshold, else optimiserThreads().
int threadsFor(std::size_t cells);

}  // namespace arbrix
