/*
 * Checks the time controls on a clock that moves only when a test advances it, so every expected
 * time is exact to the millisecond. Each test builds a control from its text form, starts a side,
 * advances the clock and compares the time left and used after a stop, a move, a take-back or a
 * forfeit. Texts give seconds while readings are in milliseconds, so "300" starts each side at
 * 300000. The control and the test share one clock object, which must be attached before a side is
 * started.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "game/IncrementalTimeControl.h"
#include "game/NoTimeControl.h"
#include "game/TimeControl.h"
#include "game/TournamentTimeControl.h"

namespace orrendal {
namespace {

// The values match the lowest bit of a ply number counted from 0, which the test with several
// threads uses to pick the mover.
constexpr int WHITE = 0;
constexpr int BLACK = 1;

// GoogleTest builds a new fixture for each test, so no test sees time advanced by another.
class ClockTest : public ::testing::Test {
protected:
    std::unique_ptr<TimeControl> make(const std::string& text) {
        auto tc = TimeControl::createInstance(text);
        tc->setClock(clock);
        return tc;
    }

    // Shared ownership lets the control hold the clock that the test goes on advancing.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000000);
};

// Passes only if the action throws InvalidState with exactly this text. An error of another type
// is not caught here and fails the test by leaving its body. ADD_FAILURE records the failure
// without throwing, so the test carries on after it.
void expectInvalidState(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const InvalidState& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST_F(ClockTest, StopChargesTheRunningSide) {
    auto tc = make("300");
    tc->startClock(WHITE);
    EXPECT_TRUE(tc->isClockRunning());
    EXPECT_EQ(tc->getRunningSide(), WHITE);
    clock->advance(1234);
    // Readings taken while the clock runs already include the elapsed time, without stopping it or
    // charging it twice: the later stop still returns the whole run, 1234 + 766 = 2000.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 300000 - 1234);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 1234);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 300000);
    EXPECT_EQ(tc->getTimeUsed(BLACK), 0);
    clock->advance(766);
    EXPECT_EQ(tc->stopClock(), 2000);
    EXPECT_FALSE(tc->isClockRunning());
    EXPECT_EQ(tc->getRunningSide(), NO_SIDE);
    clock->advance(5000);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 298000);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 2000);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 300000);
}

TEST_F(ClockTest, MisuseLeavesTheStateAsItWas) {
    auto tc = make("300");
    expectInvalidState([&] { tc->stopClock(); }, "no clock is running");
    tc->startClock(BLACK);
    clock->advance(100);
    expectInvalidState([&] { tc->startClock(WHITE); }, "clock is already running");
    expectInvalidState([&] { tc->startClock(BLACK); }, "clock is already running");
    // A move by the side whose clock is not running is refused before anything is charged or
    // switched.
    expectInvalidState([&] { tc->notifyMoveDone(WHITE); }, "clock is running for oppenent");
    EXPECT_EQ(tc->getRunningSide(), BLACK);
    // The 100 ms since Black's start still count in full, so the refused calls did not restart the
    // measurement.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 299900);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 300000);
    // An invalid state is a logic error for callers that do not know the class.
    EXPECT_THROW(tc->startClock(WHITE), std::logic_error);
}

TEST_F(ClockTest, ConditionalStartAndStop) {
    auto tc = make("300");
    EXPECT_FALSE(tc->stopClockIfRunning());
    EXPECT_TRUE(tc->startClockIfStopped(BLACK));
    EXPECT_FALSE(tc->startClockIfStopped(WHITE));
    EXPECT_EQ(tc->getRunningSide(), BLACK);
    clock->advance(40);
    EXPECT_TRUE(tc->stopClockIfRunning());
    EXPECT_EQ(tc->getTimeLeft(BLACK), 299960);
    EXPECT_FALSE(tc->isClockRunning());
}

TEST_F(ClockTest, SandglassTransfersTheElapsedTime) {
    auto tc = make("*60");
    tc->startClock(WHITE);
    clock->advance(10000);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 50000);
    // The opponent's gain is not visible while the glass runs. The 10000 ms reach Black only at
    // the stop, giving 70000.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 60000);
    EXPECT_EQ(tc->stopClock(), 10000);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 50000);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 70000);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 10000);

    // A move stops the mover's glass through the same transfer.
    tc->startClock(BLACK);
    clock->advance(4000);
    tc->notifyMoveDone(BLACK);
    // Black had 70000 and used 4000, which go to White's 50000. The two glasses still add up to
    // 120000.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 66000);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 54000);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
}

TEST_F(ClockTest, IncrementalSequenceWithTakeBack) {
    auto tc = make("300+10");
    // The cast to a reference throws if the text built another kind of control, so the test cannot
    // go on with the wrong one.
    auto& incremental = dynamic_cast<IncrementalTimeControl&>(*tc);

    // White's first move is not timed: nothing credited, and the game starts Black's clock.
    tc->notifyMoveDone(WHITE);
    EXPECT_FALSE(tc->isClockRunning());
    EXPECT_EQ(tc->getTimeLeft(WHITE), 300000);
    tc->startClock(BLACK);

    clock->advance(4000);
    tc->notifyMoveDone(BLACK);
    // The increment comes on top of what is left after the charge: 300000 - 4000 + 10000. The time
    // used leaves it out.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 306000);
    EXPECT_EQ(tc->getTimeUsed(BLACK), 4000);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
    EXPECT_EQ(incremental.getMovesDone(), 2);

    clock->advance(2500);
    tc->notifyMoveUnDone(BLACK);
    // The take-back first charges White for the 2500 ms it was thinking, then removes Black's
    // increment, 306000 - 10000 = 296000, and starts Black again. Black's own 4000 ms are not
    // refunded.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 297500);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 2500);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 296000);
    EXPECT_EQ(tc->getRunningSide(), BLACK);
    EXPECT_EQ(incremental.getMovesDone(), 1);

    // Replaying Black's move earns the increment again.
    clock->advance(1000);
    tc->notifyMoveDone(BLACK);
    // 296000 - 1000 + 10000.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 305000);
    EXPECT_EQ(tc->getRunningSide(), WHITE);

    // Taking back White's first move gives back nothing, since it earned nothing.
    tc->notifyMoveUnDone(BLACK);
    tc->notifyMoveUnDone(WHITE);
    EXPECT_EQ(incremental.getMovesDone(), 0);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 297500);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
}

// With the clocks stopped a move is counted but earns no increment, and taking it back must
// therefore remove none, or Black would fall to 55000.
TEST_F(ClockTest, IncrementalCountsMovesWithoutARunningClock) {
    auto tc = make("60+5");
    auto& incremental = dynamic_cast<IncrementalTimeControl&>(*tc);
    tc->notifyMoveDone(WHITE);
    tc->notifyMoveDone(BLACK);
    EXPECT_EQ(incremental.getMovesDone(), 2);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 60000);
    tc->notifyMoveUnDone(BLACK);
    EXPECT_EQ(incremental.getMovesDone(), 1);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 60000);
}

TEST_F(ClockTest, TimePerMoveRenewsTheAllowance) {
    auto tc = make("<30");
    tc->startClock(WHITE);
    clock->advance(12000);
    tc->notifyMoveDone(WHITE);
    // The move restores the full 30000, while the time used keeps the 12000 spent.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 30000);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 30000);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 12000);
    clock->advance(20000);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 10000);
    tc->notifyMoveUnDone(WHITE);
    EXPECT_EQ(tc->getTimeLeft(WHITE), 30000);
    // A take-back charges Black's 20000 ms and does not renew Black's allowance.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 10000);
    tc->stopClock();
    tc->notifyMoveDone(WHITE);
    // Completing a move renews the allowance of the side now to move even when no clock is
    // running.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 30000);
}

TEST_F(ClockTest, TournamentCountsPlies) {
    auto tc = make("40/9000");
    auto& tournament = dynamic_cast<TournamentTimeControl&>(*tc);
    tc->notifyMoveDone(WHITE);
    EXPECT_EQ(tournament.getPliesDone(), 1);
    tc->startClock(BLACK);
    clock->advance(3000);
    tc->notifyMoveDone(BLACK);
    EXPECT_EQ(tournament.getPliesDone(), 2);
    // 9000 seconds are 9000000 ms, less the 3000 used. The count of plies rises with or without a
    // running clock.
    EXPECT_EQ(tc->getTimeLeft(BLACK), 8997000);
    tc->notifyMoveUnDone(BLACK);
    EXPECT_EQ(tournament.getPliesDone(), 1);
    tc->notifyMoveUnDone(WHITE);
    tc->notifyMoveUnDone(BLACK);
    // The count is not held at zero: three take-backs from 2 lead to -1.
    EXPECT_EQ(tournament.getPliesDone(), -1);
}

// The side passed is the one whose move is taken back. Black is charged its 500 ms before White's
// clock starts.
TEST_F(ClockTest, TakeBackStartsTheClockOfTheSideToMoveAgain) {
    auto tc = make("300");
    tc->startClock(BLACK);
    clock->advance(500);
    tc->notifyMoveUnDone(WHITE);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 299500);
    // Without a running clock nothing starts.
    auto idle = make("300");
    idle->notifyMoveUnDone(WHITE);
    EXPECT_FALSE(idle->isClockRunning());
}

TEST_F(ClockTest, ForfeitIsReportedOnce) {
    auto tc = make("300");
    tc->startClock(WHITE);
    clock->advance(300000 - 5);
    tc->stopClock();
    EXPECT_EQ(tc->getTimeLeft(WHITE), 5);
    tc->startClock(WHITE);
    clock->advance(5);
    // Exactly zero left is not yet a forfeit; the time must fall below it.
    EXPECT_FALSE(tc->timeForfeit(WHITE));
    clock->advance(5);
    EXPECT_FALSE(tc->timeForfeit(BLACK));
    EXPECT_TRUE(tc->isClockRunning());
    // White is at -5 here. Reporting the forfeit stops the clock and sets the time left to 0,
    // while the time used keeps the full 299995 + 10. With 0 left and nothing running, the later
    // call finds no second forfeit.
    EXPECT_TRUE(tc->timeForfeit(WHITE));
    EXPECT_FALSE(tc->isClockRunning());
    EXPECT_EQ(tc->getTimeLeft(WHITE), 0);
    EXPECT_EQ(tc->getTimeUsed(WHITE), 300005);
    clock->advance(10000);
    EXPECT_FALSE(tc->timeForfeit(WHITE));
}

TEST_F(ClockTest, ForfeitOfTheSideNotRunningStopsTheRunningClock) {
    // The negative text starts both sides at -1000, so White is over time without its clock having
    // run.
    auto tc = make("-1");
    tc->startClock(BLACK);
    clock->advance(200);
    EXPECT_TRUE(tc->timeForfeit(WHITE));
    EXPECT_FALSE(tc->isClockRunning());
    EXPECT_EQ(tc->getTimeLeft(WHITE), 0);
    // Black's 200 ms are charged by the stop, and its negative time stays, since only the side
    // asked about is set to 0.
    EXPECT_EQ(tc->getTimeLeft(BLACK), -1200);
}

TEST_F(ClockTest, NoTimeControlNeverRunsOut) {
    auto tc = make("-");
    tc->startClock(WHITE);
    clock->advance(100000000);
    // The time left reads 0 however long the clock runs, and that 0 does not count as a forfeit.
    // The time used is still measured.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 0);
    EXPECT_FALSE(tc->timeForfeit(WHITE));
    EXPECT_FALSE(tc->timeForfeit(BLACK));
    EXPECT_EQ(tc->getTimeUsed(WHITE), 100000000);
    tc->notifyMoveDone(WHITE);
    EXPECT_EQ(tc->getRunningSide(), BLACK);
}

TEST_F(ClockTest, MovesAndReadsOnSeveralThreads) {
    // The game's thread moves while the handler and the display read; under ThreadSanitizer this
    // shows that the clock state is guarded, and the sandglass keeps its total exactly.
    auto tc = make("*60");
    tc->startClock(WHITE);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            tc->getTimeLeft(WHITE);
            tc->getTimeUsed(BLACK);
            tc->getTargetTime(BLACK);
            tc->timeForfeit(WHITE);
            tc->isClockRunning();
        }
    });
    for (int ply = 0; ply < 20000; ++ply) {
        clock->advance(1);
        // The mover must be the side that is running, or the call throws. White starts and ply 0
        // is White's. Each side gives 1 ms and gets it back on the next move, so White stays near
        // 60000 and the reader's forfeit check does not stop the clock.
        tc->notifyMoveDone(ply & 1);
    }
    done.store(true);
    // The reader must have ended before the totals are read and the control is destroyed.
    reader.join();
    // The last move left White's clock running with nothing elapsed, so this stop is valid and
    // adds nothing to the 20000 ms used.
    tc->stopClock();
    EXPECT_EQ(tc->getTimeLeft(WHITE) + tc->getTimeLeft(BLACK), 120000);
    EXPECT_EQ(tc->getTimeUsed(WHITE) + tc->getTimeUsed(BLACK), 20000);
}

}  // namespace
}  // namespace orrendal
