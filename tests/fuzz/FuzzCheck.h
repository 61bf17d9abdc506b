// What the fuzz targets share: a broken expectation aborts, so libFuzzer keeps the input that did it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Board.h"
#include "core/Position.h"

namespace orrendal::fuzz {

inline void expect(bool holds, const char* what, const std::string& detail = "") {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n  %s\n", what, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// Everything a move changes on the board, written out so that two boards compare as texts. The
// score depends on the path only through the castling terms, so a fresh load is compared without
// it while castling rights remain.
inline std::string boardImage(const Board& b, bool withScore = true) {
    std::string s = Position::fromBoard(b).toString();
    const uint64_t sets[] = {b.whitePawns, b.whiteKnights, b.whiteBishops, b.whiteRooks, b.whiteQueens,
                             b.blackPawns, b.blackKnights, b.blackBishops, b.blackRooks, b.blackQueens,
                             b.whitePieces, b.pieces, b.pieces_45, b.pieces_90, b.pieces_315, b.state->key};
    for (uint64_t set : sets) s += ' ' + std::to_string(set);
    const int numbers[] = {b.whiteKingSq, b.blackKingSq, b.noWhitePawns, b.noWhiteNonPawns,
                           b.noBlackPawns, b.noBlackNonPawns, withScore ? b.state->score : 0};
    for (int n : numbers) s += ' ' + std::to_string(n);
    return s;
}

}  // namespace orrendal::fuzz
