#include "uci/UciInterface.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "search/SearchParams.h"
#include "support/LogTail.h"
#include "utils/Output.h"
#include "utils/ThreadStarter.h"

namespace orrendal {
namespace {

// The front end driven line by line, as orrendal-uci's input loop drives it, with what it prints
// read back from the writer's log (standard output goes nowhere meanwhile). The threads of a go
// are refused on purpose, as by a system out of threads or memory.
class UciInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orrendal-uci-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        logPath = dir + "/log";
        std::fflush(stdout);
        savedStdout = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
        out = std::make_unique<Output>();
        ASSERT_TRUE(out->openLog(logPath));
        uci = std::make_unique<UciInterface>(*out, "Orrendal test", 1);
    }

    void TearDown() override {
        ThreadStarter::refuseNext(0);
        uci.reset();
        out.reset();
        std::fflush(stdout);
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
        std::remove(logPath.c_str());
        rmdir(dir.c_str());
    }

    void send(const std::string& line) { EXPECT_TRUE(uci->execute(line)) << line; }

    // The lines printed after the last ones returned, up to and including the first that starts
    // with the prefix.
    std::vector<std::string> linesUntil(const std::string& prefix) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            readLines();
            for (size_t i = cursor; i < lines.size(); ++i) {
                if (startsWith(lines[i], prefix)) {
                    std::vector<std::string> found(lines.begin() + static_cast<std::ptrdiff_t>(cursor),
                                                   lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    cursor = i + 1;
                    return found;
                }
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no line starting with " << prefix;
                return {};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // The lines printed so far that were not returned yet.
    std::vector<std::string> pending() {
        readLines();
        return {lines.begin() + static_cast<std::ptrdiff_t>(cursor), lines.end()};
    }

    int answers() {
        readLines();
        int n = 0;
        for (const std::string& line : lines) n += startsWith(line, "bestmove ");
        return n;
    }

    static bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

    static std::set<std::string> startMoves() {
        Board board;
        std::set<std::string> moves;
        for (const int32_t move : LegalMoves(board)) moves.insert("bestmove " + UciInterface::moveText(move));
        return moves;
    }

    std::string dir, logPath;
    int savedStdout = -1;
    std::unique_ptr<Output> out;
    std::unique_ptr<UciInterface> uci;

private:
    void readLines() {
        partial += test::readAppended(logPath, consumed);
        for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
            lines.push_back(partial.substr(0, end));
    }

    size_t consumed = 0;
    std::string partial;
    std::vector<std::string> lines;
    size_t cursor = 0;
};

const char* const SEARCH_HERE =
    "info string no thread for the search: its first iteration runs on the thread that reads the commands";
const char* const WATCHER_REFUSED = "info string no thread for the deadline: the search keeps its own clock";

// Without a thread of its own, the search's first iteration runs on the thread of the commands
// (it takes microseconds): the answer is a searched move, printed before execute returns.
TEST_F(UciInterfaceTest, ASearchWithoutItsThreadSearchesItsFirstIterationAtOnce) {
    send("position startpos");
    for (const char* go : {"go depth 5", "go nodes 100000", "go"}) {
        ThreadStarter::refuseNext(1);
        send(go);
        const std::vector<std::string> now = pending();
        ASSERT_GE(now.size(), 3u) << go;
        EXPECT_EQ(now[0], SEARCH_HERE) << go;
        EXPECT_TRUE(startsWith(now[now.size() - 2], "info depth 1 ")) << go;
        EXPECT_EQ(startMoves().count(now.back()), 1u) << now.back();
        linesUntil("bestmove ");
    }
    // Nothing of the refused searches is left counted: the next go searches on its own thread.
    send("go depth 3");
    const std::vector<std::string> search = linesUntil("bestmove ");
    ASSERT_GE(search.size(), 2u);
    EXPECT_TRUE(startsWith(search[search.size() - 2], "info depth 3 "));
    EXPECT_EQ(answers(), 4);
}

TEST_F(UciInterfaceTest, GoInfiniteAndGoPonderWithoutTheirThreadStillWaitForTheGui) {
    send("position startpos");
    ThreadStarter::refuseNext(1);
    send("go infinite");
    send("isready");
    std::vector<std::string> ready = linesUntil("readyok");
    EXPECT_EQ(ready.front(), SEARCH_HERE);
    EXPECT_TRUE(startsWith(ready[ready.size() - 2], "info depth 1 "));
    send("go depth 1");
    EXPECT_EQ(linesUntil("info string "), (std::vector<std::string>{"info string already searching"}));
    send("stop");
    EXPECT_EQ(startMoves().count(linesUntil("bestmove ").at(0)), 1u);

    // A ponder search refuses both threads: its watcher and then itself.
    ThreadStarter::refuseNext(2);
    send("go ponder wtime 1000 btime 1000");
    send("isready");
    ready = linesUntil("readyok");
    EXPECT_EQ(ready.at(0), "info string no thread for the deadline: the search ends at ponderhit");
    EXPECT_EQ(ready.at(1), SEARCH_HERE);
    EXPECT_EQ(ready.back(), "readyok");
    EXPECT_EQ(answers(), 1);
    send("ponderhit");
    EXPECT_EQ(startMoves().count(linesUntil("bestmove ").at(0)), 1u);
    send("stop");
    send("isready");
    linesUntil("readyok");
    EXPECT_EQ(answers(), 2);
}

TEST_F(UciInterfaceTest, ADeadlineWithoutItsWatcherIsKeptByTheSearchersOwnClock) {
    send("position startpos");
    // Without the fallback these would search to the greatest depth, far beyond any wait here.
    for (const char* go : {"go movetime 200", "go wtime 1000 btime 1000", "go btime 5000 winc 100 movestogo 3"}) {
        ThreadStarter::refuseNext(1);
        send(go);
        const std::vector<std::string> search = linesUntil("bestmove ");
        ASSERT_GE(search.size(), 2u) << go;
        EXPECT_EQ(search[0], WATCHER_REFUSED);
        EXPECT_TRUE(startsWith(search[search.size() - 2], "info depth ")) << go;
    }
    // Both refused: the first iteration at once.
    ThreadStarter::refuseNext(2);
    send("go movetime 100000");
    const std::vector<std::string> now = pending();
    ASSERT_GE(now.size(), 4u);
    EXPECT_EQ(now[0], WATCHER_REFUSED);
    EXPECT_EQ(now[1], SEARCH_HERE);
    EXPECT_TRUE(startsWith(now[now.size() - 2], "info depth 1 "));
    EXPECT_EQ(startMoves().count(now.back()), 1u);
    linesUntil("bestmove ");
    EXPECT_EQ(answers(), 4);
}

TEST_F(UciInterfaceTest, APonderSearchWithoutItsWatcherEndsAtPonderhit) {
    send("position startpos");
    ThreadStarter::refuseNext(1);
    send("go ponder wtime 100000000 btime 100000000");
    EXPECT_EQ(linesUntil("info string "),
              (std::vector<std::string>{"info string no thread for the deadline: the search ends at ponderhit"}));
    linesUntil("info depth 4 ");
    EXPECT_EQ(answers(), 0);
    send("ponderhit");
    const std::vector<std::string> rest = linesUntil("bestmove ");
    EXPECT_TRUE(startsWith(rest.back(), "bestmove ") && rest.back().find(" ponder ") != std::string::npos);
    EXPECT_EQ(answers(), 1);
}

TEST_F(UciInterfaceTest, QuitEndsWhateverWasRefused) {
    send("position startpos");
    ThreadStarter::refuseNext(1);
    send("go infinite");
    EXPECT_FALSE(uci->execute("quit"));
    EXPECT_EQ(startMoves().count(linesUntil("bestmove ").back()), 1u);

    ThreadStarter::refuseNext(1);
    send("go ponder movetime 1000");
    linesUntil("info string ");
    EXPECT_FALSE(uci->execute("quit"));
    linesUntil("bestmove ");
    EXPECT_EQ(answers(), 2);
}

// A helper thread the system refuses costs one line; the pool keeps the threads it got, searches
// with them, and takes the missing ones when they can be had.
TEST_F(UciInterfaceTest, AHelperRefusedAtResizeIsLeftOut) {
    send("position startpos");
    ThreadStarter::refuseNext(2);
    send("setoption name Threads value 4");
    EXPECT_EQ(pending(), (std::vector<std::string>{"info string threads: 2 of 4 started, the system refused the others"}));
    linesUntil("info string ");
    for (const char* go : {"go depth 6", "go nodes 200000", "go movetime 200"}) {
        send(go);
        const std::vector<std::string> search = linesUntil("bestmove ");
        ASSERT_GE(search.size(), 2u) << go;
        EXPECT_EQ(startMoves().count(search.back().substr(0, search.back().find(" ponder"))), 1u) << search.back();
        EXPECT_TRUE(startsWith(search[search.size() - 2], "info depth ")) << go;
    }
    // Now they can be had: nothing to tell.
    send("setoption name Threads value 4");
    send("isready");
    EXPECT_EQ(linesUntil("readyok"), (std::vector<std::string>{"readyok"}));
    // Every new one refused.
    ThreadStarter::refuseNext(100);
    send("setoption name Threads value 9");
    EXPECT_EQ(linesUntil("info string "),
              (std::vector<std::string>{"info string threads: 4 of 9 started, the system refused the others"}));
    ThreadStarter::refuseNext(0);
    send("go depth 5");
    EXPECT_TRUE(startsWith(linesUntil("bestmove ").back(), "bestmove "));
    // The bench's own threads alike.
    ThreadStarter::refuseNext(1);
    send("bench 2 2");
    const std::vector<std::string> bench = linesUntil("Nodes/second: ");
    ASSERT_EQ(bench.size(), 4u);
    EXPECT_EQ(bench[0], "threads: 1 of 2 started, the system refused the others");
    EXPECT_TRUE(startsWith(bench[2], "Nodes searched: "));
    EXPECT_EQ(answers(), 4);
}

// A margin a tuning build declares is a spin option: offered after the others, set by its name
// in any case, refused outside its range and while a search runs. (The ordinary build declares
// none, so its option list is the one the sessions pin.)
TEST_F(UciInterfaceTest, OffersTheSearchMarginsOfATuningBuildAsSpinOptions) {
    static int margin = 75;
    const std::size_t before = SearchParams::all().size();
    {
        const SearchParams::Registration registration("TEST_MARGIN", &margin, 0, 300);
        ASSERT_EQ(SearchParams::all().size(), before + 1);
        EXPECT_EQ(SearchParams::find("test_margin"), &SearchParams::all().back());
        send("uci");
        const std::vector<std::string> offered = linesUntil("uciok");
        ASSERT_GE(offered.size(), 2u);
        EXPECT_EQ(offered[offered.size() - 2], "option name TEST_MARGIN type spin default 75 min 0 max 300");
        send("setoption name test_margin value 120");
        EXPECT_EQ(margin, 120);
        send("setoption name TEST_MARGIN value 301");
        EXPECT_EQ(margin, 120);
        send("isready");
        EXPECT_EQ(linesUntil("readyok"),
                  (std::vector<std::string>{"info string invalid value for TEST_MARGIN: 301", "readyok"}));
    }
    EXPECT_EQ(SearchParams::all().size(), before);
    EXPECT_EQ(SearchParams::find("TEST_MARGIN"), nullptr);
    send("setoption name TEST_MARGIN value 1");
    send("isready");
    EXPECT_EQ(linesUntil("readyok"), (std::vector<std::string>{"info string unknown option: TEST_MARGIN", "readyok"}));
}

}  // namespace
}  // namespace orrendal
