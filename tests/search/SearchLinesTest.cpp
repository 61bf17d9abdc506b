// Searches for several lines, and what every report tells besides the best move: the deepest ply
// reached and the root move being searched.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/BenchPositions.h"
#include "search/SearchLimits.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/SearchSupport.h"
#include "search/classic/Seeker.h"
#include "search/Table.h"
#include "styles/Styles.h"

namespace orrendal {
namespace {

using test::boardOf;

// Keeps the reports and every root move thread 0 announced.
class LineRecorder : public test::ReportRecorder {
public:
    void rootMove(int depth, int move, int number) override { rootMoves.push_back({depth, move, number}); }
    struct RootMove {
        int depth, move, number;
    };
    std::vector<RootMove> rootMoves;
};

SearchLimits linesTo(int depth, int lines) {
    SearchLimits limits = test::depthOnly(depth);
    limits.lines = lines;
    return limits;
}

std::vector<int32_t> legalMoves(const Board& position) {
    Board board = position;
    const LegalMoves legal(board);
    return std::vector<int32_t>(legal.begin(), legal.end());
}

// Whether the line can be played from the position, every move legal where it is made.
bool playable(const SearchResults& r, const Board& position) {
    Board board = position;
    for (int i = 0; i < r.getPvLength(); ++i) {
        const std::vector<int32_t> legal = legalMoves(board);
        if (std::find(legal.begin(), legal.end(), r.getPvMove(i)) == legal.end()) return false;
        board.doMove(r.getPvMove(i));
    }
    return true;
}

// The reports of a search for several lines, by iteration: each iteration reports its lines once
// it is done, numbered from 1 and best first, each a different root move with its own playable
// line; only the last iteration, if stopped, may report fewer. Returns the lines of each depth.
std::map<int, std::vector<SearchResults>> checkLines(const std::vector<SearchResults>& reports, const Board& board,
                                                     int lines, bool stopped = false) {
    std::map<int, std::vector<SearchResults>> byDepth;
    for (const SearchResults& r : reports) byDepth[r.getDepth()].push_back(r);
    const std::vector<int32_t> legal = legalMoves(board);
    int expectedDepth = 1;
    for (const auto& [depth, found] : byDepth) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(depth, expectedDepth++);
        const bool last = depth == byDepth.rbegin()->first;
        if (!(stopped && last)) {
            EXPECT_EQ(found.size(), static_cast<size_t>(lines));
        }
        EXPECT_LE(found.size(), static_cast<size_t>(lines));
        std::set<int32_t> moves;
        for (size_t k = 0; k < found.size(); ++k) {
            const SearchResults& r = found[k];
            EXPECT_EQ(r.getLine(), static_cast<int>(k) + 1);
            EXPECT_TRUE(r.isPlyCompleted());
            EXPECT_NE(std::find(legal.begin(), legal.end(), r.getMove()), legal.end());
            EXPECT_GE(r.getPvLength(), 1);
            EXPECT_EQ(r.getPvLength() > 0 ? r.getPvMove(0) : NO_MOVE, r.getMove());
            Board shown = board;
            EXPECT_TRUE(playable(r, board)) << Moves::toPvString(r.getPv(), shown, false);
            if (k > 0) {
                EXPECT_LE(r.getScore(), found[k - 1].getScore());
            }
            moves.insert(r.getMove());
            EXPECT_GE(r.getSelDepth(), 1);
        }
        EXPECT_EQ(moves.size(), found.size());
    }
    return byDepth;
}

// The moves that mate at once, found by playing every legal move.
std::set<int32_t> matesInOne(const Board& position) {
    std::set<int32_t> mates;
    for (const int32_t m : legalMoves(position)) {
        Board board = position;
        board.doMove(m);
        if (board.isChecked() && legalMoves(board).empty()) mates.insert(m);
    }
    return mates;
}

TEST(SearchLinesTest, EachIterationReportsItsLinesBestFirst) {
    for (const char* fen : {test::MIDDLE_GAME, BenchPositions::FENS[1], BenchPositions::FENS[2]}) {
        SCOPED_TRACE(fen);
        const Board board = boardOf(fen);
        Table table{1 << 16};
        test::ReportRecorder recorder;
        Seeker seeker(recorder, table);
        seeker.search(board, linesTo(6, 3));
        EXPECT_EQ(checkLines(recorder.reports, board, 3).size(), 6u);
        EXPECT_EQ(recorder.finishedCalls, 1);
    }
}

// Three rooks and the queen mate on the back rank in four ways: the first four lines are those
// mates, each a mate in one, and the fifth mates later if at all.
TEST(SearchLinesTest, TheLinesOfDistinctMatesAreTheseMates) {
    const Board board = boardOf("7k/6pp/8/8/8/8/8/RRRQ2K1 w - - 0 1");
    const std::set<int32_t> mates = matesInOne(board);
    ASSERT_EQ(mates.size(), 4u);
    Table table{1 << 16};
    test::ReportRecorder recorder;
    Seeker seeker(recorder, table);
    seeker.setStopOnMate(false);
    seeker.search(board, linesTo(4, 5));
    const auto byDepth = checkLines(recorder.reports, board, 5);
    const std::vector<SearchResults>& deepest = byDepth.at(4);
    std::set<int32_t> found;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(deepest[k].getScore(), Scores::INFINITY_SCORE - 2);
        found.insert(deepest[k].getMove());
    }
    EXPECT_EQ(found, mates);
    EXPECT_LT(deepest[4].getScore(), Scores::INFINITY_SCORE - 2);
}

// More lines than moves: every legal move once, and each iteration reports all of them.
TEST(SearchLinesTest, MoreLinesThanMovesGivesEveryMove) {
    for (const char* fen : {"7k/8/8/8/8/8/8/K7 w - - 0 1", "4k3/8/8/8/8/8/3q4/R3K3 w Q - 0 1"}) {
        SCOPED_TRACE(fen);
        const Board board = boardOf(fen);
        const std::vector<int32_t> legal = legalMoves(board);
        Table table{1 << 16};
        test::ReportRecorder recorder;
        Seeker seeker(recorder, table);
        seeker.search(board, linesTo(5, SearchLimits::MAX_LINES));
        for (const auto& [depth, found] : checkLines(recorder.reports, board, static_cast<int>(legal.size()))) {
            std::set<int32_t> moves;
            for (const SearchResults& r : found) moves.insert(r.getMove());
            EXPECT_EQ(moves, std::set<int32_t>(legal.begin(), legal.end()));
        }
    }
}

// The lines come from the root moves given only.
TEST(SearchLinesTest, TheLinesKeepToTheRootMovesGiven) {
    Board board = boardOf(Position::INITIAL_FEN);
    SearchLimits limits = linesTo(5, 4);
    limits.rootMoves = {Moves::parse("e4", board), Moves::parse("Nf3", board), Moves::parse("a3", board)};
    Table table{1 << 16};
    test::ReportRecorder recorder;
    Seeker seeker(recorder, table);
    seeker.search(board, limits);
    for (const auto& [depth, found] : checkLines(recorder.reports, board, 3)) {
        std::set<int32_t> moves;
        for (const SearchResults& r : found) moves.insert(r.getMove());
        EXPECT_EQ(moves, std::set<int32_t>(limits.rootMoves.begin(), limits.rootMoves.end()));
    }
}

// Stopped within an iteration, the search reports the lines it finished there, best first; the
// lines of the iterations before stand.
TEST(SearchLinesTest, AStopShowsTheLinesTheIterationFinished) {
    const Board board = boardOf(test::MIDDLE_GAME);
    std::set<size_t> lastCounts;
    for (const int64_t limit : {20000, 45000, 70000, 100000, 130000, 160000}) {
        SCOPED_TRACE(limit);
        Table table{1 << 16};
        test::ReportRecorder recorder;
        Seeker seeker(recorder, table);
        SearchLimits limits = linesTo(0, 3);
        limits.nodes = limit;
        seeker.search(board, limits);
        EXPECT_TRUE(seeker.isStopped());
        const auto byDepth = checkLines(recorder.reports, board, 3, true);
        ASSERT_FALSE(byDepth.empty());
        lastCounts.insert(byDepth.rbegin()->second.size());
    }
    // Some of the stops came within an iteration, after its first line or its second.
    EXPECT_GT(lastCounts.size(), 1u);
}

// One line is the search as it always was: reports of line 1, a new best move as it is found.
TEST(SearchLinesTest, OneLineReportsAsBefore) {
    const Board board = boardOf(test::MIDDLE_GAME);
    Table table1{1 << 16}, table2{1 << 16};
    test::ReportRecorder one, plain;
    Seeker a(one, table1), b(plain, table2);
    a.search(board, linesTo(6, 1));
    b.search(board, test::depthOnly(6));
    ASSERT_EQ(one.reports.size(), plain.reports.size());
    EXPECT_GT(one.reports.size(), 6u);
    for (size_t i = 0; i < one.reports.size(); ++i) {
        EXPECT_EQ(one.reports[i].getLine(), 1);
        EXPECT_EQ(one.reports[i].getNodes(), plain.reports[i].getNodes());
        EXPECT_EQ(one.reports[i].getMove(), plain.reports[i].getMove());
    }
    EXPECT_EQ(a.getNodes(), b.getNodes());
}

// The deepest ply of an iteration: at least its depth, more where captures go on, and never less
// within the iteration as it goes on.
TEST(SearchLinesTest, SelDepthIsTheDeepestPlyOfTheIteration) {
    const Board board = boardOf(BenchPositions::FENS[1]);
    Table table{1 << 16};
    test::ReportRecorder recorder;
    Seeker seeker(recorder, table);
    seeker.search(board, test::depthOnly(6));
    int depth = 0;
    int sel = 0;
    for (const SearchResults& r : recorder.reports) {
        if (r.getDepth() != depth) sel = 0;
        depth = r.getDepth();
        EXPECT_GE(r.getSelDepth(), sel);
        sel = r.getSelDepth();
        if (r.isPlyCompleted()) {
            EXPECT_GE(r.getSelDepth(), depth);
        }
        EXPECT_LT(r.getSelDepth(), SearchLimits::MAX_PLY);
    }
    // Quiescence goes beyond the horizon in this position full of captures.
    EXPECT_GT(recorder.lastCompleted().getSelDepth(), 6);
}

// Thread 0 tells each root move as it takes it up: every move once an iteration, numbered in
// the order of its root list; a line after the first leaves out the moves before it.
TEST(SearchLinesTest, EveryRootMoveIsToldWithItsNumber) {
    const Board board = boardOf(Position::INITIAL_FEN);
    const std::vector<int32_t> legal = legalMoves(board);
    for (const int lines : {1, 3}) {
        SCOPED_TRACE(lines);
        Table table{1 << 16};
        LineRecorder recorder;
        Seeker seeker(recorder, table);
        seeker.search(board, linesTo(4, lines));
        size_t i = 0;
        for (int depth = 1; depth <= 4; ++depth) {
            for (int line = 1; line <= lines; ++line) {
                std::set<int32_t> moves;
                for (int number = line; number <= static_cast<int>(legal.size()); ++number, ++i) {
                    ASSERT_LT(i, recorder.rootMoves.size());
                    const LineRecorder::RootMove& told = recorder.rootMoves[i];
                    EXPECT_EQ(told.depth, depth);
                    EXPECT_EQ(told.number, number);
                    moves.insert(told.move);
                }
                EXPECT_EQ(moves.size(), legal.size() - static_cast<size_t>(line - 1));
            }
        }
        EXPECT_EQ(i, recorder.rootMoves.size());
    }
}

// The helpers search the line thread 0 searches; the lines are reported as by one thread, and
// the pool searches them again and again with any number of threads.
TEST(SearchLinesTest, ThePoolsThreadsSearchTheLinesTogether) {
    const Board board = boardOf(test::MIDDLE_GAME);
    Table table{1 << 18};
    test::ReportRecorder recorder;
    SearchPool pool(recorder, table, Styles::byDefault());
    for (const int threads : {4, 2, 1, 3}) {
        SCOPED_TRACE(threads);
        ASSERT_EQ(pool.resize(threads), threads);
        for (const int lines : {3, 2}) {
            recorder.reports.clear();
            pool.search(board, linesTo(7, lines));
            EXPECT_EQ(checkLines(recorder.reports, board, lines).size(), 7u);
            if (threads > 1) {
                EXPECT_GT(pool.getNodes(), pool.getMain().getNodes());
            }
        }
    }
    // Stopped by a node limit in the middle of it, the search shows the lines it finished.
    ASSERT_EQ(pool.resize(4), 4);
    SearchLimits limits = linesTo(0, 4);
    limits.nodes = 300000;
    recorder.reports.clear();
    pool.search(board, limits);
    checkLines(recorder.reports, board, 4, true);
}

}  // namespace
}  // namespace orrendal
