// The thread that watches the clock of the side to move and reports a flag fall to its listener.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "game/TimeControl.h"
#include "game/TimeControlListener.h"

namespace orrendal {

class TimeControlHandler {
public:
    // Reads the side to move (0 or 1) of the game board. It is called on the handler's thread, so
    // it must read the side under whatever guard keeps the board consistent for other threads.
    using SideToMove = std::function<int()>;

    static constexpr std::chrono::milliseconds DEFAULT_INTERVAL{900};
    static constexpr const char* THREAD_NAME = "TimeControlHandler";

    // The listener must outlive the handler. Nothing runs until start().
    TimeControlHandler(SideToMove sideToMove, TimeControlListener& listener, std::shared_ptr<TimeControl> tc,
                       std::chrono::milliseconds interval = DEFAULT_INTERVAL);
    // Stops the thread and waits for it (it must not be destroyed from within timeout()).
    ~TimeControlHandler();
    TimeControlHandler(const TimeControlHandler&) = delete;
    TimeControlHandler& operator=(const TimeControlHandler&) = delete;

    // Starts the thread "TimeControlHandler"; it checks the clock once per interval until the
    // handler is destroyed. True when the thread runs: a second call only says so, and a call
    // after a start the system refused tries again. False when no thread could be had.
    bool start();

    // The thread uses the new control from its next check on.
    void setTimeControl(std::shared_ptr<TimeControl> tc);
    std::shared_ptr<TimeControl> getTimeControl() const;

    // One check of the thread's cycle: asks the control whether the side to move has forfeited and,
    // if so, tells the listener. True when a forfeit was reported.
    bool check();

private:
    void run();

    const SideToMove sideToMove;
    TimeControlListener& listener;
    const std::chrono::milliseconds interval;

    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::shared_ptr<TimeControl> tc;
    bool stopping = false;
    std::thread thread;
};

}  // namespace orrendal
