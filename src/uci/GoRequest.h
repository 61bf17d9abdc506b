// What one go of orrendal-uci asks for, as its protocol read it from the line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace orrendal {

// A word the protocol could not use dropped only itself: everything here was given right.
struct GoRequest {
    std::vector<int32_t> searchMoves;  // the legal ones of those listed
    bool searchMovesListed = false;    // searchmoves named at least one move
    bool ponder = false;
    bool infinite = false;
    bool clock = false;  // a clock or an increment was given: the move is planned on the clock
    int64_t time[2] = {0, 0};  // a missing clock counts as empty
    int64_t inc[2] = {0, 0};
    int64_t movesToGo = 0;
    int64_t depth = 0;
    int64_t nodes = 0;
    int64_t mate = 0;
    std::optional<int64_t> moveTime;
    int side = 0;  // the side to move, whose clock counts
};

}  // namespace orrendal
