// The calendar date of a game as the PGN header writes it, each part unknown until set.
#pragma once

#include <string>

namespace orrendal {

class Date {
public:
    int getYear() const { return year; }
    int getMonth() const { return month; }
    int getDay() const { return day; }
    // Each setter refuses a value out of range with std::invalid_argument("invalid year '99'")
    // and the like, and keeps the old value: years 1000 to 9999, months 1 to 12, days 1 to 31.
    void setYear(int value);
    void setMonth(int value);
    void setDay(int value);

    // For example "1999.03.07", with "????", "??" for the unknown parts.
    std::string toString() const;

private:
    int year = -1;
    int month = -1;
    int day = -1;
};

}  // namespace orrendal
