#include "search/classic/Seeker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/SearchClock.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "search/SearchSupport.h"
#include "support/AllocationCounter.h"

namespace orrendal {
namespace {

using test::boardOf;
using test::depthOnly;

// Counts the allocations around the reports as well, and can stop the search after a number of them.
class Recorder : public test::ReportRecorder {
public:
    Recorder() { reports.reserve(4096); }
    void update(const SearchResults& results) override {
        ReportRecorder::update(results);
        if (results.isPlyCompleted() && results.getDepth() == 1 && allocationsAfterFirst < 0)
            allocationsAfterFirst = test::allocationCount();
        if (stopAfterReports > 0 && static_cast<int>(reports.size()) >= stopAfterReports) seeker->stop();
    }
    void finished() override {
        ReportRecorder::finished();
        allocationsAtEnd = test::allocationCount();
    }

    int64_t allocationsAfterFirst = -1;
    int64_t allocationsAtEnd = -1;
    int stopAfterReports = 0;
    Seeker* seeker = nullptr;
};

SearchLimits timed(int depth, int64_t targetTime, int64_t maxTime) {
    SearchLimits limits = depthOnly(depth);
    limits.targetTime = targetTime;
    limits.maxTime = maxTime;
    return limits;
}

struct Fixture {
    Table table{1 << 16};
    Recorder recorder;
    Seeker seeker{recorder, table};
    Fixture() { recorder.seeker = &seeker; }
};

TEST(SeekerTest, MateInOneIsFoundWithItsExactScore) {
    Fixture f;
    f.seeker.setStopOnMate(false);
    Board board = boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    f.seeker.search(board, depthOnly(4));
    const SearchResults& r = f.recorder.lastCompleted();
    EXPECT_EQ(r.getDepth(), 4);
    EXPECT_EQ(r.getScore(), 31998);
    EXPECT_EQ(Scores::toString(r.getScore()), "M1");
    EXPECT_EQ(Moves::toSan(r.getMove(), board), "Rd8#");
    EXPECT_EQ(f.recorder.finishedCalls, 1);
}

TEST(SeekerTest, StopOnMateEndsTheIterationAndTheSearch) {
    Fixture f;
    Board board = boardOf("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
    f.seeker.search(board, depthOnly(10));
    const SearchResults& last = f.recorder.reports.back();
    // Quiescence sees no mates: the first iteration that can is the second.
    EXPECT_EQ(last.getDepth(), 2);
    EXPECT_TRUE(last.isPlyCompleted());
    EXPECT_EQ(last.getScore(), 31998);
    EXPECT_EQ(f.recorder.finishedCalls, 1);
}

// From a game: Black has just queened, and the search of the move before left mates in the
// table. Met through the table at depth 1, "mate in 3" ended the search there, and the move was
// that one-ply search's, which let the mate slip again move after move. A mate ends the search
// only once an iteration is as deep as the mate is long, and its line is the mate.
TEST(SeekerTest, AMateFromTheTableEndsTheSearchOnlyOnceAnIterationIsAsDeep) {
    for (const int slots : {1 << 16, 1 << 19, 1 << 20}) {
        Table table(slots);
        test::ReportRecorder recorder;
        Seeker seeker(recorder, table);
        seeker.search(boardOf("8/8/8/1pb1p3/8/8/K3p3/5k2 b - - 1 58"), depthOnly(8));
        recorder.reports.clear();
        Board board = boardOf("8/8/8/1pb1p3/8/8/1K6/4qk2 b - - 1 59");
        seeker.search(board, depthOnly(30));
        const SearchResults& r = recorder.reports.back();
        ASSERT_TRUE(r.isPlyCompleted()) << slots;
        ASSERT_GT(r.getScore(), Scores::MATE_BOUND) << slots;
        const int plies = 2 * Scores::getMateCount(r.getScore()) - 1;
        EXPECT_GE(r.getDepth(), plies) << slots;
        EXPECT_LE(r.getDepth(), plies + 2) << slots;
        // No iteration before the last one ended on a mate as short as its depth.
        for (const SearchResults& early : recorder.reports) {
            if (early.getDepth() < r.getDepth() && early.isPlyCompleted()) {
                EXPECT_FALSE(Scores::isMateWithin(early.getScore(), early.getDepth())) << slots;
            }
        }
        ASSERT_EQ(r.getPvLength(), plies) << slots;
        Board line = board;
        for (int i = 0; i < plies; ++i) {
            ASSERT_TRUE(line.doMove(r.getPvMove(i))) << slots;
        }
        int32_t moves[Moves::MAX_MOVES];
        EXPECT_TRUE(line.isChecked()) << slots;
        EXPECT_EQ(line.generateCheckEvasions(moves, 0), 0) << slots;
    }
}

TEST(SeekerTest, MateInThreeIsFoundAndWrittenM3) {
    Fixture f;
    f.seeker.setStopOnMate(false);
    Board board = boardOf("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
    f.seeker.search(board, depthOnly(7));
    const SearchResults& r = f.recorder.lastCompleted();
    EXPECT_EQ(r.getScore(), 31994);
    EXPECT_EQ(Scores::toString(r.getScore()), "M3");
    // The reported line is the mate itself: five plies ending in checkmate.
    ASSERT_GE(r.getPvLength(), 5);
    Board line = board;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(line.doMove(r.getPvMove(i)));
    int32_t moves[Moves::MAX_MOVES];
    EXPECT_TRUE(line.isChecked());
    EXPECT_EQ(line.generateCheckEvasions(moves, 0), 0);
}

TEST(SeekerTest, PositionsWithoutMovesGiveOneReportAndNoFinish) {
    {
        Fixture f;
        Board board = boardOf("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
        f.seeker.search(board, depthOnly(5));
        ASSERT_EQ(f.recorder.reports.size(), 1u);
        const SearchResults& r = f.recorder.reports[0];
        EXPECT_EQ(r.getScore(), -31999);
        EXPECT_EQ(r.getMove(), -1);
        EXPECT_EQ(r.getDepth(), 0);
        EXPECT_EQ(r.getMovesTotal(), 0);
        EXPECT_EQ(f.recorder.finishedCalls, 0);
        EXPECT_EQ(f.seeker.getTotalNodes(), 0);
    }
    {
        Fixture f;
        Board board = boardOf("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
        f.seeker.search(board, depthOnly(5));
        ASSERT_EQ(f.recorder.reports.size(), 1u);
        EXPECT_EQ(f.recorder.reports[0].getScore(), -(board.state->score / 30));
        EXPECT_NE(board.state->score / 30, 0);
        EXPECT_EQ(f.recorder.finishedCalls, 0);
    }
}

// The evasion generator lets through an en-passant capture that uncovers the own king and, with
// three checkers, king steps along the third one's line: none of them is ever a root move.
TEST(SeekerTest, RootMovesAreOnlyTheMovesTheMakeOperationTakes) {
    const struct {
        const char* fen;
        int legal;
    } cases[] = {
        {"8/1b6/8/3pP3/4K3/8/8/k7 w - d6 0 1", 6},
        {"rnqKrb2/knQr4/8/8/8/8/8/8 w - - 0 1", 0},
        {"RNQkRB2/KNqR4/8/8/8/8/8/8 b - - 0 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        Fixture f;
        Board board = boardOf(c.fen);
        const LegalMoves legal(board);
        ASSERT_EQ(legal.size(), c.legal);
        f.seeker.search(board, depthOnly(3));
        ASSERT_FALSE(f.recorder.reports.empty());
        for (const SearchResults& r : f.recorder.reports) {
            EXPECT_EQ(r.getMovesTotal(), c.legal);
            if (c.legal == 0) {
                EXPECT_EQ(r.getMove(), -1);
                EXPECT_EQ(r.getScore(), -31999);
            } else {
                EXPECT_TRUE(legal.contains(r.getMove())) << Moves::toAn(r.getMove());
            }
        }
        EXPECT_EQ(Position::fromBoard(board).toString(), Position::fromText(c.fen).toString());
    }
}

// The ply number only counts: the same position at the highest move number searches the same
// tree; the highest clock is past the fifty-move rule. Neither overflows.
TEST(SeekerTest, CountersAtTheirLimitsSearchSoundly) {
    const std::string men = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - ";
    Fixture early, late, idle;
    Board first = boardOf((men + "0 1").c_str());
    Board last = boardOf((men + "0 536870912").c_str());
    Board stale = boardOf((men + "1073741823 536870912").c_str());
    early.seeker.search(first, depthOnly(5));
    late.seeker.search(last, depthOnly(5));
    idle.seeker.search(stale, depthOnly(5));
    const SearchResults& a = early.recorder.lastCompleted();
    const SearchResults& b = late.recorder.lastCompleted();
    EXPECT_EQ(a.getMove(), b.getMove());
    EXPECT_EQ(a.getScore(), b.getScore());
    EXPECT_EQ(early.seeker.getNodes(), late.seeker.getNodes());
    EXPECT_EQ(Moves::toPvString(b.getPv(), last, false), Moves::toPvString(a.getPv(), first, false));
    EXPECT_EQ(Moves::toPvString(b.getPv(), last, true).rfind("536870912. ", 0), 0u);
    const SearchResults& c = idle.recorder.lastCompleted();
    EXPECT_EQ(c.getDepth(), 5);
    EXPECT_TRUE(LegalMoves(stale).contains(c.getMove()));
}

TEST(SeekerTest, APositionSeenOnceBeforeScoresTheDrawScore) {
    // A queen down, white's only move Kg1 repeats the position after its first Kg1.
    Board board = boardOf("k7/8/8/8/8/8/q7/7K w - - 0 1");
    for (const char* san : {"Kg1", "Qb2", "Kh1", "Qa2"}) ASSERT_TRUE(board.doMove(Moves::parse(san, board)));
    Board after = board;
    ASSERT_TRUE(after.doMove(Moves::parse("Kg1", after)));
    ASSERT_FALSE(after.drawnBy3xRepetition());
    const int blackScore = after.state->score;
    ASSERT_GT(blackScore, 800);

    Fixture f;
    f.seeker.search(board, depthOnly(1));
    const SearchResults& r = f.recorder.lastCompleted();
    EXPECT_EQ(r.getMovesTotal(), 1);
    EXPECT_EQ(r.getScore(), blackScore / 30);
}

TEST(SeekerTest, GivingARookForStalemateOrPerpetualCheckIsFound) {
    Fixture f;
    f.seeker.setStopOnMate(false);
    Board board = boardOf("7k/5Q2/6K1/8/8/8/8/r7 b - - 0 1");
    f.seeker.search(board, depthOnly(10));
    EXPECT_GE(f.recorder.lastCompleted().getScore(), 0);
    EXPECT_LT(f.recorder.lastCompleted().getScore(), 60);
}

std::atomic<int64_t> ticks{0};
// A clock that advances by one millisecond at every reading: searches under it are deterministic.
int64_t tickingClock() { return ticks++; }

TEST(SeekerTest, IterationsFollowTheDepthLimit) {
    const Board board = boardOf("8/8/8/3k4/8/3K4/3P4/8 w - - 0 1");
    std::vector<int> depths;
    for (int maxDepth : {0, 64, 65, 6}) {
        Fixture f;
        f.seeker.setClock(&tickingClock);
        ticks = 0;
        f.seeker.search(board, timed(maxDepth, 150, -1));
        depths.push_back(f.recorder.lastCompleted().getDepth());
    }
    EXPECT_GT(depths[0], 6);
    EXPECT_EQ(depths[1], depths[0]);
    EXPECT_EQ(depths[2], depths[0]);
    EXPECT_EQ(depths[3], 6);

    Fixture f;
    f.seeker.search(board, depthOnly(1));
    EXPECT_EQ(f.recorder.reports.back().getDepth(), 1);
    EXPECT_TRUE(f.recorder.reports.back().isPlyCompleted());
    EXPECT_EQ(f.recorder.reports.back().getMovesTotal(), 4);
}

// Held to its end, the first iteration outlasts a stop or a node limit that came before it, and the
// move the search ends with is one it has searched; without the hold such a search ends with none.
TEST(SeekerTest, AWholeFirstIterationOutlastsAStopThatCameFirst) {
    const Board board = boardOf(test::MIDDLE_GAME);
    for (const bool whole : {true, false}) {
        for (int kind = 0; kind < 2; ++kind) {
            Fixture f;
            SearchLimits limits;
            limits.wholeFirstIteration = whole;
            if (kind == 0) {
                f.seeker.armStop();
                f.seeker.stop();
            }
            if (kind == 1) limits.nodes = 1;
            f.seeker.search(board, limits);
            const SearchResults& last = f.recorder.reports.back();
            EXPECT_EQ(last.isPlyCompleted(), whole) << kind;
            if (whole) {
                EXPECT_EQ(last.getDepth(), Seeker::HELD_ITERATIONS) << kind;
                EXPECT_NE(last.getMove(), NO_MOVE) << kind;
            }
            EXPECT_EQ(f.recorder.finishedCalls, 1) << kind;
        }
    }
    // Where the captures alone keep the first iteration busy for minutes, the stop is heard
    // after a bounded count of nodes.
    Fixture f;
    SearchLimits limits;
    limits.wholeFirstIteration = true;
    f.seeker.armStop();
    f.seeker.stop();
    f.seeker.search(boardOf(test::CROWDED), limits);
    EXPECT_GE(f.seeker.getNodes(), Seeker::FIRST_ITERATION_NODES);
    EXPECT_LT(f.seeker.getNodes(), 2 * Seeker::FIRST_ITERATION_NODES);
}

TEST(SeekerTest, AStopAfterTheSearchWasArmedIsKept) {
    Fixture f;
    Board board = boardOf(Position::INITIAL_FEN);
    // A stop before the arming belongs to an earlier search; one after it to this one.
    f.seeker.stop();
    f.seeker.armStop();
    EXPECT_FALSE(f.seeker.isStopped());
    f.seeker.stop();
    f.seeker.search(board, depthOnly(0));
    ASSERT_FALSE(f.recorder.reports.empty());
    const SearchResults& r = f.recorder.reports.back();
    EXPECT_EQ(r.getDepth(), 1);
    EXPECT_EQ(r.getMove(), -1);
    EXPECT_EQ(r.getScore(), -32000);
    EXPECT_EQ(r.getMovesDone(), -1);
    EXPECT_EQ(f.recorder.finishedCalls, 1);
    // Unarmed, a search clears the flag first; the arming served one search only.
    for (int i = 0; i < 2; ++i) {
        Recorder again;
        Seeker seeker(again, f.table);
        if (i == 1) {
            seeker.armStop();
            seeker.search(board, depthOnly(1));
        }
        seeker.stop();
        seeker.search(board, depthOnly(2));
        EXPECT_EQ(again.reports.back().getDepth(), 2);
        EXPECT_TRUE(again.reports.back().isPlyCompleted());
    }
}

// The arming is what a launcher does before it starts the searching thread: a stop that comes
// at once after the launch, before the thread has begun, still ends the search.
TEST(SeekerTest, AStopRightAfterALaunchOnAnotherThreadIsNotLost) {
    Board board = boardOf("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    for (int i = 0; i < 5; ++i) {
        Fixture f;
        std::atomic<bool> done{false};
        f.seeker.armStop();
        std::thread worker([&] {
            f.seeker.search(board, depthOnly(0));
            done = true;
        });
        f.seeker.stop();
        // Without a limit a lost stop leaves the search running: give it far more time than a
        // stopped one needs, then end it for good.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(done.load()) << "the stop was lost";
        f.seeker.stop();
        worker.join();
        EXPECT_EQ(f.recorder.finishedCalls, 1);
    }
}

TEST(SeekerTest, AStopFromAnotherThreadEndsTheSearchPromptly) {
    Fixture f;
    Board board = boardOf(test::MIDDLE_GAME);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        f.seeker.search(board, depthOnly(0));
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done.load());
    const auto stopAt = std::chrono::steady_clock::now();
    f.seeker.stop();
    worker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, std::chrono::seconds(2));
    EXPECT_EQ(f.recorder.finishedCalls, 1);
    const SearchResults& last = f.recorder.reports.back();
    EXPECT_LT(last.getMovesDone(), last.getMovesTotal());
    EXPECT_EQ(f.seeker.getTotalNodes(), f.seeker.getNodes());
}

TEST(SeekerTest, AStopReachesQuiescence) {
    // Owned by the search: left behind if it does not end.
    auto* f = new Fixture;
    auto* board = new Board(boardOf(test::CROWDED));
    const bool ended = test::endsSoonAfterAStop([f, board] { f->seeker.search(*board, depthOnly(1)); },
                                          [f] { f->seeker.stop(); });
    ASSERT_TRUE(ended) << "quiescence went on after the stop";
    EXPECT_EQ(f->recorder.finishedCalls, 1);
    EXPECT_FALSE(f->recorder.reports.back().isPlyCompleted());
    delete board;
    delete f;
}

std::atomic<int64_t> fakeNow{0};
int64_t fakeClock() { return fakeNow.load(); }

TEST(SeekerTest, TheHardLimitStopsFiveMillisecondsEarly) {
    // The clock stands still: only a limit within 5 ms of the start stops the search.
    const Board board = boardOf("r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10");
    fakeNow = 1000;
    {
        Fixture f;
        f.seeker.setClock(&fakeClock);
        f.seeker.search(board, timed(7, -1, 6));
        EXPECT_FALSE(f.seeker.isStopped());
        EXPECT_GT(f.seeker.getNodes(), 100000);
        EXPECT_TRUE(f.recorder.reports.back().isPlyCompleted());
        EXPECT_EQ(f.recorder.reports.back().getDepth(), 7);
    }
    Fixture f;
    f.seeker.setClock(&fakeClock);
    f.seeker.search(board, timed(7, -1, 5));
    EXPECT_TRUE(f.seeker.isStopped());
    EXPECT_LT(f.seeker.getNodes(), 50000);
    EXPECT_EQ(f.recorder.finishedCalls, 1);
    EXPECT_LT(f.recorder.reports.back().getMovesDone(), f.recorder.reports.back().getMovesTotal());
    EXPECT_EQ(f.recorder.reports.back().getTime(), 0);
}

TEST(SeekerTest, ANewIterationStartsOnlyWithinHalfTheTargetTime) {
    // Under the standing clock no time passes; the ticking one moves on at every reading.
    struct Case {
        Seeker::Clock clock;
        int64_t targetTime;
        int deepest;
    };
    const Case cases[] = {
        {&fakeClock, 0, 5}, {&tickingClock, 0, 1}, {&tickingClock, 1, 1}, {&tickingClock, -1, 5},
    };
    const Board board = boardOf("8/8/8/3k4/8/3K4/3P4/8 w - - 0 1");
    for (const Case& c : cases) {
        Fixture f;
        f.seeker.setClock(c.clock);
        ticks = 0;
        f.seeker.search(board, timed(5, c.targetTime, -1));
        EXPECT_EQ(f.recorder.lastCompleted().getDepth(), c.deepest) << c.targetTime;
        EXPECT_EQ(f.recorder.reports.back().getDepth(), c.deepest) << c.targetTime;
    }
}

// A clock that the caller keeps replaces the limits' times: its target decides whether another
// iteration begins, and a restart while the search waits for its time (ponderhit) is read at the
// next iteration's end.
TEST(SeekerTest, AClockInTheLimitsDecidesOnTheNextIteration) {
    const Board board = boardOf("8/8/8/3k4/8/3K4/3P4/8 w - - 0 1");
    struct Case {
        int64_t target;
        int64_t limitsTarget;
        int deepest;
    };
    // Under the ticking clock a target of 0 ends the search after its first iteration; no
    // target searches to the depth, whatever the limits' own target says.
    for (const Case c : {Case{0, -1, 1}, Case{-1, 0, 5}, Case{2, -1, 1}}) {
        Fixture f;
        f.seeker.setClock(&tickingClock);
        ticks = 100;
        SearchClock clock;
        clock.restart(100, c.target, -1);
        SearchLimits limits = timed(5, c.limitsTarget, -1);
        limits.clock = &clock;
        f.seeker.search(board, limits);
        EXPECT_EQ(f.recorder.lastCompleted().getDepth(), c.deepest) << c.target;
    }
    // Restarted from the observer after the first iteration: the new target lets it go on.
    class Restarting : public Recorder {
    public:
        void update(const SearchResults& results) override {
            Recorder::update(results);
            if (results.isPlyCompleted() && results.getDepth() == 1) clock->restart(ticks.load(), -1, -1);
        }
        SearchClock* clock = nullptr;
    };
    Table table{1 << 16};
    Restarting recorder;
    Seeker seeker(recorder, table);
    seeker.setClock(&tickingClock);
    SearchClock clock;
    ticks = 0;
    clock.restart(0, 0, -1);
    recorder.clock = &clock;
    SearchLimits limits = depthOnly(4);
    limits.clock = &clock;
    seeker.search(board, limits);
    EXPECT_EQ(recorder.lastCompleted().getDepth(), 4);
}

// A clock that jumps far past any limit after its first readings and keeps, at every late reading
// that finds the search still running, a copy of the table: the last copy shows the table at the
// moment the search stopped itself.
struct StopWatch {
    static inline std::atomic<int> readings{0};
    static inline int earlyReadings = 8;
    static inline const Seeker* seeker = nullptr;
    static inline const Table* table = nullptr;
    static inline std::vector<Table::Slot> atStop;

    static int64_t read() {
        if (readings++ < earlyReadings) return 0;
        if (!seeker->isStopped()) {
            const Table::Slot* c = &table->slotContents(0);
            atStop.assign(c, c + table->getSlots());
        }
        return 1000000;
    }
};

TEST(SeekerTest, AStoppedSearchStoresNothingItsAbandonedChildrenReturned) {
    const Board board = boardOf("r1b1kbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 4");
    // Stopping points spread over the first iterations, in quiescence and out of it: after the
    // stop the table is exactly as it was, quiescence values included, since a stop cuts those
    // short as well. Entries pushed from the first place into the second would show as changes.
    for (int early = 8; early < 64; early += 5) {
        Fixture f;
        StopWatch::seeker = &f.seeker;
        StopWatch::table = &f.table;
        StopWatch::readings = 0;
        StopWatch::earlyReadings = early;
        f.seeker.setClock(&StopWatch::read);
        f.seeker.search(board, timed(0, -1, 1000));
        ASSERT_TRUE(f.seeker.isStopped());
        ASSERT_EQ(StopWatch::atStop.size(), static_cast<std::size_t>(f.table.getSlots()));
        int changed = 0;
        for (int i = 0; i < f.table.getSlots(); ++i) {
            const Table::Slot& now = f.table.slotContents(i);
            const Table::Slot& then = StopWatch::atStop[i];
            for (const bool second : {false, true}) {
                const Table::Entry& a = second ? now.second : now.first;
                const Table::Entry& b = second ? then.second : then.first;
                if (a.check != b.check || a.data != b.data || a.move != b.move) ++changed;
            }
        }
        EXPECT_EQ(changed, 0) << "early readings " << early;
    }
}

TEST(SeekerTest, NothingIsAllocatedAfterTheFirstIteration) {
    Fixture f;
    f.seeker.setStopOnMate(false);
    Board board = boardOf("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
    f.seeker.search(board, depthOnly(9));
    EXPECT_GT(f.seeker.getNodes(), 200000);
    ASSERT_GE(f.recorder.allocationsAfterFirst, 0);
    EXPECT_EQ(f.recorder.allocationsAtEnd, f.recorder.allocationsAfterFirst);
}

TEST(SeekerTest, FixedDepthSearchesAreDeterministic) {
    Board board = boardOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    int64_t nodes[2];
    int moves[2];
    for (int i = 0; i < 2; ++i) {
        Fixture f;
        f.seeker.search(board, depthOnly(5));
        nodes[i] = f.seeker.getNodes();
        moves[i] = f.recorder.lastCompleted().getMove();
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(moves[0], moves[1]);
}

TEST(SeekerTest, ANodeLimitEndsTheSearchJustPastIt) {
    // The crowded board keeps quiescence busy for millions of nodes below one alpha-beta node:
    // the limit is read in quiescence too.
    const Board boards[] = {boardOf("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7"),
                            boardOf("K1Nq3k/QQBnBQq1/qbqbq2R/3qQQ1q/3Q3n/3N2q1/8/QQRQq1rr b - - 0 1")};
    for (const Board& board : boards) {
        for (const int64_t limit : {1, 100, 5000, 60000}) {
            Fixture f;
            SearchLimits limits;
            limits.nodes = limit;
            f.seeker.search(board, limits);
            EXPECT_EQ(f.recorder.finishedCalls, 1);
            EXPECT_GE(f.seeker.getNodes(), limit);
            // Every node reads the limit; the nodes entered while the search unwinds count too.
            EXPECT_LT(f.seeker.getNodes(), limit + 1000) << limit;
        }
    }
}

TEST(SeekerTest, LimitsOnceSetAndClearedLeaveTheSearchAsWithout) {
    Board board = boardOf("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    Fixture plain;
    plain.seeker.search(board, depthOnly(5));
    Fixture f;
    SearchLimits limits = depthOnly(5);
    limits.nodes = 300;
    limits.rootMoves = {plain.recorder.lastCompleted().getMove()};
    f.seeker.search(board, limits);
    f.table.clear();
    f.recorder.reports.clear();
    f.seeker.search(board, depthOnly(5));
    EXPECT_EQ(f.seeker.getNodes(), plain.seeker.getNodes());
    EXPECT_EQ(f.recorder.lastCompleted().getMove(), plain.recorder.lastCompleted().getMove());
    EXPECT_EQ(f.recorder.lastCompleted().getMovesTotal(), 48);
}

TEST(SeekerTest, RootMovesRestrictTheChoiceToTheLegalOnesGiven) {
    struct Case {
        const char* fen;
        std::vector<const char*> allowed;  // SAN, or coordinates of a move that is not legal
        int movesTotal;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"a3", "h4"}, 2},
        // The mate is not among them: the best of the rest is chosen.
        {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", {"Kf1", "Rd7", "h3"}, 3},
        // In check the evasions are restricted alike.
        {"4k3/8/8/8/8/8/3q4/R3K3 w Q - 0 1", {"Kxd2"}, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        Board board = boardOf(c.fen);
        std::vector<int32_t> allowed;
        for (const char* san : c.allowed) allowed.push_back(Moves::parse(san, board));
        // A word that is no legal move at the root changes nothing.
        allowed.push_back(Moves::make(Squares::E1, Squares::E8, Pieces::WHITE_KING));
        SearchLimits limits = depthOnly(4);
        limits.rootMoves = allowed;
        f.seeker.search(board, limits);
        for (const SearchResults& r : f.recorder.reports) {
            EXPECT_EQ(r.getMovesTotal(), c.movesTotal) << c.fen;
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), r.getMove()), allowed.end()) << c.fen;
        }
        EXPECT_EQ(f.recorder.lastCompleted().getDepth(), 4) << c.fen;
    }
}

TEST(SeekerTest, StatisticsLine) {
    Fixture f;
    EXPECT_EQ(f.seeker.toString(), "Seeker tm.0.00 n.0 spd.0 mo.0% ");
    Board board = boardOf(Position::INITIAL_FEN);
    f.seeker.search(board, depthOnly(4));
    EXPECT_GT(f.seeker.getCuts(), 0);
    EXPECT_EQ(f.seeker.getFirstCutRatio(), f.seeker.getFirstCuts() * 100 / f.seeker.getCuts());
    EXPECT_EQ(f.seeker.toString().rfind("Seeker tm.", 0), 0u);
}

}  // namespace
}  // namespace orrendal
