#include "ui/Orrendal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/Text.h"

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
    const std::pair<std::string, int32_t> cases[] = {
        {"2M", 2097152}, {"128k", 131072}, {"0", 0}, {"1000", 1000}, {"-8", -8},
        // Narrowed to 32 bits like any int: 4G wraps to 0, which the table takes as one slot.
        {"4G", 0},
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

TEST_F(OrrendalTest, GetArgReturnsTheArgumentInsideTheList) {
    EXPECT_EQ(Orrendal::getArg({"-l", "game.log"}, 1, "missing log file name"), "game.log");
}

}  // namespace
}  // namespace orrendal
