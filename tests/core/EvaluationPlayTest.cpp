/*
 * Tests the score that doMove keeps up to date move by move, first against hand-worked totals for
 * short SAN lines, then against fresh counts along random games. Castling terms depend on how a
 * position was reached, so they cannot be read off the final board. castlingTerms therefore
 * rebuilds them from the rights before and after a move, and the random test sums them from
 * white's point of view. The stored score is seen by the side to move, so the sum is negated when
 * black is to move.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Evaluation.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/ZobristKeys.h"

namespace orrendal {
namespace {

// Plays SAN moves and returns the score of the final record.
int scoreAfter(const std::string& fen, const std::vector<std::string>& moves) {
    Board board;
    board.setPosition(Position::fromText(fen));
    for (const std::string& san : moves) {
        // Read on the board as it stands now, because a SAN text gets its meaning from the moves
        // played before it.
        const int32_t move = Moves::parse(san, board);
        // EXPECT, since the ASSERT macros return without a value and do not compile in a function
        // that returns int.
        EXPECT_TRUE(board.doMove(move)) << san;
    }
    return board.state->score;
}

TEST(Evaluation, IncrementalTermsOfPlayedMoves) {
    const std::string start = Position::INITIAL_FEN;
    const std::string corners = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    struct Case {
        std::string fen;
        std::vector<std::string> moves;
        // Seen by the side to move after the last move: e4 lifts the pawn from -3 to 8, and black
        // reads -11.
        int score;
    };
    // In the first Qxh8+ case white's queen (900) faces two rooks (1020), so white is 120 behind.
    // The capture wins 510 and black's lost right 15, and black reads 120 - 510 - 15 = -405. In
    // Kf1, a6, Kg1 the king's 15 is charged once, as Kg1 has no right left to lose.
    const Case cases[] = {
        {start, {"e4"}, -11},
        {start, {"Nf3"}, -8},
        {start, {"e4", "e5"}, 0},
        {corners, {"O-O"}, -25},
        {corners, {"O-O-O"}, -20},
        {corners, {"O-O", "O-O-O"}, 5},
        {corners, {"Kf1"}, 15},
        {"r3k2r/p7/8/8/8/8/8/R3K2R w KQkq - 0 1", {"Kf1", "a6", "Kg1"}, 101 + 15},
        {corners, {"Rb1"}, 12},
        {corners, {"Rg1"}, 15},
        {corners, {"Rb1", "Rb8", "Ra1"}, 12 - 12},
        {"r3k2r/8/8/8/8/8/8/Q3K3 w kq - 0 1", {"Qxh8+"}, 120 - 510 - 15},
        {"r3k2r/8/8/8/8/8/8/Q3K3 w q - 0 1", {"Qxh8+"}, 120 - 510},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {"b8=Q+"}, -105 + 5 - 800},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", {"b8=N"}, -105 + 5 - 210 + 6},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", {"exd6"}, -109},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"Rxa1+"}, -510 - 12 + 12},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& m : c.moves) line += m + " ";
        EXPECT_EQ(scoreAfter(c.fen, c.moves), c.score) << c.fen << " " << line;
    }
    // The position after 1. e4 scores the same loaded from its FEN.
    Board loaded;
    loaded.setPosition(Position::fromText("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(loaded.state->score, -11);
}

// The castling terms a move adds, from white's point of view, read off the change of the rights.
int castlingTerms(int32_t move, int moverColour, int crBefore, int crAfter) {
    const int sign = moverColour == WHITE ? 1 : -1;
    // Castling also clears the mover's rights, but returning here keeps the penalties below out of
    // it.
    if (Moves::isCastle(move)) {
        const bool kingSide = Squares::file(Moves::getTo(move)) == 6;
        return sign * (kingSide ? Evaluation::CASTLE_KING_SIDE_BONUS : Evaluation::CASTLE_QUEEN_SIDE_BONUS);
    }
    const int lost = crBefore & ~crAfter;
    // Bits 1 and 2 are white's rights, 4 and 8 black's; the masks 5 and 10 pick the king side and
    // the queen side of both.
    const int own = moverColour == WHITE ? 3 : 12;
    int terms = 0;
    if (Pieces::getType(Moves::getPiece(move)) == Pieces::KING) {
        // One charge, whether the king gives up one right or two.
        if (lost & own) terms -= sign * Evaluation::KING_MOVE_PENALTY;
    } else {
        if (lost & own & 5) terms -= sign * Evaluation::KING_ROOK_PENALTY;
        if (lost & own & 10) terms -= sign * Evaluation::QUEEN_ROOK_PENALTY;
    }
    // Rxa8 from a1 with both queen-side rights loses bits 2 and 8: 12 is taken off above and given
    // back here, in sum 0.
    if (lost & ~own & 5) terms += sign * Evaluation::KING_ROOK_PENALTY;
    if (lost & ~own & 10) terms += sign * Evaluation::QUEEN_ROOK_PENALTY;
    return terms;
}

// Along random games the incremental score is the fresh count plus the castling terms met on the way,
// and the key is the fresh key.
TEST(Evaluation, IncrementalScoreMatchesAFreshCountAlongRandomGames) {
    const char* starts[] = {Position::INITIAL_FEN, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/1P4P1/8/3pP3/8/8/1p4p1/R3K2R w KQkq d6 0 1"};
    std::mt19937 random(99);
    for (int game = 0; game < 150; ++game) {
        Board board;
        board.setPosition(Position::fromText(starts[game % 3]));
        int terms = 0;
        for (int ply = 0; ply < 80; ++ply) {
            const LegalMoves legal(board);
            if (legal.empty()) break;
            const int32_t move = legal[static_cast<int>(random() % unsigned(legal.size()))];
            // These four are read before the move, since board.state shows the new record
            // afterwards.
            const int mover = board.state->side;
            const int crBefore = board.state->cr;
            const int scoreBefore = board.state->score;
            const uint64_t keyBefore = board.state->key;
            ASSERT_TRUE(board.doMove(move));
            terms += castlingTerms(move, mover, crBefore, board.state->cr);

            const int fresh = Evaluation::whiteScore(board);
            const int expected = board.state->side == WHITE ? fresh + terms : -(fresh + terms);
            ASSERT_EQ(board.state->score, expected) << Position::fromBoard(board).toString() << " after "
                                                    << Moves::toAn(move);
            ASSERT_EQ(board.state->key, ZobristKeys::createKey(board)) << Moves::toAn(move);
            // At plies 3, 10, 17 and so on the move is undone and made again; terms stays as it
            // is, because the replay loses the same rights.
            if (ply % 7 == 3) {
                board.undoMove();
                ASSERT_EQ(board.state->score, scoreBefore);
                ASSERT_EQ(board.state->key, keyBefore);
                ASSERT_TRUE(board.doMove(move));
            }
        }
    }
}

}  // namespace
}  // namespace orrendal
