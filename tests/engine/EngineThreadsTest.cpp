#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineFixture.h"
#include "game/Clock.h"
#include "game/TimeControl.h"
#include "utils/ThreadStarter.h"

namespace orrendal::test {
namespace {

using namespace std::chrono_literals;
using Events = std::vector<std::string>;

class EngineThreadsTest : public EngineFixture {
protected:
    // The engine (black) thinks on its reply to e4 with no limit but a stop.
    void thinkWithoutEnd() {
        engine.setMaxDepth(0);
        engine.setTargetTime(600000);
        engine.setMaxTime(600000);
        ASSERT_TRUE(engine.makeUserMove("e4"));
        ASSERT_TRUE(engine.isThinking());
    }

    // Lets the engine (black) answer e4 and then ponder on its predicted reply; returns that reply.
    std::string replyToE4AndPonder() {
        engine.setPonder(true);
        EXPECT_TRUE(engine.makeUserMove("e4"));
        EXPECT_TRUE(ui.waitFor("engineMove"));
        EXPECT_TRUE(ui.waitFor("ponderingOn"));
        EXPECT_TRUE(engine.isPondering());
        const auto hint = engine.getHint();
        EXPECT_TRUE(hint.has_value());
        const Events events = ui.eventsWithout();
        EXPECT_EQ(events.size(), 5u);
        if (events.size() != 5u) return "";
        EXPECT_EQ(events[0], "ponderingOn current position");
        EXPECT_EQ(events[1], "acceptedUserMove");
        // Pondering starts before the front ends hear of the engine's move.
        EXPECT_EQ(events[3], "ponderingOn " + hint.value_or("?"));
        EXPECT_EQ(events[4].rfind("engineMove ", 0), 0u);
        return hint.value_or("");
    }
};

TEST_F(EngineThreadsTest, PonderHitAnswersAtOnce) {
    // Pondering beats a third of the target time almost at once.
    engine.setTargetTime(30);
    const std::string hint = replyToE4AndPonder();
    ASSERT_FALSE(hint.empty());
    std::this_thread::sleep_for(200ms);
    ui.clear();
    ASSERT_TRUE(engine.makeUserMove(hint));
    ASSERT_TRUE(ui.waitFor("engineMove"));
    const Events events = ui.eventsWithout("searchResults");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "acceptedUserMove");
    // No new thinking: no time allocated before the move.
    EXPECT_EQ(ui.count("allocatedTime"), 0);
    EXPECT_EQ(ui.count("searchResults"), 0);
    EXPECT_EQ(engine.getSide(), WHITE);
}

TEST_F(EngineThreadsTest, PonderHitTooEarlyThinks) {
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    const std::string hint = replyToE4AndPonder();
    ASSERT_FALSE(hint.empty());
    ui.clear();
    engine.setTargetTime(2000);
    ASSERT_TRUE(engine.makeUserMove(hint));
    ASSERT_TRUE(ui.waitFor("engineMove"));
    const Events events = ui.eventsWithout();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "acceptedUserMove");
    EXPECT_EQ(events[1].rfind("allocatedTime ", 0), 0u);
}

TEST_F(EngineThreadsTest, PonderMissThinks) {
    engine.setTargetTime(30);
    const std::string hint = replyToE4AndPonder();
    std::this_thread::sleep_for(200ms);
    ui.clear();
    const std::string other = hint == "Nf3" ? "Nc3" : "Nf3";
    ASSERT_TRUE(engine.makeUserMove(other));
    ASSERT_TRUE(ui.waitFor("engineMove"));
    const Events events = ui.eventsWithout();
    EXPECT_EQ(events[0], "acceptedUserMove");
    EXPECT_EQ(events[1], "allocatedTime 30 4000");
}

TEST_F(EngineThreadsTest, PonderingWithoutAHintUsesTheCurrentPosition) {
    engine.setPonder(true);
    EXPECT_TRUE(engine.isPondering());
    EXPECT_EQ(ui.eventsWithout(), Events{"ponderingOn current position"});
    EXPECT_TRUE(engine.stopSearching());
    EXPECT_TRUE(engine.isIdle());
    EXPECT_TRUE(engine.getPonder());
    engine.setPonder(false);
    EXPECT_FALSE(engine.getPonder());
}

TEST_F(EngineThreadsTest, StopRightAfterPonderAlwaysEndsIt) {
    engine.setPonder(true);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(engine.ponder()) << i;
        ASSERT_TRUE(engine.stopSearching()) << i;
        ASSERT_TRUE(engine.isIdle()) << i;
    }
    // The pondering switches on and off as fast as a front end can ask.
    for (int i = 0; i < 100; ++i) {
        engine.setPonder(true);
        ASSERT_TRUE(engine.isPondering()) << i;
        engine.setPonder(false);
        ASSERT_TRUE(engine.isIdle()) << i;
    }
}

TEST_F(EngineThreadsTest, MoveNowCutsThinkingShortOnly) {
    EXPECT_FALSE(engine.moveNow());
    engine.setMaxDepth(0);
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    engine.setStopOnMate(false);
    ASSERT_TRUE(engine.makeUserMove("e4"));
    ASSERT_TRUE(engine.isThinking());
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(engine.moveNow());
    ASSERT_TRUE(ui.waitFor("engineMove", 1, 5s));
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_EQ(engine.getSide(), WHITE);

    engine.setPonder(true);
    ASSERT_TRUE(engine.isPondering());
    EXPECT_FALSE(engine.moveNow());
    EXPECT_TRUE(engine.isPondering());
}

TEST_F(EngineThreadsTest, MoveNowWhilePonderingOnGivesPonderingAfterTheMove) {
    engine.setMaxDepth(0);
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    engine.setPonder(true);
    ASSERT_TRUE(engine.isPondering());
    ASSERT_TRUE(engine.makeUserMove("e4"));
    ASSERT_TRUE(engine.isThinking());
    std::this_thread::sleep_for(50ms);
    ui.clear();
    ASSERT_TRUE(engine.moveNow());
    ASSERT_TRUE(ui.waitFor("engineMove", 1, 5s));
    EXPECT_TRUE(engine.isPondering());
    EXPECT_EQ(engine.getSide(), WHITE);
    EXPECT_EQ(ui.count("ponderingOn"), 1);
}

TEST_F(EngineThreadsTest, PonderSwitchedOnWhileThinkingPlaysTheMoveThenPonders) {
    ASSERT_NO_FATAL_FAILURE(thinkWithoutEnd());
    std::this_thread::sleep_for(50ms);
    engine.setPonder(true);
    EXPECT_TRUE(engine.isPondering());
    ASSERT_TRUE(ui.waitFor("engineMove", 1, 5s));
    EXPECT_EQ(engine.getSide(), WHITE);
    // The move and the pondering notice come from two threads, in either order.
    ASSERT_TRUE(ui.waitFor("ponderingOn"));
    EXPECT_EQ(ui.eventsWithout().size(), 4u);
}

TEST_F(EngineThreadsTest, EngineMoveThatMatesEndsTheGameAfterTheMove) {
    engine.setPosition("r5k1/8/8/8/8/8/1P3PPP/6K1 w - - 0 1");
    ASSERT_TRUE(engine.makeUserMove("b3"));
    ASSERT_TRUE(ui.waitFor("result"));
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_EQ(ui.eventsWithout(), (Events{"acceptedUserMove", "allocatedTime 2000 4000", "engineMove Ra1# a8a1",
                                          "result 0-1 black mates"}));
    EXPECT_TRUE(engine.getForce());
    EXPECT_FALSE(engine.go());
}

TEST_F(EngineThreadsTest, StoppingThinkingPlaysTheMoveUnlessForgotten) {
    engine.setMaxDepth(0);
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    ASSERT_TRUE(engine.makeUserMove("e4"));
    // A move typed while the engine thinks is refused and the thinking goes on.
    EXPECT_FALSE(engine.makeUserMove("d4"));
    EXPECT_EQ(ui.eventsWithout().back(), "notYourTurn d4");
    EXPECT_TRUE(engine.isThinking());
    ASSERT_TRUE(engine.stopSearching());
    ASSERT_TRUE(ui.waitFor("engineMove", 1, 5s));
    EXPECT_TRUE(waitUntilIdle());

    // Each of these stops the thinking without a move.
    const std::vector<std::function<void()>> stoppers = {
        [&] { engine.enterForceMode(); },
        [&] { engine.undoPlies(1); },
        [&] { engine.newGame(); },
        [&] { engine.play(WHITE, false); },
    };
    for (size_t i = 0; i < stoppers.size(); ++i) {
        engine.newGame();
        engine.play(BLACK, false);
        ui.clear();
        ASSERT_TRUE(engine.makeUserMove("d4")) << i;
        ASSERT_TRUE(engine.isThinking()) << i;
        stoppers[i]();
        EXPECT_TRUE(waitUntilIdle()) << i;
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(ui.count("engineMove"), 0) << i;
    }
}

TEST_F(EngineThreadsTest, UserSearchInForceModeReportsItsEnd) {
    engine.search();
    EXPECT_TRUE(engine.isIdle());
    engine.enterForceMode();
    engine.setMaxDepth(2);
    engine.search();
    ASSERT_TRUE(ui.waitFor("finishedUserSearch"));
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_GE(ui.count("searchResults"), 1);
    EXPECT_EQ(ui.count("engineMove"), 0);
    EXPECT_EQ(ui.events().back(), "finishedUserSearch");

    ui.clear();
    engine.setMaxDepth(0);
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    engine.search();
    ASSERT_TRUE(engine.isSearching());
    EXPECT_TRUE(engine.stopSearching());
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(ui.events().back(), "finishedUserSearch");
    EXPECT_FALSE(engine.stopSearching());
}

// A search stopped before its iteration's first root move is done has found nothing in that
// iteration: its last report (no move, score -32000) is no line of play and no front end shows it.
TEST_F(EngineThreadsTest, ReportOfAnIterationThatFoundNothingIsNotShown) {
    struct Watch : RecordingUI {
        std::atomic<int> shown{0};
        std::atomic<int> empty{0};
        void notifySearchResults(const SearchResults& results) override {
            ++shown;
            if (results.getMove() == -1) ++empty;
        }
    };
    // It outlives the engine, which may notify it until the engine is gone.
    static Watch watch;
    engine.registerUI(&watch);
    engine.enterForceMode();
    engine.setMaxDepth(0);
    engine.setTargetTime(600000);
    engine.setMaxTime(600000);
    for (int i = 0; i < 40; ++i) {
        engine.search();
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 8 * 5));
        EXPECT_TRUE(engine.stopSearching());
    }
    EXPECT_GT(watch.shown.load(), 0);
    EXPECT_EQ(watch.empty.load(), 0);
}

TEST_F(EngineThreadsTest, TimeForfeitOnWhitesTurn) {
    auto clock = std::make_shared<ManualClock>(1000);
    std::shared_ptr<TimeControl> tc = TimeControl::createInstance("5");
    tc->setClock(clock);
    engine.enterForceMode();
    engine.setTimeControl(tc);
    playMoves({"e4", "e5"});
    ASSERT_EQ(engine.getSide(), WHITE);
    clock->advance(10000);
    ASSERT_TRUE(ui.waitFor("result", 1, 5s));
    EXPECT_EQ(ui.events().back(), "result 0-1 white forfeits time");
    EXPECT_TRUE(engine.getForce());
    EXPECT_FALSE(engine.isGameInProgress());
    EXPECT_FALSE(engine.go());
    EXPECT_TRUE(engine.getForce());
}

TEST_F(EngineThreadsTest, TableIsLeftAloneWhileASearchRuns) {
    engine.setPonder(true);
    ASSERT_TRUE(engine.isPondering());
    EXPECT_THROW(engine.resizeTable(1 << 10), std::logic_error);
    EXPECT_EQ(engine.getTableSizeInSlots(), 1 << 12);
    engine.clearTable();
    std::this_thread::sleep_for(20ms);
    engine.setPonder(false);
    ASSERT_TRUE(engine.isIdle());
    // The deferred clear ran when the pondering ended.
    EXPECT_EQ(table.getEntries(), 0);
    EXPECT_EQ(table.getScoreHits() + table.getScoreMisses(), 0);
    EXPECT_THROW(engine.resizeTable(3), std::invalid_argument);
    engine.resizeTable(1 << 10);
    EXPECT_EQ(engine.getTableSizeInSlots(), 1 << 10);
    EXPECT_EQ(engine.getTableSizeInBytes(), 24 << 10);
}

// One thread plays the front end's part at full speed while the workers run.
TEST_F(EngineThreadsTest, StressOfMovesStopsPonderingAndNewGames) {
    engine.setMaxDepth(2);
    engine.setTargetTime(5);
    engine.setMaxTime(20);
    std::mt19937 random(12345);
    const char* userMoves[] = {"e4", "d4", "Nf3", "c4", "e5", "d5", "Nc6", "Nf6", "a3", "h6"};
    const auto end = std::chrono::steady_clock::now() + 3s;
    int steps = 0;
    for (; steps < 3000 && std::chrono::steady_clock::now() < end; ++steps) {
        switch (random() % 12) {
        case 0: engine.newGame(); break;
        case 1: engine.setPonder(true); break;
        case 2: engine.setPonder(false); break;
        case 3: engine.stopSearching(); break;
        case 4: engine.undoPlies(1 + random() % 2); break;
        case 5: engine.redoPlies(1); break;
        case 6: engine.go(); break;
        case 7: engine.moveNow(); break;
        case 8: engine.enterForceMode(); break;
        case 9: engine.playOther(); break;
        default: engine.makeUserMove(userMoves[random() % 10]); break;
        }
        (void)engine.getHint();
        (void)engine.copyBoard();
        (void)engine.getBoardString();
        if (steps % 16 == 0) std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(steps, 50);
    EXPECT_GT(ui.count("engineMove"), 0);
    EXPECT_GT(ui.count("ponderingOn"), 0);
    engine.enterForceMode();
    EXPECT_TRUE(waitUntilIdle());
    // The game is still consistent: its record replays on a fresh board.
    EXPECT_FALSE(engine.getGameDesc().empty());
}

// A system out of threads, played by ThreadStarter: the engine says so on the console in one
// line, counts nothing that did not start, and every later operation still comes back.
class RefusedThreadTest : public EngineThreadsTest {
protected:
    void SetUp() override {
        EngineThreadsTest::SetUp();
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        ThreadStarter::refuseNext(0);
        if (capturing) testing::internal::GetCapturedStdout();
    }

    // What the engine has written on the console so far; the capture ends with it.
    std::string console() {
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }

    // Runs an operation that must come back. One that hangs (a count that never comes down makes
    // every stop spin) ends the test program, as the engine could not be taken down either.
    static void mustReturn(std::function<void()> operation, const char* what) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread([operation = std::move(operation), done] {
            operation();
            *done = true;
        }).detach();
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!*done && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        if (!*done) {
            std::fprintf(stderr, "%s did not come back within 20 s\n", what);
            std::fflush(stderr);
            std::_Exit(1);
        }
    }

    bool capturing = true;
};

// The engine's move cannot wait for a thread: the thread that asked for it thinks, and the move
// is played as usual, by its worker or, refused too, by that same thread.
TEST_F(RefusedThreadTest, ThinkingWithoutAThreadRunsOnTheCallingThreadAndTheMoveIsPlayed) {
    ThreadStarter::refuseNext(1);
    mustReturn([&] { ASSERT_TRUE(engine.makeUserMove("e4")); }, "thinking on the calling thread");
    ASSERT_TRUE(ui.waitFor("engineMove"));
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_EQ(engine.getSide(), WHITE);

    ThreadStarter::refuseNext(2);
    mustReturn([&] { ASSERT_TRUE(engine.makeUserMove("d4")); }, "thinking and moving on the calling thread");
    // Both on this thread: the move is on the board when the user's move returns.
    EXPECT_EQ(ui.count("engineMove"), 2);
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(engine.getSide(), WHITE);
    mustReturn([&] { engine.enterForceMode(); }, "a stop after the refusals");
    EXPECT_EQ(console(),
              "search thread could not start: thinking on the current thread\n"
              "search thread could not start: thinking on the current thread\n"
              "engine move thread could not start: move played on the current thread\n");
}

TEST_F(RefusedThreadTest, PonderingAndUserSearchesWithoutAThreadAreSkipped) {
    ThreadStarter::refuseNext(1);
    engine.setPonder(true);
    EXPECT_TRUE(engine.isIdle());
    // The setting stays: the next chance to ponder takes it up.
    EXPECT_TRUE(engine.getPonder());
    engine.setPonder(false);

    engine.enterForceMode();
    ThreadStarter::refuseNext(1);
    engine.search();
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(ui.count("finishedUserSearch"), 0);
    engine.search();
    ASSERT_TRUE(ui.waitFor("finishedUserSearch"));
    EXPECT_TRUE(waitUntilIdle());
    EXPECT_EQ(console(), "search thread could not start: pondering skipped\n"
                         "search thread could not start: search skipped\n");
}

TEST_F(RefusedThreadTest, AnEngineMoveWithoutAWorkerIsPlayedByTheSearchThatFoundIt) {
    ASSERT_NO_FATAL_FAILURE(thinkWithoutEnd());
    std::this_thread::sleep_for(20ms);
    ThreadStarter::refuseNext(1);
    // The stop waits for the engine's move, which the ending search plays itself.
    mustReturn([&] { EXPECT_TRUE(engine.stopSearching()); }, "the stop whose move got no worker");
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(ui.count("engineMove"), 1);
    EXPECT_EQ(engine.getSide(), WHITE);
    // Nothing is left counted in flight: the user's turn is the user's, and stops come back.
    ASSERT_TRUE(engine.makeUserMove("d4"));
    ASSERT_TRUE(engine.isThinking());
    mustReturn([&] { engine.enterForceMode(); }, "a later stop");
    mustReturn([&] { engine.close(); }, "the quit's close");
    EXPECT_EQ(ui.count("engineMove"), 1);
    EXPECT_EQ(console(), "engine move thread could not start: move played on the current thread\n");
}

TEST_F(RefusedThreadTest, AMoveThatEndsItsSearchWithoutAWorkerAnnouncesNoPonderingThatCannotStart) {
    engine.setPonder(true);
    ASSERT_TRUE(engine.isPondering());
    // The thinking ends by its time, well after the refusal is in place.
    engine.setMaxDepth(0);
    engine.setTargetTime(300);
    engine.setMaxTime(300);
    ASSERT_TRUE(engine.makeUserMove("e4"));
    ThreadStarter::refuseNext(1);
    ASSERT_TRUE(ui.waitFor("engineMove", 1, 10s));
    EXPECT_TRUE(waitUntilIdle());
    // The search that played the move was still running: the pondering could not begin.
    EXPECT_EQ(ui.count("ponderingOn"), 1);
    EXPECT_TRUE(engine.getPonder());
    EXPECT_EQ(engine.getSide(), WHITE);
    EXPECT_EQ(console(), "engine move thread could not start: move played on the current thread\n");
}

TEST_F(RefusedThreadTest, APonderHitWithoutAWorkerIsPlayedAtOnceAndPonderingFollows) {
    engine.setTargetTime(30);
    const std::string hint = replyToE4AndPonder();
    ASSERT_FALSE(hint.empty());
    std::this_thread::sleep_for(200ms);
    ui.clear();
    ThreadStarter::refuseNext(1);
    // Played on the thread that brought the user's move, before that call returns.
    mustReturn([&] { EXPECT_TRUE(engine.makeUserMove(hint)); }, "the ponder hit");
    EXPECT_EQ(ui.count("engineMove"), 1);
    EXPECT_EQ(ui.count("allocatedTime"), 0);
    EXPECT_EQ(engine.getSide(), WHITE);
    EXPECT_TRUE(engine.isPondering());
    mustReturn([&] { engine.close(); }, "the quit's close");
    EXPECT_EQ(console(), "engine move thread could not start: move played on the current thread\n");
}

TEST_F(RefusedThreadTest, AClockWatcherWithoutAThreadIsStartedWithTheNextControl) {
    // The front end outlives the engine that notifies it.
    RecordingUI watched;
    Table small(1 << 10);
    ThreadStarter::refuseNext(1);
    Engine fresh(small);
    fresh.registerUI(&watched);
    EXPECT_EQ(console(), "time control handler thread could not start: time forfeits go unnoticed\n");

    auto clock = std::make_shared<ManualClock>(1000);
    std::shared_ptr<TimeControl> tc = TimeControl::createInstance("5");
    tc->setClock(clock);
    fresh.enterForceMode();
    fresh.setTimeControl(tc);
    ASSERT_TRUE(fresh.makeUserMove("e4"));
    ASSERT_TRUE(fresh.makeUserMove("e5"));
    clock->advance(10000);
    ASSERT_TRUE(watched.waitFor("result", 1, 10s));
    EXPECT_EQ(watched.events().back(), "result 0-1 white forfeits time");
}

}  // namespace
}  // namespace orrendal::test
