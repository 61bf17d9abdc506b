#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/BoardFixtures.h"

namespace orrendal {
namespace {

using test::anOf;
using test::boardOf;
using Strings = std::vector<std::string>;

Strings generated(const Board& board, int (Board::*generator)(int32_t*, int) const) {
    int32_t list[Moves::MAX_MOVES];
    const int n = (board.*generator)(list, 0);
    return anOf(std::vector<int32_t>(list, list + n));
}

// The legal list built literally: every pseudo-legal move is tried on the board.
std::vector<int32_t> legalByMaking(Board& board) {
    int32_t list[Moves::MAX_MOVES];
    int end = board.isChecked() ? board.generateCheckEvasions(list, 0)
                                : board.generateNonCaptures(list, board.generateCaptures(list, 0));
    for (int i = 0; i < end;) {
        if (board.doMove(list[i])) {
            board.undoMove();
            ++i;
        } else {
            list[i] = list[--end];
        }
    }
    return std::vector<int32_t>(list, list + end);
}

TEST(MoveGen, StartPositionOrder) {
    Board board;
    EXPECT_EQ(test::legalMoves(board).size(), 20u);
    EXPECT_TRUE(generated(board, &Board::generateCaptures).empty());
    EXPECT_EQ(generated(board, &Board::generateNonCaptures),
              (Strings{"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4", "f2f3",
                       "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"}));
}

TEST(MoveGen, PromotionsInEachGenerator) {
    const Board board = boardOf("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(generated(board, &Board::generateCaptures), (Strings{"b7a8Q", "b7a8N", "b7a8B", "b7a8R"}));
    EXPECT_EQ(generated(board, &Board::generateQuies), (Strings{"b7a8Q"}));
    const Strings quiet = generated(board, &Board::generateNonCaptures);
    ASSERT_GE(quiet.size(), 4u);
    EXPECT_EQ(Strings(quiet.begin(), quiet.begin() + 4), (Strings{"b7b8Q", "b7b8N", "b7b8B", "b7b8R"}));

    const Board black = boardOf("4k3/8/8/8/8/8/6p1/4K2R b - - 0 1");
    EXPECT_EQ(generated(black, &Board::generateCaptures), (Strings{"g2h1Q", "g2h1N", "g2h1B", "g2h1R"}));
    EXPECT_EQ(generated(black, &Board::generateQuies), (Strings{"g2h1Q"}));
}

TEST(MoveGen, CaptureOrder) {
    // En passant first, then pawns towards a and towards h, knights, bishops, rooks, queens, king.
    const Board board = boardOf("4k3/8/8/1rPpP3/1n1N1b2/2Q5/8/4K3 w - d6 0 1");
    EXPECT_EQ(generated(board, &Board::generateCaptures), (Strings{"c5d6", "e5d6", "d4b5", "c3b4"}));
}

TEST(MoveGen, EvasionsKeepTheKingOffTheCheckersLines) {
    // e7 is not attacked while the king still stands on e8, but the rook sees it once it steps.
    Board board = boardOf("4k3/8/8/8/8/8/8/4R1K1 b - - 0 1");
    EXPECT_EQ(generated(board, &Board::generateCheckEvasions), (Strings{"e8d7", "e8f7", "e8d8", "e8f8"}));

    // Double check: rook on the file, bishop on the diagonal; the knight could take the bishop.
    board = boardOf("4r1k1/8/8/8/1b6/8/2N5/4K3 w - - 0 1");
    EXPECT_EQ(generated(board, &Board::generateCheckEvasions), (Strings{"e1d1", "e1f1", "e1f2"}));

    // Single check by a bishop: king moves, then interpositions from the king outwards.
    board = boardOf("k7/8/8/b7/8/5N2/1PP5/4K3 w - - 0 1");
    EXPECT_EQ(generated(board, &Board::generateCheckEvasions),
              (Strings{"e1d1", "e1f1", "e1e2", "e1f2", "f3d2", "c2c3", "b2b4"}));
    // Captures of the checker by pawns and pieces, before any interposition.
    board = boardOf("k7/8/8/8/1b6/P2N4/8/4K3 w - - 0 1");
    EXPECT_EQ(generated(board, &Board::generateCheckEvasions),
              (Strings{"e1d1", "e1f1", "e1e2", "e1f2", "a3b4", "d3b4"}));
}

TEST(MoveGen, EnPassantEvasionThatUncoversTheKing) {
    // The pawn that checks by its double step is taken en passant, but d5 then opens a8-e4.
    Board board = boardOf("b3k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1");
    const Strings evasions = generated(board, &Board::generateCheckEvasions);
    EXPECT_NE(std::find(evasions.begin(), evasions.end(), "e5d6"), evasions.end());
    const Strings legal = anOf(test::legalMoves(board));
    EXPECT_EQ(std::find(legal.begin(), legal.end(), "e5d6"), legal.end());
    EXPECT_NE(std::find(legal.begin(), legal.end(), "e4e3"), legal.end());

    // Without the bishop the capture stands.
    board = boardOf("4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1");
    const Strings plain = anOf(test::legalMoves(board));
    EXPECT_NE(std::find(plain.begin(), plain.end(), "e5d6"), plain.end());
}

TEST(MoveGen, LegalListMatchesTryingEveryMove) {
    std::mt19937 rng(4711);
    std::vector<std::string> fens = test::suiteFens();
    fens.push_back(Position::INITIAL_FEN);
    int positions = 0;
    for (const std::string& fen : fens) {
        Board board = boardOf(fen);
        for (int ply = 0; ply < 40; ++ply, ++positions) {
            const std::vector<int32_t> legal = test::legalMoves(board);
            ASSERT_EQ(anOf(legal), anOf(legalByMaking(board))) << Position::fromBoard(board).toString();
            for (int32_t m : legal) {
                ASSERT_TRUE(Moves::isValid(m, board)) << Moves::toAn(m);
                if (board.isChecked()) {
                    ASSERT_TRUE(Moves::isLegalBeingChecked(m, board)) << Moves::toAn(m);
                }
            }
            if (legal.empty()) break;
            board.doMove(legal[rng() % legal.size()]);
        }
    }
    EXPECT_GT(positions, 3000);
}

TEST(MoveGen, StaticExchange) {
    struct Case {
        const char* fen;
        const char* move;
        int score;
    };
    const Case cases[] = {
        {"4k3/8/2p5/3n4/4P3/8/8/4K3 w - - 0 1", "exd5", 210},
        {"4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "Qxd5", -800},
        {"4r1k1/8/8/4n3/8/8/4R3/4Q1K1 w - - 0 1", "Rxe5", 310},
        {"4r1k1/8/8/4n3/8/8/4R3/6K1 w - - 0 1", "Rxe5", -200},
        {"4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "Rxd5", 100},
        // The king retakes only when nothing can take it back.
        {"8/8/3k4/3p4/8/8/8/3RK3 w - - 0 1", "Rxd5+", 100 - 510},
        {"8/8/3k4/3p4/8/8/3R4/3RK3 w - - 0 1", "Rxd5+", 100},
        // A pawn's capture uncovers the bishop behind it on the diagonal, which wins the retake.
        {"4k3/8/2b5/3p4/4P3/5B2/8/4K3 w - - 0 1", "exd5", 100},
        {"4k3/8/2b5/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", 0},
        // A queen on the far side of the square backs the defending rook.
        {"3qk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "Rxd5", 100 - 510 + 510 - 510},
        // A promotion with capture counts the new piece.
        {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "axb8=Q+", 510 + 800},
    };
    for (const Case& c : cases) {
        Board board = boardOf(c.fen);
        EXPECT_EQ(board.getSeeScore(Moves::parse(c.move, board)), c.score) << c.fen << " " << c.move;
    }
    // The queen behind the rook on e2 is found through it, away from e5.
    const Board board = boardOf("4r1k1/8/8/4n3/8/8/4R3/4Q1K1 w - - 0 1");
    EXPECT_EQ(board.getXRayers(Squares::E2, Squares::E5), Bitboards::BIT[Squares::E1]);
    EXPECT_EQ(board.getXRayers(Squares::E5, Squares::E2), Bitboards::BIT[Squares::E8]);
    EXPECT_EQ(board.getXRayers(Squares::D2, Squares::E5), 0u);
}

TEST(MoveGen, ValidityOfStoredMoves) {
    Board board;
    const int32_t e2e4 = Moves::parse("e4", board);
    const int32_t nf3 = Moves::parse("Nf3", board);
    EXPECT_TRUE(Moves::isValid(e2e4, board));
    EXPECT_FALSE(Moves::isValid(0, board));
    EXPECT_FALSE(Moves::isValid(-1, board));
    EXPECT_FALSE(Moves::isValid(e2e4 | (1 << 28), board));
    // A promotion field on a move that does not promote, or a pawn onto the last rank without one.
    EXPECT_FALSE(Moves::isValid(e2e4 | (Pieces::WHITE_QUEEN << 20), board));
    const Board seventh = boardOf("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(Moves::isValid(Moves::make(Squares::B7, Squares::B8, Pieces::WHITE_PAWN), seventh));
    EXPECT_FALSE(Moves::isValid(Moves::make(Squares::B7, Squares::B8, Pieces::WHITE_PAWN, 0, Pieces::WHITE_KING),
                                seventh));
    EXPECT_FALSE(Moves::isValid(Moves::make(Squares::B7, Squares::B8, Pieces::WHITE_PAWN, 0, Pieces::BLACK_QUEEN),
                                seventh));
    EXPECT_TRUE(Moves::isValid(Moves::make(Squares::B7, Squares::B8, Pieces::WHITE_PAWN, 0, Pieces::WHITE_KNIGHT),
                               seventh));

    // The square passed over has become occupied.
    board = boardOf("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");
    EXPECT_FALSE(Moves::isValid(e2e4, board));

    // A rook whose path is blocked, then free.
    const int32_t rook = Moves::make(Squares::A1, Squares::A8, Pieces::WHITE_ROOK);
    EXPECT_FALSE(Moves::isValid(rook, boardOf("4k3/8/8/8/P7/8/8/R3K3 w - - 0 1")));
    EXPECT_TRUE(Moves::isValid(rook, boardOf("4k3/8/8/8/8/8/8/R3K3 w - - 0 1")));

    // Castling needs the right and the empty squares.
    EXPECT_TRUE(Moves::isValid(CASTLE_WHITE_KING_SIDE, boardOf("4k3/8/8/8/8/8/8/4K2R w K - 0 1")));
    EXPECT_FALSE(Moves::isValid(CASTLE_WHITE_KING_SIDE, boardOf("4k3/8/8/8/8/8/8/4K2R w - - 0 1")));
    EXPECT_FALSE(Moves::isValid(CASTLE_WHITE_KING_SIDE, boardOf("4k3/8/8/8/8/8/8/4KB1R w K - 0 1")));
    EXPECT_FALSE(Moves::isValid(CASTLE_WHITE_KING_SIDE | 0x40, boardOf("4k3/8/8/8/8/8/8/4K2R w K - 0 1")));

    // The wrong side to move, a changed man on the destination, en passant without its square.
    board = Board();
    board.doMove(e2e4);
    EXPECT_FALSE(Moves::isValid(nf3, board));
    Board ep = boardOf("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
    const int32_t exd6 = Moves::parse("exd6", ep);
    EXPECT_TRUE(Moves::isValid(exd6, ep));
    EXPECT_FALSE(Moves::isValid(exd6, boardOf("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1")));
    // A capture onto the empty en-passant square without the en-passant flag would take a man that
    // is not there.
    EXPECT_FALSE(Moves::isValid(Moves::make(Squares::E5, Squares::D6, Pieces::WHITE_PAWN, Pieces::BLACK_PAWN), ep));
}

TEST(MoveGen, CheckAnswersAndKingSafetyShortOfMaking) {
    // Two checkers: an interposition cannot answer.
    Board board = boardOf("4r1k1/8/8/8/1b6/8/2N5/4K2R w - - 0 1");
    EXPECT_FALSE(Moves::isLegalBeingChecked(Moves::make(Squares::C2, Squares::B4, Pieces::WHITE_KNIGHT,
                                                        Pieces::BLACK_BISHOP),
                                            board));
    EXPECT_TRUE(Moves::isLegalBeingChecked(Moves::make(Squares::E1, Squares::F1, Pieces::WHITE_KING), board));
    EXPECT_FALSE(Moves::isLegalBeingChecked(Moves::make(Squares::E1, Squares::E2, Pieces::WHITE_KING), board));

    // The en-passant capture of the pawn that checks by its double step answers the check.
    board = boardOf("4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1");
    EXPECT_TRUE(Moves::isLegalBeingChecked(Moves::parse("exd6", board), board));
    // A quiet move elsewhere does not.
    board = boardOf("4k3/8/8/3pP3/4K3/8/P7/8 w - d6 0 1");
    EXPECT_FALSE(Moves::isLegalBeingChecked(Moves::make(Squares::A2, Squares::A3, Pieces::WHITE_PAWN), board));

    // Out of check: a pinned man may move only along its pin line; a king not onto an attacked square.
    board = boardOf("4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1");
    EXPECT_TRUE(Moves::isLegalNotBeingChecked(Moves::make(Squares::E2, Squares::E5, Pieces::WHITE_ROOK), board));
    EXPECT_FALSE(Moves::isLegalNotBeingChecked(Moves::make(Squares::E2, Squares::D2, Pieces::WHITE_ROOK), board));
    board = boardOf("3r2k1/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(Moves::isLegalNotBeingChecked(Moves::make(Squares::E1, Squares::D2, Pieces::WHITE_KING), board));
    EXPECT_TRUE(Moves::isLegalNotBeingChecked(Moves::make(Squares::E1, Squares::F2, Pieces::WHITE_KING), board));
}

}  // namespace
}  // namespace orrendal
