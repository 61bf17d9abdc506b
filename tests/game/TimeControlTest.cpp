/*
 * Checks how time controls are built from text, how they share out thinking time and how they
 * return to the start of a game. The text gives seconds, while the controls count in milliseconds,
 * so limits appear multiplied by 1000. Most checks run from tables whose rows name a control and
 * the expected figures, with a trace to show which row failed. Where time has to pass, a manual
 * clock is advanced while a side's clock is running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "game/IncrementalTimeControl.h"
#include "game/NoTimeControl.h"
#include "game/PerMoveTimeControl.h"
#include "game/SandclockTimeControl.h"
#include "game/SuddenDeathTimeControl.h"
#include "game/TimeControl.h"
#include "game/TournamentTimeControl.h"

namespace orrendal {
namespace {

struct KindCase {
    std::string text;
    std::string name;
    std::string textForm;
    int32_t timeLeft;
    bool unlimited;
};

TEST(TimeControlFactory, BuildsEveryKindAndWritesItBack) {
    // Zero and negative numbers are accepted and come back unchanged. 2147483 is the largest
    // number of seconds that fits, since 2147483000 ms is still below the 32-bit limit of
    // 2147483647. The control "-" reports 0 ms left, so callers must ask whether time is unlimited
    // before they read that as run out.
    const KindCase cases[] = {
        {"300", "sudden death", "300", 300000, false},
        {"40/9000", "tournament", "40/9000", 9000000, false},
        {"300+10", "incremental", "300+10", 300000, false},
        {"*90", "sandglass", "*90", 90000, false},
        {"<30", "time per move", "<30", 30000, false},
        {"-", "none", "-", 0, true},
        {"0", "sudden death", "0", 0, false},
        {"-5", "sudden death", "-5", -5000, false},
        {"-3/-7", "tournament", "-3/-7", -7000, false},
        {"0+0", "incremental", "0+0", 0, false},
        {"*-2", "sandglass", "*-2", -2000, false},
        {"2147483", "sudden death", "2147483", 2147483000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto tc = TimeControl::createInstance(c.text);
        EXPECT_EQ(tc->getName(), c.name);
        EXPECT_EQ(tc->toString(), c.textForm);
        EXPECT_EQ(tc->mayAllocateUnlimitedTime(), c.unlimited);
        EXPECT_EQ(tc->getTimeLeft(0), c.timeLeft);
        EXPECT_EQ(tc->getTimeLeft(1), c.timeLeft);
        EXPECT_EQ(tc->getTimeUsed(0), 0);
        EXPECT_FALSE(tc->isClockRunning());
        EXPECT_EQ(TimeControl::createInstance(tc->toString())->toString(), c.textForm);
    }
}

TEST(TimeControlFactory, ReadsTheFieldsOfEachKind) {
    auto tournament = TimeControl::createInstance("40/9000");
    auto* t = dynamic_cast<TournamentTimeControl*>(tournament.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getMoveLimit(), 40);
    EXPECT_EQ(t->getTimeLimit(), 9000000);
    EXPECT_EQ(t->getPliesDone(), 0);

    auto incremental = TimeControl::createInstance("300+10");
    auto* i = dynamic_cast<IncrementalTimeControl*>(incremental.get());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->getTimeLimit(), 300000);
    EXPECT_EQ(i->getIncrease(), 10000);
    EXPECT_EQ(i->getMovesDone(), 0);

    // The temporary control lives until the end of the full expression, so the raw pointer is
    // still valid during the cast.
    EXPECT_NE(dynamic_cast<SandclockTimeControl*>(TimeControl::createInstance("*90").get()), nullptr);
    EXPECT_NE(dynamic_cast<PerMoveTimeControl*>(TimeControl::createInstance("<30").get()), nullptr);
    EXPECT_NE(dynamic_cast<NoTimeControl*>(TimeControl::createInstance("-").get()), nullptr);
    EXPECT_NE(dynamic_cast<SuddenDeathTimeControl*>(TimeControl::createInstance("300").get()), nullptr);
}

TEST(TimeControlFactory, RefusesUnusableTextWithItsMessage) {
    // The message shows which kind was chosen before the numbers were read. A leading "*" wins
    // over "/", as in "*40/30", and "/" wins over "+", as in "1+2/3". Spaces are not trimmed, and
    // one second above the largest that fits, 2147484, is refused.
    const std::pair<std::string, std::string> cases[] = {
        {"", "no valid time control: "},
        {"abc", "invalid time control: abc"},
        {" 300", "invalid time control:  300"},
        {"300 ", "invalid time control: 300 "},
        {"+300", "invalid incremental time control: +300"},
        {"3.5", "invalid time control: 3.5"},
        {"--5", "invalid time control: --5"},
        {"99999999999", "invalid time control: 99999999999"},
        // Seconds whose milliseconds do not fit the clock are no number either.
        {"2147484", "invalid time control: 2147484"},
        {"*x", "invalid number of seconds for hourglass time control"},
        {"*", "invalid number of seconds for hourglass time control"},
        {"*40/30", "invalid number of seconds for hourglass time control"},
        {"40/", "invalid tournament time control: 40/"},
        {"/9000", "invalid tournament time control: /9000"},
        {"40/9000/1", "invalid tournament time control: 40/9000/1"},
        {"1+2/3", "invalid tournament time control: 1+2/3"},
        {"300+", "invalid incremental time control: 300+"},
        {"300+x", "invalid incremental time control: 300+x"},
        {"5<3", "invalid fixed time per move time control: 5<3"},
        {"<", "invalid fixed time per move time control: <"},
        {"<3x", "invalid fixed time per move time control: <3x"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            TimeControl::createInstance(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

struct BudgetCase {
    std::string text;
    int32_t timeLeft;  // stored time left of the side to move, set by running its clock
    int pliesDone;     // moves made before asking
    int32_t target;
    int32_t max;
};

// Brings side 0's stored time left to the wanted value by running its clock on a manual clock.
void spendTo(TimeControl& tc, ManualClock& clock, int32_t timeLeft) {
    // To reach -3000 from 300000 the clock runs for 303000 ms. Stopping it matters, because the
    // budgets are worked out from the stored time and not from the part still running.
    int32_t spend = tc.getTimeLeft(0) - timeLeft;
    tc.startClock(0);
    clock.advance(spend);
    tc.stopClock();
    ASSERT_EQ(tc.getTimeLeft(0), timeLeft);
}

TEST(TimeControlBudget, TargetAndMaximumPerKind) {
    // Sudden death aims at a thirtieth of the time left, rounded toward zero: 5000 gives 166. The
    // incremental kind takes a twenty-fifth plus the increase: 12000 + 10000 = 22000. A tournament
    // divides by the moves left in the period: 20 or 21 plies are 10 full moves, leaving 30, so
    // 9000000 gives 300000; after 100 plies, 10 moves into the second period, it is the same. A
    // move limit of zero or less falls back to 30 moves: 60000 gives 2000.
    const BudgetCase cases[] = {
        {"300", 300000, 0, 10000, 30000},
        {"300", 6000, 0, 200, 1000},
        {"300", 5000, 0, 166, 500},
        {"300", 4000, 0, 133, 400},
        {"300", -3000, 0, -100, -300},
        {"40/9000", 9000000, 0, 225000, 900000},
        {"40/9000", 9000000, 20, 300000, 900000},
        {"40/9000", 9000000, 21, 300000, 900000},
        {"40/9000", 6000, 0, 150, 1250},
        {"40/9000", 4000, 0, 100, 400},
        {"40/9000", 9000000, 78, 9000000, 900000},
        // From the move limit on the time is shared as if a new period had begun.
        {"40/9000", 9000000, 80, 225000, 900000},
        {"40/9000", 9000000, 81, 225000, 900000},
        {"40/9000", 9000000, 100, 300000, 900000},
        {"40/9000", 9000000, 158, 9000000, 900000},
        {"40/9000", 9000000, 160, 225000, 900000},
        {"1/60", 60000, 2, 60000, 6000},
        {"0/60", 60000, 0, 2000, 6000},
        {"-2/60", 60000, 6, 2000, 6000},
        {"300+10", 300000, 0, 22000, 40000},
        {"300+0", 6000, 0, 240, 1000},
        {"300+0", 5000, 0, 200, 500},
        {"*90", 90000, 0, 45000, 85000},
        {"*90", 3000, 0, 1500, 2950},
        {"*90", 5000, 0, 2500, 0},
        {"<30", 30000, 0, 30000, 29750},
        {"-", 0, 0, 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " left " + std::to_string(c.timeLeft) + " plies " + std::to_string(c.pliesDone));
        auto clock = std::make_shared<ManualClock>();
        auto tc = TimeControl::createInstance(c.text);
        tc->setClock(clock);
        // Even plies belong to side 0 and odd ones to side 1. The manual clock stands still here,
        // so the moves cost no time.
        for (int ply = 0; ply < c.pliesDone; ++ply) tc->notifyMoveDone(ply & 1);
        // These two kinds are asked just as built: "-" has no time to spend, and the "<30" row
        // expects the full 30000.
        if (c.text != "-" && c.text != "<30") spendTo(*tc, *clock, c.timeLeft);
        EXPECT_EQ(tc->getTargetTime(0), c.target);
        EXPECT_EQ(tc->getMaxTime(0), c.max);
    }
}

TEST(TimeControlBudget, ReadsTheStoredTimeWithoutTheRunningPart) {
    auto clock = std::make_shared<ManualClock>();
    auto tc = TimeControl::createInstance("300");
    tc->setClock(clock);
    tc->startClock(0);
    clock->advance(150000);
    EXPECT_EQ(tc->getTimeLeft(0), 150000);
    // The time left already counts the 150000 ms still running, but the budget does not: 300000 /
    // 30 = 10000, where the reduced time would give 5000. A budget thus stays the same while a
    // side is thinking.
    EXPECT_EQ(tc->getTargetTime(0), 10000);
    EXPECT_EQ(tc->getMaxTime(0), 30000);
}

TEST(TimeControlReset, RestoresTheStartOfAGame) {
    auto clock = std::make_shared<ManualClock>();
    for (std::string text : {"300", "40/9000", "300+10", "*90", "<30"}) {
        SCOPED_TRACE(text);
        auto fresh = TimeControl::createInstance(text);
        auto tc = TimeControl::createInstance(text);
        tc->setClock(clock);
        tc->notifyMoveDone(0);
        tc->startClock(1);
        // Side 1 uses seven seconds and both sides have made a move before the reset, so times and
        // counters have something to restore.
        clock->advance(7000);
        tc->notifyMoveDone(1);
        clock->advance(3000);
        tc->reset();
        EXPECT_FALSE(tc->isClockRunning());
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(tc->getTimeLeft(side), fresh->getTimeLeft(side));
            EXPECT_EQ(tc->getTimeUsed(side), 0);
        }
        // Also covers the move count: with two plies still counted, the tournament would share
        // 9000000 over 39 moves instead of 40.
        EXPECT_EQ(tc->getTargetTime(0), fresh->getTargetTime(0));
    }
    // Built directly because the counters belong to the concrete types. The constructor takes
    // milliseconds, unlike the text form "40/9000".
    TournamentTimeControl tournament(40, 9000000);
    tournament.notifyMoveDone(0);
    tournament.reset();
    EXPECT_EQ(tournament.getPliesDone(), 0);
    IncrementalTimeControl incremental(300000, 10000);
    incremental.notifyMoveDone(0);
    incremental.reset();
    EXPECT_EQ(incremental.getMovesDone(), 0);
}

}  // namespace
}  // namespace orrendal
