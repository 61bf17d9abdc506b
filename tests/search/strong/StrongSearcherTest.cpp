#include "search/strong/StrongSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/SearchLimits.h"
#include "search/SearchResults.h"
#include "search/SearchSupport.h"
#include "search/Table.h"
#include "support/AllocationCounter.h"
#include "utils/Millis.h"

namespace orrendal::strong {
namespace {

using test::boardOf;
using test::depthOnly;

class Recorder : public test::ReportRecorder {
public:
    Recorder() { reports.reserve(1 << 14); }
    void update(const SearchResults& results) override {
        ReportRecorder::update(results);
        if (results.isPlyCompleted() && results.getDepth() == 2 && allocationsAfterSecond < 0)
            allocationsAfterSecond = test::allocationCount();
    }
    void finished() override {
        ReportRecorder::finished();
        allocationsAtEnd = test::allocationCount();
    }
    int64_t allocationsAfterSecond = -1;
    int64_t allocationsAtEnd = -1;
};

struct Fixture {
    Table table{1 << 16};
    Recorder recorder;
    std::unique_ptr<StrongSearcher> searcher = std::make_unique<StrongSearcher>(recorder, table);

    const SearchResults& run(const char* fen, const SearchLimits& limits) {
        Board b = boardOf(fen);
        searcher->search(b, limits);
        return recorder.lastCompleted();
    }
};

// Mates the searcher must find and play, each as the shortest mate.
TEST(StrongSearcher, FindsTheMates) {
    struct Case {
        const char* fen;
        const char* move;
        int mateIn;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "d1d8", 1},
        {"r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 0 1", "h5f7", 1},
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 0 1", "d5f6", 2},
        // A quiet queen move that leaves the queen en prise, mating next move whatever black does.
        {"2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1", "g3g6", 2},
        // Being mated: the longest defence still loses, and the score says in how many.
        {"7k/8/5K2/6Q1/8/8/8/8 b - - 0 1", "h8h7", -1},
    };
    for (const Case& c : cases) {
        Fixture f;
        const SearchResults& r = f.run(c.fen, depthOnly(24));
        EXPECT_EQ(Moves::toAn(r.getMove()), c.move) << c.fen;
        EXPECT_EQ(Scores::getMateCount(r.getScore()), c.mateIn) << c.fen;
        EXPECT_EQ(f.recorder.finishedCalls, 1);
    }
}

// No legal move: one report of depth 0, mated or stalemate, and no end of search told.
TEST(StrongSearcher, PositionsWithoutMoves) {
    struct Case {
        const char* fen;
        int score;
    };
    const Case cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", Scores::MATED},
        {"7k/8/6QK/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        Board b = boardOf(c.fen);
        f.searcher->search(b, depthOnly(5));
        ASSERT_EQ(f.recorder.reports.size(), 1u) << c.fen;
        const SearchResults& r = f.recorder.reports[0];
        EXPECT_EQ(r.getDepth(), 0);
        EXPECT_EQ(r.getMove(), NO_MOVE);
        EXPECT_EQ(r.getScore(), c.score);
        EXPECT_EQ(f.recorder.finishedCalls, 0);
    }
}

// Draws: too little material to mate scores 0 however deep, and so does a perpetual check that
// the side behind can force.
TEST(StrongSearcher, Draws) {
    Fixture f;
    EXPECT_EQ(f.run("8/8/8/4k3/8/8/2B5/4K3 w - - 0 1", depthOnly(12)).getScore(), 0);
    Fixture g;
    // Black has two rooks and two knights for the queen, but white checks for ever on h5 and e8.
    const SearchResults& r = g.run("8/rr4pk/8/8/8/8/n5PP/n2Q3K w - - 0 1", depthOnly(10));
    EXPECT_EQ(r.getScore(), 0);
    EXPECT_EQ(Moves::toAn(r.getMove()), "d1h5");
}

// searchmoves: the answer comes from the moves allowed, even when a better one is left out.
TEST(StrongSearcher, KeepsToTheAllowedMoves) {
    Fixture f;
    Board b = boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    SearchLimits limits = depthOnly(6);
    limits.rootMoves = {Moves::parse("h2h3", b), Moves::parse("g2g3", b)};
    f.searcher->search(b, limits);
    const std::string move = Moves::toAn(f.recorder.lastCompleted().getMove());
    EXPECT_TRUE(move == "h2h3" || move == "g2g3") << move;
    for (const SearchResults& r : f.recorder.reports) EXPECT_EQ(r.getMovesTotal(), 2);
}

// MultiPV: each iteration reports its lines together, numbered from 1, with different first moves
// and scores that do not rise.
TEST(StrongSearcher, ReportsSeveralLines) {
    Fixture f;
    SearchLimits limits = depthOnly(7);
    limits.lines = 3;
    f.run(Position::INITIAL_FEN, limits);
    std::vector<SearchResults> last;
    for (const SearchResults& r : f.recorder.reports)
        if (r.getDepth() == 7) last.push_back(r);
    ASSERT_EQ(last.size(), 3u);
    std::set<int32_t> moves;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(last[k].getLine(), k + 1);
        EXPECT_TRUE(last[k].isPlyCompleted());
        moves.insert(last[k].getMove());
        if (k > 0) {
            EXPECT_LE(last[k].getScore(), last[k - 1].getScore());
        }
    }
    EXPECT_EQ(moves.size(), 3u);
}

// The node limit stops the search close to the count, and the answer is a legal move.
TEST(StrongSearcher, StopsAtTheNodeLimit) {
    Fixture f;
    SearchLimits limits;
    limits.nodes = 20000;
    Board b = boardOf(test::MIDDLE_GAME);
    f.searcher->search(b, limits);
    EXPECT_LE(f.searcher->getNodes(), limits.nodes + 64);
    EXPECT_GE(f.searcher->getNodes(), limits.nodes);
    EXPECT_TRUE(LegalMoves(b).contains(f.recorder.reports.back().getMove()));
}

// A stop from another thread ends a search without limits at once, also in a crowded position
// where quiescence alone runs long.
TEST(StrongSearcher, StopsWhenAsked) {
    for (const char* fen : {test::MIDDLE_GAME, test::CROWDED}) {
        auto table = std::make_shared<Table>(1 << 16);
        auto recorder = std::make_shared<Recorder>();
        auto searcher = std::make_shared<StrongSearcher>(*recorder, *table);
        const Board b = boardOf(fen);
        EXPECT_TRUE(test::endsSoonAfterAStop([=] { searcher->search(b, SearchLimits{}); },
                                             [=] { searcher->stop(); }))
            << fen;
    }
}

// The soft limit ends the search soon after it; the hard one is never passed by much.
TEST(StrongSearcher, KeepsItsTime) {
    Fixture f;
    SearchLimits limits;
    limits.targetTime = 100;
    limits.maxTime = 300;
    Board b = boardOf(test::MIDDLE_GAME);
    const int64_t start = Millis::now();
    f.searcher->search(b, limits);
    EXPECT_LT(Millis::now() - start, 2000);
    EXPECT_GE(f.recorder.lastCompleted().getDepth(), 1);
}

// A fixed-depth search is deterministic, and after its first iterations allocates nothing.
TEST(StrongSearcher, DeterministicAndWithoutAllocation) {
    int64_t nodes[2];
    for (int k = 0; k < 2; ++k) {
        Fixture f;
        f.run(test::MIDDLE_GAME, depthOnly(9));
        nodes[k] = f.searcher->getNodes();
        ASSERT_GE(f.recorder.allocationsAfterSecond, 0);
        EXPECT_EQ(f.recorder.allocationsAtEnd, f.recorder.allocationsAfterSecond);
    }
    EXPECT_EQ(nodes[0], nodes[1]);
}

}  // namespace
}  // namespace orrendal::strong
