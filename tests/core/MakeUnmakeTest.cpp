/*
 * Tests making and unmaking of moves by comparing whole boards. playRandomGame goes forward
 * through random moves, holds each new position against the same one loaded afresh, and then walks
 * back against copies taken on the way. The remaining tests pin single effects on chosen
 * positions: the change of score, the refusal of illegal moves, and the rights, idle count,
 * en-passant square and key in the new record. Null moves have their own undo, so a game has to
 * remember which of its steps were null.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/ZobristKeys.h"
#include "core/BoardFixtures.h"

namespace orrendal {
namespace {

using test::boardOf;
using test::differences;
using test::reloaded;

int32_t parse(Board& board, const std::string& text) { return Moves::parse(text, board); }

// Plays random legal moves, with a null move now and then, comparing with the position loaded
// afresh after each make and with the remembered board after each unmake. Scores are compared with a
// fresh load only while no castling term can have entered them (they depend on the path).
void playRandomGame(Board& board, std::mt19937& rng, int plies) {
    // before and nulls grow and shrink together, one entry for each step made: the board as it
    // was, and whether the step was a null move.
    std::vector<Board> before;
    std::vector<char> nulls;
    // Rights can be lost in play but not won back, so a game that starts without them meets no
    // castling term at all. With even one right left, the scores are not compared with fresh loads
    // for the whole game.
    const bool scoreIsPathFree = board.state->cr == 0;
    for (int ply = 0; ply < plies; ++ply) {
        int32_t pseudo[Moves::MAX_MOVES];
        const bool checked = board.isChecked();
        const int n = checked ? board.generateCheckEvasions(pseudo, 0)
                              : board.generateNonCaptures(pseudo, board.generateCaptures(pseudo, 0));
        const std::vector<int32_t> legal = test::legalMoves(board);
        if (legal.empty()) break;
        // A refused move leaves the board exactly as it was.
        for (int i = 0; i < n; ++i) {
            bool isLegal = false;
            for (int32_t m : legal) isLegal |= m == pseudo[i];
            // Only moves missing from the legal list go on to be tried, so every doMove below has
            // to fail.
            if (isLegal) continue;
            const Board copy(board);
            ASSERT_FALSE(board.doMove(pseudo[i])) << Moves::toAn(pseudo[i]);
            ASSERT_EQ(differences(board, copy), "") << "refused " << Moves::toAn(pseudo[i]);
        }
        // Copied before the step is made, so that undoing the step must lead back to exactly this
        // board.
        before.emplace_back(board);
        // A side in check may not pass, since its king could then be taken. Otherwise about one
        // step in eight is a null move.
        const bool null = !checked && rng() % 8 == 0;
        nulls.push_back(null);
        if (null) {
            const uint64_t key = board.state->key;
            const int ep = board.state->epSquare;
            board.doNullMove();
            // Men and rights stay, so only the side key changes and the key of an en-passant
            // square, if there was one. NO_SQUARE must not be used as an index.
            ASSERT_EQ(board.state->key, key ^ ZobristKeys::SIDE ^ (ep == NO_SQUARE ? 0 : ZobristKeys::EP_SQUARE[ep]));
        } else {
            // Castling, en passant and promotions are rare at random; they get every other turn.
            std::vector<int32_t> special;
            for (int32_t m : legal)
                if (Moves::isCastle(m) || Moves::isEnPassant(m) || Moves::isPromotion(m)) special.push_back(m);
            // The condition groups as (not empty and odd) ? special : legal, so legal is also the
            // choice when there is no special move.
            const std::vector<int32_t>& pool = !special.empty() && rng() % 2 ? special : legal;
            const int32_t move = pool[rng() % pool.size()];
            ASSERT_TRUE(board.doMove(move)) << Moves::toAn(move);
        }
        // Compared at every ply, so that a mistake shows up at the move that made it and not many
        // moves later.
        const Board fresh = reloaded(board);
        ASSERT_EQ(differences(board, fresh, scoreIsPathFree), "") << Position::fromBoard(board).toString();
        ASSERT_EQ(board.state->key, ZobristKeys::createKey(board));
    }
    while (!before.empty()) {
        // Last made, first undone. The entry on top tells which undo fits, and it is removed only
        // after the comparison.
        if (nulls.back())
            board.undoNullMove();
        else
            board.undoMove();
        ASSERT_EQ(differences(board, before.back()), "") << Position::fromBoard(board).toString();
        before.pop_back();
        nulls.pop_back();
    }
}

TEST(MakeUnmake, RandomGamesMatchFreshlyLoadedPositions) {
    // One generator with a fixed seed runs through all games: the three games from a position
    // differ, yet every run repeats them.
    std::mt19937 rng(20261221);
    std::vector<std::string> fens = test::suiteFens();
    // Without this, an empty suite would let the test pass on the start position alone.
    ASSERT_GT(fens.size(), 100u);
    fens.push_back(Position::INITIAL_FEN);
    for (const std::string& fen : fens) {
        for (int game = 0; game < 3; ++game) {
            Board board = boardOf(fen);
            const Board start(board);
            playRandomGame(board, rng, 60);
            // A failed ASSERT leaves only playRandomGame, so the test has to stop here itself.
            if (HasFatalFailure()) return;
            ASSERT_EQ(differences(board, start), "") << fen;
        }
    }
}

struct ScoreCase {
    const char* fen;
    const char* move;
    int change;  // new score + old score, the mover's gain seen by the opponent
};

TEST(MakeUnmake, ScoreChangesOfTheCastlingTermsAndPromotions) {
    // For Rxh8+ the opponent sees the loss of a rook (510) and of the king-side right (15),
    // against 15 for the right that the mover gives up by leaving h1. The king pays 15 with one
    // right left as well as with two.
    const ScoreCase cases[] = {
        {Position::INITIAL_FEN, "e4", -11},
        {Position::INITIAL_FEN, "Nf3", -8},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O", -25},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "O-O-O", -20},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Kf1", 15},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", "Kf1", 15},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rb1", 12},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rg1", 15},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "Rg1", 0},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rxh8+", -510 - 15 + 15},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rxa8+", -510 - 12 + 12},
        {"r3k2r/8/8/8/8/8/8/4K2Q w kq - 0 1", "Qxh8+", -510 - 15},
        {"r3k3/8/8/8/8/8/8/4K2Q w q - 0 1", "Qh8+", 0},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=Q+", 5 - 800},
        {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b8=N", 5 + 6 - 210},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", 8 - 9 - (100 + 7)},
    };
    for (const ScoreCase& c : cases) {
        Board board = boardOf(c.fen);
        const int old = board.state->score;
        ASSERT_TRUE(board.doMove(parse(board, c.move))) << c.fen << " " << c.move;
        // The old score is the mover's view and the new one the opponent's, so whatever the move
        // leaves alone cancels out. For exd6 the old score is 108 - 107 = 1 and the new one -109,
        // in sum -108.
        EXPECT_EQ(board.state->score + old, c.change) << c.fen << " " << c.move;
    }
    // Later king moves cost nothing once the rights are gone.
    Board board = boardOf("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Kf1 and Kf8 use up the rights of both sides, so Ke8 below is measured with nothing left to
    // lose.
    for (const char* text : {"Kf1", "Kf8", "Ke1"}) ASSERT_TRUE(board.doMove(parse(board, text)));
    const int old = board.state->score;
    ASSERT_TRUE(board.doMove(parse(board, "Ke8")));
    EXPECT_EQ(board.state->score + old, 0);
}

TEST(MakeUnmake, RefusedMovesAndCastlingThroughAttacks) {
    struct Case {
        const char* fen;
        // Given as a finished word and not as text, because parse would turn down some of these
        // moves before doMove saw them.
        int32_t move;
        bool legal;
    };
    const int32_t pinnedKnight = Moves::make(Squares::E2, Squares::C3, Pieces::WHITE_KNIGHT);
    const int32_t rookAlongPin = Moves::make(Squares::E2, Squares::E5, Pieces::WHITE_ROOK);
    // The king steps back along the line of the checking rook. Only the king itself shields d8, so
    // the move must be refused.
    const int32_t kingAlongRook = Moves::make(Squares::E8, Squares::D8, Pieces::BLACK_KING);
    const Case cases[] = {
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", pinnedKnight, false},
        {"4r2k/8/8/8/8/8/4R3/4K3 w - - 0 1", rookAlongPin, true},
        {"4k2R/8/8/8/8/8/8/4K3 b - - 0 1", kingAlongRook, false},
        {"4k3/8/8/8/2b5/8/8/4K2R w K - 0 1", CASTLE_WHITE_KING_SIDE, false},
        {"4k3/8/8/8/8/8/6b1/4K2R w K - 0 1", CASTLE_WHITE_KING_SIDE, false},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", CASTLE_WHITE_KING_SIDE, true},
        {"4k3/8/8/8/8/5b2/8/4K2R w K - 0 1", CASTLE_WHITE_KING_SIDE, true},  // only h1 attacked
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", CASTLE_WHITE_QUEEN_SIDE, true},
        {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", CASTLE_WHITE_QUEEN_SIDE, true},  // b1 may be attacked
        {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", CASTLE_WHITE_QUEEN_SIDE, false},
        {"4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", CASTLE_WHITE_KING_SIDE, false},  // in check
        {"r3k3/8/8/8/8/8/8/3RK3 b q - 0 1", CASTLE_BLACK_QUEEN_SIDE, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", CASTLE_BLACK_KING_SIDE, true},
    };
    for (const Case& c : cases) {
        Board board = boardOf(c.fen);
        const Board copy(board);
        EXPECT_EQ(board.doMove(c.move), c.legal) << c.fen;
        // A refused move has already been taken back by doMove, so only a move that stands is
        // undone.
        if (c.legal)
            board.undoMove();
        EXPECT_EQ(differences(board, copy), "") << c.fen;
    }
    // Typed castling out of check is read, and then refused by the make operation.
    Board board = boardOf("4r1k1/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_FALSE(board.doMove(parse(board, "O-O")));
}

TEST(MakeUnmake, RecordFieldsOfPawnStepsCapturesAndNullMoves) {
    Board board;
    // A default Board holds the start position.
    ASSERT_TRUE(board.doMove(parse(board, "e4")));
    EXPECT_EQ(board.state->epSquare, Squares::E3);  // even with no black pawn to take
    EXPECT_EQ(board.state->idle, 0);
    ASSERT_TRUE(board.doMove(parse(board, "Nf6")));
    EXPECT_EQ(board.state->epSquare, NO_SQUARE);
    EXPECT_EQ(board.state->idle, 1);

    board = boardOf("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1");
    ASSERT_TRUE(board.doMove(parse(board, "O-O")));
    // Castling is neither a pawn move nor a capture, so the count goes on from the 3 in the FEN;
    // the null move below adds one more.
    EXPECT_EQ(board.state->idle, 4);
    EXPECT_EQ(board.state->cr, BoardState::BLACK_KING_SIDE | BoardState::BLACK_QUEEN_SIDE);
    const uint64_t key = board.state->key;
    board.doNullMove();
    EXPECT_EQ(board.state->idle, 5);
    EXPECT_EQ(board.state->cr, BoardState::BLACK_KING_SIDE | BoardState::BLACK_QUEEN_SIDE);
    // Castling left no en-passant square, so the side key is the only difference.
    EXPECT_EQ(board.state->key, key ^ ZobristKeys::SIDE);
    board.undoNullMove();
    EXPECT_EQ(board.state->key, key);

    // A rook captured on h8 takes black's king-side right with it, once.
    board = boardOf("r3k2r/8/8/8/8/8/8/4K2R w kq - 0 1");
    ASSERT_TRUE(board.doMove(parse(board, "Rxh8+")));
    EXPECT_EQ(board.state->cr, BoardState::BLACK_QUEEN_SIDE);
    EXPECT_EQ(board.state->idle, 0);
    board = boardOf("r3k2r/8/8/8/8/8/8/4K2R b kq - 0 1");
    // Rh7 gives up the right and Rh8 does not bring it back. The capture that follows must leave
    // the cleared bit alone; flipping it would restore the right.
    for (const char* text : {"Rh7", "Kf1", "Rh8"}) ASSERT_TRUE(board.doMove(parse(board, text))) << text;
    ASSERT_EQ(board.state->cr, BoardState::BLACK_QUEEN_SIDE);
    ASSERT_TRUE(board.doMove(parse(board, "Rxh8+")));
    EXPECT_EQ(board.state->cr, BoardState::BLACK_QUEEN_SIDE);
}

}  // namespace
}  // namespace orrendal
