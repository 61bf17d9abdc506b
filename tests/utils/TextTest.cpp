/*
 * Pins down the text helpers: styling, reading and writing of sizes, numbers and times, digit
 * grouping and word wrapping. Most tests walk a table of inputs with their expected results and
 * name the input when a case fails. The tables lean on the edges of the integer types, where a
 * careless multiplication or negation would overflow. The ANSI switch is the one piece of shared
 * state, and the guard puts it back.
 */
#include "utils/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace orrendal {
namespace {

// Restores the ANSI switch so that one test's choice never leaks into the next.
class AnsiGuard {
public:
    AnsiGuard() : saved(Text::USE_ANSI.load()) {}
    ~AnsiGuard() { Text::USE_ANSI = saved; }

private:
    bool saved;
};

TEST(TextTest, BoldFollowsTheSwitchAtEachCall) {
    AnsiGuard guard;
    Text::USE_ANSI = true;
    EXPECT_EQ(Text::toBold("error: "), "\x1b[1merror: \x1b[0m");
    Text::USE_ANSI = false;
    EXPECT_EQ(Text::toBold("error: "), "error: ");
    EXPECT_EQ(Text::toBold(""), "");
}

// A unit multiplies by a power of base: k by base, M by its square and G by its cube, in either
// letter case. Thus "2M" with 1024 is 2 * 1024 * 1024 = 2097152.
struct SuffixCase {
    std::string text;
    int64_t base;
    int64_t expected;
};

TEST(TextTest, FromSuffixReadsNumbersAndUnits) {
    // The last two rows touch the limits: 8589934591 is 2^33 - 1, so its G value is 2^63 - 2^30
    // and still fits, while -8589934592G is exactly -2^63, the smallest value.
    const SuffixCase cases[] = {
        {"2M", 1024, 2097152},        {"128k", 1024, 131072},     {"3", 1024, 3},
        {"1G", 1024, 1073741824},     {"0", 1024, 0},             {"2m", 1024, 2097152},
        {"1g", 1024, 1073741824},     {"10", 1000, 10},           {"10k", 1000, 10000},
        {"10K", 1000, 10000},         {"-5", 1000, -5},           {"-2k", 1024, -2048},
        {"12", 1024, 12},             {"007", 1024, 7},
        {"9223372036854775807", 1024, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", 1024, std::numeric_limits<int64_t>::min()},
        {"8589934591G", 1024, int64_t{8589934591} * 1073741824},
        {"-8589934592G", 1024, std::numeric_limits<int64_t>::min()},
    };
    for (const SuffixCase& c : cases) {
        EXPECT_EQ(Text::fromSuffix(c.text, c.base), c.expected) << c.text;
    }
}

TEST(TextTest, FromSuffixRejectsMalformedAndOverflowingSizes) {
    // The overflowing rows lie just past the limits: 8589934592G is 2^63, one more than the
    // largest value. 9007199254740992M is 2^73, which would wrap to 0 in 64 bits, so looking at
    // the sign of the product would not reveal it.
    const char* cases[] = {
        "7x", "k", "M", "", "-", "-k", "+5", " 5", "5 ", "1.5M", "12kk", "0x10", "1e3",
        "9223372036854775808", "-9223372036854775809", "8589934592G", "-8589934593G",
        "99999999999999999999", "9007199254740992M",
    };
    for (const char* text : cases) {
        EXPECT_THROW(Text::fromSuffix(text, 1024), std::invalid_argument) << '"' << text << '"';
    }
}

struct ToSuffixCase {
    int64_t value;
    int64_t base;
    std::string expected;
};

// Bad text gives an empty result here, where fromSuffix throws. A leading plus is read only if the
// caller allows it, and a sign without digits is no number.
TEST(TextTest, ParseIntReadsTypedIntsOnly) {
    struct Case {
        const char* text;
        bool plusAllowed;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", false, 0},
        {"007", false, 7},
        {"-5", false, -5},
        {"2147483647", false, 2147483647},
        {"-2147483648", false, std::numeric_limits<int32_t>::min()},
        {"2147483648", false, std::nullopt},
        {"-2147483649", false, std::nullopt},
        {"99999999999999999999999", false, std::nullopt},
        {"+5", false, std::nullopt},
        {"+5", true, 5},
        {"+", true, std::nullopt},
        {"-", false, std::nullopt},
        {"", false, std::nullopt},
        {" 5", false, std::nullopt},
        {"5 ", false, std::nullopt},
        {"1.5", false, std::nullopt},
        {"x", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::parseInt(c.text, c.plusAllowed), c.value) << '"' << c.text << '"';
}

TEST(TextTest, ParseLongReadsTheWholeSixtyFourBitRange) {
    struct Case {
        const char* text;
        bool plusAllowed;
        std::optional<int64_t> value;
    };
    // The row with many leading zeros has more digits than the largest value and still reads as
    // 42, so overflow must be judged by value and not by length.
    const Case cases[] = {
        {"2147483648", false, int64_t{2147483648}},
        {"9223372036854775807", false, std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", false, std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", false, std::nullopt},
        {"-9223372036854775809", false, std::nullopt},
        {"00000000000000000000000000042", false, 42},
        {"+9223372036854775807", true, std::numeric_limits<int64_t>::max()},
        {"+1", false, std::nullopt},
        {"-", true, std::nullopt},
        {"", false, std::nullopt},
        {"12a", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text::parseLong(c.text, c.plusAllowed), c.value) << '"' << c.text << '"';
}

// A typed number of seconds must never overflow the milliseconds of a clock: the largest counts
// whose milliseconds still fit are read, the next ones are no number.
TEST(TextTest, ParseSecondsRefusesCountsWhoseMillisecondsDoNotFit) {
    struct Case {
        const char* text;
        std::optional<int32_t> millis;
    };
    // 2147483 * 1000 = 2147483000 is within the 32-bit limit of 2147483647; one second more gives
    // 2147484000 and is refused. The result is in milliseconds, not seconds.
    const Case cases[] = {
        {"0", 0},
        {"5", 5000},
        {"-5", -5000},
        {"2147483", 2147483000},
        {"2147484", std::nullopt},
        {"-2147483", -2147483000},
        {"-2147484", std::nullopt},
        {"2147483648", std::nullopt},
        {"+5", std::nullopt},
        {"5s", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Text::parseSeconds(c.text), c.millis) << '"' << c.text << '"';
    EXPECT_EQ(Text::parseSeconds("+5", true), 5000);

    // The same edge in 64 bits: 9223372036854775 seconds end in ...775000, below the limit of
    // ...775807, and the next count would end in ...776000.
    EXPECT_EQ(Text::parseLongSeconds("9223372036854775"), int64_t{9223372036854775000});
    EXPECT_EQ(Text::parseLongSeconds("9223372036854776"), std::nullopt);
    EXPECT_EQ(Text::parseLongSeconds("-9223372036854775"), int64_t{-9223372036854775000});
    EXPECT_EQ(Text::parseLongSeconds("-9223372036854776"), std::nullopt);
    EXPECT_EQ(Text::parseLongSeconds("+7", true), 7000);
}

// The last argument is the least count of a unit that may be written. With 1024 and 10, 10239
// stays plain and 10240 becomes "10k"; 10485759 is one short of 10M and becomes "10239k", cut and
// not rounded. Negative values stay plain, and above G there is no larger unit.
TEST(TextTest, ToSuffixUsesAUnitOnlyFromTenOfIt) {
    const ToSuffixCase cases[] = {
        {5000, 1024, "5000"},          {10239, 1024, "10239"},     {10240, 1024, "10k"},
        {1048576, 1024, "1024k"},      {10485759, 1024, "10239k"}, {10485760, 1024, "10M"},
        {25165824, 1024, "24M"},       {int64_t{10} << 30, 1024, "10G"},
        {123456789, 1000, "123M"},     {9999, 1000, "9999"},       {10000, 1000, "10k"},
        {9999999, 1000, "9999k"},      {10000000000, 1000, "10G"}, {0, 1000, "0"},
        {-123456789, 1000, "-123456789"},
        {std::numeric_limits<int64_t>::max(), 1000, "9223372036G"},
    };
    for (const ToSuffixCase& c : cases) {
        EXPECT_EQ(Text::toSuffix(c.value, c.base, 10), c.expected) << c.value;
    }
    // toSuffix2 works with base 1024 and toSuffix10 with base 1000, both with the threshold of
    // ten.
    EXPECT_EQ(Text::toSuffix2(25165824), "24M");
    EXPECT_EQ(Text::toSuffix2(10239), "10239");
    EXPECT_EQ(Text::toSuffix10(123456789), "123M");
    EXPECT_EQ(Text::toSuffix10(10000), "10k");
    EXPECT_EQ(Text::toSuffix(1500, 1000, 1), "1k");
}

struct TimeCase {
    int64_t millis;
    std::string withFraction;
    std::string withoutFraction;
};

TEST(TextTest, TimeWritesClockReadingsAndSearchTimes) {
    // Digits are cut, never rounded: 65432 ms is 1 minute and 5.432 seconds, so "1:05.43" or
    // "1:05". Without the fraction the minutes are written even when zero; with it they appear
    // from one minute on. Hours appear from 3600000 ms, and a negative time keeps its sign even as
    // "-0:00".
    const TimeCase cases[] = {
        {0, "0.00", "0:00"},
        {5000, "5.00", "0:05"},
        {9, "0.00", "0:00"},
        {10, "0.01", "0:00"},
        {59999, "59.99", "0:59"},
        {60000, "1:00.00", "1:00"},
        {65432, "1:05.43", "1:05"},
        {600000, "10:00.00", "10:00"},
        {3599999, "59:59.99", "59:59"},
        {3600000, "1:00:00.00", "1:00:00"},
        {3723456, "1:02:03.45", "1:02:03"},
        {36000000 + 11 * 60000 + 12345, "10:11:12.34", "10:11:12"},
        {-5000, "-5.00", "-0:05"},
        {-65432, "-1:05.43", "-1:05"},
        {-500, "-0.50", "-0:00"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(Text::time(c.millis, true), c.withFraction) << c.millis;
        EXPECT_EQ(Text::time(c.millis), c.withFraction) << c.millis;
        EXPECT_EQ(Text::time(c.millis, false), c.withoutFraction) << c.millis;
    }
    // The smallest value has no positive counterpart in 64 bits, so it cannot simply be negated.
    // The two magnitudes differ by one millisecond, ...808 against ...807, and give the same whole
    // seconds.
    EXPECT_EQ(Text::time(std::numeric_limits<int64_t>::min(), false),
              "-" + Text::time(std::numeric_limits<int64_t>::max(), false));
}

TEST(TextTest, TimesRepeatsTheText) {
    EXPECT_EQ(Text::times("=", 79), std::string(79, '='));
    EXPECT_EQ(Text::times("ab", 3), "ababab");
    EXPECT_EQ(Text::times("=", 0), "");
    // A negative count acts like zero.
    EXPECT_EQ(Text::times("=", -4), "");
    EXPECT_EQ(Text::times("", 5), "");
}

TEST(TextTest, ChunkGroupsDigitsInThrees) {
    // The sign does not count as a digit: -123 gets no comma, while -1234 gets one. The smallest
    // value needs the same care with negation as in the time test.
    const std::pair<int64_t, std::string> cases[] = {
        {0, "0"},
        {999, "999"},
        {1234, "1,234"},
        {100000, "100,000"},
        {1000000, "1,000,000"},
        {1048576, "1,048,576"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {-123, "-123"},
        {-1234, "-1,234"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(Text::chunk(value), expected) << value;
}

struct BreakCase {
    std::string text;
    int width;
    std::string expected;
};

TEST(TextTest, ApplyLineBreaksWrapsWords) {
    // Blanks at both ends vanish and tabs and breaks become blanks, but a double blank inside a
    // line stays. A word longer than the width gets a line of its own and is not split.
    const BreakCase cases[] = {
        {"", 79, ""},
        {"   ", 79, ""},
        {"one", 79, "one"},
        {"a  b", 79, "a  b"},
        {"a b ", 79, "a b"},
        {"a b \n\t ", 79, "a b"},
        {" a", 79, "a"},
        {"a\tb\nc", 79, "a b c"},
        // A word joins the line while line and word together stay below the width, so the line
        // with its blank may reach the width exactly but never passes it.
        {"aaa bbb ccc", 8, "aaa bbb\nccc"},
        {"aaa bbb ccc", 7, "aaa bbb\nccc"},
        {"aaa bbb ccc", 6, "aaa\nbbb\nccc"},
        {"aaaa bbb", 8, "aaaa bbb"},
        {"aaaa bbb", 7, "aaaa\nbbb"},
        {"short averyverylongword x", 10, "short\naveryverylongword\nx"},
        {"averyverylongword", 5, "averyverylongword"},
    };
    for (const BreakCase& c : cases) {
        EXPECT_EQ(Text::applyLineBreaks(c.text, c.width), c.expected) << '"' << c.text << '"';
    }
}

// Takes the wrapped text apart line by line and joins it again with blanks, so that a lost,
// doubled or reordered word shows up.
TEST(TextTest, ApplyLineBreaksKeepsLinesWithinWidth) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += std::to_string(i + 1) + ". e4 e5 ";
    std::string wrapped = Text::applyLineBreaks(text, 79);
    EXPECT_NE(wrapped.back(), '\n');
    size_t start = 0;
    int lines = 0;
    std::string rejoined;
    // With <= the last line, which has no break after it, is handled too; start then becomes size
    // + 1 and the loop ends. A trailing break would show up as an empty line.
    while (start <= wrapped.size()) {
        size_t end = wrapped.find('\n', start);
        if (end == std::string::npos) end = wrapped.size();
        std::string line = wrapped.substr(start, end - start);
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_FALSE(line.empty());
        rejoined += (lines++ ? " " : "") + line;
        start = end + 1;
    }
    EXPECT_GT(lines, 20);
    // Wrapping drops the blank at the end of the text, so it is added back for the comparison.
    EXPECT_EQ(rejoined + " ", text);
}

}  // namespace
}  // namespace orrendal
