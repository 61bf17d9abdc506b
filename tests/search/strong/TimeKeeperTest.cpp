#include "search/strong/TimeKeeper.h"

#include <gtest/gtest.h>

namespace orrendal::strong {
namespace {

constexpr int32_t A = 100;
constexpr int32_t B = 200;

// Without a soft limit every iteration is worth beginning.
TEST(TimeKeeper, NoLimitNeverStops) {
    TimeKeeper k;
    k.start();
    for (int d = 1; d < 30; ++d)
        EXPECT_TRUE(k.keepGoing(d, d % 2 ? A : B, 0, 500, int64_t{1} << 40, TimeKeeper::NO_LIMIT, TimeKeeper::NO_LIMIT));
}

// A best move that stays and takes the nodes leaves time unused; one that keeps changing, with a
// falling score, takes more than the plan; neither goes beyond the share of the hard limit.
TEST(TimeKeeper, StabilityShrinksAndChangeStretches) {
    TimeKeeper calm;
    calm.start();
    for (int d = 1; d <= 10; ++d) calm.keepGoing(d, A, 20, 950, 0, 1000, 5000);
    EXPECT_LT(calm.getScaledSoft(), 1000);

    TimeKeeper restless;
    restless.start();
    for (int d = 1; d <= 10; ++d) restless.keepGoing(d, d % 2 ? A : B, 50 - 10 * d, 300, 0, 1000, 5000);
    EXPECT_GT(restless.getScaledSoft(), 1000);
    EXPECT_LE(restless.getScaledSoft(), 5000 * 8 / 10);

    TimeKeeper tight;
    tight.start();
    for (int d = 1; d <= 10; ++d) tight.keepGoing(d, d % 2 ? A : B, -100 * d, 0, 0, 1000, 1100);
    EXPECT_LE(tight.getScaledSoft(), 1100 * 8 / 10);
}

// An iteration begins only while a good part of the scaled limit is left.
TEST(TimeKeeper, NoNewIterationLate) {
    TimeKeeper k;
    k.start();
    EXPECT_TRUE(k.keepGoing(1, A, 0, 1000, 10, 1000, 5000));
    EXPECT_FALSE(k.keepGoing(2, A, 0, 1000, 900, 1000, 5000));
}

}  // namespace
}  // namespace orrendal::strong
