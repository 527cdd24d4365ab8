/*
 * Cuts a range of items into blocks that the calling thread and a set of kept threads draw from
 * one shared counter. parallelBlocks chooses between a plain loop and the pool by the amount of
 * work, while sideBySide goes to the pool directly. A job is published under mutex_ by raising
 * generation_, its threads draw blocks through share, and the caller waits for busy_ to reach zero
 * before it reads the failure and returns.
 */
#include "arbrix/tree/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace arbrix {

namespace {

constexpr int mostThreads = 8;

int machineThreads() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n), 1, mostThreads);
}

}  // namespace

// The threads of one pool and the job they share.
struct WorkerPool::Workers {
    ~Workers() {
        {
            // Set under the mutex so that a worker between testing its condition and falling
            // asleep cannot miss it. The lock ends before the joins, since a waking worker needs
            // the mutex to leave.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void run(int helpers, int count, int grain, const std::function<void(int, int)>& work) {
        // Taken by whoever asks first; anyone else meanwhile works alone.
        if (running_.exchange(true)) {
            for (int first = 0; first < count; first += grain)
                work(first, std::min(count, first + grain));
            return;
        }
        // Declared before the lock and so destroyed after it: the pool is free for the next job
        // only once the mutex is, also when a failure is rethrown.
        struct Release {
            std::atomic<bool>& running;
            ~Release() { running.store(false); }
        } release{running_};
        std::unique_lock lock(mutex_);
        // A new worker counts this job as unseen: it starts from the
        // generation before it. A thread that cannot be had (memory used up,
        // a process limit) leaves the work to those there are: the figures
        // do not depend on how many share it.
        while (static_cast<int>(workers_.size()) < helpers) {
            const int index = static_cast<int>(workers_.size());
            try {
                workers_.emplace_back([this, index, seen = generation_] { serve(index, seen); });
            } catch (const std::exception&) {
                break;
            }
        }
        // busy_ may count only threads that exist, or the wait at the end would never finish.
        helpers = std::min(helpers, static_cast<int>(workers_.size()));
        work_ = &work;
        count_ = count;
        grain_ = grain;
        next_.store(0);
        failure_ = nullptr;
        helpers_ = helpers;
        busy_ = helpers;
        ++generation_;
        lock.unlock();
        wake_.notify_all();
        share();
        lock.lock();
        // A helper may still be inside its last block when the counter has run out, and it uses
        // the caller's work until it is done.
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void share() {
        for (;;) {
            // With count 10 and grain 4 the threads draw 0, 4 and 8, the last block being [8, 10);
            // a draw of 12 ends the loop.
            const int first = next_.fetch_add(grain_);
            if (first >= count_) return;
            try {
                (*work_)(first, std::min(count_, first + grain_));
            } catch (...) {
                std::lock_guard lock(failureMutex_);
                if (!failure_) failure_ = std::current_exception();
                next_.store(count_);  // the others stop taking blocks
                return;
            }
        }
    }

    void serve(int index, long seen) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            // Such a worker is not in busy_ either, so it must not count down.
            if (index >= helpers_) continue;  // this job asked for fewer threads
            lock.unlock();
            share();
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::atomic<bool> running_{false};  // a job has the workers
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> workers_;
    const std::function<void(int, int)>* work_ = nullptr;
    std::atomic<int> next_{0};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    int count_ = 0;
    int grain_ = 1;
    int helpers_ = 0;
    int busy_ = 0;
    long generation_ = 0;
    bool stopping_ = false;
};

WorkerPool::WorkerPool(ThreadOptions options)
    : options_(options), workers_(std::make_unique<Workers>()) {}

WorkerPool::~WorkerPool() = default;

void WorkerPool::setOptions(const ThreadOptions& options) {
    options_ = options;
}

int WorkerPool::threads() const {
    const int n = options_.threads;
    return n <= 0 ? machineThreads() : std::min(n, 64);
}

void WorkerPool::run(int helpers, int count, int grain, const std::function<void(int, int)>& work) {
    workers_->run(helpers, count, std::max(grain, 1), work);
}

void sideBySide(WorkerPool& pool, int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    // The options' thread count and cell threshold are not asked here: each body is a block of its
    // own.
    pool.run(count - 1, count, 1, [&](int first, int last) {
        for (int i = first; i < last; ++i) body(i);
    });
}

int threadsFor(const WorkerPool* pool, std::size_t cells) {
    if (pool == nullptr || cells < pool->options().cellsWorthThreads) return 1;
    return pool->threads();
}

void parallelBlocks(WorkerPool* pool, int count, int grain, std::size_t cells,
                    const std::function<void(int, int)>& work) {
    if (count <= 0) return;
    grain = std::max(grain, 1);
    // Rounded up: 100 items in blocks of 7 give 106 / 7 = 15 blocks, the last of 2 items. Threads
    // beyond that number would find nothing to draw.
    const int blocks = (count + grain - 1) / grain;
    const int threads = std::min(threadsFor(pool, cells), blocks);
    if (threads <= 1) {
        for (int first = 0; first < count; first += grain)
            work(first, std::min(count, first + grain));
        return;
    }
    pool->run(threads - 1, count, grain, work);
}

core::TableWorkSplitter tableWorkSplitter(WorkerPool& pool) {
    // Holds the pool by reference, so the pool must outlive the splitter.
    return [&pool](int count, int grain, std::size_t cells,
                   const std::function<void(int, int)>& work) {
        parallelBlocks(&pool, count, grain, cells, work);
    };
}

}  // namespace arbrix
