/*
 * Drives the engine through its public calls and checks the events it sends to the recording front
 * end, along with the state it is left in. The engine plays black unless told otherwise, so a user
 * move for white is normally answered from another thread. Tests that expect an answer therefore
 * wait for its event and then for idleness before they read the board or the event list. Force
 * mode lets a test enter moves for both sides without a reply. The event list keeps growing within
 * a test, so it is cleared between phases.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "engine/EngineFixture.h"

namespace orrendal::test {
namespace {

using Events = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class EngineControllerTest : public EngineFixture {};

TEST_F(EngineControllerTest, ConstructionGivesTheDefaults) {
    // A second engine is needed because SetUp has already changed the depth, times and time
    // control of the fixture's own. The table is declared first so that it is destroyed after the
    // engine using it.
    Table otherTable(1 << 10);
    Engine fresh(otherTable);
    EXPECT_TRUE(fresh.isIdle());
    EXPECT_EQ(fresh.getPlays(), BLACK);
    EXPECT_FALSE(fresh.getForce());
    EXPECT_TRUE(fresh.getPost());
    EXPECT_FALSE(fresh.getPonder());
    EXPECT_EQ(fresh.getMaxDepth(), 64);
    EXPECT_EQ(fresh.getTargetTime(), 10000);
    EXPECT_EQ(fresh.getMaxTime(), 30000);
    EXPECT_EQ(fresh.getResigns(), -32000);
    EXPECT_EQ(fresh.getAtBottom(), 0);
    EXPECT_EQ(fresh.getTimeControl()->toString(), "600");
    EXPECT_FALSE(fresh.getHint().has_value());
    const std::string pgn = fresh.getGameDesc();
    EXPECT_NE(pgn.find("[Event \"Computer chess game\"]\n"), std::string::npos);
    EXPECT_NE(pgn.find("[Black \"Orrendal 0.2.39\"]\n"), std::string::npos);
    EXPECT_NE(pgn.find("[TimeControl \"600\"]\n"), std::string::npos);
    // A new game carries a real date, not the question marks PGN uses for an unknown one.
    EXPECT_EQ(pgn.find("[Date \"????"), std::string::npos);
}

TEST_F(EngineControllerTest, AcceptedMoveIsAnsweredByTheEngine) {
    ASSERT_TRUE(engine.makeUserMove("e4"));
    // The call returns before the answer is found. The move's event can arrive while its worker is
    // still finishing, hence the second wait for idleness.
    ASSERT_TRUE(ui.waitFor("engineMove"));
    ASSERT_TRUE(waitUntilIdle());
    // Without an argument the search reports are left out. Their number depends on the search, so
    // only the remaining events have fixed positions.
    const Events events = ui.eventsWithout();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "acceptedUserMove");
    EXPECT_EQ(events[1], "allocatedTime 2000 4000");
    // rfind with position 0 tests for a prefix; which move the engine picks is left open.
    EXPECT_EQ(events[2].rfind("engineMove ", 0), 0u);
    // The reports of the thinking come between the allocation and the move.
    const Events all = ui.events();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[2].rfind("searchResults ", 0), 0u);
    EXPECT_EQ(engine.getSide(), WHITE);
    EXPECT_TRUE(engine.isUsersTurn());
    EXPECT_NE(engine.getGameDesc().find("1. e4 "), std::string::npos);
}

TEST_F(EngineControllerTest, RefusedMovesChangeNothing) {
    const std::string before = engine.getBoardString();
    std::string reason;
    try {
        // The expected reason is taken from the parser itself, run on the same starting position,
        // so the test does not depend on its wording.
        Board fresh;
        Moves::parse("e5", fresh);
    } catch (const std::invalid_argument& e) {
        reason = e.what();
    }
    ASSERT_FALSE(reason.empty());
    EXPECT_FALSE(engine.makeUserMove("e5"));
    EXPECT_FALSE(engine.makeUserMove("Ke2"));
    const Events refused = ui.events();
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0], "illegalMove e5 (" + reason + ")");
    EXPECT_EQ(refused[1].rfind("illegalMove Ke2 (", 0), 0u);
    EXPECT_EQ(engine.getBoardString(), before);

    ui.clear();
    // It is now the engine's turn, but the false argument keeps it from starting to think. The
    // legal move e4 is then refused because of the turn alone.
    engine.play(WHITE, false);
    EXPECT_FALSE(engine.makeUserMove("e4"));
    EXPECT_EQ(ui.events(), Events{"notYourTurn e4"});
    EXPECT_TRUE(engine.isIdle());
    EXPECT_EQ(engine.getBoardString(), before);
}

TEST_F(EngineControllerTest, MateByTheUserEndsTheGame) {
    engine.setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // The rook mates on the back rank, as black's own pawns block the king. The return value is
    // false although the move was played: the game is over, and the result event takes the place
    // of acceptedUserMove.
    ASSERT_FALSE(engine.makeUserMove("Ra8"));
    EXPECT_EQ(ui.events(), Events{"result 1-0 white mates"});
    EXPECT_TRUE(engine.getForce());
    EXPECT_FALSE(engine.isGameInProgress());
    EXPECT_FALSE(engine.go());
    EXPECT_FALSE(engine.playOther());

    ui.clear();
    // Kh8 would be illegal as well, since the rook covers that square, but the finished game is
    // reported first.
    EXPECT_FALSE(engine.makeUserMove("Kh8"));
    EXPECT_EQ(ui.events(), Events{"cannotMoveGameOver Kh8"});
    EXPECT_TRUE(engine.isIdle());
}

TEST_F(EngineControllerTest, FoolsMateInForceModeGivesBlackTheGame) {
    engine.enterForceMode();
    playMoves({"f3", "e5", "g4"});
    EXPECT_FALSE(engine.makeUserMove("Qh4"));
    const Events events = ui.events();
    // Three accepted moves and the result; the mating move adds no acceptance of its own.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3], "result 0-1 black mates");
    EXPECT_EQ(engine.getResult().toString(), "0-1");
}

TEST_F(EngineControllerTest, UndoAndRedoKeepTheReplayableTail) {
    engine.enterForceMode();
    // The return value is the number of plies really taken back or replayed, which may be less
    // than asked: 0 at the start, 1 of 2 after a single move.
    EXPECT_EQ(engine.undoPlies(2), 0);
    playMoves({"e4"});
    EXPECT_EQ(engine.undoPlies(2), 1);
    EXPECT_EQ(engine.getSide(), WHITE);
    EXPECT_EQ(engine.redoPlies(1), 1);
    EXPECT_EQ(engine.getSide(), BLACK);
    EXPECT_EQ(engine.redoPlies(1), 0);

    playMoves({"e5", "Nf3"});
    EXPECT_EQ(engine.undoPlies(2), 2);
    EXPECT_EQ(engine.redoPlies(5), 2);
    EXPECT_NE(engine.getGameDesc().find("1. e4 e5 2. Nf3 "), std::string::npos);

    EXPECT_EQ(engine.undoPlies(2), 2);
    // A new move after an undo drops the undone tail, so e5 and Nf3 can no longer be replayed.
    playMoves({"d5"});
    EXPECT_EQ(engine.redoPlies(1), 0);
    EXPECT_NE(engine.getGameDesc().find("1. e4 d5 "), std::string::npos);
    EXPECT_TRUE(engine.isIdle());
}

TEST_F(EngineControllerTest, UndoOutOfForceModeOnTheEnginesTurnThinksAgain) {
    ASSERT_TRUE(engine.makeUserMove("e4"));
    ASSERT_TRUE(ui.waitFor("engineMove"));
    ASSERT_TRUE(waitUntilIdle());
    ui.clear();
    // Taking back the engine's reply leaves black to move outside force mode, so thinking
    // restarts. No user move comes before it, which makes the time allocation the first event.
    EXPECT_EQ(engine.undoPlies(1), 1);
    ASSERT_TRUE(ui.waitFor("engineMove"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(ui.eventsWithout().front(), "allocatedTime 2000 4000");
    EXPECT_EQ(engine.getSide(), WHITE);
}

TEST_F(EngineControllerTest, ResignsAtThresholdZeroButNotByDefault) {
    const char* fen = "4k3/8/8/8/3q4/4P3/8/4K3 w - - 0 1";
    engine.setPosition(fen);
    engine.setResigns(0);
    // The capture leaves black with a bare king against king and pawn. With the threshold at 0 the
    // engine resigns within this call, before any time is allocated for a search.
    EXPECT_FALSE(engine.makeUserMove("exd4"));
    EXPECT_EQ(ui.events(), Events{"result 1-0 black resigns"});
    EXPECT_TRUE(engine.getForce());
    EXPECT_TRUE(engine.isIdle());

    ui.clear();
    engine.setPosition(fen);
    // The resignation switched force mode on; play switches it off again, so that the engine
    // answers this time.
    engine.play(BLACK, false);
    engine.setResigns(-32000);
    EXPECT_TRUE(engine.makeUserMove("exd4"));
    ASSERT_TRUE(ui.waitFor("engineMove"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(ui.eventsWithout().front(), "acceptedUserMove");
    EXPECT_EQ(ui.count("result"), 0);
}

TEST_F(EngineControllerTest, PlayChangesTheRecordedPlayers) {
    engine.enterForceMode();
    engine.setUserName("Alice");
    // With the engine playing neither side, the user's name takes over the black tag as well.
    engine.play(NO_SIDE, false);
    EXPECT_NE(engine.getGameDesc().find("[Black \"Alice\"]"), std::string::npos);
    engine.play(WHITE, false);
    EXPECT_NE(engine.getGameDesc().find("[White \"Orrendal 0.2.39\"]"), std::string::npos);
    engine.play(BLACK, false);
    EXPECT_NE(engine.getGameDesc().find("[White \"Alice\"]"), std::string::npos);
    EXPECT_NE(engine.getGameDesc().find("[Black \"Orrendal 0.2.39\"]"), std::string::npos);
    EXPECT_TRUE(engine.isIdle());
    // Choosing a side also leaves the force mode entered at the start.
    EXPECT_FALSE(engine.getForce());
}

TEST_F(EngineControllerTest, SettingsAreClamped) {
    // The range is 1 to 64, except that 0 is kept as given and means no depth limit. A negative
    // depth becomes 1, not 0.
    const std::vector<std::pair<int, int>> depths = {{-5, 1}, {100, 64}, {64, 64}, {0, 0}, {7, 7}};
    for (auto [given, kept] : depths) {
        engine.setMaxDepth(given);
        EXPECT_EQ(engine.getMaxDepth(), kept) << given;
    }
    engine.setResigns(40000);
    EXPECT_EQ(engine.getResigns(), 32000);
    engine.setResigns(-40000);
    EXPECT_EQ(engine.getResigns(), -32000);
    engine.flipBoard();
    EXPECT_EQ(engine.getAtBottom(), 1);
    engine.flipBoard();
    EXPECT_EQ(engine.getAtBottom(), 0);
    // Once pondering is disabled, a later request to switch it on is ignored without an error.
    engine.disablePondering();
    engine.setPonder(true);
    EXPECT_FALSE(engine.getPonder());
    EXPECT_TRUE(engine.isIdle());
}

TEST_F(EngineControllerTest, RoundTakesDigitsAndOneDot) {
    engine.setRound("3.1");
    EXPECT_NE(engine.getGameDesc().find("[Round \"3.1\"]"), std::string::npos);
    for (const char* bad : {"", "1.2.3", "a", "1 ", "."}) {
        EXPECT_THROW(engine.setRound(bad), std::invalid_argument) << bad;
    }
    // The refused values leave the earlier round in place.
    EXPECT_NE(engine.getGameDesc().find("[Round \"3.1\"]"), std::string::npos);
}

TEST_F(EngineControllerTest, BadPositionChangesNothing) {
    engine.enterForceMode();
    playMoves({"e4"});
    const std::string before = engine.getGameDesc();
    EXPECT_THROW(engine.setPosition("8/8/8/8 w"), std::invalid_argument);
    // Well formed but impossible: white is to move while the rook on e1 already attacks the king
    // on e8. With black to move, the same placement is accepted below.
    EXPECT_THROW(engine.setPosition("4k3/8/8/8/8/8/8/4R1K1 w - - 0 1"), std::invalid_argument);
    EXPECT_EQ(engine.getGameDesc(), before);
    engine.setPosition("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_NE(engine.getGameDesc().find("[FEN \"4k3/8/8/8/8/8/8/4R1K1 b - - 0 1\"]"), std::string::npos);
}

TEST_F(EngineControllerTest, ResultTextsAreWrittenFromTheCurrentBoard) {
    Board b;
    const int32_t e4 = Moves::parse("e4", b);
    b.doMove(e4);
    // Black's e5 can only be parsed once e4 has been played, so this separate board is moved along
    // while the engine's stays at the start.
    const int32_t e5 = Moves::parse("e5", b);
    const int32_t line[] = {e4, e5};
    const SearchResults results(2, 1500, 1234, 20, 20, e4, 31, line, 2);
    EXPECT_EQ(engine.getResultPvString(results), "1. e4 e5");
    Board fresh;
    EXPECT_EQ(engine.getSearchResultString(results), results.toString(fresh));
    // A result with no move and a line length of 0 gives empty text, even though the array passed
    // in still holds moves.
    EXPECT_EQ(engine.getResultPvString(SearchResults(1, 0, 1, 0, 0, -1, 0, line, 0)), "");
}

TEST_F(EngineControllerTest, BoardTextFollowsTheOrientation) {
    Board fresh;
    // Compared with the board's own drawing, so only the choice of orientation is tested, not the
    // layout.
    EXPECT_EQ(engine.getBoardString(), fresh.getNiceBoardString(false));
    engine.flipBoard();
    EXPECT_EQ(engine.getBoardString(), fresh.getNiceBoardString(true));
}

}  // namespace
}  // namespace orrendal::test
