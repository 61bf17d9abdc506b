// Runs numbered slices of one job on a few threads: the caller's and helpers parked between jobs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orrendal {

// A slice writes only what belongs to it (its own sum, its own part of a gradient), so that the
// caller can add the slices up in their order afterwards: the result is then the same whichever
// thread ran which slice, and however many threads there are.
class SliceRunner {
public:
    // threads counts the caller's: 1 runs everything on the caller's thread.
    explicit SliceRunner(int threads);
    ~SliceRunner();
    SliceRunner(const SliceRunner&) = delete;
    SliceRunner& operator=(const SliceRunner&) = delete;

    int getThreads() const { return 1 + int(helpers.size()); }

    // Calls work(slice) once for each slice of 0 .. count - 1; returns when every call is done.
    void run(int count, const std::function<void(int)>& work);

private:
    void helperLoop();
    void take(const std::function<void(int)>& work, int count);

    std::vector<std::thread> helpers;
    std::atomic<int> next{0};
    std::mutex mutex;  // job, count, generation, busy, quit
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int)>* job = nullptr;
    int count = 0;
    uint64_t generation = 0;
    int busy = 0;
    bool quit = false;
};

}  // namespace orrendal
