/*
 * Turns a FEN piece letter into its piece code, where the letter's case gives the colour.
 */
#include "core/Pieces.h"

#include <stdexcept>
#include <string>

namespace orrendal {

int Pieces::parse(char letter) {
    switch (letter) {
    case 'P': return WHITE_PAWN;
    case 'N': return WHITE_KNIGHT;
    case 'K': return WHITE_KING;
    case 'B': return WHITE_BISHOP;
    case 'R': return WHITE_ROOK;
    case 'Q': return WHITE_QUEEN;
    case 'p': return BLACK_PAWN;
    case 'n': return BLACK_KNIGHT;
    case 'k': return BLACK_KING;
    case 'b': return BLACK_BISHOP;
    case 'r': return BLACK_ROOK;
    case 'q': return BLACK_QUEEN;
    // Digits, slashes and spaces end here too, so a caller has to handle them first.
    default: throw std::invalid_argument(std::string("invalid piece letter '") + letter + "'");
    }
}

}  // namespace orrendal
