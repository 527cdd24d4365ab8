#pragma once
// Work split over threads where its parts are independent (characters of the
// optimisation, branches of the change counts). Every part writes its own
// results and the caller sums them in a fixed order afterwards, so the
// figures are the same for any number of threads.

#include <cstddef>
#include <functional>
#include <memory>

#include "core/data_matrix.h"

namespace arbrix {

// How many threads share a job, and from what size on they are worth waking.
struct ThreadOptions {
    // 1 runs everything on the calling thread; 0 or less takes the machine's
    // core count, at most 8; at most 64 in any case.
    int threads = 0;
    // Work of fewer table cells in all runs on the calling thread alone:
    // waking threads would cost more than it saves, and more still on a busy
    // machine. (Tests set 0 to split even small matrices.)
    std::size_t cellsWorthThreads = std::size_t{1} << 21;
};

// Threads started on first use and kept while the pool lives: a job costs a
// wake-up, not a thread start. A session owns one and hands it to what it
// runs. The pool runs one job at a time; a job asked of it while it runs
// another (from another thread, or from inside one of its blocks) runs on
// the asking thread alone, so two users of one pool never wait on each other
// and never mix their blocks.
class WorkerPool {
public:
    explicit WorkerPool(ThreadOptions options = {});
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Between jobs only: the threads already started stay, and a job uses
    // as many of them as the new options allow.
    void setOptions(const ThreadOptions& options);
    const ThreadOptions& options() const { return options_; }

    // The threads a job may use: the options' count, resolved.
    int threads() const;

    // Runs work(first, last) over [0, count) in blocks of `grain` items on
    // the calling thread and `helpers` of the pool's; returns when every block
    // is done. A block that fails (memory used up) fails the whole job, on
    // the calling thread, once no other thread still runs one of its blocks.
    void run(int helpers, int count, int grain, const std::function<void(int, int)>& work);

private:
    struct Workers;
    ThreadOptions options_;
    std::unique_ptr<Workers> workers_;
};

// The threads parallelBlocks uses for work of that many cells (given enough
// blocks): 1 without a pool or below its threshold, else pool->threads().
int threadsFor(const WorkerPool* pool, std::size_t cells);

// Runs work(first, last) over [0, count) in blocks of `grain` items, on the
// calling thread and the pool's (on the calling thread alone without a
// pool, for work of fewer cells than the pool's threshold, or for a single
// block). Returns when every block is done.
void parallelBlocks(WorkerPool* pool, int count, int grain, std::size_t cells,
                    const std::function<void(int, int)>& work);

// body(0) to body(count - 1), each a loop that runs until its work is done
// (a search's replicates), side by side on the calling thread and count - 1
// of the pool's; one after another on the calling thread while the pool
// runs another job.
void sideBySide(WorkerPool& pool, int count, const std::function<void(int)>& body);

// The pool as the matrix's table filler: the node table is first written by
// the threads that will sweep it.
core::TableWorkSplitter tableWorkSplitter(WorkerPool& pool);

}  // namespace arbrix
