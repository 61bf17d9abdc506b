// Any move text on a few fixed positions: the reader refuses it with a message, or gives a move
// that fits the position; the make operation takes it exactly when it is legal, and unmaking it
// restores the board.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"

using namespace orrendal;
using fuzz::expect;

namespace {

// Castling both ways, en passant (one uncovering the king), promotions, checks, pins.
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/1b6/8/3pP3/4K3/8/8/k7 w - d6 0 1",
    "4k3/8/8/8/8/8/4r3/R3K2R w KQ - 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnqKrb2/knQr4/8/8/8/8/8/8 w - - 0 1",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char* fen = POSITIONS[data[0] % (sizeof POSITIONS / sizeof POSITIONS[0])];
    Board board;
    board.setPosition(Position::fromText(fen));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    int32_t m;
    try {
        m = Moves::parse(text, board);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    expect(Moves::isValid(m, board), "an accepted move fits the position", std::string(fen) + " " + text);
    const bool isLegal = LegalMoves(board).contains(m);
    const std::string before = fuzz::boardImage(board);
    const bool made = board.doMove(m);
    expect(made == isLegal, "the make operation takes exactly the legal moves", std::string(fen) + " " + text);
    if (made) board.undoMove();
    expect(fuzz::boardImage(board) == before, "the board is as it was", std::string(fen) + " " + text);
    return 0;
}
