/*
 * Fixed move words and depths drive the two move-ordering stores. History sums powers of two in a
 * table that is scaled as a whole, and Killers shifts moves through two slots per ply, -1 meaning
 * empty. Each expected value depends on the calls before it.
 */
#include <gtest/gtest.h>

#include "search/classic/History.h"
#include "search/classic/Killers.h"

namespace orrendal {
namespace {

TEST(HistoryTest, AddsPowersOfTwoByFromToPair) {
    History h;
    // The target e4 (28) fills the low six bits, the origin e2 (12) the next six.
    const int e2e4 = 28 | 12 << 6 | 1 << 12;
    h.apply(e2e4, 3);
    EXPECT_EQ(h.getScore(e2e4), 8);
    // Only the from/to pair counts, not the piece or the other fields.
    EXPECT_EQ(h.getScore((e2e4 & 0xFFF) | 7 << 20), 8);
    h.apply(e2e4, 0);
    EXPECT_EQ(h.getScore(e2e4), 9);
    // The shift count is taken modulo 32.
    h.apply(e2e4, 33);
    EXPECT_EQ(h.getScore(e2e4), 11);
    h.clear();
    EXPECT_EQ(h.getScore(e2e4), 0);
}

TEST(HistoryTest, ScalesEveryEntryWhenOneReaches65536) {
    History h;
    h.apply(1, 8);   // 256
    h.apply(2, 9);   // 512
    h.apply(3, 7);   // 128
    h.apply(4, 15);  // 32768
    h.apply(4, 14);  // 49152
    EXPECT_EQ(h.getScore(4), 49152);
    EXPECT_EQ(h.getScore(1), 256);
    // Adding 65536 divides every entry by 256, the new one included: 49152 becomes 192, and 128
    // drops to 0.
    h.apply(5, 16);
    EXPECT_EQ(h.getScore(5), 256);
    EXPECT_EQ(h.getScore(4), 192);
    EXPECT_EQ(h.getScore(2), 2);
    EXPECT_EQ(h.getScore(1), 1);
    EXPECT_EQ(h.getScore(3), 0);

    h.apply(6, 15);
    h.apply(6, 15);
    EXPECT_EQ(h.getScore(6), 256);
    EXPECT_EQ(h.getScore(5), 1);
}

TEST(KillersTest, KeepsTwoDistinctMovesPerPly) {
    Killers k;
    EXPECT_EQ(k.getPrimary(0), -1);
    EXPECT_EQ(k.getSecondary(63), -1);
    k.apply(100, 5);
    EXPECT_EQ(k.getPrimary(5), 100);
    EXPECT_EQ(k.getSecondary(5), -1);
    // Repeating the primary must not shift it down, or 100 would fill both slots.
    k.apply(100, 5);
    EXPECT_EQ(k.getSecondary(5), -1);
    k.apply(200, 5);
    EXPECT_EQ(k.getPrimary(5), 200);
    EXPECT_EQ(k.getSecondary(5), 100);
    k.apply(300, 5);
    EXPECT_EQ(k.getPrimary(5), 300);
    EXPECT_EQ(k.getSecondary(5), 200);
    // The secondary killer coming back becomes primary; the two slots never match.
    k.apply(200, 5);
    EXPECT_EQ(k.getPrimary(5), 200);
    EXPECT_EQ(k.getSecondary(5), 300);
    EXPECT_EQ(k.getPrimary(4), -1);
    k.clear();
    EXPECT_EQ(k.getPrimary(5), -1);
    EXPECT_EQ(k.getSecondary(5), -1);
}

}  // namespace
}  // namespace orrendal
