// Makes the program's threads, so that a thread the system refuses is an answer the caller handles.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace orrendal {

// A system may refuse a thread (a limit on processes, no memory left for a stack); std::thread
// then throws, and an exception that escapes a constructor or a worker ends the program. Every
// thread is started here instead, and a refusal comes back as no thread: the caller counts nothing
// that did not start and carries on without it. Tests make the next starts fail on purpose.
class ThreadStarter {
public:
    // Runs fn on a new thread named name (a literal: Linux shows 15 characters of it); nothing
    // when the thread cannot be had.
    template <class F>
    static std::optional<std::thread> start(const char* name, F&& fn) {
        if (takeInjectedRefusal()) return std::nullopt;
        keepStacksSmall();
        try {
            return std::thread([name, f = std::forward<F>(fn)]() mutable {
                setName(name);
                f();
            });
        } catch (const std::system_error&) {
            return std::nullopt;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    }

    // Names the calling thread.
    static void setName(const char* name);

    // The stack every thread gets: the deepest search line (every ply of the search, then its
    // captures) takes well under a tenth of it. The system's default, the stack limit of 8 MiB,
    // counts in full against a limit on address space (ulimit -v), where five threads of it left
    // no room for the table; sanitizers grow every frame and get more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr std::size_t STACK_BYTES = std::size_t{8} << 20;
#else
    static constexpr std::size_t STACK_BYTES = std::size_t{1} << 20;
#endif

    // For tests: the next count starts are refused, as by a system out of threads.
    static void refuseNext(int count) { injectedRefusals.store(count, std::memory_order_relaxed); }

private:
    // Makes STACK_BYTES the default of every thread made after the first call, unless the
    // default is smaller already.
    static void keepStacksSmall();

    static bool takeInjectedRefusal() {
        int left = injectedRefusals.load(std::memory_order_relaxed);
        while (left > 0 && !injectedRefusals.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
        }
        return left > 0;
    }

    static inline std::atomic<int> injectedRefusals{0};
};

}  // namespace orrendal
