#include "search/strong/StrongHistory.h"

#include <gtest/gtest.h>

namespace orrendal::strong {
namespace {

// However many bonuses of either sign arrive, an entry stays within its limit, and one that has
// long gone one way turns after a few bonuses the other way.
TEST(StrongHistory, GravityKeepsEntriesWithinTheLimitAndLetsThemTurn) {
    constexpr int LIMIT = 16384;
    HistoryValue e = 0;
    for (int i = 0; i < 1000; ++i) {
        gravity<LIMIT>(e, 5000);
        ASSERT_LE(e, LIMIT);
    }
    EXPECT_GT(e, LIMIT * 9 / 10);
    int turns = 0;
    while (e > 0) {
        gravity<LIMIT>(e, -2400);
        ++turns;
        ASSERT_GE(e, -LIMIT);
    }
    EXPECT_LT(turns, 10);
    // A bonus beyond the limit counts as the limit.
    e = 0;
    gravity<LIMIT>(e, 1 << 20);
    EXPECT_EQ(e, LIMIT);
    gravity<LIMIT>(e, -(1 << 20));
    EXPECT_EQ(e, -LIMIT);
}

TEST(StrongHistory, ClearForgetsEverything) {
    auto h = std::make_unique<StrongHistory>();
    h->clear();
    const int32_t m = Moves::make(12, 28, 1);
    h->updateQuiet(0, m, 1000);
    h->updateCapture(Moves::make(12, 21, 1, 10), 1000);
    h->continuation[pieceTo(m)][pieceTo(m)] = 7;
    h->counter[pieceTo(m)] = m;
    EXPECT_GT(h->quietScore(0, m), 0);
    EXPECT_EQ(h->quietScore(1, m), 0);
    h->clear();
    EXPECT_EQ(h->quietScore(0, m), 0);
    EXPECT_EQ(h->captureScore(Moves::make(12, 21, 1, 10)), 0);
    EXPECT_EQ(h->continuation[pieceTo(m)][pieceTo(m)], 0);
    EXPECT_EQ(h->counter[pieceTo(m)], NO_MOVE);
}

}  // namespace
}  // namespace orrendal::strong
