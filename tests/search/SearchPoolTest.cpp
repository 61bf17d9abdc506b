#include "search/SearchPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "search/BenchPositions.h"
#include "search/SearchCrumbs.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/SearchSupport.h"
#include "search/classic/Seeker.h"
#include "search/SearchStyle.h"
#include "search/Searcher.h"
#include "search/Table.h"
#include "styles/Styles.h"
#include "utils/ThreadStarter.h"

namespace orrendal {
namespace {

using test::boardOf;
using test::depthOnly;

using Recorder = test::ReportRecorder;

struct PoolFixture {
    explicit PoolFixture(int threads) { EXPECT_EQ(pool.resize(threads), threads); }
    Table table{1 << 16};
    Recorder recorder;
    SearchPool pool{recorder, table, Styles::byDefault()};
};

bool isLegal(int move, const Board& position) {
    Board board = position;
    return LegalMoves(board).contains(move);
}

// Whether the table holds an entry of the key (whatever its move).
bool holds(const Table& table, uint64_t key) {
    const Table::Slot& s = table.slotContents(static_cast<int>(key) & (table.getSlots() - 1));
    const auto check = static_cast<int32_t>(key >> 32);
    return Table::keyOf(s.first) == check || Table::keyOf(s.second) == check;
}

// One thread is the lone searcher: the same reports, node for node, and the bench signature.
TEST(SearchPoolTest, OneThreadSearchesAsTheLoneSeeker) {
    for (const char* fen : BenchPositions::FENS) {
        SCOPED_TRACE(fen);
        const Board board = boardOf(fen);
        Table lone{1 << 16};
        Recorder loneRecorder;
        Seeker seeker(loneRecorder, lone);
        seeker.search(board, depthOnly(5));
        PoolFixture f(1);
        f.pool.search(board, depthOnly(5));
        ASSERT_EQ(f.recorder.reports.size(), loneRecorder.reports.size());
        for (std::size_t i = 0; i < f.recorder.reports.size(); ++i) {
            const SearchResults& a = f.recorder.reports[i];
            const SearchResults& b = loneRecorder.reports[i];
            EXPECT_EQ(a.getNodes(), b.getNodes());
            EXPECT_EQ(a.getMove(), b.getMove());
            EXPECT_EQ(a.getScore(), b.getScore());
            EXPECT_EQ(a.getPv(), b.getPv());
        }
        EXPECT_EQ(f.pool.getNodes(), seeker.getNodes());
        EXPECT_EQ(f.recorder.finishedCalls, loneRecorder.finishedCalls);
    }
    // A change of this total is a change of the engine's play.
    Table table{BenchPositions::TABLE_SLOTS};
    Recorder recorder;
    SearchPool pool(recorder, table, Styles::byDefault());
    pool.setStopOnMate(true);
    int64_t total = 0;
    for (const char* fen : BenchPositions::FENS) {
        table.clear();
        pool.search(boardOf(fen), depthOnly(BenchPositions::DEPTH));
        total += pool.getNodes();
    }
    EXPECT_EQ(total, 7660131);
}

// The stop ends every thread, also those deep in quiescence, and the search returns only when all
// of them are parked: afterwards no node is counted any more.
TEST(SearchPoolTest, AStopReachesEveryThread) {
    for (const char* fen : {test::MIDDLE_GAME, test::CROWDED}) {
        SCOPED_TRACE(fen);
        // Owned by the search: left behind if it does not end.
        auto* f = new PoolFixture(4);
        auto* board = new Board(boardOf(fen));
        const bool ended = test::endsSoonAfterAStop([f, board] { f->pool.search(*board, SearchLimits()); },
                                                    [f] { f->pool.stop(); });
        ASSERT_TRUE(ended) << "a thread went on after the stop";
        const int64_t nodes = f->pool.getNodes();
        EXPECT_GT(nodes, f->pool.getMain().getNodes());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(f->pool.getNodes(), nodes);
        EXPECT_EQ(f->recorder.finishedCalls, 1);
        for (const SearchResults& r : f->recorder.reports)
            EXPECT_TRUE(r.getMove() == NO_MOVE || isLegal(r.getMove(), *board));
        delete board;
        delete f;
    }
}

// Launched on another thread with the stop armed first, a search stopped at once still ends.
TEST(SearchPoolTest, AStopRightAfterAnArmedLaunchIsNotLost) {
    const Board board = boardOf(test::MIDDLE_GAME);
    for (int i = 0; i < 5; ++i) {
        auto* f = new PoolFixture(3);
        f->pool.armStop();
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread worker([f, &board, done] {
            f->pool.search(board, SearchLimits());
            *done = true;
        });
        f->pool.stop();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!*done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(done->load()) << "the stop was lost";
        worker.join();
        delete f;
    }
}

TEST(SearchPoolTest, RepeatedSearchesAndResizes) {
    Table table{1 << 16};
    Recorder recorder;
    SearchPool pool(recorder, table, Styles::byDefault());
    const Board board = boardOf("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
    int searches = 0;
    for (const int threads : {4, 4, 2, 8, 1, 3, 1, 6}) {
        ASSERT_EQ(pool.resize(threads), threads);
        ASSERT_EQ(pool.getThreads(), threads);
        for (int i = 0; i < 3; ++i) {
            recorder.reports.clear();
            pool.search(board, depthOnly(6));
            ++searches;
            const SearchResults& r = recorder.lastCompleted();
            EXPECT_EQ(r.getDepth(), 6);
            EXPECT_TRUE(isLegal(r.getMove(), board));
            EXPECT_GE(pool.getNodes(), pool.getMain().getNodes());
        }
    }
    EXPECT_EQ(recorder.finishedCalls, searches);
    EXPECT_EQ(pool.resize(0), 1);
    EXPECT_EQ(pool.resize(SearchPool::MAX_THREADS + 1), SearchPool::MAX_THREADS);
    EXPECT_EQ(pool.resize(1), 1);
}

// The limit counts the nodes of all threads: thread 0 alone stays well below it.
TEST(SearchPoolTest, ANodeLimitCountsEveryThread) {
    const Board board = boardOf(test::MIDDLE_GAME);
    for (const int64_t limit : {1, 5000, 400000}) {
        SCOPED_TRACE(limit);
        PoolFixture f(4);
        SearchLimits limits;
        limits.nodes = limit;
        f.pool.search(board, limits);
        EXPECT_EQ(f.recorder.finishedCalls, 1);
        EXPECT_GE(f.pool.getNodes(), limit);
        // Each thread looks at the count before its share of what is left can be used up; only
        // the quiescence below such a look goes past the limit, on every thread.
        EXPECT_LT(f.pool.getNodes(), limit + 4 * 2000);
        if (limit >= 400000) {
            EXPECT_LT(f.pool.getMain().getNodes(), limit * 3 / 4);
        }
    }
}

// No thread searches a root move outside the list: the positions after the other moves never
// reach the table. The allowed moves are pawn moves, after which those positions cannot come back.
TEST(SearchPoolTest, RootMovesBindEveryThread) {
    PoolFixture f(4);
    Board board = boardOf(Position::INITIAL_FEN);
    SearchLimits limits = depthOnly(7);
    limits.rootMoves = {Moves::parse("e4", board), Moves::parse("d4", board)};
    f.pool.search(board, limits);
    EXPECT_GT(f.pool.getNodes(), f.pool.getMain().getNodes());
    for (const SearchResults& r : f.recorder.reports) {
        EXPECT_EQ(r.getMovesTotal(), 2);
        EXPECT_TRUE(r.getMove() == limits.rootMoves[0] || r.getMove() == limits.rootMoves[1]);
    }
    for (const int32_t move : LegalMoves(board)) {
        const bool allowed = move == limits.rootMoves[0] || move == limits.rootMoves[1];
        EXPECT_EQ(holds(f.table, board.keyAfter(move)), allowed) << Moves::toSan(move, board);
    }
}

// A helper the system refuses is not counted: the pool searches with the threads it got and
// takes the missing ones when they can be had.
TEST(SearchPoolTest, RefusedThreadsAreLeftOut) {
    Table table{1 << 16};
    Recorder recorder;
    SearchPool pool(recorder, table, Styles::byDefault());
    const Board board = boardOf(test::MIDDLE_GAME);
    ThreadStarter::refuseNext(2);
    EXPECT_EQ(pool.resize(4), 2);
    EXPECT_EQ(pool.getThreads(), 2);
    pool.search(board, depthOnly(5));
    EXPECT_TRUE(isLegal(recorder.lastCompleted().getMove(), board));
    EXPECT_EQ(recorder.lastCompleted().getDepth(), 5);
    ThreadStarter::refuseNext(SearchPool::MAX_THREADS);
    EXPECT_EQ(pool.resize(6), 2);
    ThreadStarter::refuseNext(0);
    EXPECT_EQ(pool.resize(6), 6);
    recorder.reports.clear();
    pool.search(board, depthOnly(5));
    EXPECT_TRUE(isLegal(recorder.lastCompleted().getMove(), board));
}

// A node's mark tells the other threads that it is being searched, only while it is, and a node
// whose place another holds goes unmarked.
TEST(SearchPoolTest, ANodeIsMarkedWhileAThreadSearchesIt) {
    Crumbs crumbs;
    constexpr uint64_t KEY = 0x123456789ABCDEF0ULL;
    constexpr uint64_t SAME_PLACE = KEY + CRUMBS;
    {
        const CrumbMark mark(crumbs.data(), KEY, 0);
        EXPECT_TRUE(CrumbMark::busy(crumbs.data(), KEY, 1));
        EXPECT_FALSE(CrumbMark::busy(crumbs.data(), KEY, 0));
        EXPECT_FALSE(CrumbMark::busy(crumbs.data(), SAME_PLACE, 1));
        {
            const CrumbMark other(crumbs.data(), SAME_PLACE, 1);
            EXPECT_FALSE(CrumbMark::busy(crumbs.data(), SAME_PLACE, 2));
        }
        EXPECT_TRUE(CrumbMark::busy(crumbs.data(), KEY, 2));
        const CrumbMark none(nullptr, KEY, 1);
    }
    EXPECT_FALSE(CrumbMark::busy(crumbs.data(), KEY, 1));
}

// A position without moves is reported by thread 0 alone and wakes no helper.
// A style of the tests: each searcher counts what the pool asks of it, reports once as thread 0
// and, as a helper, waits for the stop, which the pool gives when thread 0 is done.
struct Calls {
    std::atomic<int> made{0}, prepared{0}, deepened{0}, finished{0}, helpersStopped{0};
};
Calls calls;

class Probe : public Searcher {
public:
    using Searcher::Searcher;
    bool prepare(const Board& board, const SearchLimits&) override {
        ++calls.prepared;
        // Counted like a searcher's nodes, in the shared counter of this thread.
        shared.nodesOf(index).store(10 + index, std::memory_order_relaxed);
        root = std::make_unique<Board>(board);
        return LegalMoves(*root).size() > 0;
    }
    void deepen() override {
        ++calls.deepened;
        if (index != 0) {
            while (!shared.stop.requested()) std::this_thread::yield();
            ++calls.helpersStopped;
            return;
        }
        const int move = *LegalMoves(*root).begin();
        observer.update(SearchResults(1, 0, shared.getNodes(), 1, 1, move, 5, &move, 1, 1, 1,
                                      SearchResults::Bound::LOWER));
    }
    void finish() override {
        ++calls.finished;
        observer.finished();
    }
    std::string toString() const override { return "Probe"; }

private:
    std::unique_ptr<Board> root;
};

const SearchStyle PROBE{"probe", [](SearchObserver& o, SearchShared& s, int i) -> std::unique_ptr<Searcher> {
                            ++calls.made;
                            return std::make_unique<Probe>(o, s, i);
                        }};

TEST(SearchPoolTest, AnotherStyleIsDrivenThroughTheSeamAndTheDefaultComesBack) {
    PoolFixture f(3);
    const Board board = boardOf(Position::INITIAL_FEN);
    f.pool.setStyle(PROBE);
    EXPECT_EQ(calls.made, 3);
    EXPECT_EQ(std::string(f.pool.getStyle().name), "probe");
    EXPECT_EQ(f.pool.getMain().toString(), "Probe");
    for (int search = 1; search <= 2; ++search) {
        f.pool.search(board, depthOnly(3));
        EXPECT_EQ(calls.prepared, 3 * search);
        EXPECT_EQ(calls.deepened, 3 * search);
        EXPECT_EQ(calls.helpersStopped, 2 * search);
        // Only thread 0 finishes and reports; the pool counts the nodes of every thread.
        EXPECT_EQ(calls.finished, search);
        ASSERT_EQ(f.recorder.reports.size(), static_cast<std::size_t>(search));
        EXPECT_EQ(f.recorder.reports.back().getBound(), SearchResults::Bound::LOWER);
        EXPECT_EQ(f.pool.getNodes(), 33);
    }
    // A new thread is of the style the pool has; going back makes every searcher anew.
    EXPECT_EQ(f.pool.resize(4), 4);
    EXPECT_EQ(calls.made, 4);
    f.pool.setStyle(Styles::byDefault());
    EXPECT_EQ(calls.made, 4);
    f.recorder.reports.clear();
    f.pool.search(board, depthOnly(2));
    EXPECT_EQ(calls.prepared, 6);
    EXPECT_EQ(f.recorder.lastCompleted().getDepth(), 2);
    EXPECT_EQ(f.recorder.lastCompleted().getBound(), SearchResults::Bound::EXACT);
    EXPECT_EQ(f.pool.getMain().toString().rfind("Seeker ", 0), 0u);
}

TEST(SearchPoolTest, APositionWithoutMovesGivesOneReport) {
    PoolFixture f(4);
    f.pool.search(boardOf("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), depthOnly(5));
    ASSERT_EQ(f.recorder.reports.size(), 1u);
    EXPECT_EQ(f.recorder.reports[0].getMove(), NO_MOVE);
    EXPECT_EQ(f.recorder.finishedCalls, 0);
    EXPECT_EQ(f.pool.getNodes(), 1);
}

}  // namespace
}  // namespace orrendal
