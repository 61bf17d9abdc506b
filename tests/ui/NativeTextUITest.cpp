/*
 * Checks the text front end from the outside: a command line or a notification goes in, and the
 * text that reaches the log is compared with the expected reply. The fixture wires a real engine,
 * a small table and an output writer to the front end, and one read position in the log is shared
 * by its helpers, so any read uses up what was printed before it. Commands act on one engine for
 * the length of a test, which makes the order of lines part of many expectations. Where the engine
 * searches on its own, the tests poll with a deadline instead of expecting the text at once.
 */
#include "ui/NativeTextUI.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "engine/Engine.h"
#include "game/Result.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "support/LogTail.h"
#include "utils/Output.h"
#include "utils/Text.h"

namespace orrendal {
namespace {

// Drives the front end's commands and notifications directly, without its input thread. What it
// prints is read back from the writer's log.
class NativeTextUITest : public ::testing::Test {
protected:
    // Builds from the bottom up, because the engine takes the table by reference and the front end
    // takes the engine and the writer. ANSI sequences are switched off first so that replies can
    // be compared as plain text.
    void SetUp() override {
        Text::USE_ANSI.store(false);
        char pattern[] = "/tmp/orrendal-native-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        logPath = dir + "/log";
        table = std::make_unique<Table>(1024);
        engine = std::make_unique<Engine>(*table);
        out = std::make_unique<Output>();
        ASSERT_TRUE(out->openLog(logPath));
        ui = std::make_unique<NativeTextUI>(*engine, *out);
    }

    // Force mode comes first so that the engine is told to stop thinking before anything is taken
    // down. The engine then goes before the front end and the writer, which it may still be
    // reporting to, and before the table it was built on. The ANSI switch is shared by the whole
    // process, so it is set back for tests outside this fixture.
    void TearDown() override {
        engine->enterForceMode();
        engine.reset();
        ui.reset();
        out.reset();
        table.reset();
        std::remove(logPath.c_str());
        rmdir(dir.c_str());
        Text::USE_ANSI.store(true);
    }

    // Everything printed since the last call.
    std::string output() {
        return test::readAppended(logPath, consumed);
    }

    // Runs one line and returns what it printed.
    std::string run(const std::string& line) {
        // Throws away text left from earlier steps, so that the returned string begins with this
        // line's own reply. A test that still needs the earlier text has to read it before calling
        // this.
        output();
        EXPECT_TRUE(ui->processCommand(line)) << line;
        return output();
    }

    // Polls because the engine works on its own thread. The ASSERT leaves only this helper when
    // the deadline passes; the calling test goes on with a failure recorded.
    void waitUntilIdle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!engine->isIdle() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(engine->isIdle());
    }

    std::string dir;
    std::string logPath;
    // Bytes of the log already read. It only suits a log that grows, since the next read starts at
    // this offset.
    size_t consumed = 0;
    std::unique_ptr<Table> table;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Output> out;
    std::unique_ptr<NativeTextUI> ui;
};

// Other tests lean on these defaults: the two second delay decides which search results are shown,
// and the allocated time and pondering texts stay hidden until they are toggled.
TEST_F(NativeTextUITest, StartValues) {
    EXPECT_EQ(ui->getPostSeconds(), 2);
    EXPECT_FALSE(ui->isQuit());
    EXPECT_FALSE(ui->isDemo());
    EXPECT_TRUE(ui->isShowTime());
    EXPECT_FALSE(ui->isShowPonder());
    EXPECT_FALSE(ui->isShowAlloc());
}

TEST_F(NativeTextUITest, PromptShowsTheClockOfTheUserOrOfTheEngine) {
    ui->prompt();
    EXPECT_EQ(output(), "10:00 white> ");
    run("showtime");
    ui->prompt();
    EXPECT_EQ(output(), "white> ");
    run("showtime");
    // Force mode on the engine's turn: the engine's clock is shown.
    run("force");
    // In force mode a move is simply played and the engine does not answer, so Black, the engine's
    // colour, is left to move.
    run("e4");
    // Black's clock now runs, so only the frame of the reading is fixed.
    ui->prompt();
    std::string forced = output();
    EXPECT_EQ(forced.substr(0, 9), "(engine: ") << forced;
    EXPECT_EQ(forced.substr(forced.size() - 9), ") black> ") << forced;
    // The engine to move outside force mode: no prompt at all.
    run("engine black");
    // The prompt that followed the command was already read by run, so the empty text below is the
    // result of this call alone.
    ui->prompt();
    EXPECT_EQ(output(), "");
    // Playing no colour, the side to move is the user's.
    run("engine none");
    ui->prompt();
    std::string own = output();
    EXPECT_EQ(own.substr(own.size() - 8), " black> ") << own;
    EXPECT_NE(own[0], '(') << own;
    // With sequences on, the side and the bracket are wrapped in the codes for bold and reset. The
    // switch can stay on here, since the next SetUp turns it off.
    Text::USE_ANSI.store(true);
    ui->prompt();
    EXPECT_NE(output().find("\x1b[1mblack> \x1b[0m"), std::string::npos);
}

TEST_F(NativeTextUITest, CommandWordsAndTheirReplies) {
    struct Case {
        std::string line;
        std::string reply;
    };
    // The lines run in this order on one engine, so toggles appear twice to show both states.
    // Numbers are checked or limited before use: 2147483648 is one more than a 32-bit int holds,
    // "st 3000000" would be 3,000,000,000 ms, which is also too large, and "resign 40000" is cut
    // to 32000. In "table 2k" the k counts 1024, giving 2,048 slots of 24 bytes, or 49,152 bytes,
    // shown as 48kB.
    const std::vector<Case> cases = {
        {"#", "not in demo mode\n"},
        {"stoponmate", "stop on mate: off\n"},
        {"stoponmate", "stop on mate: on\n"},
        {"null", "null move pruning: off\n"},
        {"futile", "futiliy pruning: off\n"},
        {"maxdepth 7", "maximum depth set to 7\n"},
        {"sd -3", "maximum depth set to 1\n"},
        {"sd 0", "maximum depth set to 0\n"},
        {"sd5", "invalid depth given\n"},
        {"sd", "invalid depth given\n"},
        {"sd 2147483648", "invalid depth given\n"},
        {"maxtime 7", "maximum time set to 7 s\n"},
        {"st 3", "maximum time set to 3 s\n"},
        {"st 3000000", "invalid time given\n"},
        {"targettime 4", "target time set to 4 s\n"},
        {"resign 40000", "set resign to 32000\n"},
        {"resign", "invalid resign value given\n"},
        {"resign x", "invalid resign value given\n"},
        {"engine", "you must specify a side for the engine\n"},
        {"engine blue", "invalid side for engine\n"},
        {"showalloc", "show allocated time: on\n"},
        {"showponder", "show pondering info: on\n"},
        {"showtime", "showing time:off\n"},
        {"ansi", "ANSI sequences: on\n"},
        {"ansi", "ANSI sequences: off\n"},
        {"clear", "only allowed in force mode\n"},
        {"?", "engine is not thinking ?!\n"},
        {"!", "engine is not doing a user search ?!\n"},
        {"hint", "no hint available\n"},
        {"table", "you must specify a table size in slots\n"},
        {"table 7x", "invalid table size\n"},
        {"table 1000", "could not resize table: number of slots must be a power of 2\n"},
        // 0 and below are the table's one slot, smaller than asked for like a table cut to fit.
        {"table 0", "resized table to 1 slots (24B) [resized to fit into memory]\n"},
        {"table -1", "resized table to 1 slots (24B) [resized to fit into memory]\n"},
        {"table -8", "resized table to 1 slots (24B) [resized to fit into memory]\n"},
        {"table -2147483648", "resized table to 1 slots (24B) [resized to fit into memory]\n"},
        // Sizes no table can count are refused like any other, never narrowed into one slot.
        {"table -4G", "could not resize table: number of slots must be a power of 2\n"},
        {"table 2G", "could not resize table: number of slots must be a power of 2\n"},
        {"table 4G", "could not resize table: number of slots must be a power of 2\n"},
        {"table 999999999999", "could not resize table: number of slots must be a power of 2\n"},
        {"table 2k", "resized table to 2,048 slots (48kB) \n"},
        {"name", "you have not given the user any name\n"},
        {"event", "no event given\n"},
        {"site", "no site given\n"},
        {"round", "no round given/round invalid\n"},
        {"round 1.2.3", "no round given/round invalid\n"},
        {"u 0", "invalid half move count\n"},
        {"u x", "invalid half move count\n"},
        {"remove 0", "invalid move count\n"},
        {"redo -1", "invalid half move count\n"},
        {"playother x", "unknown command: playother x\n"},
        {"tc 5<3", "time control invalid: invalid fixed time per move time control: 5<3\n"},
    };
    for (const Case& c : cases) {
        // Only the start is compared, because the prompt after the reply may carry a clock
        // reading.
        std::string printed = run(c.line);
        // Every reply is followed by the common ending: an empty line and the prompt.
        EXPECT_EQ(printed.substr(0, c.reply.size()), c.reply) << c.line;
        EXPECT_NE(printed.find("\n\n"), std::string::npos) << c.line;
    }
    // Refused lines must leave the settings alone. The depth is 0 from "sd 0" although three
    // invalid depths follow it, and the time is 3000 ms from "st 3" although "st 3000000" comes
    // after.
    EXPECT_EQ(engine->getMaxDepth(), 0);
    EXPECT_EQ(engine->getMaxTime(), 3000);
    EXPECT_EQ(engine->getTargetTime(), 4000);
    EXPECT_EQ(engine->getResigns(), 32000);
    EXPECT_TRUE(engine->getStopOnMate());
    EXPECT_EQ(engine->getTableSizeInSlots(), 2048);
}

TEST_F(NativeTextUITest, LegalMovesListTheGeneratorOrderWithExchangeValues) {
    // Copies the board anew on each call, so the text follows the engine's current position.
    const auto legalMoves = [this] {
        Board board = engine->copyBoard();
        return NativeTextUI::legalMovesText(board);
    };
    const std::string start = legalMoves();
    EXPECT_EQ(start.rfind("[20 moves] ", 0), 0u);
    EXPECT_EQ(start.find('{'), std::string::npos);
    int sans = 0;
    // Counts separators: one inside "[20 moves]", one after it and 19 between the 20 moves make
    // 21, so a trailing space would fail the test. Line breaks count too, as a long list may be
    // wrapped.
    for (char c : start) sans += c == ' ' || c == '\n' ? 1 : 0;
    EXPECT_EQ(sans, 21);
    // The command prints the same text.
    EXPECT_EQ(run("moves").rfind(start + "\n", 0), 0u);

    // White has exd5, e5 and five king moves. Nothing defends d5, so the exchange wins the whole
    // pawn and shows 100; moves that capture nothing carry no braces.
    engine->setPosition("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
    const std::string capture = legalMoves();
    EXPECT_EQ(capture.rfind("[7 moves] exd5 {100} ", 0), 0u) << capture;

    engine->setPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    engine->enterForceMode();
    // False does not mean the move was refused here: Ra8 is mate, and the empty move list that
    // follows shows that it was played.
    EXPECT_FALSE(engine->makeUserMove("Ra8"));
    EXPECT_EQ(legalMoves(), "[0 moves]");
}

// Follows the number of half moves on the board: 6 played, then 5, 2, 4, 2, 6, 2, 0 and 0. The
// replies give the count really done, so "r 9" reports the 4 that could be redone. That also shows
// "remove" keeps its moves for redo, and that "r" means redo. The largest int must be cut to the
// moves available; doubled into half moves it would no longer fit in 32 bits.
TEST_F(NativeTextUITest, UndoRemoveAndRedoCountHalfAndFullMoves) {
    run("force");
    for (const char* move : {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6"}) run(move);
    EXPECT_EQ(run("undo").substr(0, 22), "undone 1 half moves:\n\n");
    EXPECT_EQ(run("u 3").substr(0, 22), "undone 3 half moves:\n\n");
    EXPECT_EQ(run("redo 2").substr(0, 22), "redone 2 half moves:\n\n");
    EXPECT_EQ(run("remove").substr(0, 22), "undone 1 full moves:\n\n");
    EXPECT_EQ(run("r 9").substr(0, 22), "redone 4 half moves:\n\n");
    EXPECT_EQ(run("remove 2").substr(0, 22), "undone 2 full moves:\n\n");
    EXPECT_EQ(run("undo 2147483647").substr(0, 22), "undone 2 half moves:\n\n");
    EXPECT_EQ(run("remove 2147483647").substr(0, 22), "undone 0 full moves:\n\n");
}

// Lines are tested against the words in the order of the command language: an exact word
// that another command's prefix also begins must come first, and the character after a prefix
// word is skipped unexamined.
TEST_F(NativeTextUITest, TheFirstMatchingWordWinsAndTheSeparatorIsNotExamined) {
    struct Case {
        std::string line;
        std::string reply;
    };
    // "stoponmatex" is not the exact word, so it falls to "st": the "o" is skipped as separator
    // and "ponmatex" is no number. In "tablex" the skipped "x" leaves nothing, hence the request
    // for a size. "Help" shows that case matters.
    const std::vector<Case> cases = {
        {"stoponmatex", "invalid time given\n"},
        {"st_9", "maximum time set to 9 s\n"},
        {"tt_6", "target time set to 6 s\n"},
        {"maxtime=2", "maximum time set to 2 s\n"},
        {"sd:4", "maximum depth set to 4\n"},
        {"tablex", "you must specify a table size in slots\n"},
        {"resign=-5", "set resign to -5\n"},
        {"undo3", "undone 0 half moves:\n"},
        {"redox", "redone 0 half moves:\n"},
        {"remove", "undone 0 full moves:\n"},
        {"site_Here", "\n[Event"},
        {"Help", "unknown command: Help\n"},
    };
    for (const Case& c : cases) {
        std::string printed = run(c.line);
        EXPECT_EQ(printed.substr(0, c.reply.size()), c.reply) << c.line;
    }
    // The last accepted line wins: "st_9" set 9000 ms before "maxtime=2" replaced it with 2000.
    EXPECT_EQ(engine->getMaxTime(), 2000);
    EXPECT_EQ(engine->getTargetTime(), 6000);
    EXPECT_EQ(engine->getMaxDepth(), 4);
    EXPECT_NE(engine->getGameDesc().find("[Site \"Here\"]"), std::string::npos);
}

TEST_F(NativeTextUITest, EngineSidesAndClearingInForceMode) {
    EXPECT_EQ(run("engine white").substr(0, 18), "engine plays white");
    EXPECT_EQ(engine->getPlays(), WHITE);
    // The engine to move, but told not to think: no prompt after the reply.
    EXPECT_EQ(run("force"), "entered force mode\n\n(engine: 10:00) white> ");
    // Has to follow "force", as the table may only be cleared in force mode.
    EXPECT_EQ(run("clear").substr(0, 14), "table cleared\n");
    EXPECT_EQ(run("engine none").substr(0, 27), "engine plays neither color\n");
    EXPECT_EQ(engine->getPlays(), NO_SIDE);
    run("engine black");
    EXPECT_EQ(engine->getPlays(), BLACK);
}

// A bare "post" flips the display and keeps the delay, while a number sets the delay and switches
// the display on. An invalid number changes neither, so the display stays off and the delay stays
// at 7.
TEST_F(NativeTextUITest, PostTogglesOrSetsADelay) {
    EXPECT_EQ(run("post").substr(0, 19), "show thinking: off\n");
    EXPECT_FALSE(engine->getPost());
    EXPECT_EQ(run("post 7").substr(0, 31), "show thinking: on (delayed 7s)\n");
    EXPECT_TRUE(engine->getPost());
    EXPECT_EQ(ui->getPostSeconds(), 7);
    run("post");
    EXPECT_EQ(run("post x").substr(0, 26), "invalid number of seconds\n");
    EXPECT_FALSE(engine->getPost());
    EXPECT_EQ(ui->getPostSeconds(), 7);
}

TEST_F(NativeTextUITest, QuitEndsTheFrontEndAndSilencesTheDisplay) {
    output();
    // Called directly because run expects true, and false is how a command line tells the caller
    // to end its input loop. The blanks around the word are ignored.
    EXPECT_FALSE(ui->processCommand("  quit "));
    EXPECT_TRUE(ui->isQuit());
    ui->notifyEngineMove("e5", "e7e5");
    ui->prompt();
    EXPECT_EQ(output(), "");
    // The farewell is exempt from the silence that quitting brings.
    ui->outro();
    EXPECT_EQ(output(), "bye\n");
}

TEST_F(NativeTextUITest, NotificationTexts) {
    output();
    ui->notifyNotYourTurn("e4");
    ui->notifyIllegalMove("e5", "pawn cannot reach");
    ui->notifyAllocatedTime(5000, 65432);
    ui->notifyPonderingOn("e5");
    ui->notifyAcceptedUserMove();
    // Just two of the five calls print: allocated time and pondering are off by default, and an
    // accepted move needs no text.
    EXPECT_EQ(output(),
              "you cannot move now because it's the engine's turn\n"
              "'e5' refused: pawn cannot reach\n");
    run("showalloc");
    run("showponder");
    ui->notifyAllocatedTime(5000, 65432);
    ui->notifyPonderingOn("current position");
    // Times are given in milliseconds: 5000 becomes 5.00 and 65432 becomes 1:05.43, with minutes
    // appearing only when needed. The pondering text is followed by a prompt, since the user may
    // type meanwhile.
    EXPECT_EQ(output(),
              "allocated (5.00/1:05.43)\n"
              "[engine: pondering on current position]\n"
              "10:00 white> ");
    Result result;
    result.set(Result::DRAW, "stalemate");
    ui->notifyResult(result);
    EXPECT_EQ(output(), "\nresult 1/2-1/2 {stalemate}\n\n10:00 white> ");
}

TEST_F(NativeTextUITest, ThinkingIsShownOnlyAfterTheDelay) {
    output();
    const int32_t line[] = {796};  // e2e4
    // The second argument is the elapsed time in milliseconds. With the default delay of 2 s, 1999
    // is held back and 2000 is shown.
    SearchResults early(1, 1999, 20, 20, 20, 796, 35, line, 1);
    ui->notifySearchResults(early);
    EXPECT_EQ(output(), "");
    // A user search that printed nothing ends with its last completed iteration.
    ui->notifyFinishedUserSearch();
    std::string finished = output();
    EXPECT_EQ(finished, engine->getSearchResultString(early) + "\n\n10:00 white> ");
    SearchResults late(2, 2000, 90, 3, 20, 796, 10, line, 1);
    ui->notifySearchResults(late);
    EXPECT_EQ(output(), engine->getSearchResultString(late) + "\n");
    // The last result was already printed, so it is not repeated and only the blank line and the
    // prompt follow.
    ui->notifyFinishedUserSearch();
    EXPECT_EQ(output(), "\n10:00 white> ");
}

TEST_F(NativeTextUITest, DemoAcceptsOnlyHashAndQuit) {
    // White mates with Qg7, and the low depth limit keeps the search short.
    run("fen 7k/8/5KQ1/8/8/8/8/8 w - - 0 1");
    run("sd 2");
    run("demo");
    EXPECT_TRUE(ui->isDemo());
    // The game ends at once with the engine's mate, which ends the demo.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ui->isDemo() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The demo flag can drop while the engine is still finishing, so the text is read only once
    // the engine is idle.
    waitUntilIdle();
    EXPECT_FALSE(ui->isDemo());
    std::string printed = output();
    EXPECT_NE(printed.find("white: my move is Qg7#\n\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("result 1-0 {"), std::string::npos) << printed;
    EXPECT_EQ(run("demo").substr(0, 23), "game has already ended\n");
    EXPECT_FALSE(ui->isDemo());
}

TEST_F(NativeTextUITest, HashStopsTheDemo) {
    // Limits of 100 s lie well beyond the 20 s deadline below, so a move that arrives in time must
    // come from "#" cutting the search short.
    run("st 100");
    run("tt 100");
    run("tc -");
    run("demo");
    EXPECT_TRUE(ui->isDemo());
    EXPECT_EQ(run("board"), "while doing demo only '#' and 'quit' works\n");
    output();
    // Not sent through run, so that whatever it prints stays unread for the loop below.
    EXPECT_TRUE(ui->processCommand("#"));
    EXPECT_FALSE(ui->isDemo());
    // The cut search plays its move and the prompt comes back.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string printed = output();
    while (printed.find("> ") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Appends, because each read returns only new text and the move and the prompt may arrive
        // in separate pieces.
        printed += output();
    }
    EXPECT_NE(printed.find("my move is "), std::string::npos) << printed;
    // The colour before "my move is" belongs to the demo, which has ended by the time this move is
    // announced.
    EXPECT_EQ(printed.find("white: "), std::string::npos) << printed;
}

TEST_F(NativeTextUITest, HelpHasFortyFourPaddedRows) {
    std::string help = run("help");
    ASSERT_EQ(help.substr(0, 1), "\n");
    std::vector<std::string> rows;
    std::istringstream lines(help.substr(1));
    for (std::string row; std::getline(lines, row);) rows.push_back(row);
    ASSERT_GE(rows.size(), 44u);
    EXPECT_EQ(rows[0], "?                 forces engine to move immediately");
    EXPECT_EQ(rows[30], "setboard|fen FEN  sets up the board position to that described by FEN");
    EXPECT_EQ(rows[43], "u[ndo] [X]        undoes (X) half move(s)");
    // The command column is 18 characters wide, so index 17 is a blank and the description starts
    // at index 18. For example, "setboard|fen FEN" has 16 characters and is padded with two
    // blanks. The size check comes first because the two indexes rely on it.
    for (size_t i = 0; i < 44; ++i) {
        ASSERT_GT(rows[i].size(), 18u) << i;
        EXPECT_EQ(rows[i][17], ' ') << rows[i];
        EXPECT_NE(rows[i][18], ' ') << rows[i];
    }
    // The help text's own last line is followed by the common ending.
    EXPECT_EQ(rows[44], "");
}

}  // namespace
}  // namespace orrendal
