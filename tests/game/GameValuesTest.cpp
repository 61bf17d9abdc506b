/*
 * Checks the small value types that describe a game: the player, the result and the date. The
 * pattern repeats: read the defaults, set valid values, then try values out of range and confirm
 * that the error has the exact text and the old value survives.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/Date.h"
#include "game/Player.h"
#include "game/Result.h"

namespace orrendal {
namespace {

template <typename Action>
void expectInvalid(Action action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(Player, TypeIsCheckedAndNameIsItsText) {
    Player player;
    EXPECT_EQ(player.getName(), "?");
    EXPECT_EQ(player.getType(), 0);
    player.setName("Alice");
    for (int type : {2, 1, 0}) {
        player.setType(type);
        EXPECT_EQ(player.getType(), type);
    }
    player.setType(Player::COMPUTER);
    // Types run from 0 to 2, so 3 and -1 are the nearest values outside. A refused call must leave
    // COMPUTER in place.
    expectInvalid([&] { player.setType(3); }, "invalid players type");
    expectInvalid([&] { player.setType(-1); }, "invalid players type");
    EXPECT_EQ(player.getType(), Player::COMPUTER);
    EXPECT_EQ(player.toString(), "Alice");
}

TEST(Result, TextAndRange) {
    Result result;
    EXPECT_EQ(result.getResult(), 0);
    EXPECT_EQ(result.getReason(), "game in progress");
    const std::pair<int, std::string> texts[] = {{1, "1-0"}, {2, "0-1"}, {3, "1/2-1/2"}, {0, "*"}};
    for (const auto& [value, text] : texts) {
        result.setResult(value);
        EXPECT_EQ(result.toString(), text);
    }
    result.set(Result::DRAW, "stalemate");
    // The value is checked before anything is stored, so both the draw and its reason outlast the
    // bad calls.
    for (int bad : {4, -1, 100}) expectInvalid([&] { result.setResult(bad); }, "invalid result given");
    EXPECT_EQ(result.getResult(), 3);
    EXPECT_EQ(result.getReason(), "stalemate");
    Result copy = result;
    EXPECT_EQ(copy.toString(), "1/2-1/2");
    EXPECT_EQ(copy.getReason(), "stalemate");
}

TEST(Date, PartsAreCheckedAndWritten) {
    Date date;
    EXPECT_EQ(date.getYear(), -1);
    EXPECT_EQ(date.toString(), "????.??.??");
    // The parts are independent: a month may be known without year or day, and it is padded to two
    // digits.
    date.setMonth(3);
    EXPECT_EQ(date.toString(), "????.03.??");
    date.setYear(1999);
    date.setDay(7);
    EXPECT_EQ(date.toString(), "1999.03.07");
    date.setMonth(12);
    date.setDay(31);
    EXPECT_EQ(date.toString(), "1999.12.31");
    // The day is checked against 1 to 31 alone, not against the month, so 31 February is accepted.
    date.setMonth(2);
    date.setDay(31);
    EXPECT_EQ(date.toString(), "1999.02.31");

    expectInvalid([&] { date.setMonth(13); }, "invalid month '13'");
    expectInvalid([&] { date.setMonth(0); }, "invalid month '0'");
    expectInvalid([&] { date.setDay(32); }, "invalid day '32'");
    expectInvalid([&] { date.setDay(-1); }, "invalid day '-1'");
    expectInvalid([&] { date.setYear(999); }, "invalid year '999'");
    expectInvalid([&] { date.setYear(10000); }, "invalid year '10000'");
    EXPECT_EQ(date.toString(), "1999.02.31");
    // The limits themselves are valid: a year has exactly four digits, from 1000 to 9999.
    date.setYear(1000);
    date.setYear(9999);
    EXPECT_EQ(date.getYear(), 9999);
}

}  // namespace
}  // namespace orrendal
