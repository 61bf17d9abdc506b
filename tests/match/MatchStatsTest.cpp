#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "MatchStats.h"

namespace orrendal {
namespace {

// The figures below were worked out apart from this code: Elo = -400 log10(1/s - 1), the
// interval's score bounds s -/+ 1.96 standard errors, the standard error from the pair scores
// (0, 1/4, 1/2, 3/4, 1) or, without pairs, from the single games.

TEST(MatchStats, EloOfAScore) {
    EXPECT_NEAR(MatchStats::eloOf(0.75), 190.8485, 1e-3);
    EXPECT_NEAR(MatchStats::eloOf(0.6), 70.4365, 1e-3);
    EXPECT_NEAR(MatchStats::eloOf(0.5), 0.0, 1e-12);
    EXPECT_NEAR(MatchStats::eloOf(0.25), -190.8485, 1e-3);
    EXPECT_TRUE(std::isinf(MatchStats::eloOf(1.0)) && MatchStats::eloOf(1.0) > 0);
    EXPECT_TRUE(std::isinf(MatchStats::eloOf(0.0)) && MatchStats::eloOf(0.0) < 0);
    for (double elo : {-300.0, -5.0, 0.0, 12.5, 400.0}) EXPECT_NEAR(MatchStats::eloOf(MatchStats::scoreOf(elo)), elo, 1e-9);
}

TEST(MatchStats, GamesWithoutPairsUseTheGamesSpread) {
    MatchStats stats;
    for (int i = 0; i < 6; ++i) stats.addGame(1);
    for (int i = 0; i < 2; ++i) stats.addGame(0.5);
    for (int i = 0; i < 2; ++i) stats.addGame(0);
    EXPECT_EQ(stats.wins, 6);
    EXPECT_EQ(stats.draws, 2);
    EXPECT_EQ(stats.losses, 2);
    EXPECT_DOUBLE_EQ(stats.points(), 7.0);
    // s = 0.7, mean square 0.65, standard error sqrt(0.16 / 10).
    const MatchStats::Elo elo = stats.elo();
    EXPECT_NEAR(elo.elo, 147.1907, 1e-3);
    EXPECT_NEAR(elo.low, -33.3994, 1e-3);
    EXPECT_NEAR(elo.high, 504.0333, 1e-3);
}

TEST(MatchStats, PairsGiveTheInterval) {
    MatchStats stats;
    // Pairs of 0, 1/2 (twice), 1 (three times), 3/2 (four times) and 2 (twice) points: 14 of 24.
    const std::array<int, 5> counts{1, 2, 3, 4, 2};
    // The two games of a pair of 0, 1/2, 1, 3/2 and 2 points.
    const double games[5][2] = {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}};
    for (int points = 0; points < 5; ++points)
        for (int i = 0; i < counts[size_t(points)]; ++i) {
            stats.addPair(points);
            stats.addGame(games[points][0]);
            stats.addGame(games[points][1]);
        }
    EXPECT_EQ(stats.pairCount(), 12);
    EXPECT_EQ(stats.games(), 24);
    EXPECT_DOUBLE_EQ(stats.points(), 14.0);
    const MatchStats::Elo elo = stats.elo();
    EXPECT_NEAR(elo.elo, 58.4512, 1e-3);
    EXPECT_NEAR(elo.low, -58.4738, 1e-3);
    EXPECT_NEAR(elo.high, 190.8778, 1e-3);
}

TEST(MatchStats, SprtBounds) {
    const Sprt sprt;
    EXPECT_NEAR(sprt.lowerBound(), -2.944439, 1e-6);
    EXPECT_NEAR(sprt.upperBound(), 2.944439, 1e-6);
    Sprt lopsided;
    lopsided.alpha = 0.01;
    lopsided.beta = 0.1;
    EXPECT_NEAR(lopsided.lowerBound(), std::log(0.1 / 0.99), 1e-12);
    EXPECT_NEAR(lopsided.upperBound(), std::log(0.9 / 0.01), 1e-12);
}

// The log-likelihood ratio: the exact figures of the constrained most likely distributions, and,
// as a check made another way, the normal approximation N (s1 - s0) (2 m - s0 - s1) / (2 v),
// which lies within 10 % of them at these counts.
TEST(MatchStats, LogLikelihoodRatio) {
    struct Case {
        std::array<int, 5> pairs;
        double elo0, elo1, llr, approximation;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 2}, 0, 5, 0.07184, 0.07931},
        {{10, 30, 50, 30, 10}, 0, 5, -0.04998, -0.04999},
        {{5, 60, 300, 90, 8}, 0, 5, 1.93247, 1.96249},
        {{20, 100, 200, 80, 10}, -5, 5, -3.16132, -3.18812},
    };
    for (const Case& c : cases) {
        const double llr = MatchStats::llr(c.pairs, c.elo0, c.elo1);
        EXPECT_NEAR(llr, c.llr, 1e-4);
        EXPECT_NEAR(llr, c.approximation, 0.1 * std::abs(c.approximation) + 2e-3);
        // The same counts weigh the other way round when the hypotheses trade places.
        EXPECT_NEAR(MatchStats::llr(c.pairs, c.elo1, c.elo0), -llr, 1e-9);
    }
    // No pairs, no evidence. 500 pairs at 56 % cross the upper bound for a gain of 5, and the same
    // pairs the other way round the lower one.
    EXPECT_EQ(MatchStats::llr({0, 0, 0, 0, 0}, 0, 5), 0.0);
    EXPECT_NEAR(MatchStats::llr({10, 60, 250, 130, 50}, 0, 5), 4.78009, 1e-4);
    EXPECT_NEAR(MatchStats::llr({50, 130, 250, 60, 10}, 0, 5), -5.12709, 1e-4);
    // Pairs all won twice are weak evidence between 0 and 5, both far from what was seen, and
    // strong evidence for 200 against 0; an empty bin weighs a thousandth of a pair.
    EXPECT_NEAR(MatchStats::llr({0, 0, 0, 0, 40}, 0, 5), 0.57153, 1e-4);
    EXPECT_NEAR(MatchStats::llr({0, 0, 0, 0, 40}, 0, 200), 16.73561, 1e-4);
}

}  // namespace
}  // namespace orrendal
