#include "arbrix/tree/parallel.h"

#include "core/data_matrix.h"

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
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(n), 1, mostThreads);
}

// Workers started on first use and kept for the run: a job costs a wake-up,
// not a thread start. One job at a time (the program has one thread of
// control that asks for work).
class Pool {
public:
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    void run(int helpers, int count, int grain, const std::function<void(int, int)>& work) {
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
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
        // A block that failed (memory used up) fails the whole job, on the
        // caller's thread, once no worker still runs it.
        if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

private:
    void share() {
        for (;;) {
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
            if (index >= helpers_) continue;  // this job asked for fewer threads
            lock.unlock();
            share();
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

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

std::atomic<int> chosenThreads{0};
std::atomic<std::size_t> worthThreads{std::size_t{1} << 21};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

void setCellsWorthThreads(std::size_t cells) {
    worthThreads.store(cells);
}

int threadsFor(std::size_t cells) {
    return cells < worthThreads.load() ? 1 : optimiserThreads();
}

void setOptimiserThreads(int threads) {
    chosenThreads.store(threads <= 0 ? 0 : std::min(threads, 64));
    // The node table is first written by the same threads.
    core::setTableWorkSplitter(parallelBlocks);
}

int optimiserThreads() {
    const int n = chosenThreads.load();
    return n <= 0 ? machineThreads() : n;
}

void parallelBlocks(int count, int grain, std::size_t cells,
                    const std::function<void(int, int)>& work) {
    if (count <= 0) return;
    grain = std::max(grain, 1);
    const int blocks = (count + grain - 1) / grain;
    const int threads = std::min(threadsFor(cells), blocks);
    if (threads <= 1) {
        for (int first = 0; first < count; first += grain) work(first, std::min(count, first + grain));
        return;
    }
    pool().run(threads - 1, count, grain, work);
}

}  // namespace arbrix
