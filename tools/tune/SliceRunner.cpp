/*
 * Shares a job's slices between the caller and parked helper threads. A job is published under the
 * mutex with a new generation number, and the threads then draw slice numbers from one atomic
 * counter until it reaches the count.
 */
#include "SliceRunner.h"

namespace orrendal {

SliceRunner::SliceRunner(int threads) {
    for (int i = 1; i < threads; ++i) helpers.emplace_back([this] { helperLoop(); });
}

SliceRunner::~SliceRunner() {
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    wake.notify_all();
    for (std::thread& t : helpers) t.join();
}

void SliceRunner::take(const std::function<void(int)>& work, int slices) {
    for (int s = next.fetch_add(1); s < slices; s = next.fetch_add(1)) work(s);
}

void SliceRunner::run(int slices, const std::function<void(int)>& work) {
    {
        std::lock_guard lock(mutex);
        job = &work;
        count = slices;
        next.store(0);
        // Each helper counts as busy, even one that wakes too late to find a slice. The wait for
        // nought thus keeps work and the counter from changing under a late helper.
        busy = int(helpers.size());
        ++generation;
    }
    wake.notify_all();
    take(work, slices);
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return busy == 0; });
    job = nullptr;
}

void SliceRunner::helperLoop() {
    uint64_t seen = 0;
    for (;;) {
        const std::function<void(int)>* work;
        int slices;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return quit || generation != seen; });
            if (quit) return;
            seen = generation;
            work = job;
            slices = count;
        }
        take(*work, slices);
        std::lock_guard lock(mutex);
        if (--busy == 0) done.notify_one();
    }
}

}  // namespace orrendal
