#include "utils/InputLines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orrendal {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class InputLinesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds), 0); }
    void TearDown() override {
        close(fds[0]);
        closeWriter();
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Marks the end as closed with -1, so that TearDown does not close it a second time after a
    // test has done so.
    void closeWriter() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    // Every line that next() gives right now.
    std::vector<std::string> drain(InputLines& in) {
        // An empty line is still a value, so only a missing one ends the loop.
        std::vector<std::string> lines;
        while (std::optional<std::string> line = in.next()) lines.push_back(*line);
        return lines;
    }

    int fds[2] = {-1, -1};
};

TEST_F(InputLinesTest, APartialLineWaitsForItsTerminatorAcrossReads) {
    InputLines in(fds[0]);
    send("go\nsto");
    EXPECT_EQ(drain(in), std::vector<std::string>{"go"});
    EXPECT_EQ(drain(in), std::vector<std::string>{});
    // The run \r\n\n ends "stop" once and gives no empty line; "next" is held back until its own
    // terminator.
    send("p\r\n\nnext");
    EXPECT_EQ(drain(in), std::vector<std::string>{"stop"});
    // A terminator arriving on its own, once the earlier ones were swallowed, is Enter alone.
    send("\n");
    EXPECT_EQ(drain(in), std::vector<std::string>{"next"});
    send("\n");
    EXPECT_EQ(drain(in), std::vector<std::string>{""});
    EXPECT_FALSE(in.ended());
}

TEST_F(InputLinesTest, LinesLongerThanOneReadStayWhole) {
    InputLines in(fds[0]);
    const std::string longLine(10000, 'x');
    // All 10003 bytes are written before anything reads, so they must fit in the pipe's buffer or
    // the write would block.
    send(longLine + "\n" + "b\n");
    EXPECT_EQ(drain(in), (std::vector<std::string>{longLine, "b"}));
}

TEST_F(InputLinesTest, WaitReturnsAsSoonAsInputArrives) {
    InputLines in(fds[0]);
    Clock::time_point sent;
    std::thread writer([&] {
        std::this_thread::sleep_for(milliseconds(50));
        sent = Clock::now();
        send("x\n");
    });
    const bool ready = in.wait(10000);
    const Clock::time_point woke = Clock::now();
    // Joined before the ASSERT, which may leave the function: destroying a joinable thread ends
    // the program. The join also orders the write to sent before its use below.
    writer.join();
    ASSERT_TRUE(ready);
    EXPECT_LT(woke - sent, milliseconds(1000));
    EXPECT_EQ(drain(in), std::vector<std::string>{"x"});
}

TEST_F(InputLinesTest, WaitWithoutInputTakesItsTimeout) {
    InputLines in(fds[0]);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(in.wait(60));
    EXPECT_GE(Clock::now() - start, milliseconds(55));
}

TEST_F(InputLinesTest, EndOfInputKeepsThePartialLineAndWaitsOutTheTimeout) {
    InputLines in(fds[0]);
    send("a\nrest");
    closeWriter();
    EXPECT_EQ(drain(in), std::vector<std::string>{"a"});
    EXPECT_TRUE(in.ended());
    // A closed pipe is always readable; the wait must not come back at once, or a loop spins.
    const Clock::time_point start = Clock::now();
    in.wait(60);
    EXPECT_GE(Clock::now() - start, milliseconds(55));
    EXPECT_EQ(drain(in), std::vector<std::string>{});

    int fresh[2];
    ASSERT_EQ(pipe(fresh), 0);
    // dup2 puts the new pipe under the reader's old descriptor number, so the same reader goes on,
    // with "rest" still held for the "\n" to come.
    ASSERT_GE(dup2(fresh[0], fds[0]), 0);
    close(fresh[0]);
    fds[1] = fresh[1];
    send("\n");
    in.wait(60);
    EXPECT_EQ(drain(in), std::vector<std::string>{"rest"});
    EXPECT_FALSE(in.ended());
}

// Standard input closed before the start: poll answers at once that the number is no open
// descriptor, and no read will ever bring a line; a loop that waited for one would spin.
TEST_F(InputLinesTest, ADescriptorThatIsNotOpenIsTheEndOfInput) {
    const int gone = dup(fds[0]);
    ASSERT_GE(gone, 0);
    close(gone);
    InputLines in(gone);
    EXPECT_FALSE(in.wait(-1));
    EXPECT_TRUE(in.ended());
    EXPECT_EQ(in.next(), std::nullopt);
    EXPECT_EQ(in.takePartial(), std::nullopt);
    // Once ended, a wait takes its whole timeout: a loop around it does not spin.
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(in.wait(60));
    EXPECT_GE(Clock::now() - start, milliseconds(55));
}

TEST_F(InputLinesTest, AReadErrorIsNoInput) {
    // Reads from descriptor -1 fail at once, yet the wait must still last its time.
    InputLines in(-1);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(in.wait(60));
    EXPECT_GE(Clock::now() - start, milliseconds(55));
    EXPECT_EQ(in.next(), std::nullopt);
}

}  // namespace
}  // namespace orrendal
