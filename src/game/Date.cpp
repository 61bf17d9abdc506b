/*
 * Checks and prints a calendar date held as three independent numbers, where -1 marks a part not
 * yet set.
 */
#include "game/Date.h"

#include <stdexcept>

namespace orrendal {

namespace {

// Pads one digit with a zero: 3 gives "03", while 12 stays "12".
std::string twoDigits(int value) {
    std::string text = value < 10 ? "0" : "";
    text += std::to_string(value);
    return text;
}

}  // namespace

void Date::setYear(int value) {
    if (value < 1000 || value > 9999) throw std::invalid_argument("invalid year '" + std::to_string(value) + "'");
    year = value;
}

void Date::setMonth(int value) {
    if (value < 1 || value > 12) throw std::invalid_argument("invalid month '" + std::to_string(value) + "'");
    month = value;
}

void Date::setDay(int value) {
    // Not compared with the month's length: the header records what it was told.
    if (value < 1 || value > 31) throw std::invalid_argument("invalid day '" + std::to_string(value) + "'");
    day = value;
}

std::string Date::toString() const {
    std::string text = year == -1 ? "????" : std::to_string(year);
    text += ".";
    text += month == -1 ? "??" : twoDigits(month);
    text += ".";
    text += day == -1 ? "??" : twoDigits(day);
    return text;
}

}  // namespace orrendal
