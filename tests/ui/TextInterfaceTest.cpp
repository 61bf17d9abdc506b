/*
 * Tests the input thread of the text front end: how bytes from a descriptor become lines, how soon
 * a line reaches the command handler and how the thread ends. A pipe takes the place of standard
 * input, and a recording subclass logs commands, intro, outro and two kinds of engine notification
 * with a time stamp. The input thread and the engine add to that log while the test thread reads
 * it, so a mutex guards it. Every test sends a quit line or closes the write end, since TearDown
 * joins the thread and would otherwise wait for ever.
 */
#include "ui/TextInterface.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "game/NoTimeControl.h"
#include "search/Table.h"
#include "utils/Output.h"
#include "utils/ThreadStarter.h"

namespace orrendal {
namespace {

using Clock = std::chrono::steady_clock;

// Records what the input thread does, in order; "quit" ends it.
class RecordingInterface : public TextInterface {
public:
    RecordingInterface(Engine& engine, Output& out, int fd) : TextInterface(engine, out, fd) {}

    bool processCommand(const std::string& line) override {
        record(line);
        return line != "quit";
    }
    void intro() override { record("<intro>"); }
    void outro() override { record("<outro>"); }

    void notifySearchResults(const SearchResults&) override { record("<report>"); }
    // The empty overrides keep these notifications out of the log, so that tests can compare whole
    // event lists.
    void notifyResult(const Result&) override {}
    void notifyPonderingOn(const std::string&) override {}
    void notifyNotYourTurn(const std::string&) override {}
    void notifyIllegalMove(const std::string&, const std::string&) override {}
    void notifyFinishedUserSearch() override {}
    void notifyEngineMove(const std::string&, const std::string& coordinate) override {
        record("<move " + coordinate + ">");
    }
    void notifyCannotMoveGameOver(const std::string&) override {}
    void notifyAllocatedTime(int32_t, int32_t) override {}
    void notifyAcceptedUserMove() override {}

    // Returns a copy made under the lock, so the caller can walk through it while other threads go
    // on recording.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex);
        return log;
    }
    std::vector<Clock::time_point> times() {
        std::lock_guard lock(mutex);
        return stamps;
    }
    // Waits (generously) until n events were recorded; false on time-out.
    bool waitForEvents(size_t n) {
        std::unique_lock lock(mutex);
        // The condition is tested before the first wait, so events recorded before the call count
        // too. n is the total since the start, with the intro as event 1.
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return log.size() >= n; });
    }

private:
    void record(const std::string& event) {
        // Event and stamp are added under one lock, so the two vectors stay the same length and
        // equal indexes belong together.
        std::lock_guard lock(mutex);
        log.push_back(event);
        stamps.push_back(Clock::now());
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    std::vector<Clock::time_point> stamps;
};

class TextInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(fds), 0);
        table = std::make_unique<Table>(1024);
        engine = std::make_unique<Engine>(*table);
        ui = std::make_unique<RecordingInterface>(*engine, out, fds[0]);
    }

    void TearDown() override {
        // The join comes first because the thread uses both the front end and the read end of the
        // pipe. The engine goes before the front end it can still notify.
        ui->join();
        engine.reset();
        ui.reset();
        close(fds[0]);
        // A test that closes the write end itself sets it to -1, as a second close could hit a
        // descriptor reused in the meantime.
        if (fds[1] >= 0) close(fds[1]);
    }

    void send(const std::string& bytes) {
        // The texts sent are short enough for the pipe's buffer, so a test may write before the
        // reading thread exists.
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int fds[2] = {-1, -1};
    Output out;
    std::unique_ptr<Table> table;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RecordingInterface> ui;
};

TEST_F(TextInterfaceTest, BurstsAreCutIntoLinesAtEveryTerminator) {
    struct Case {
        std::string input;
        std::vector<std::string> lines;
    };
    // CR, LF and CR LF each end a line, and a run of terminators after a line counts as one, so no
    // empty lines appear between a and b. A terminator at the very start does give an empty line.
    // Blanks, tabs and other control characters stay in the line untouched.
    const std::vector<Case> cases = {
        {"e2e4\r\nquit\n", {"e2e4", "quit"}},
        {"a\n\n\nb\nquit\n", {"a", "b", "quit"}},
        {"x\ry\r\rquit\r", {"x", "y", "quit"}},
        {"\nquit\n", {"", "quit"}},
        {" go  \tnow \n\x0b\x0c\nquit\r\n", {" go  \tnow ", "\x0b\x0c", "quit"}},
    };
    for (const Case& c : cases) {
        // The fixture is rebuilt by hand for each case, because a quit ends the thread and the
        // events of one case must not show up in the next.
        TearDown();
        SetUp();
        send(c.input);
        ui->start();
        ui->join();
        std::vector<std::string> expected = {"<intro>"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back("<outro>");
        EXPECT_EQ(ui->events(), expected) << c.input;
    }
}

TEST_F(TextInterfaceTest, PartialLineWaitsForItsTerminatorAndEnterAloneIsAnEmptyLine) {
    ui->start();
    send("pi");
    // Long enough for several input cycles, so a partial line handed over on a time-out would show
    // up.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(ui->events(), std::vector<std::string>{"<intro>"});
    send("ng\n");
    // The next terminator has to arrive after ping was handled: sent in the same burst it would be
    // swallowed as part of the run.
    ASSERT_TRUE(ui->waitForEvents(2));
    send("\n");
    ASSERT_TRUE(ui->waitForEvents(3));
    send("quit\n");
    ui->join();
    EXPECT_EQ(ui->events(),
              (std::vector<std::string>{"<intro>", "ping", "", "quit", "<outro>"}));
}

TEST_F(TextInterfaceTest, PastedLinesAreAllHandledInOrderWithinOneCycle) {
    // Twenty lines, one cycle: a thread that waited a cycle between lines would need two seconds.
    std::string burst;
    std::vector<std::string> expected = {"<intro>"};
    for (int i = 1; i <= 20; ++i) {
        burst += std::to_string(i) + "\n";
        expected.push_back(std::to_string(i));
    }
    ui->start();
    // Waiting for the intro keeps the thread's start-up out of the measured time.
    ASSERT_TRUE(ui->waitForEvents(1));
    const Clock::time_point sent = Clock::now();
    send(burst + "quit\n");
    ui->join();
    expected.push_back("quit");
    expected.push_back("<outro>");
    EXPECT_EQ(ui->events(), expected);
    // The last stamp is the outro's, so the limit covers all twenty lines and the quit.
    EXPECT_LT(ui->times().back() - sent, std::chrono::milliseconds(1000));
}

TEST_F(TextInterfaceTest, ALineIsHandledAsSoonAsItArrives) {
    // Lines sent at odd moments of the cycle: waiting for the next cycle would cost 50 ms on the
    // median; handling a line at once costs well under a millisecond.
    ui->start();
    ASSERT_TRUE(ui->waitForEvents(1));
    std::vector<Clock::duration> delays;
    for (size_t i = 1; i <= 9; ++i) {
        // Pauses of 17, 34, 51 up to 153 ms fall at different points of a 100 ms cycle, so the
        // delays cannot all be short by luck.
        std::this_thread::sleep_for(std::chrono::milliseconds(17 * static_cast<int>(i)));
        const Clock::time_point sent = Clock::now();
        send("line\n");
        ASSERT_TRUE(ui->waitForEvents(i + 1));
        delays.push_back(ui->times().back() - sent);
    }
    send("quit\n");
    std::sort(delays.begin(), delays.end());
    // Index 4 of the nine sorted delays is the median, so up to four slow wake-ups on a busy
    // machine do not fail the test.
    EXPECT_LT(delays[delays.size() / 2], std::chrono::milliseconds(20));
}

TEST_F(TextInterfaceTest, EndOfInputIsAQuitAfterTheLastWholeLine) {
    send("a\nunterminated");
    close(fds[1]);
    fds[1] = -1;
    ui->start();
    ui->join();
    // The unterminated text is dropped, and the handler sees an ordinary quit line, so both ways
    // of ending take the same path.
    EXPECT_EQ(ui->events(), (std::vector<std::string>{"<intro>", "a", "quit", "<outro>"}));
}

TEST_F(TextInterfaceTest, EndOfInputWaitsForTheEnginesMoveAndLeavesNoPondering) {
    engine->setTimeControl(std::make_shared<NoTimeControl>());
    // Without posting no report events are recorded, which makes the count of exactly four below
    // possible. The depth limit lets the search end by itself, and pondering is on so that it
    // would follow the move if nothing prevented it.
    engine->setPost(false);
    engine->setMaxDepth(5);
    engine->setPonder(true);
    ui->start();
    ASSERT_TRUE(ui->waitForEvents(1));
    ASSERT_TRUE(engine->go());
    close(fds[1]);
    fds[1] = -1;
    ui->join();
    // The move the engine was thinking about comes before the quit; then nothing runs any more.
    const std::vector<std::string> events = ui->events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "<intro>");
    EXPECT_TRUE(events[1].starts_with("<move ")) << events[1];
    EXPECT_EQ(events[2], "quit");
    EXPECT_EQ(events[3], "<outro>");
    EXPECT_TRUE(engine->isIdle());
}

TEST_F(TextInterfaceTest, AnInputThreadTheSystemRefusesIsReportedAndNothingWaitsForIt) {
    // Only one refusal is armed, so the second start below succeeds on the same object and finds
    // the quit still waiting in the pipe.
    ThreadStarter::refuseNext(1);
    EXPECT_FALSE(ui->start());
    // With no thread the join returns at once; a thread started after all would end with the quit.
    send("quit\n");
    ui->join();
    EXPECT_TRUE(ui->events().empty());
    ASSERT_TRUE(ui->start());
    ui->join();
    EXPECT_EQ(ui->events(), (std::vector<std::string>{"<intro>", "quit", "<outro>"}));
}

TEST_F(TextInterfaceTest, QuittingWhileTheEngineThinksTakesTheSearchDownBeforeTheOutro) {
    engine->setTimeControl(std::make_shared<NoTimeControl>());
    // Ten minutes in milliseconds, far beyond the test's waits, so that the quit and not the clock
    // ends the search.
    engine->setTargetTime(600000);
    engine->setMaxTime(600000);
    engine->setPost(true);
    ui->start();
    ASSERT_TRUE(ui->waitForEvents(1));
    ASSERT_TRUE(engine->go());
    // The second event shows that the search is really running before the quit is sent.
    ASSERT_TRUE(ui->waitForEvents(2));
    send("quit\n");
    ui->join();
    // The input thread has ended: the search must be over, with nothing reported after the outro.
    EXPECT_TRUE(engine->isIdle());
    // Gives a late report time to appear behind the outro, where the check on the last event would
    // catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<std::string> events = ui->events();
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.back(), "<outro>");
}

}  // namespace
}  // namespace orrendal
