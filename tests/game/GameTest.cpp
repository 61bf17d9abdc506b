/*
 * Plays short games move by move and checks what they leave behind: result and reason, move list,
 * clocks and PGN text. The fixture's tests share one board, one game working on that board and one
 * manual clock, so a control's time passes only when a test advances it. A custom position goes
 * onto the board before the game is reset, and the time control is given after that. Refused moves
 * are checked by their exact message and by the state they must leave untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "game/Game.h"
#include "game/NoTimeControl.h"
#include "game/TimeControl.h"

namespace orrendal {
namespace {

const char* const FRESH_HEADER =
    "[Event \"?\"]\n"
    "[Site \"?\"]\n"
    "[Date \"????.??.??\"]\n"
    "[Round \"?\"]\n"
    "[White \"?\"]\n"
    "[Black \"?\"]\n";

class GameTest : public ::testing::Test {
protected:
    // A game on the fixture's board, started from the given position.
    void startFrom(const std::string& fen) {
        // The order matters: reset takes the game's start position from the board, so the board
        // must hold the new position first.
        board.setPosition(Position::fromText(fen));
        game.reset();
    }

    std::shared_ptr<TimeControl> control(const std::string& text) {
        std::shared_ptr<TimeControl> tc = TimeControl::createInstance(text);
        tc->setClock(clock);
        return tc;
    }

    // The text is read against the current position, so a move cannot be parsed ahead of the moves
    // that lead up to it.
    Result& play(const std::string& san) { return game.makeMove(Moves::parse(san, board)); }

    void playAll(const std::string& sans) {
        std::istringstream in(sans);
        std::string san;
        while (in >> san) {
            SCOPED_TRACE(san);
            // A fatal assertion leaves just this helper, and the test body goes on after it. The
            // check stands before the move, which lets the last move of a list end the game.
            ASSERT_TRUE(game.isInProgress());
            play(san);
        }
    }

    // What the engine does to take one ply back.
    void takeBack() {
        game.setMoveIndex(game.getMoveIndex() - 1);
        board.undoMove();
        // Must follow undoMove: by then the side to move is again the one whose move was taken
        // back, and that is the side the control has to hear about.
        game.getTimeControl()->notifyMoveUnDone(board.state->side);
        // The move taken back may have ended the game, and makeMove refuses a game that is not in
        // progress.
        game.getResult().setResult(Result::IN_PROGRESS);
    }

    static void expectInvalid(const std::function<void()>& action, const std::string& message) {
        try {
            action();
            ADD_FAILURE() << "no error, expected " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }

    // Declared before the game, because members are built in this order and the game is
    // constructed on this board.
    Board board;
    Game game{board};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

// White's first move starts Black's clock. Black then uses 1000 and 500 ms and White 2000 ms, so
// 300000 becomes 298500 and 298000.
TEST_F(GameTest, FoolsMateEndsTheGameAndStopsTheClock) {
    auto tc = control("300");
    game.setTimeControl(tc);
    EXPECT_FALSE(tc->isClockRunning());
    play("f3");
    EXPECT_EQ(tc->getRunningSide(), BLACK);
    clock->advance(1000);
    play("e5");
    clock->advance(2000);
    play("g4");
    clock->advance(500);
    Result& result = play("Qh4");
    EXPECT_EQ(&result, &game.getResult());
    EXPECT_EQ(result.toString(), "0-1");
    EXPECT_EQ(result.getResult(), Result::BLACK_WINS);
    EXPECT_EQ(result.getReason(), "black mates");
    EXPECT_FALSE(game.isInProgress());
    EXPECT_FALSE(tc->isClockRunning());
    EXPECT_EQ(tc->getTimeLeft(WHITE), 298000);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 298500);

    const int before = static_cast<int>(game.getMoveList().size());
    // A move word built by hand: to square 16 (a3), from square 8 (a2), piece 1 (pawn), or 16 +
    // 512 + 4096 = 4624. It would not answer the mate, yet the error names the finished game, so
    // that check comes before legality.
    const int a2a3 = 16 | (8 << 6) | (1 << 12);
    expectInvalid([&] { game.makeMove(a2a3); }, "game is no longer in progress");
    EXPECT_EQ(static_cast<int>(game.getMoveList().size()), before);
    EXPECT_EQ(board.state->side, WHITE);
}

TEST_F(GameTest, WhiteMatesToo) {
    playAll("e4 e5 Bc4 Nc6 Qh5 Nf6");
    EXPECT_EQ(play("Qxf7").getReason(), "white mates");
    EXPECT_EQ(game.getResult().toString(), "1-0");
}

TEST_F(GameTest, Stalemate) {
    startFrom("7k/4Q3/6K1/8/8/8/8/8 w - - 0 1");
    auto tc = control("60");
    game.setTimeControl(tc);
    tc->startClock(WHITE);
    // From f7 the queen covers g8, g7 and h7 without attacking h8, so Black is not in check and
    // has no move.
    Result& result = play("Qf7");
    EXPECT_EQ(result.toString(), "1/2-1/2");
    EXPECT_EQ(result.getReason(), "stalemate");
    EXPECT_FALSE(tc->isClockRunning());
}

TEST_F(GameTest, ThreefoldRepetitionOnTheThirdOccurrenceOnly) {
    auto tc = control("300");
    game.setTimeControl(tc);
    // The start position comes back after four plies (second time) and after eight (third).
    playAll("Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1");
    EXPECT_TRUE(game.isInProgress());
    EXPECT_EQ(play("Ng8").getReason(), "threefold repetition");
    EXPECT_EQ(game.getResult().toString(), "1/2-1/2");
    EXPECT_FALSE(tc->isClockRunning());
}

TEST_F(GameTest, FiftyMovesRuleOnThe101stHalfMove) {
    // The idle count starts at 98. Three quiet moves take it to 99, 100 and 101, and the draw
    // falls at 101, not at 100.
    startFrom("8/8/8/4k3/8/8/4K3/R7 w - - 98 80");
    auto tc = control("300");
    game.setTimeControl(tc);
    play("Ra2");
    EXPECT_EQ(board.state->idle, 99);
    play("Kd5");
    EXPECT_EQ(board.state->idle, 100);
    EXPECT_TRUE(game.isInProgress());
    EXPECT_TRUE(tc->isClockRunning());
    EXPECT_EQ(play("Ra3").getReason(), "fifty moves rule");
    EXPECT_FALSE(tc->isClockRunning());
}

TEST_F(GameTest, CaptureOrPawnMoveRestartsTheCount) {
    // With the count at 100, a quiet move here would draw the game and makeMove would refuse the
    // next one. The pawn move sets the count back, so Kd5 can be played.
    startFrom("8/8/8/4k3/8/8/4KP2/R7 w - - 100 80");
    play("f3");
    play("Kd5");
    EXPECT_TRUE(game.isInProgress());
}

TEST_F(GameTest, IllegalMoveChangesNothing) {
    startFrom("4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1");
    // The pinned knight e2 to c3, as a move word: to | from << 6 | piece << 12.
    const int knightToC3 = 18 | (12 << 6) | (2 << 12);
    auto tc = control("300");
    game.setTimeControl(tc);
    tc->startClock(WHITE);
    expectInvalid([&] { game.makeMove(knightToC3); }, "move Nc3$ is illegal");
    EXPECT_TRUE(game.getMoveList().empty());
    EXPECT_EQ(board.state->side, WHITE);
    EXPECT_EQ(board.getPiece(12), 2);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
    EXPECT_TRUE(game.isInProgress());
}

TEST_F(GameTest, MoveAfterTwoTakeBacksDropsTheRedoTail) {
    playAll("e4 e5 Nf3");
    const std::vector<int> played = game.getMoveList();
    takeBack();
    takeBack();
    EXPECT_EQ(game.getMoveIndex(), 1);
    EXPECT_EQ(game.getMoveList().size(), 3u);
    // The index is 1 while the list still holds three moves. Playing c5 cuts the list after e4 and
    // then appends, so index 3 now lies past the end.
    const int c5 = Moves::parse("c5", board);
    game.makeMove(c5);
    EXPECT_EQ(game.getMoveList(), (std::vector<int>{played[0], c5}));
    EXPECT_EQ(game.getMoveIndex(), 2);
    EXPECT_THROW(game.setMoveIndex(3), std::out_of_range);
}

TEST_F(GameTest, ClocksAreDrivenInOrder) {
    auto tc = control("300+10");
    game.setTimeControl(tc);
    play("e4");
    // White moved before a clock was running, which costs no time and earns no increase.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 300000);
    EXPECT_EQ(tc->getRunningSide(), BLACK);
    clock->advance(4000);
    play("e5");
    EXPECT_EQ(tc->getTimeLeft(BLACK), 306000);
    EXPECT_EQ(tc->getRunningSide(), WHITE);
    clock->advance(1500);
    takeBack();
    // Taking back e5 also takes back its increase, 306000 - 10000 = 296000, but the 4000 ms Black
    // spent stay spent. White likewise keeps the loss of 1500 ms.
    EXPECT_EQ(tc->getTimeLeft(WHITE), 298500);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 296000);
    EXPECT_EQ(tc->getRunningSide(), BLACK);
}

TEST_F(GameTest, NewControlTakesOverTheRunningState) {
    auto first = control("300");
    game.setTimeControl(first);
    play("e4");
    ASSERT_TRUE(first->isClockRunning());

    auto second = control("60");
    // The new control takes on the running state of the old one. Black's clock is running, so the
    // second control runs for Black without a call to startClock.
    game.setTimeControl(second);
    EXPECT_EQ(game.getTimeControl(), second);
    EXPECT_EQ(second->getRunningSide(), BLACK);
    clock->advance(1000);
    EXPECT_EQ(second->getTimeLeft(BLACK), 59000);

    second->stopClock();
    auto third = control("60");
    // The reverse case: the old control is stopped, so even one started by hand is stopped when it
    // is handed over.
    third->startClock(WHITE);
    game.setTimeControl(third);
    EXPECT_FALSE(third->isClockRunning());
}

TEST_F(GameTest, ResetKeepsPlayersHeaderAndControl) {
    game.getPlayer(WHITE).setName("Alice");
    game.setEvent("Club");
    auto tc = control("300");
    game.setTimeControl(tc);
    playAll("f3 e5 g4");
    clock->advance(100);
    play("Qh4");
    game.reset();
    EXPECT_TRUE(game.isInProgress());
    // Reset puts the result value back but leaves the reason text alone, so a game in progress can
    // still carry the reason of the last one.
    EXPECT_EQ(game.getResult().getReason(), "black mates");
    EXPECT_TRUE(game.getMoveList().empty());
    EXPECT_EQ(game.getMoveIndex(), 0);
    EXPECT_EQ(tc->getTimeLeft(BLACK), 300000);
    EXPECT_EQ(game.getPlayer(WHITE).getName(), "Alice");
    EXPECT_EQ(game.getEvent(), "Club");
    EXPECT_TRUE(game.isTimeControlSet());
    EXPECT_EQ(game.getStartPosition().toString(), Position::fromBoard(board).toString());
}

TEST_F(GameTest, Resignation) {
    game.notifyResigns(true);
    EXPECT_EQ(game.getResult().toString(), "1-0");
    EXPECT_EQ(game.getResult().getReason(), "black resigns");
    // The argument is true when Black resigns. A second call is accepted although the game is
    // over, and it overwrites the first result.
    game.notifyResigns(false);
    EXPECT_EQ(game.getResult().toString(), "0-1");
    EXPECT_EQ(game.getResult().getReason(), "white resigns");
}

TEST(GameOwnBoard, StartsInTheStandardPosition) {
    Game game;
    EXPECT_EQ(game.getStartPosition().toString(), Position::INITIAL_FEN);
    EXPECT_EQ(game.getTimeControl()->getName(), "none");
    // A game without a control still hands out one named "none"; this flag tells that default from
    // a control that was set.
    EXPECT_FALSE(game.isTimeControlSet());
    EXPECT_EQ(game.getPlayer(BLACK).getName(), "?");
    EXPECT_THROW(game.getPlayer(2), std::out_of_range);
}

TEST_F(GameTest, PgnOfAFreshGame) {
    EXPECT_EQ(game.toString(), std::string(FRESH_HEADER) + "[Result \"*\"]\n\n1. *");
}

TEST_F(GameTest, PgnOfASetUpPosition) {
    startFrom("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    playAll("Kd7 e5");
    EXPECT_EQ(game.toString(), std::string(FRESH_HEADER) +
                                   "[Result \"*\"]\n"
                                   "[SetUp \"1\"]\n"
                                   "[FEN \"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1\"]\n"
                                   "\n"
                                   "1... Kd7 2. e5 *");
}

TEST_F(GameTest, PgnOfTheStartPositionAtAnotherMove) {
    // Just the move number differs from the standard start. That is enough to write the SetUp and
    // FEN tags, and the numbering goes on from 5.
    startFrom("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 5");
    play("d4");
    EXPECT_EQ(game.toString(), std::string(FRESH_HEADER) +
                                   "[Result \"*\"]\n"
                                   "[SetUp \"1\"]\n"
                                   "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 5\"]\n"
                                   "\n"
                                   "5. d4 *");
}

TEST_F(GameTest, PgnTimeControlTag) {
    // An empty second text means that no tag is written. A control set to "-" does get a tag,
    // unlike a game that was given no control.
    const std::pair<std::string, std::string> cases[] = {
        {"300+10", "[TimeControl \"300+10\"]\n"},
        {"40/9000", "[TimeControl \"40/9000\"]\n"},
        {"*90", "[TimeControl \"*90\"]\n"},
        {"-", "[TimeControl \"-\"]\n"},
        {"600", "[TimeControl \"600\"]\n"},
        {"<30", ""},
    };
    EXPECT_EQ(game.toString().find("TimeControl"), std::string::npos);
    for (const auto& [text, tagLine] : cases) {
        SCOPED_TRACE(text);
        game.setTimeControl(control(text));
        EXPECT_EQ(game.toString(), std::string(FRESH_HEADER) + "[Result \"*\"]\n" + tagLine + "\n1. *");
    }
}

TEST_F(GameTest, PgnOfALongGameIsWrapped) {
    game.getPlayer(WHITE).setName("Morphy");
    game.getPlayer(BLACK).setName("Duke Karl / Count Isouard");
    game.setEvent("Paris");
    game.setSite("Paris FRA");
    game.setRound("?");
    game.getDate().setYear(1858);
    game.setTimeControl(control("-"));
    playAll("e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 "
            "Bxb5+ Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#");
    EXPECT_EQ(game.getResult().getReason(), "white mates");
    // Lines break at a space, even between a number and its move. The first movetext line has 79
    // characters, and " Nc3" would make it 83; the second has 77, and " Rd1" would make it 81.
    EXPECT_EQ(game.toString(),
              "[Event \"Paris\"]\n"
              "[Site \"Paris FRA\"]\n"
              "[Date \"1858.??.??\"]\n"
              "[Round \"?\"]\n"
              "[White \"Morphy\"]\n"
              "[Black \"Duke Karl / Count Isouard\"]\n"
              "[Result \"1-0\"]\n"
              "[TimeControl \"-\"]\n"
              "\n"
              "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8.\n"
              "Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14.\n"
              "Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0");
}

TEST_F(GameTest, PgnShowsOnlyTheMovesOnTheBoard) {
    playAll("e4 e5 Nf3");
    // Nf3 stays in the move list but lies past the move index, where the written text stops.
    takeBack();
    EXPECT_EQ(game.toString(), std::string(FRESH_HEADER) + "[Result \"*\"]\n\n1. e4 e5 *");
}

TEST_F(GameTest, PgnEscapesQuotesAndBackslashes) {
    // Inside a tag value a quote or backslash gets a backslash in front, so the site a\"b is
    // written as a\\\"b. The literals here carry a further layer of C++ escaping.
    game.getPlayer(WHITE).setName("Al \"Bo\" Cy");
    game.getPlayer(BLACK).setName("C:\\engines\\x");
    game.setEvent("\"Open\"");
    game.setSite("a\\\"b");
    game.setRound("1\\2");
    EXPECT_EQ(game.toString(),
              "[Event \"\\\"Open\\\"\"]\n"
              "[Site \"a\\\\\\\"b\"]\n"
              "[Date \"????.??.??\"]\n"
              "[Round \"1\\\\2\"]\n"
              "[White \"Al \\\"Bo\\\" Cy\"]\n"
              "[Black \"C:\\\\engines\\\\x\"]\n"
              "[Result \"*\"]\n\n1. *");
}

}  // namespace
}  // namespace orrendal
