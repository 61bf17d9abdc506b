/*
 * Checks how the words of a match's command line become options, and which message refuses a bad
 * one. Accepted lines are read back field by field; refused ones go through a helper that turns
 * the exception into its text, so that the exact wording is compared. Core lists and clock texts
 * are also parsed directly, without a command line around them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MatchOptions.h"
#include "MatchTimeControl.h"

namespace orrendal {
namespace {

// Catches only std::invalid_argument, so an exception of another type fails the test. An accepted
// command line gives a text that matches no expected message.
std::string errorOf(const std::vector<std::string>& args) {
    try {
        MatchOptions::parse(args);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(MatchOptions, EachOptionBelongsToTheEngineBeforeIt) {
    // An engine's command stays one string, arguments included, and --sprt takes several words, up
    // to the next option.
    const MatchOptions o = MatchOptions::parse({"--engine", "a -x", "--option", "Hash=64", "--option", "Skill Level=0",
                                                "--engine", "b", "--name", "Bee", "--games", "10", "--tc", "10+0.1",
                                                "--sprt", "elo0=-1.5", "elo1=3", "--concurrency", "3"});
    ASSERT_EQ(o.engines.size(), 2u);
    EXPECT_EQ(o.engines[0].command, "a -x");
    ASSERT_EQ(o.engines[0].options.size(), 2u);
    // The name may hold a space; the split comes at the equals sign.
    EXPECT_EQ(o.engines[0].options[1].first, "Skill Level");
    EXPECT_EQ(o.engines[0].options[1].second, "0");
    EXPECT_TRUE(o.engines[1].options.empty());
    EXPECT_EQ(o.engines[1].name, "Bee");
    EXPECT_EQ(o.games, 10);
    EXPECT_EQ(o.concurrency, 3);
    ASSERT_TRUE(o.sprt.has_value());
    EXPECT_DOUBLE_EQ(o.sprt->elo0, -1.5);
    EXPECT_DOUBLE_EQ(o.sprt->elo1, 3);
    // Not given above, so this is the default.
    EXPECT_DOUBLE_EQ(o.sprt->alpha, 0.05);
    EXPECT_EQ(o.margin(), 0);
}

TEST(MatchOptions, RefusedCommandLines) {
    const std::vector<std::string> two = {"--engine", "a", "--engine", "b"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = two;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    EXPECT_EQ(errorOf({"--option", "Hash=1"}), "--option before any --engine");
    EXPECT_EQ(errorOf({"--engine", "a", "--games", "2", "--tc", "1"}), "two engines are needed (--engine CMD twice)");
    EXPECT_EQ(errorOf(with({"--tc", "1"})), "--games is needed");
    EXPECT_EQ(errorOf(with({"--games", "2"})), "a time control is needed: --tc, --movetime or --nodes");
    // The time control is missing here too, yet the bad count is what is reported: a faulty value
    // is refused before anything missing is. The same holds for the later lines that give neither
    // games nor a time control.
    EXPECT_EQ(errorOf(with({"--games", "0"})), "invalid game count '0'");
    EXPECT_EQ(errorOf(with({"--games", "2", "--tc", "1+x"})), "invalid time control '1+x'");
    EXPECT_EQ(errorOf(with({"--games", "2", "--tc", "0/60"})), "invalid time control '0/60'");
    EXPECT_EQ(errorOf(with({"--option", "Hash"})), "--option needs NAME=VALUE, not 'Hash'");
    EXPECT_EQ(errorOf(with({"--sprt", "elo0=5", "elo1=0"})), "--sprt needs elo0 < elo1 and alpha, beta between 0 and 0.5");
    EXPECT_EQ(errorOf(with({"--sprt", "gamma=1"})), "unknown --sprt value 'gamma'");
    EXPECT_EQ(errorOf(with({"--cpus", "3-1"})), "invalid core list '3-1'");
    EXPECT_EQ(errorOf(with({"--bogus"})), "unknown option '--bogus'");
}

TEST(MatchOptions, CoreLists) {
    EXPECT_EQ(MatchOptions::parseCpus("0-3"), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(MatchOptions::parseCpus("0,2,5-6"), (std::vector<int>{0, 2, 5, 6}));
    EXPECT_EQ(MatchOptions::parseCpus("7"), (std::vector<int>{7}));
    EXPECT_THROW(MatchOptions::parseCpus("1,,2"), std::invalid_argument);
    EXPECT_THROW(MatchOptions::parseCpus("a-b"), std::invalid_argument);
}

TEST(MatchTimeControl, ClockTexts) {
    struct Case {
        const char* text;
        int64_t base, increment;
        int moves;
        const char* pgn;
    };
    // Seconds become milliseconds, and a number before a slash is the count of moves: 40/60+0.5
    // gives 40 moves, 60000 ms and an increment of 500 ms. Without a slash the count is 0.
    const Case cases[] = {
        {"10+0.1", 10000, 100, 0, "10+0.1"}, {"2+0.02", 2000, 20, 0, "2+0.02"}, {"40/60", 60000, 0, 40, "40/60"},
        {"40/60+0.5", 60000, 500, 40, "40/60+0.5"}, {"0.5", 500, 0, 0, "0.5"}, {"300+2", 300000, 2000, 0, "300+2"},
    };
    for (const Case& c : cases) {
        const MatchTimeControl tc = MatchTimeControl::parseClock(c.text);
        EXPECT_EQ(tc.baseMs, c.base) << c.text;
        EXPECT_EQ(tc.incrementMs, c.increment) << c.text;
        EXPECT_EQ(tc.moves, c.moves) << c.text;
        EXPECT_EQ(tc.pgnText(), c.pgn) << c.text;
    }
    // Each part around a slash or plus must be there and be a number, with at most one increment,
    // and a base of zero alone is refused.
    for (const char* bad : {"", "+1", "10+", "1.2.3", "-5", "/60", "40/", "x/60", "10+0.1+1", "0"})
        EXPECT_THROW(MatchTimeControl::parseClock(bad), std::invalid_argument) << bad;
    // A fixed time for each move has no clock to write, so its PGN text is a dash.
    EXPECT_EQ(MatchTimeControl::moveTime(100).pgnText(), "-");
    EXPECT_EQ(MatchTimeControl::nodeCount(5000).describe(), "5000 nodes a move");
}

}  // namespace
}  // namespace orrendal
