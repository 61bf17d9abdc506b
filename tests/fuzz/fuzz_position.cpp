// Any text: the FEN/EPD reader refuses it with a message or reads it so that writing and reading
// again give the same position and text; a position the board takes makes and unmakes every legal
// move exactly (against a fresh load), and each move's SAN and coordinates read back as that move.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Position p;
    try {
        p = Position::fromText(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    // This first text is the canonical form. The round trip is checked against it and not against
    // the input, since two different inputs can spell the same position.
    const std::string written = p.toString();
    Position again;
    try {
        again = Position::fromText(written);
    } catch (const std::invalid_argument& e) {
        // The failed expectation aborts the process, so the code below runs only with again filled
        // in.
        fuzz::expect(false, "a written position reads again", written + " : " + e.what());
    }
    expect(again.toString() == written, "writing what was read back gives the same text", written);
    expect(again.piece == p.piece && again.side == p.side && again.cr == p.cr && again.ep == p.ep,
           "the same position reads back", written);

    Board board;
    try {
        board.setPosition(p);
    } catch (const std::invalid_argument& e) {
        // One refusal is accepted, known by its exact message. Any other message aborts.
        expect(std::string(e.what()) == "opponent's king is checked", "the board refuses only a checked opponent",
               e.what());
        return 0;
    }
    // The opcodes are emptied in a copy, so the comparison covers only the position itself and p
    // stays as it was read.
    Position fen = p;
    fen.opcodes = 0;
    expect(Position::fromBoard(board).toString() == fen.toString(), "the board holds the position read", written);

    // The list is taken once, from the position before any move, so each round of the loop must
    // hand the board back unchanged for the next move to be legal on it.
    const LegalMoves moves(board);
    const std::string before = fuzz::boardImage(board);
    for (const int32_t m : moves) {
        const std::string an = Moves::toAn(m);
        const std::string san = Moves::toSan(m, board);
        // Checked before the notation is parsed and the move made, so that a change left by toSan
        // is reported as such and not as a failed undo.
        expect(fuzz::boardImage(board) == before, "writing SAN leaves the board as it was", written + " " + an);
        for (const std::string& spelling : {san, an}) {
            try {
                expect(Moves::parse(spelling, board) == m, "a legal move reads back as itself", written + " " + spelling);
            } catch (const std::invalid_argument& e) {
                expect(false, "a legal move's notation is read", written + " " + spelling + " : " + e.what());
            }
        }
        expect(board.doMove(m), "the make operation takes a legal move", written + " " + an);
        // The fresh board computes its sets, counts and key from the position alone, which exposes
        // an error in what doMove updates step by step.
        Board fresh;
        fresh.setPosition(Position::fromBoard(board));
        // The rights are those before the move. A move that gives up the last right still starts
        // from a score with castling terms, so for it both images write 0 as the score.
        const bool pathFree = p.cr == 0;
        expect(fuzz::boardImage(fresh, pathFree) == fuzz::boardImage(board, pathFree), "a made move equals a fresh load",
               written + " " + an);
        board.undoMove();
        expect(fuzz::boardImage(board) == before, "unmaking restores the board", written + " " + an);
    }
    return 0;
}
