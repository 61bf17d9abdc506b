/*
 * Tests the values that play starts from: key constants, piece-square tables and the scores of
 * freshly loaded positions. No move is made here. A castling delta is XORed into the key of one
 * loaded position and must give the key of another, loaded as it stands after castling. Position
 * scores are tested twice, the second time with the colours exchanged by mirrored(), which must
 * not change a score that is seen by the side to move.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Board.h"
#include "core/Evaluation.h"
#include "core/Position.h"
#include "core/ZobristKeys.h"

namespace orrendal {
namespace {

int scoreOf(const std::string& fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board.state->score;
}

// The same position with colours exchanged and the board mirrored top to bottom.
std::string mirrored(const std::string& fen) {
    const Position p = Position::fromText(fen);
    // The two kings are only a valid position to write over. Pieces and side are replaced below,
    // while the empty castling rights and en-passant square stay, so the mirrored position drops
    // those of the original.
    Position m = Position::fromText("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    for (int sq = 0; sq < 64; ++sq) {
        // XOR with 56 turns the rank over and keeps the file, as in 4 ^ 56 = 60.
        const int code = p.piece[std::size_t(sq ^ 56)];
        // Bit 8 is the colour. An empty square has to stay 0, or it would turn into code 8.
        m.piece[std::size_t(sq)] = int8_t(code == 0 ? 0 : code ^ 8);
    }
    m.side = p.side ^ 1;
    return m.toString();
}

TEST(ZobristKeys, CheckValuesAndCastlingDeltas) {
    EXPECT_EQ(ZobristKeys::SIDE, 0xBB78C440CBC3E2D9ULL);
    EXPECT_EQ(ZobristKeys::CASTLING_RIGHTS[0], 0xB286DF1B97056C58ULL);
    EXPECT_EQ(&ZobristKeys::WHITE_ROOK, &ZobristKeys::PIECE[Pieces::WHITE_ROOK]);
    EXPECT_EQ(&ZobristKeys::BLACK_QUEEN, &ZobristKeys::PIECE[Pieces::BLACK_QUEEN]);
    for (int sq = 0; sq < 64; ++sq) {
        // XOR with zero leaves a key as it was, so entries for codes 0 and 4 have no effect.
        EXPECT_EQ(ZobristKeys::PIECE[0][sq], 0u);
        EXPECT_EQ(ZobristKeys::PIECE[4][sq], 0u);
    }
    // Castling by one XOR: the key of the position after castling, loaded afresh.
    const Board before = [] {
        Board b;
        // Neither position has castling rights, so the delta covers king, rook and side to move; a
        // change of rights has to be keyed separately.
        b.setPosition(Position::fromText("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"));
        return b;
    }();
    struct Case {
        const char* after;
        uint64_t delta;
    };
    for (const Case& c : {Case{"r3k2r/8/8/8/8/8/8/R4RK1 b - - 0 1", ZobristKeys::WKSC},
                          Case{"r3k2r/8/8/8/8/8/8/2KR3R b - - 0 1", ZobristKeys::WQSC}}) {
        Board after;
        after.setPosition(Position::fromText(c.after));
        EXPECT_EQ(before.state->key ^ c.delta, after.state->key) << c.after;
    }
    // The same deltas for black start from a key with black to move, so here the side key has to
    // drop out again.
    Board black;
    black.setPosition(Position::fromText("r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1"));
    for (const Case& c : {Case{"r4rk1/8/8/8/8/8/8/R3K2R w - - 0 1", ZobristKeys::BKSC},
                          Case{"2kr3r/8/8/8/8/8/8/R3K2R w - - 0 1", ZobristKeys::BQSC}}) {
        Board after;
        after.setPosition(Position::fromText(c.after));
        EXPECT_EQ(black.state->key ^ c.delta, after.state->key) << c.after;
    }
}

TEST(Evaluation, TablesAsWritten) {
    EXPECT_EQ(Evaluation::PAWN_TABLE[Squares::E4], 8);
    EXPECT_EQ(Evaluation::PAWN_TABLE[Squares::D4], 7);
    EXPECT_EQ(Evaluation::PAWN_TABLE[Squares::E2], -3);
    EXPECT_EQ(Evaluation::PAWN_TABLE[Squares::B7], 5);
    // Black reads the pawn table upside down: e5 gets the 8 of e4, and d5 the 7 of d4.
    EXPECT_EQ(Evaluation::SQUARE_VALUE[Pieces::BLACK_PAWN][Squares::E5], 8);
    EXPECT_EQ(Evaluation::SQUARE_VALUE[Pieces::BLACK_PAWN][Squares::D5], 7);
    EXPECT_EQ(Evaluation::KNIGHT_TABLE[Squares::A1], -11);
    EXPECT_EQ(Evaluation::KNIGHT_TABLE[Squares::A8], -10);
    // The knight table differs between its first and last rank, so a missing flip would show here
    // as -10.
    EXPECT_EQ(Evaluation::SQUARE_VALUE[Pieces::BLACK_KNIGHT][Squares::H8], -11);
    EXPECT_EQ(Evaluation::KNIGHT_TABLE[Squares::G1], -6);
    EXPECT_EQ(Evaluation::KNIGHT_TABLE[Squares::F3], 2);
    EXPECT_EQ(Evaluation::BISHOP_TABLE[Squares::C3], 7);
    EXPECT_EQ(Evaluation::BISHOP_TABLE[Squares::D3], 4);
    EXPECT_EQ(Evaluation::BISHOP_TABLE[Squares::D6], 2);
    for (int code : {3, 6, 7, 11, 14, 15})
        for (int sq = 0; sq < 64; ++sq) EXPECT_EQ(Evaluation::SQUARE_VALUE[code][sq], 0);
    // Material and square bonus in one entry: 310 for the knight and 2 for f3.
    EXPECT_EQ(Evaluation::MAN_VALUE[Pieces::WHITE_KNIGHT][Squares::F3], 312);
    EXPECT_EQ(Evaluation::MAN_VALUE[Pieces::BLACK_ROOK][Squares::A8], 510);
    EXPECT_EQ(Evaluation::MAN_VALUE[Pieces::WHITE_KING][Squares::E1], 0);
}

TEST(Evaluation, ScoresOfLoadedPositions) {
    struct Case {
        const char* fen;
        int score;
    };
    // A lone black pawn on d5 is worth 100 + 7, so white to move reads -107. The same white men
    // give 2036 or -2036, depending on who is to move.
    for (const Case& c : {
             Case{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
             Case{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", 0},
             Case{"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -11},
             Case{"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1", -8},
             Case{"4k3/8/8/8/8/8/8/RNBQK3 w - -", 510 + 304 + 322 + 900},
             Case{"4k3/8/8/8/8/8/8/RNBQK3 b - -", -(510 + 304 + 322 + 900)},
             Case{"4k3/1P6/8/8/8/8/8/4K3 w - -", 105},
             Case{"4k3/8/8/3p4/8/8/8/4K3 w - -", -107},
             Case{"4k3/8/8/8/8/8/8/4K3 w - -", 0},
         }) {
        EXPECT_EQ(scoreOf(c.fen), c.score) << c.fen;
        const std::string m = mirrored(c.fen);
        EXPECT_EQ(scoreOf(m), c.score) << m;
    }
    Board kiwipete;
    kiwipete.setPosition(
        Position::fromText("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
    // The two agree without a change of sign only because white is to move.
    EXPECT_EQ(kiwipete.state->score, Evaluation::whiteScore(kiwipete));
}

}  // namespace
}  // namespace orrendal
