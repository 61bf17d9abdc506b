/*
 * Tests the XBoard front end by passing it protocol lines and notifications on the test's own
 * thread, then checking the printed text and the state left in the engine. Text is read back from
 * a log file, while descriptor 1 points to /dev/null around the calls that may print. Settings
 * stay in the engine and the front end from one command to the next, so table-driven tests whose
 * cases would affect each other rebuild all objects for each case. The intro runs on every new
 * front end before its first command, and its text is thrown away.
 */
#include "ui/XBoardInterface.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "engine/Engine.h"
#include "game/Result.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "support/LogTail.h"
#include "utils/Output.h"

namespace orrendal {
namespace {

// Runs commands on the input side directly, without the input thread. What the front end prints
// is read back from the writer's log; standard output goes to /dev/null while the front end
// runs, so that the test's own reports still reach the console.
class XBoardInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orrendal-xboard-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        logPath = dir + "/log";
        // Has to be saved before fresh, which already mutes and unmutes descriptor 1.
        savedStdout = dup(1);
        fresh();
    }

    void TearDown() override {
        release();
        close(savedStdout);
        std::remove(logPath.c_str());
        rmdir(dir.c_str());
    }

    // A new engine with a new front end: the engine has no way to forget a registered front end.
    void fresh() {
        // Releasing first lets the same method serve SetUp, where nothing exists yet, and a test
        // that starts over halfway.
        release();
        table = std::make_unique<Table>(1024);
        engine = std::make_unique<Engine>(*table);
        out = std::make_unique<Output>();
        ASSERT_TRUE(out->openLog(logPath));
        ui = std::make_unique<XBoardInterface>(*engine, *out);
        mute();
        ui->intro();
        unmute();
        output();
    }

    void release() {
        // The engine is null on the first call from SetUp. Otherwise it stops thinking and is
        // destroyed first, since it may notify the front end, which in turn prints through the
        // output.
        if (engine) engine->enterForceMode();
        engine.reset();
        ui.reset();
        out.reset();
        table.reset();
        // The next log file starts empty; with the old read position the beginning of its text
        // would be skipped.
        consumed = 0;
        std::remove(logPath.c_str());
    }

    std::string output() {
        return test::readAppended(logPath, consumed);
    }

    std::string run(const std::string& line) {
        output();
        mute();
        bool goOn = ui->processCommand(line);
        unmute();
        // Checked only after unmute, because a failure report printed earlier would vanish into
        // /dev/null.
        EXPECT_TRUE(goOn) << line;
        return output();
    }

    void mute() {
        // Buffered text goes to wherever descriptor 1 points when it is flushed. Without this
        // flush the test's own earlier output would be lost.
        std::fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        // Descriptor 1 now holds its own copy, so keeping this one would leak a descriptor on each
        // call.
        close(null);
    }

    void unmute() {
        // Pushes the front end's text into /dev/null before the console is restored; left in the
        // buffer it would appear there afterwards.
        std::fflush(stdout);
        dup2(savedStdout, 1);
    }

    std::string dir;
    std::string logPath;
    size_t consumed = 0;
    int savedStdout = -1;
    std::unique_ptr<Table> table;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Output> out;
    std::unique_ptr<XBoardInterface> ui;
};

TEST_F(XBoardInterfaceTest, ConstructionAsksForPostingAndPondering) {
    // Cases below that send no level line rest on these defaults of 40 moves and no increment.
    EXPECT_EQ(ui->getMps(), 40);
    EXPECT_EQ(ui->getIncMillis(), 0);
    EXPECT_TRUE(engine->getPost());
    EXPECT_TRUE(engine->getPonder());
    EXPECT_TRUE(engine->getTimeControl()->mayAllocateUnlimitedTime());
    mute();
    bool goOn = ui->processCommand("quit");
    unmute();
    EXPECT_FALSE(goOn);
}

TEST_F(XBoardInterfaceTest, TimeAllocationFollowsLevelTimeAndSt) {
    struct Case {
        std::vector<std::string> commands;
        // Both expected limits are in milliseconds, while the time command counts hundredths of a
        // second.
        int target;
        int max;
        std::string printed;
    };
    // With 40 moves a session, time 30000 is 300,000 ms, the target is 300,000 / 40 = 7500 and the
    // maximum twice that. With one move left, 50 ms are held back and both limits meet: 60,000 -
    // 50 = 59,950. An unreadable time gives the same 25 and 50 as time 100. For st the target is
    // 40 percent of the limit, 4000 of 10,000 ms; the maximum is 8000 there but half the limit for
    // st 2 and st 1. A refused st leaves 10000 and 30000 as they were.
    const std::vector<Case> cases = {
        {{"level 40 5 0", "time 30000"}, 7500, 15000, ""},
        {{"level 0 2 12", "time 30000"}, 16000, 32000, ""},
        {{"level 0 0:10 0.1", "time 1000"}, 383, 766, ""},
        {{"level 0 1 0", "time 6000"}, 1450, 2900, ""},
        {{"time 30000"}, 7500, 15000, ""},
        {{"level 40 0:30 0", "time 6000"}, 1500, 3000, ""},
        // Short clocks: the 200/400 ms floor only where the clock can pay for it.
        {{"level 40 5 0", "time 100"}, 25, 50, ""},
        {{"level 0 1 0.1", "time 100"}, 131, 262, ""},
        {{"level 0 1 0", "time 31"}, 3, 6, ""},
        {{"level 0 1 0", "time 5"}, 1, 1, ""},
        {{"time 0"}, 1, 1, ""},
        {{"time abc"}, 25, 50, "Error (invalid number): time abc\n"},
        {{"time"}, 25, 50, "Error (invalid number): time\n"},
        {{"level 1 5 0", "time 2147483647"}, 950, 950, "Error (invalid number): time 2147483647\n"},
        {{"level 1 5 2000000", "time 100000000"}, 999999950, 999999950, ""},
        {{"level 1 5 0", "time 6000"}, 59950, 59950, ""},
        {{"st 10"}, 4000, 8000, ""},
        // A short limit still answers within it, never "no limit".
        {{"st 2"}, 800, 1000, ""},
        {{"st 1"}, 400, 500, ""},
        {{"st 0"}, 0, 1, ""},
        {{"st x"}, 10000, 30000, "Error (invalid time): st x\n"},
        {{"st 3000000"}, 10000, 30000, "Error (invalid time): st 3000000\n"},
    };
    for (const Case& c : cases) {
        // Without a new engine and front end, the moves and increment of one level line would
        // carry over into cases that send only time.
        fresh();
        std::string printed;
        // Replies of all commands are joined, so an unexpected one from the level line fails the
        // case as well.
        for (const std::string& command : c.commands) printed += run(command);
        EXPECT_EQ(engine->getTargetTime(), c.target) << c.commands.back();
        EXPECT_EQ(engine->getMaxTime(), c.max) << c.commands.back();
        EXPECT_EQ(printed, c.printed) << c.commands.back();
    }
}

TEST_F(XBoardInterfaceTest, LevelKeepsWhatItReadBeforeAnError) {
    EXPECT_EQ(run("level 30"), "Error (invalid format): level 30\n");
    // The fields are stored from left to right as they are read, so the 30 counts although the
    // line breaks off after it.
    EXPECT_EQ(ui->getMps(), 30);
    EXPECT_EQ(ui->getIncMillis(), 0);
    EXPECT_EQ(run("level 0 5 x"), "Error (invalid format): level 0 5 x\n");
    EXPECT_EQ(ui->getMps(), 0);
    EXPECT_EQ(run("level x 5 3"), "Error (invalid format): level x 5 3\n");
    // The first field is unreadable this time, so the 0 comes from the line before.
    EXPECT_EQ(ui->getMps(), 0);
    EXPECT_EQ(run("level"), "Error (invalid format): level\n");
    // A blank at the end of the line is not an error.
    EXPECT_EQ(run("level 20 5 3 "), "");
    EXPECT_EQ(ui->getMps(), 20);
    EXPECT_EQ(ui->getIncMillis(), 3000);
}

TEST_F(XBoardInterfaceTest, LevelReadsAFractionalIncrementInMilliseconds) {
    // Digits beyond the third decimal are cut off, so 0.0015 seconds becomes 1 ms. The sign covers
    // the fraction even when the whole part is 0, which makes -0.5 into -500. The largest whole
    // part gives 2,147,483,647,000 ms, which needs a 64-bit result.
    const std::vector<std::pair<std::string, int64_t>> valid = {
        {"0.1", 100},  {"0.5", 500},   {"1.25", 1250}, {"2", 2000},  {"+1.5", 1500},
        {"0.0015", 1}, {"-0.5", -500}, {"3.000", 3000}, {"2147483647", 2147483647000},
    };
    for (const auto& [text, millis] : valid) {
        fresh();
        EXPECT_EQ(run("level 0 0:10 " + text), "") << text;
        EXPECT_EQ(ui->getIncMillis(), millis) << text;
    }
    // A point needs digits on both sides, and the whole part has to fit in 32 bits: 2147483648 is
    // one too many.
    for (const std::string text : {".5", "1.", "1..5", "0.1s", "0,1", "1.-5", "2147483648.5"}) {
        fresh();
        // Sets a known increment of 7000 ms, so the last check can show that a refused one does
        // not replace it.
        run("level 0 1 7");
        const std::string line = "level 0 1 " + text;
        EXPECT_EQ(run(line), "Error (invalid format): " + line + "\n") << text;
        EXPECT_EQ(ui->getIncMillis(), 7000) << text;
    }
}

TEST_F(XBoardInterfaceTest, RepliesAndRefusals) {
    // The number after ping is parsed and printed anew, so 007 comes back as 7. pingpong is taken
    // as ping with a bad number, while hello, Quit and a bare usermove are answered as unknown
    // lines. Refusals repeat the whole line after their reason. The rows at the end with an empty
    // reply must stay silent, as any text would be read by the GUI as an answer.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ping 007", "pong 7\n"},
        {"ping -12", "pong -12\n"},
        {"ping", "Error (invalid number): ping\n"},
        {"ping 2147483648", "Error (invalid number): ping 2147483648\n"},
        {"pingpong", "Error (invalid number): pingpong\n"},
        {"hello", "Error: hello\n"},
        {"usermove", "Error: usermove\n"},
        {"Quit", "Error: Quit\n"},
        {"hint", "hint: xxx\n"},
        {"undo", "Error (could not undo move): undo\n"},
        {"remove", "Error (could not undo two moves): remove\n"},
        {"?", "Error (engine not thinking): ?\n"},
        {"edit", "Error (not implemented): edit\n"},
        {"bk", "does not have opening book yet\n"},
        {"analyze", "Error (not implemented yet): analyze\n"},
        {"sd", "Error (invalid depth): sd\n"},
        {"sd 4x", "Error (invalid depth): sd 4x\n"},
        {"name", "Error (invalid name): name\n"},
        {"setboard 4k3/8/8/8/8/8/8/8 w - - 0 1", "tellusererror Illegal Position (white king missing)\n"},
        {"xboard", ""},
        {"accepted setboard", ""},
        {"rejected san", ""},
        {"otim 3000", ""},
        {"random", ""},
        {"result 1-0 {White mates}", ""},
        {"draw", ""},
        {"computer", ""},
        {"name Kasparov", ""},
        {"new", ""},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(run(line), reply) << line;
}

TEST_F(XBoardInterfaceTest, ProtoverListsTheFeatures) {
    // The order matters: done=0 holds the GUI back while the list is being sent, and done=1 has to
    // come last to release it.
    EXPECT_EQ(run("protover 2"),
              "feature done=0\nfeature ping=1\nfeature myname=\"Orrendal 0.2.39\"\n"
              "feature variants=\"normal\"\nfeature pause=0\nfeature sigint=0\nfeature sigterm=0\n"
              "feature setboard=1\nfeature playother=1\nfeature analyze=0\nfeature name=1\n"
              "feature san=0\nfeature done=1\n");
}

TEST_F(XBoardInterfaceTest, SettingsReachTheEngine) {
    run("sd 7");
    EXPECT_EQ(engine->getMaxDepth(), 7);
    run("sd 100");
    // A depth above 64 is cut to 64 without an error.
    EXPECT_EQ(engine->getMaxDepth(), 64);
    run("nopost");
    EXPECT_FALSE(engine->getPost());
    run("post");
    EXPECT_TRUE(engine->getPost());
    run("easy");
    EXPECT_FALSE(engine->getPonder());
    run("force");
    run("white");
    EXPECT_EQ(engine->getPlays(), WHITE);
    // Choosing a colour for the engine also ends the force mode entered above.
    EXPECT_FALSE(engine->getForce());
    run("black");
    EXPECT_EQ(engine->getPlays(), BLACK);
}

TEST_F(XBoardInterfaceTest, MovesWithAndWithoutUsermove) {
    // Force mode lets the test enter moves for both sides without the engine answering.
    run("force");
    EXPECT_EQ(run("usermove e2e4"), "");
    EXPECT_EQ(engine->getSide(), BLACK);
    EXPECT_EQ(run("e7e5"), "");
    EXPECT_EQ(engine->getSide(), WHITE);
    // The e-pawn has already left e2, so there is no piece to move; a refused move leaves the side
    // to move unchanged.
    EXPECT_EQ(run("usermove e2e4"), "Illegal move (cannot determine moving piece): e2e4\n");
    EXPECT_EQ(run("d2d5"), "Illegal move (illegal forward pawn move): d2d5\n");
    // Takes back both half moves played. The two refused ones never entered the game, so the undo
    // that follows has nothing left.
    EXPECT_EQ(run("remove"), "");
    EXPECT_EQ(run("undo"), "Error (could not undo move): undo\n");
}

TEST_F(XBoardInterfaceTest, NewLeavesForceModeWithTheEngineOnBlack) {
    // Puts the engine on White and back into force mode, so that both settings differ from what
    // new has to restore.
    run("force");
    run("white");
    run("force");
    run("new");
    EXPECT_FALSE(engine->getForce());
    EXPECT_EQ(engine->getPlays(), BLACK);
}

TEST_F(XBoardInterfaceTest, NotificationLines) {
    Result result;
    mute();
    result.set(Result::DRAW, "stalemate");
    ui->notifyResult(result);
    result.set(Result::WHITE_WINS, "black resigns");
    ui->notifyResult(result);
    result.set(Result::BLACK_WINS, "black mates");
    ui->notifyResult(result);
    // Only the coordinate form is printed, in keeping with the san=0 sent in the feature list.
    ui->notifyEngineMove("e8=Q+", "e7e8Q");
    ui->notifyNotYourTurn("e2e4");
    ui->notifyIllegalMove("e2e5", "illegal forward pawn move");
    ui->notifyCannotMoveGameOver("a2a3");
    // The last four notifications print nothing: the expected text ends with the refusal of a2a3.
    ui->notifyPonderingOn("e4");
    ui->notifyAllocatedTime(100, 200);
    ui->notifyAcceptedUserMove();
    ui->notifyFinishedUserSearch();
    unmute();
    EXPECT_EQ(output(),
              "1/2-1/2 {Stalemate}\n1-0 {Checkmate}\n0-1 {Checkmate}\nmove e7e8Q\n"
              "Error (received move while thinking): e2e4\n"
              "Illegal move (illegal forward pawn move): e2e5\n"
              "Illegal move (game over): a2a3\n");
}

TEST_F(XBoardInterfaceTest, ThinkingLineWithAndWithoutMateText) {
    Board board;
    int32_t pv[] = {Moves::parse("e2e4", board), 0};
    pv[1] = -1;
    Board afterE4;
    afterE4.doMove(pv[0]);
    // The reply is parsed on a board where e4 has been played, as e7e5 is a move only with Black
    // to move.
    pv[1] = Moves::parse("e7e5", afterE4);
    mute();
    // The line gives depth, score, time and nodes. Time is in hundredths of a second and cut, not
    // rounded: 1239 ms becomes 123, and the 5 ms of the next result become 0.
    ui->notifySearchResults(SearchResults(5, 1239, 45678, 20, 20, pv[0], 31, pv, 2));
    ui->notifySearchResults(SearchResults(7, 5, 900, 20, 20, pv[0], 31998, pv, 1));
    // A negative mate score puts the minus inside the brackets. The line length of 0 means no
    // moves are printed, though the blank after the bracket stays.
    ui->notifySearchResults(SearchResults(2, 0, 12, 1, 20, pv[0], -31997, pv, 0));
    unmute();
    EXPECT_EQ(output(), "5 31 123 45678 1. e4 e5\n7 31998 0 900 [M1] 1. e4\n2 -31997 0 12 [-M1] \n");
}

}  // namespace
}  // namespace orrendal
