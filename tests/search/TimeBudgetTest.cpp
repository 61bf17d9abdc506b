#include "search/TimeBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace orrendal {
namespace {

constexpr int64_t MARGIN = TimeBudget::DEFAULT_MARGIN;

std::string describe(int64_t remaining, int64_t increment, int64_t movesToGo) {
    return std::to_string(remaining) + " ms left, +" + std::to_string(increment) + " ms, " +
           std::to_string(movesToGo) + " moves to go";
}

TEST(TimeBudgetTest, AmpleClocksKeepTheirShare) {
    struct Case {
        int64_t remaining, increment, movesToGo;
        int32_t target, max;
    };
    const Case cases[] = {
        {300000, 0, 40, 7500, 15000},      // 40 moves in 5 minutes
        {300000, 12000, 0, 16000, 32000},  // 2 minutes + 12 s: a thirtieth plus half the increment
        {60000, 0, 40, 1500, 3000},
        {60000, 0, 0, 1450, 2900},         // 1 minute sudden death: a reserve of 2 s, 40 moves
        {10000, 100, 0, 383, 766},         // 10 s + 0.1 s
        {10000, 0, 0, 200, 400},           // 10 s sudden death
        {6000, 0, 30, 200, 400},
    };
    for (const Case& c : cases) {
        const TimeBudget b = TimeBudget::plan(c.remaining, c.increment, c.movesToGo);
        EXPECT_EQ(b.target, c.target) << describe(c.remaining, c.increment, c.movesToGo);
        EXPECT_EQ(b.max, c.max) << describe(c.remaining, c.increment, c.movesToGo);
    }
}

TEST(TimeBudgetTest, ShortClocksPlanOnlyWhatTheyCanPay) {
    struct Case {
        int64_t remaining, increment, movesToGo;
        int32_t target, max;
    };
    const Case cases[] = {
        {1000, 0, 40, 25, 50},       // the floor of 200 ms would spend the clock in five moves
        {1000, 0, 0, 12, 24},        // half of the clock kept as a reserve
        {1000, 100, 0, 131, 262},    // the increment pays for a raised floor
        {1000, 1000, 0, 533, 950},   // but never beyond the margin
        {120, 0, 0, 1, 2},
        {90, 0, 0, 1, 2},
        {70, 0, 0, 1, 1},
        {60, 0, 10, 5, 5},           // half of what lies beyond the margin
        {310, 0, 40, 7, 14},
        {100, 0, 0, 1, 2},
        {60, 0, 0, 1, 1},
        {200, 1000, 0, 150, 150},
        {60000, 0, 1, 59950, 59950}, // the last move of a period may use it all, bar the margin
        {50, 0, 0, 1, 1},            // down to the margin: the move at once, still with a limit
        {0, 0, 0, 1, 1},
        {-500, -100, -3, 1, 1},
    };
    for (const Case& c : cases) {
        const TimeBudget b = TimeBudget::plan(c.remaining, c.increment, c.movesToGo);
        EXPECT_EQ(b.target, c.target) << describe(c.remaining, c.increment, c.movesToGo);
        EXPECT_EQ(b.max, c.max) << describe(c.remaining, c.increment, c.movesToGo);
    }
}

TEST(TimeBudgetTest, NeverPlansBeyondWhatTheClockCanPay) {
    const int64_t clocks[] = {600000, 300000, 60000, 10000, 5000, 2000, 1000, 500,
                              400,    300,    200,   150,   120,  100,  80,   60, 51, 50};
    const int64_t increments[] = {0, 10, 100, 1000, 12000};
    const int64_t moveCounts[] = {0, 1, 2, 10, 40};
    for (int64_t t : clocks) {
        for (int64_t inc : increments) {
            for (int64_t moves : moveCounts) {
                const TimeBudget b = TimeBudget::plan(t, inc, moves);
                const std::string where = describe(t, inc, moves);
                EXPECT_GE(b.target, 1) << where;
                EXPECT_LE(b.target, b.max) << where;
                EXPECT_LE(b.max, std::max<int64_t>(t - MARGIN, 1)) << where;
                if (moves != 1) {
                    EXPECT_LE(b.max, std::max<int64_t>((t - MARGIN) / 2 + inc, 1)) << where;
                }
                if (t - MARGIN >= 2 * TimeBudget::FLOOR_TARGET * std::max<int64_t>(moves, 40) +
                                      TimeBudget::SUDDEN_DEATH_RESERVE) {
                    EXPECT_GE(b.target, TimeBudget::FLOOR_TARGET) << where;
                }
            }
        }
    }
}

TEST(TimeBudgetTest, AnIncrementAboveTheMarginFinishesEveryGame) {
    // The worst case on every move: the search runs to its maximum and the move then takes the
    // whole margin to reach the GUI. The clock still never falls.
    const int64_t increments[] = {MARGIN + 10, 100, 1000};
    const int64_t starts[] = {10000, 1000, 200, 60};
    for (int64_t inc : increments) {
        for (int64_t start : starts) {
            int64_t clock = start;
            for (int move = 1; move <= 500; ++move) {
                const TimeBudget b = TimeBudget::plan(clock, inc, 0);
                clock -= b.max + MARGIN;
                ASSERT_GE(clock, 0) << "move " << move << " of " << describe(start, inc, 0);
                clock += inc;
            }
        }
    }
}

TEST(TimeBudgetTest, ASuddenDeathClockLastsALongGame) {
    // Each move charged its target plus what it costs beyond its search (10 ms here, about what a
    // loaded machine adds under xboard): a tenth of a minute must last 150 moves, a minute 250.
    struct Case {
        int64_t start;
        int moves;
    };
    for (const Case& c : {Case{10000, 150}, Case{60000, 250}}) {
        int64_t clock = c.start;
        for (int move = 1; move <= c.moves; ++move) {
            clock -= TimeBudget::plan(clock, 0, 0).target + 10;
            ASSERT_GT(clock, 0) << "move " << move << " from " << c.start << " ms";
        }
    }
}

}  // namespace
}  // namespace orrendal
