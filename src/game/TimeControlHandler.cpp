/*
 * Polls the current time control from a background thread until the destructor stops it. The mutex
 * covers the control pointer, the stop flag and the thread's start, but is released during a
 * check, so the listener may call setTimeControl.
 */
#include "game/TimeControlHandler.h"

#include <optional>
#include <utility>

#include "utils/ThreadStarter.h"

namespace orrendal {

TimeControlHandler::TimeControlHandler(SideToMove sideToMove, TimeControlListener& listener,
                                       std::shared_ptr<TimeControl> tc, std::chrono::milliseconds interval)
    : sideToMove(std::move(sideToMove)), listener(listener), interval(interval), tc(std::move(tc)) {}

TimeControlHandler::~TimeControlHandler() {
    {
        std::lock_guard lock(mutex);
        // Set under the mutex so that the thread cannot miss it between testing the flag and going
        // to sleep.
        stopping = true;
    }
    wakeUp.notify_all();
    // Joined without the mutex, which run needs in order to leave its loop.
    if (thread.joinable()) thread.join();
}

bool TimeControlHandler::start() {
    std::lock_guard lock(mutex);
    if (thread.joinable()) return true;
    if (stopping) return false;
    std::optional<std::thread> started = ThreadStarter::start(THREAD_NAME, [this] { run(); });
    if (!started) return false;
    thread = std::move(*started);
    return true;
}

void TimeControlHandler::setTimeControl(std::shared_ptr<TimeControl> newTc) {
    std::lock_guard lock(mutex);
    tc = std::move(newTc);
}

std::shared_ptr<TimeControl> TimeControlHandler::getTimeControl() const {
    std::lock_guard lock(mutex);
    return tc;
}

bool TimeControlHandler::check() {
    // A copy, so that a control replaced meanwhile stays alive for this check, and no lock of
    // ours is held while the listener works.
    std::shared_ptr<TimeControl> control = getTimeControl();
    if (!control || !control->timeForfeit(sideToMove())) return false;
    listener.timeout();
    return true;
}

void TimeControlHandler::run() {
    std::unique_lock lock(mutex);
    while (!stopping) {
        // check locks the same mutex through getTimeControl, so holding it here would deadlock.
        lock.unlock();
        check();
        lock.lock();
        // The predicate ignores spurious wake-ups, yet ends the wait at once when stopping is set.
        wakeUp.wait_for(lock, interval, [this] { return stopping; });
    }
}

}  // namespace orrendal
