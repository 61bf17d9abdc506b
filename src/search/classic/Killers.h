// Killer moves: the two latest quiet moves that caused a cut-off at each distance from the root.
#pragma once

#include <cstdint>

#include "core/Moves.h"
#include "search/SearchLimits.h"

namespace orrendal {

class Killers {
public:
    static constexpr int MAX_PLY = SearchLimits::MAX_PLY;

    Killers() { clear(); }

    int getPrimary(int ply) const { return killer1[ply]; }
    int getSecondary(int ply) const { return killer2[ply]; }

    void apply(int move, int ply) {
        if (killer1[ply] == NO_MOVE) {
            killer1[ply] = move;
        } else if (killer1[ply] != move) {
            killer2[ply] = killer1[ply];
            killer1[ply] = move;
        }
    }

    void clear() {
        for (int i = 0; i < MAX_PLY; ++i) killer1[i] = killer2[i] = NO_MOVE;
    }

private:
    int32_t killer1[MAX_PLY];
    int32_t killer2[MAX_PLY];
};

}  // namespace orrendal
