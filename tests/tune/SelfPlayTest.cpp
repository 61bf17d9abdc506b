#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Quiescence.h"
#include "SelfPlay.h"
#include "TuningData.h"
#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Position.h"
#include "eval/Evaluator.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

// The style the generator makes its data with.
constexpr const char* STYLE = "strong";

std::vector<std::string> openings() {
    std::ifstream in(test::dataFile("openings-match.epd"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line) && lines.size() < 50;) lines.push_back(line);
    return lines;
}

SelfPlayOptions tinyRun(int threads, uint64_t seed = 7) {
    SelfPlayOptions o;
    o.style = STYLE;
    o.nodes = 400;
    o.games = 6;
    o.threads = threads;
    o.seed = seed;
    o.openings = openings();
    return o;
}

std::string runText(const SelfPlayOptions& o) {
    SelfPlay selfPlay(o);
    std::ostringstream out;
    EXPECT_TRUE(selfPlay.run(out, nullptr));
    return out.str();
}

Board boardOf(const std::string& fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

TEST(SelfPlay, SameSeedSameFileOnAnyNumberOfThreadsOtherSeedOtherGames) {
    const std::string one = runText(tinyRun(1));
    EXPECT_EQ(one, runText(tinyRun(3)));
    EXPECT_NE(one, runText(tinyRun(1, 8)));
}

// Every line is a position the tuner can read, quiet as the generator promises, with the result of
// its own game: one result for all the lines of a game, games numbered in order.
TEST(SelfPlay, WritesQuietPositionsWithTheirGamesResults) {
    SelfPlay run(tinyRun(2));
    std::ostringstream out;
    ASSERT_TRUE(run.run(out, nullptr));
    EXPECT_EQ(run.gamesPlayed(), 6);
    EXPECT_EQ(run.wins(0) + run.wins(1) + run.wins(2), 6);

    Evaluator evaluator;
    Quiescence<Evaluator> quiescence(evaluator);
    std::istringstream lines(out.str());
    std::map<int64_t, double> resultOfGame;
    int64_t lastGame = 0, count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::optional<TuningData::Record> r = TuningData::parse(line);
        ASSERT_TRUE(r.has_value()) << line;
        Board board = boardOf(r->fen);
        EXPECT_FALSE(board.isChecked()) << line;
        EXPECT_EQ(quiescence.search(board), evaluator.evaluate(board)) << line;
        EXPECT_GE(r->game, lastGame) << line;
        lastGame = r->game;
        const auto [it, added] = resultOfGame.emplace(r->game, r->result);
        EXPECT_EQ(it->second, r->result) << line;
        ++count;
    }
    EXPECT_EQ(count, run.positionsWritten());
    EXPECT_GT(count, 0);
    EXPECT_LE(lastGame, 6);
}

// Ends by the rules and by the scores, from positions whose end is known.
TEST(SelfPlay, EndsGamesByTheRulesAndByScore) {
    struct Case {
        const char* fen;
        int result;
        std::vector<std::string> reasons;
    };
    const std::vector<Case> cases = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, {"stalemate"}},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 2, {"mate"}},
        {"8/8/4k3/8/8/3NK3/8/8 w - - 0 1", 1, {"insufficient material"}},
        {"8/8/4k3/8/8/4K3/8/6QR w - - 0 1", 2, {"mate", "adjudicated win"}},
        {"8/8/4k3/8/8/4K3/8/6qr w - - 0 1", 0, {"mate", "adjudicated win"}},
        {"8/8/4k3/8/8/4K3/8/8 w - - 99 80", 1, {"insufficient material"}},
        {"8/8/4k3/p7/P7/4K3/8/8 w - - 100 80", 1, {"fifty moves"}},
    };
    SelfPlayOptions o = tinyRun(1);
    o.randomPlies = 0;
    o.nodes = 2000;
    for (const Case& c : cases) {
        const SelfPlayGame game = SelfPlay::playGame(o, Position::fromText(c.fen), 1, 1);
        EXPECT_EQ(game.result, c.result) << c.fen << ": " << game.reason;
        EXPECT_NE(std::find(c.reasons.begin(), c.reasons.end(), game.reason), c.reasons.end()) << c.fen << ": " << game.reason;
        for (const std::string& line : game.lines)
            EXPECT_EQ(TuningData::parse(line)->result, c.result / 2.0) << line;
    }
}

// Pawns locked across the board, no square for a king to pass: the score stays at nought and the game is called a draw.
TEST(SelfPlay, CallsADeadLevelGameADraw) {
    SelfPlayOptions o = tinyRun(1);
    o.randomPlies = 0;
    o.drawAfter = 0;
    const SelfPlayGame game = SelfPlay::playGame(o, Position::fromText("8/8/3k4/p1p1p1p1/P1P1P1P1/8/3K4/8 w - - 0 1"), 1, 1);
    EXPECT_EQ(game.result, 1);
    EXPECT_TRUE(game.reason == "adjudicated draw" || game.reason == "repetition" || game.reason == "fifty moves")
        << game.reason;
}

TEST(SelfPlay, UnknownOpeningsAreRefused) {
    SelfPlayOptions o = tinyRun(1);
    o.openings = {"not a position"};
    SelfPlay run(o);
    std::ostringstream out;
    EXPECT_FALSE(run.run(out, nullptr));
    EXPECT_EQ(run.gamesPlayed(), 0);
}

// Quiet means no capture or promotion changes the static score; in check there is no stand pat.
TEST(Quiescence, TellsQuietPositionsFromOnesWithMaterialHanging) {
    struct Case {
        const char* fen;
        bool quiet;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", true},
        // A queen en prise to a pawn.
        {"rnb1kbnr/pppp1ppp/8/4p3/3q4/2P5/PP1PPPPP/RNBQKBNR w KQkq - 0 3", false},
        // A pawn one step from queening.
        {"8/4P1k1/8/8/8/8/6K1/8 w - - 0 1", false},
        // A defended pawn: taking it loses the queen, so it is no threat to the score.
        {"4k3/8/3p4/4p3/8/8/8/4QK2 w - - 0 1", true},
    };
    Evaluator evaluator;
    Quiescence<Evaluator> quiescence(evaluator);
    for (const Case& c : cases) {
        Board board = boardOf(c.fen);
        const std::string before = board.toString();
        EXPECT_EQ(quiescence.isQuiet(board), c.quiet) << c.fen;
        EXPECT_EQ(board.toString(), before) << c.fen;
    }
    // In check: the evasions are searched, and a mate is no stand pat.
    Board mated = boardOf("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_LT(quiescence.search(mated), -30000);
    Board check = boardOf("4k3/8/8/8/8/8/3q4/4K3 w - - 0 1");
    EXPECT_GT(quiescence.search(check), evaluator.evaluate(check));
}

}  // namespace
}  // namespace orrendal
