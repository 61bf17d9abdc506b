#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Position.h"
#include "eval/EvalTerms.h"
#include "eval/EvalTrace.h"
#include "eval/EvalWeights.h"
#include "eval/EvalWeightsWriter.h"
#include "eval/Evaluator.h"
#include "search/BenchPositions.h"
#include "support/AllocationCounter.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

// Every committed position: the bench's and the first four fields of each line of tests/data/*.epd
// and of the tuner's sample (whose positions the tuner reads through the trace).
std::vector<std::string> committedPositions() {
    std::vector<std::string> fens(BenchPositions::FENS.begin(), BenchPositions::FENS.end());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ORRENDAL_TEST_DATA))
        if (entry.path().extension() == ".epd" || entry.path().filename() == "tuning-sample.txt")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '#') continue;
            std::istringstream fields(line);
            std::string board, side, castling, ep;
            if (!(fields >> board >> side >> castling >> ep)) continue;
            fens.push_back(board + " " + side + " " + castling + " " + ep + " 0 1");
        }
    }
    return fens;
}

// The position with colours exchanged and the board turned upside down.
std::string mirrored(const std::string& fen) {
    std::istringstream fields(fen);
    std::string board, side, castling, ep;
    fields >> board >> side >> castling >> ep;
    std::vector<std::string> ranks;
    std::string rank;
    for (char ch : board) {
        if (ch == '/') {
            ranks.push_back(rank);
            rank.clear();
        } else {
            rank += std::isupper(static_cast<unsigned char>(ch)) ? char(std::tolower(ch)) : char(std::toupper(ch));
        }
    }
    ranks.push_back(rank);
    std::string flipped;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) flipped += (flipped.empty() ? "" : "/") + *it;
    std::string rights;
    for (char right : std::string("KQkq")) {
        const char swapped = std::isupper(static_cast<unsigned char>(right)) ? char(std::tolower(right))
                                                                             : char(std::toupper(right));
        if (castling.find(swapped) != std::string::npos) rights += right;
    }
    if (rights.empty()) rights = "-";
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return flipped + " " + (side == "w" ? "b" : "w") + " " + rights + " " + ep + " 0 1";
}

Board boardOf(const std::string& fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

int evaluate(const std::string& fen) {
    Evaluator evaluator;
    return evaluator.evaluate(boardOf(fen));
}

// The score the trace gives with the weights: the linear sum, the kings' danger through its
// penalty, the taper and the scale, as a tuner computes it.
int scoreOfTrace(const EvalTrace& t) {
    int v = Evaluator::scoreOf(t);
    if (t.side == BLACK) v = -v;
    return std::clamp(v, 1 - Evaluator::SCORE_LIMIT, Evaluator::SCORE_LIMIT - 1);
}

TEST(Evaluator, ScoresAPositionAndItsMirrorTheSame) {
    for (const std::string& fen : committedPositions()) {
        EXPECT_EQ(evaluate(fen), evaluate(mirrored(fen))) << fen << " / " << mirrored(fen);
    }
}

TEST(Evaluator, MirrorTurnsTheBoardAndTheRights) {
    EXPECT_EQ(mirrored("r3k2r/8/8/3pP3/8/8/8/R3K3 w Qk d6 0 1"), "r3k3/8/8/8/3Pp3/8/8/R3K2R b Kq d3 0 1");
}

// The tuner's premise: the traced coefficients with the weights give the evaluation exactly, and
// tracing gives the same score as evaluating. Every term of the table counts in some position.
TEST(Evaluator, TraceWithTheWeightsGivesTheScore) {
    std::set<int> counted;
    Evaluator evaluator;
    EvalTrace trace;
    for (const std::string& fen : committedPositions()) {
        const Board board = boardOf(fen);
        const int score = evaluator.trace(board, trace);
        EXPECT_EQ(score, evaluator.evaluate(board)) << fen;
        EXPECT_EQ(trace.score, score) << fen;
        EXPECT_EQ(scoreOfTrace(trace), score) << fen;
        for (int t = 0; t < EvalTerms::TERM_COUNT; ++t) {
            const EvalTerms::Info& info = EvalTerms::INFO[t];
            for (int i = info.offset; i < info.offset + info.size; ++i) {
                const bool counts = info.danger ? trace.danger[0][i - EvalTerms::DANGER_FIRST] != 0 ||
                                                      trace.danger[1][i - EvalTerms::DANGER_FIRST] != 0
                                                : trace.coefficient[i] != 0;
                if (counts) counted.insert(t);
            }
        }
    }
    for (int t = 0; t < EvalTerms::TERM_COUNT; ++t)
        EXPECT_TRUE(counted.count(t)) << EvalTerms::INFO[t].name << " counts in no committed position";
}

// Changed weights change the score exactly as the trace says: the trace does not depend on them
// (apart from which side the scale favours).
TEST(Evaluator, TraceFollowsChangedWeights) {
    const Board board = boardOf("r1bq1rk1/pp2ppbp/2np1np1/8/3NP1P1/2N1BP2/PPPQ3P/2KR1B1R w - - 0 1");
    Evaluator evaluator;
    EvalTrace trace;
    const int before = evaluator.evaluate(board);
    for (int i = 0; i < EvalTerms::WEIGHT_COUNT; ++i) {
        const EvalWeights::Pair p = EvalWeights::get(i);
        EvalWeights::set(i, {int16_t(p.mg * 3 / 2 + 1), int16_t(p.eg * 2 / 3 - 1)});
    }
    Evaluator fresh;
    const int score = fresh.trace(board, trace);
    const int fromTrace = scoreOfTrace(trace);
    const int evaluated = fresh.evaluate(board);
    EvalWeights::reset();
    EXPECT_EQ(fromTrace, score);
    EXPECT_EQ(evaluated, score);
    EXPECT_NE(score, before);
    EXPECT_EQ(evaluator.evaluate(board), before);
}

int whiteScore(const std::string& fen) {
    const int v = evaluate(fen);
    return fen.find(" b ") != std::string::npos ? -v : v;
}

TEST(Evaluator, LoneKingIsDrivenToTheEdge) {
    // Black's king goes from the centre to the edge along the d-file, the attacker held still.
    for (const char* attacker : {"KQ6", "KR6"}) {
        int previous = -1000000;
        for (const char* rank : {"8/8/8/3k4/8/8/8/", "8/8/3k4/8/8/8/8/", "8/3k4/8/8/8/8/8/", "3k4/8/8/8/8/8/8/"}) {
            const std::string fen = std::string(rank) + attacker + " w - - 0 1";
            const int score = whiteScore(fen);
            EXPECT_GT(score, previous) << fen;
            EXPECT_GT(score, 400) << fen;
            previous = score;
        }
    }
}

TEST(Evaluator, BishopAndKnightDriveToTheBishopsCorner) {
    // A light bishop mates in a1-h8's other corners, h1 and a8.
    EXPECT_GT(whiteScore("k7/8/8/4K3/8/2N5/8/5B2 w - - 0 1"), whiteScore("7k/8/8/4K3/8/2N5/8/5B2 w - - 0 1") + 50);
    EXPECT_GT(whiteScore("8/8/8/4K3/8/2N5/8/5B1k w - - 0 1"), whiteScore("8/8/8/4K3/8/2N5/8/k4B2 w - - 0 1") + 50);
    // A dark one in a1 and h8.
    EXPECT_GT(whiteScore("7k/8/8/4K3/8/2N5/8/2B5 w - - 0 1"), whiteScore("k7/8/8/4K3/8/2N5/8/2B5 w - - 0 1") + 50);
    EXPECT_GT(whiteScore("7k/8/8/4K3/8/2N5/8/2B5 w - - 0 1"), 300);
}

TEST(Evaluator, TooLittleToMateScoresNothing) {
    for (const char* fen : {"8/8/3k4/8/8/2N5/8/K7 w - - 0 1", "8/8/3k4/8/8/2B5/8/K7 b - - 0 1",
                            "8/8/3k4/8/8/2NN4/8/K7 w - - 0 1", "8/8/3kn3/8/8/2B5/8/K7 w - - 0 1",
                            "8/8/3k4/8/3p4/2N5/8/K7 w - - 0 1"})
        EXPECT_EQ(evaluate(fen), 0) << fen;
    // A rook against a minor is far less than a rook's worth.
    EXPECT_LT(std::abs(whiteScore("8/8/3k4/3b4/8/8/4R3/4K3 w - - 0 1")), 100);
}

TEST(Evaluator, OppositeBishopsScaleDown) {
    struct Case {
        const char* fen;
        int scale;
    };
    const Case cases[] = {
        // A pawn up with bishops of opposite colours, alone and with more pieces.
        {"8/5k2/4b1p1/1p1p4/1P1P4/2B3P1/5KP1/8 w - - 0 1", 24},
        {"8/5k2/4b1p1/1p1p4/1P1P4/2B3P1/5KP1/R6r w - - 0 1", 48},
        // Bishops of one colour.
        {"8/5k2/5bp1/1p1p4/1P1P4/2B3P1/5KP1/8 w - - 0 1", 64},
    };
    Evaluator evaluator;
    EvalTrace trace;
    for (const Case& c : cases) {
        evaluator.trace(boardOf(c.fen), trace);
        EXPECT_EQ(trace.scale, c.scale) << c.fen;
    }
    EXPECT_GT(whiteScore(cases[0].fen), 0);
}

TEST(Evaluator, PawnCacheGivesTheScoreOfAFreshEvaluator) {
    const std::vector<std::string> fens = committedPositions();
    Evaluator shared;
    for (int round = 0; round < 2; ++round)
        for (const std::string& fen : fens) EXPECT_EQ(shared.evaluate(boardOf(fen)), evaluate(fen)) << fen;
    shared.clear();
    for (const std::string& fen : fens) EXPECT_EQ(shared.evaluate(boardOf(fen)), evaluate(fen)) << fen;
}

// A king that steps aside keeps the pawns' entry, whose cover of the king it must not take for
// its own: every king move of every committed position, through one evaluator, against the trace,
// which computes everything afresh.
TEST(Evaluator, PawnCacheFollowsTheKingsWithinOneStructure) {
    Evaluator shared;
    EvalTrace trace;
    for (const std::string& fen : committedPositions()) {
        Board board = boardOf(fen);
        EXPECT_EQ(shared.evaluate(board), shared.trace(board, trace)) << fen;
        LegalMoves moves(board);
        for (int32_t move : moves) {
            if ((Moves::getPiece(move) & 7) != Pieces::KING) continue;
            Board child(board);
            ASSERT_TRUE(child.doMove(move));
            EXPECT_EQ(shared.evaluate(child), shared.trace(child, trace)) << fen << " " << Moves::toAn(move);
            // And back to where the king stood, as a search comes back.
            EXPECT_EQ(shared.evaluate(board), shared.trace(board, trace)) << fen;
        }
    }
}

TEST(Evaluator, EvaluatingAllocatesNothing) {
    std::vector<Board> boards;
    for (const std::string& fen : committedPositions()) boards.push_back(boardOf(fen));
    Evaluator evaluator;
    EvalTrace trace;
    long long sum = 0;
    const int64_t before = test::allocationCount();
    for (int round = 0; round < 3; ++round)
        for (const Board& board : boards) sum += evaluator.evaluate(board) + evaluator.trace(board, trace);
    EXPECT_EQ(test::allocationCount(), before);
    EXPECT_NE(sum, 1);
}

TEST(Evaluator, StaysWithinTheLimitAndKnowsMaterial) {
    EXPECT_EQ(evaluate(Position::INITIAL_FEN), EvalWeights::get(EvalTerms::at(EvalTerms::TEMPO)).mg);
    EXPECT_LT(std::abs(evaluate("QQQQQQQQ/QQQQQQQQ/8/8/8/6PP/6PP/K5bk w - - 0 1")), Evaluator::SCORE_LIMIT);
    EXPECT_GT(evaluate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1"), -1100);
    EXPECT_LT(evaluate("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1"), -700);
    EXPECT_TRUE(Evaluator::hasNonPawnMaterial(boardOf("4k3/8/8/8/8/8/4P3/4KN2 w - - 0 1"), WHITE));
    EXPECT_FALSE(Evaluator::hasNonPawnMaterial(boardOf("4k3/8/8/8/8/8/4P3/4KN2 w - - 0 1"), BLACK));
    EXPECT_EQ(Evaluator::phase(boardOf(Position::INITIAL_FEN)), Evaluator::MAX_PHASE);
}

// The committed weights are in the form the printer writes: regenerating them changes nothing.
TEST(Evaluator, WeightsFileIsWhatThePrinterWrites) {
    std::ifstream in(std::string(ORRENDAL_TEST_DATA) + "/../../src/eval/EvalWeights.cpp");
    ASSERT_TRUE(in);
    std::stringstream committed;
    committed << in.rdbuf();
    std::ostringstream printed;
    EvalWeightsWriter::write(printed, EvalWeights::PROVENANCE);
    EXPECT_EQ(printed.str(), committed.str());
}

}  // namespace
}  // namespace orrendal
