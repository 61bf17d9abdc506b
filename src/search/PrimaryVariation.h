// Triangular array of the principal variations of every ply of the current search path.
#pragma once

#include <cstdint>
#include <vector>

#include "search/SearchLimits.h"
#include "search/Table.h"

namespace orrendal {

class Board;

class PrimaryVariation {
public:
    static constexpr int MAX_PLY = SearchLimits::MAX_PLY;

    PrimaryVariation() = default;

    // Row ply becomes move followed by row ply + 1; ply 63 has no row below and gets move alone.
    void update(int move, int ply) {
        int32_t* row = pv + MAX_PLY * ply;
        const int n = ply < MAX_PLY - 1 ? pvlen[ply + 1] : 0;
        row[0] = move;
        for (int i = 0; i < n; ++i) row[i + 1] = row[MAX_PLY + i];
        pvlen[ply] = n + 1;
    }
    void cut(int ply) { pvlen[ply] = 0; }
    void reset() {
        for (int& n : pvlen) n = 0;
    }

    // Completes row 0 with the table's moves as far as they are legal, without running round a
    // repetition more than once; the board is left as it was.
    PrimaryVariation& extend(Board& board, Table::Port& table);

    std::vector<int32_t> toArray() const { return std::vector<int32_t>(pv, pv + pvlen[0]); }
    int getLength(int ply = 0) const { return pvlen[ply]; }
    int getMove(int index, int ply = 0) const { return pv[MAX_PLY * ply + index]; }
    const int32_t* getLine(int ply = 0) const { return pv + MAX_PLY * ply; }

private:
    int32_t pv[MAX_PLY * MAX_PLY] = {};
    int pvlen[MAX_PLY] = {};
};

}  // namespace orrendal
