/*
 * Checks a writer that prints to standard output and can mirror its text into a log file. The
 * fixture makes a temporary directory for both files, and a test brackets its printing with
 * captureStdout and restoreStdout, then compares the files' bytes with what it printed. The
 * redirection works on the process's descriptor, so it covers every thread at once.
 */
#include "utils/Output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orrendal {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sends standard output into a file while a test body runs, so that what the writer printed can be
// read back; failures are reported only after standard output is restored.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable array.
        char pattern[] = "/tmp/orrendal-output-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        stdoutPath = dir + "/stdout";
        logPath = dir + "/log";
    }

    // Restores first, so that a test left early by an ASSERT does not keep the output redirected.
    // The files go before the directory because rmdir removes only an empty one.
    void TearDown() override {
        restoreStdout();
        std::remove(stdoutPath.c_str());
        std::remove(logPath.c_str());
        rmdir(dir.c_str());
    }

    // Flushes first, so that text buffered earlier still reaches the real output. After dup2
    // descriptor 1 refers to the file on its own, and closing the stream does not end the capture.
    void captureStdout() {
        std::fflush(stdout);
        savedStdout = dup(STDOUT_FILENO);
        std::FILE* file = std::fopen(stdoutPath.c_str(), "w");
        dup2(fileno(file), STDOUT_FILENO);
        std::fclose(file);
    }

    // Flushes while descriptor 1 still points at the file, so that buffered text lands in the
    // capture. With nothing saved it does nothing, which lets both a test and TearDown call it.
    void restoreStdout() {
        if (savedStdout < 0) return;
        std::fflush(stdout);
        dup2(savedStdout, STDOUT_FILENO);
        close(savedStdout);
        savedStdout = -1;
    }

    std::string dir, stdoutPath, logPath;
    int savedStdout = -1;
};

TEST_F(OutputTest, SeparatorIsSeventyNineEqualSigns) {
    EXPECT_EQ(Output::SEPARATOR, std::string(79, '='));
}

TEST_F(OutputTest, PrintlnWithoutLogIsFlushedAtOnce) {
    Output out;
    captureStdout();
    out.println("x");
    // Read before restoreStdout, whose own flush would hide a missing one in println.
    std::string afterCall = readFile(stdoutPath);
    restoreStdout();
    EXPECT_FALSE(out.hasLog());
    EXPECT_EQ(afterCall, "x\n");
}

TEST_F(OutputTest, LogMirrorsStandardOutputAndKeepsWhatWasThere) {
    { std::ofstream(logPath) << "earlier run\n"; }
    std::string console, log, logOnly;
    {
        Output out;
        ASSERT_TRUE(out.openLog(logPath));
        captureStdout();
        out.print("ab");
        out.println("cd");
        out.println("");
        out.println();
        // println adds its break even after a text that ends in one, so an empty line follows.
        out.println("text ending in a break\n");
        out.print("\x1b[1mbold\x1b[0m");
        out.println();
        // Read before the writer goes away: a process that ends abruptly must lose nothing.
        console = readFile(stdoutPath);
        log = readFile(logPath);
        out.printlnToLog(Output::SEPARATOR);
        logOnly = readFile(logPath);
        restoreStdout();
        EXPECT_TRUE(out.hasLog());
    }
    const std::string expected = "abcd\n\n\ntext ending in a break\n\n\x1b[1mbold\x1b[0m\n";
    EXPECT_EQ(console, expected);
    EXPECT_EQ(log, "earlier run\n" + expected);
    EXPECT_EQ(logOnly, "earlier run\n" + expected + Output::SEPARATOR + "\n");
    // The separator went to the log alone, so the captured output is unchanged.
    EXPECT_EQ(readFile(stdoutPath), expected);
}

TEST_F(OutputTest, UnwritableLogIsRefusedAndOutputGoesOn) {
    Output out;
    EXPECT_FALSE(out.openLog(dir + "/no/such/dir/log"));
    EXPECT_FALSE(out.openLog(dir));
    EXPECT_FALSE(out.hasLog());
    captureStdout();
    out.println("still here");
    restoreStdout();
    EXPECT_EQ(readFile(stdoutPath), "still here\n");
}

TEST_F(OutputTest, LinesOfConcurrentThreadsNeverMix) {
    constexpr int THREADS = 4;
    constexpr int LINES = 300;
    Output out;
    ASSERT_TRUE(out.openLog(logPath));
    captureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&out, t] {
            for (int i = 0; i < LINES; ++i) {
                std::string line = std::to_string(t) + ":" + std::to_string(i) + ":" +
                                   std::string(200 + 37 * t, static_cast<char>('a' + t));
                // Both branches print the same bytes with a single call per line, so both calls
                // are tested for keeping a line whole.
                if (i % 2 == 0) {
                    out.println(line);
                } else {
                    out.print(line + "\n");
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    restoreStdout();

    for (const std::string& path : {stdoutPath, logPath}) {
        std::istringstream in(readFile(path));
        std::set<std::string> seen;
        std::string line;
        while (std::getline(in, line)) {
            int t = line[0] - '0';
            ASSERT_TRUE(t >= 0 && t < THREADS) << path << ": " << line;
            // Lines look like "2:17:ccc...": index 0 is the thread's digit and index 1 the first
            // colon, so the search for the second starts at 2. The digit limits THREADS to ten.
            size_t colon = line.find(':', 2);
            ASSERT_NE(colon, std::string::npos) << line;
            EXPECT_EQ(line.substr(colon + 1), std::string(200 + 37 * t, static_cast<char>('a' + t)))
                << path << ": " << line.substr(0, 20);
            seen.insert(line.substr(0, colon));
        }
        // The set holds "thread:number" keys, so 4 * 300 = 1200 of them means that no line was
        // lost.
        EXPECT_EQ(seen.size(), static_cast<size_t>(THREADS * LINES)) << path;
    }
}

}  // namespace
}  // namespace orrendal
