#include "game/TimeControlHandler.h"

#include <pthread.h>

#include <string>

namespace orrendal {

TimeControlHandler::TimeControlHandler(SideToMove sideToMove, TimeControlListener& listener,
                                       std::shared_ptr<TimeControl> tc, std::chrono::milliseconds interval)
    : sideToMove(std::move(sideToMove)), listener(listener), interval(interval), tc(std::move(tc)) {}

TimeControlHandler::~TimeControlHandler() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wakeUp.notify_all();
    if (thread.joinable()) thread.join();
}

void TimeControlHandler::start() {
    std::lock_guard lock(mutex);
    if (thread.joinable() || stopping) return;
    thread = std::thread([this] { run(); });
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
    // Linux keeps 15 characters of a thread's name and refuses a longer one outright.
    std::string name = THREAD_NAME;
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    std::unique_lock lock(mutex);
    while (!stopping) {
        lock.unlock();
        check();
        lock.lock();
        wakeUp.wait_for(lock, interval, [this] { return stopping; });
    }
}

}  // namespace orrendal
