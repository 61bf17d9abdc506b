/*
 * Checks the handler that watches a time control and tells a listener when the side to move has
 * run out of time. Some tests call the check directly on the test's own thread, others start the
 * handler's thread with a 2 ms interval and wait for reports. Game time comes from a manual clock,
 * while the handler's cycles and the waiting run on real time. The side to move and the listener
 * are therefore shared between threads and guarded.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/TimeControl.h"
#include "game/TimeControlHandler.h"
#include "game/TimeControlListener.h"
#include "utils/ThreadStarter.h"

namespace orrendal {
namespace {

using namespace std::chrono_literals;

class CountingListener : public TimeControlListener {
public:
    // Runs on whichever thread does the check, so the name read here shows who reported. The lock
    // is needed because the test thread polls the count meanwhile.
    void timeout() override {
        char name[32] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard lock(mutex);
        threadName = name;
        ++count;
    }

    int timeouts() {
        std::lock_guard lock(mutex);
        return count;
    }

    std::string lastThreadName() {
        std::lock_guard lock(mutex);
        return threadName;
    }

private:
    std::mutex mutex;
    int count = 0;
    std::string threadName;
};

class HandlerTest : public ::testing::Test {
protected:
    std::shared_ptr<TimeControl> make(const std::string& text) {
        std::shared_ptr<TimeControl> tc = TimeControl::createInstance(text);
        tc->setClock(clock);
        return tc;
    }

    // Waits (without a fixed sleep) until the listener has heard the wanted number of timeouts.
    bool waitForTimeouts(int wanted) {
        // The limit turns a missing report into a failed assertion instead of a test that hangs.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (listener.timeouts() < wanted) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Atomic because the handler's thread reads it through the callback while the test changes it.
    std::atomic<int> side{0};
    CountingListener listener;
};

TEST_F(HandlerTest, ChecksOnlyTheSideToMove) {
    auto tc = make("10");
    TimeControlHandler handler([this] { return side.load(); }, listener, tc);
    tc->startClock(0);
    // One millisecond more than the 10 s allowed puts side 0 over its limit. While side 1 is to
    // move this goes unreported; the later report also stops the clock, and a repeated check stays
    // silent.
    clock->advance(10001);
    side = 1;
    EXPECT_FALSE(handler.check());
    side = 0;
    EXPECT_TRUE(handler.check());
    EXPECT_FALSE(handler.check());
    EXPECT_EQ(listener.timeouts(), 1);
    EXPECT_FALSE(tc->isClockRunning());
}

TEST_F(HandlerTest, WatchesTheControlItWasLastGiven) {
    auto first = make("10");
    auto second = make("-");
    TimeControlHandler handler([this] { return side.load(); }, listener, first);
    handler.setTimeControl(second);
    EXPECT_EQ(handler.getTimeControl(), second);
    // Both controls run side by side. The first is 90 s over its limit by the next check, but it
    // is reported only once the handler is given it again.
    first->startClock(0);
    second->startClock(0);
    clock->advance(100000);
    // With no time control nobody runs out.
    EXPECT_FALSE(handler.check());
    handler.setTimeControl(first);
    EXPECT_TRUE(handler.check());
    EXPECT_EQ(listener.timeouts(), 1);
}

TEST_F(HandlerTest, ThreadReportsAForfeitOnce) {
    auto tc = make("1");
    TimeControlHandler handler([this] { return side.load(); }, listener, tc, 2ms);
    handler.start();
    // A second start while the thread is running must do no harm; the single report below confirms
    // it.
    handler.start();
    tc->startClock(0);
    clock->advance(999);
    clock->advance(2);
    ASSERT_TRUE(waitForTimeouts(1));
    // As much of the name as the system keeps.
    EXPECT_EQ(listener.lastThreadName(), std::string(TimeControlHandler::THREAD_NAME).substr(0, 15));
    // Several more cycles pass without a second report.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(listener.timeouts(), 1);

    // The next game's forfeit is reported again.
    tc->reset();
    // Set before side 1's clock starts, so that the thread is already asking about the side whose
    // time will run out.
    side = 1;
    tc->startClock(1);
    clock->advance(1001);
    ASSERT_TRUE(waitForTimeouts(2));
}

TEST_F(HandlerTest, AThreadTheSystemRefusesIsNoThreadAndTheNextStartTriesAgain) {
    auto tc = make("1");
    {
        // Never started: the handler goes away without a thread to wait for.
        TimeControlHandler refused([this] { return side.load(); }, listener, tc, 2ms);
        ThreadStarter::refuseNext(1);
        EXPECT_FALSE(refused.start());
    }
    TimeControlHandler handler([this] { return side.load(); }, listener, tc, 2ms);
    // Each refusal is used up by one start. The first went to the handler above, so this one needs
    // its own, and the start after it succeeds.
    ThreadStarter::refuseNext(1);
    EXPECT_FALSE(handler.start());
    tc->startClock(0);
    clock->advance(1001);
    // Nobody watches the clock while there is no thread.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(listener.timeouts(), 0);
    EXPECT_TRUE(handler.start());
    ASSERT_TRUE(waitForTimeouts(1));
    EXPECT_TRUE(handler.start());
}

TEST_F(HandlerTest, DefaultIntervalAndPromptShutdown) {
    EXPECT_EQ(TimeControlHandler::DEFAULT_INTERVAL, 900ms);
    auto begin = std::chrono::steady_clock::now();
    {
        TimeControlHandler handler([this] { return side.load(); }, listener, make("300"));
        handler.start();
        // Gives the new thread time to enter its long sleep, which is the state that destruction
        // has to interrupt.
        std::this_thread::sleep_for(5ms);
    }
    // Destruction wakes the thread instead of waiting for its 900 ms sleep to end.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 800ms);
    EXPECT_EQ(listener.timeouts(), 0);
}

}  // namespace
}  // namespace orrendal
