#include "ui/Orrendal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "utils/Text.h"
#include "utils/ThreadStarter.h"

namespace orrendal {
namespace {

using FrontEnd = StartupSettings::FrontEnd;

class OrrendalTest : public ::testing::Test {
protected:
    void SetUp() override { savedAnsi = Text::USE_ANSI.load(); }
    void TearDown() override { Text::USE_ANSI = savedAnsi; }

    bool savedAnsi = true;
};

TEST_F(OrrendalTest, HeaderIsTheBoldNameAndTheVersion) {
    EXPECT_EQ(Orrendal::HEADER, "\x1b[1mOrrendal\x1b[0m 0.2.39\n");
}

TEST_F(OrrendalTest, NoArgumentsGiveTheDefaults) {
    StartupSettings settings = Orrendal::parseOptions({});
    EXPECT_TRUE(settings.doNull);
    EXPECT_TRUE(settings.doFutile);
    EXPECT_TRUE(settings.stopOnMate);
    EXPECT_FALSE(settings.disablePondering);
    EXPECT_EQ(settings.frontEnd, FrontEnd::XBoard);
    EXPECT_EQ(settings.tableSlots, 1048576);
    EXPECT_FALSE(settings.logFile.has_value());
    EXPECT_TRUE(Text::USE_ANSI);
}

TEST_F(OrrendalTest, SwitchesTurnTheirSettingOff) {
    StartupSettings settings = Orrendal::parseOptions({"-n", "-f", "-s", "-p", "-a"});
    EXPECT_FALSE(settings.doNull);
    EXPECT_FALSE(settings.doFutile);
    EXPECT_FALSE(settings.stopOnMate);
    EXPECT_TRUE(settings.disablePondering);
    EXPECT_FALSE(Text::USE_ANSI);
    EXPECT_EQ(settings.frontEnd, FrontEnd::XBoard);
}

TEST_F(OrrendalTest, TableSizesAreReadWithSuffixes) {
    const std::pair<std::string, int64_t> cases[] = {
        {"2M", 2097152}, {"128k", 131072}, {"0", 0}, {"1000", 1000}, {"-8", -8},
        // Kept whole for the start-up to refuse: narrowed to 32 bits, 4G would be 0 (one slot).
        {"4G", int64_t{4} << 30}, {"2147483648", int64_t{1} << 31}, {"999999999999", 999999999999},
    };
    for (const auto& [text, slots] : cases) {
        EXPECT_EQ(Orrendal::parseOptions({"-t", text}).tableSlots, slots) << text;
    }
}

TEST_F(OrrendalTest, LastOccurrenceWinsAndArgumentsAreTakenAsTheyAre) {
    EXPECT_EQ(Orrendal::parseOptions({"-T", "-X"}).frontEnd, FrontEnd::XBoard);
    EXPECT_EQ(Orrendal::parseOptions({"-X", "-T"}).frontEnd, FrontEnd::NativeText);
    EXPECT_EQ(Orrendal::parseOptions({"-T", "-G"}).frontEnd, FrontEnd::Graphical);
    EXPECT_EQ(Orrendal::parseOptions({"-t", "2M", "-t", "1k"}).tableSlots, 1024);

    StartupSettings settings = Orrendal::parseOptions({"-l", "-T"});
    EXPECT_EQ(settings.logFile, "-T");
    EXPECT_EQ(settings.frontEnd, FrontEnd::XBoard);
    EXPECT_EQ(Orrendal::parseOptions({"-l", "a.log", "-l", "b.log"}).logFile, "b.log");
    EXPECT_EQ(Orrendal::parseOptions({"-l", ""}).logFile, "");
}

// With no thread to be had the program cannot read a command: it says so and ends with status 1
// instead of aborting. The alarm bounds a start-up that would wait for input for ever.
TEST_F(OrrendalTest, StartUpWithoutAnyThreadEndsWithAnErrorLine) {
    // The child starts afresh rather than as a fork of a process that may hold other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartupSettings settings;
    settings.tableSlots = 1024;
    EXPECT_EXIT(
        {
            alarm(30);
            // The console goes where the death test reads.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Text::USE_ANSI = false;
            ThreadStarter::refuseNext(1000);
            Orrendal::startUp(settings);
        },
        ::testing::ExitedWithCode(1),
        "time control handler thread could not start: time forfeits go unnoticed\n"
        "search thread could not start: pondering skipped\n"
        ".*error: cannot start input thread: the system refused a new thread\n");
}

TEST_F(OrrendalTest, GetArgReturnsTheArgumentInsideTheList) {
    EXPECT_EQ(Orrendal::getArg({"-l", "game.log"}, 1, "missing log file name"), "game.log");
}

}  // namespace
}  // namespace orrendal
