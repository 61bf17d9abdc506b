// One player of the game: the name written into the PGN header and whether a human or the computer plays.
#pragma once

#include <string>

namespace orrendal {

class Player {
public:
    static constexpr int UNKNOWN = 0;
    static constexpr int HUMAN = 1;
    static constexpr int COMPUTER = 2;

    const std::string& getName() const { return name; }
    void setName(const std::string& value) { name = value; }
    int getType() const { return type; }
    // Accepts UNKNOWN, HUMAN and COMPUTER; throws std::invalid_argument("invalid players type").
    void setType(int value);
    std::string toString() const { return name; }

private:
    std::string name = "?";
    int type = UNKNOWN;
};

}  // namespace orrendal
