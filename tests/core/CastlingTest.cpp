#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/BoardFixtures.h"
#include "core/Moves.h"
#include "core/Position.h"

namespace orrendal {
namespace {

using test::boardOf;

// Every reader of a castling (the quiet generator, the stored-word test, the SAN and coordinate
// readers) must agree on when it may be tried, and making it must give the position a fresh load
// of its result gives, score terms aside.
struct CastlingCase {
    int32_t word;
    const char* san;
    int kingFrom, kingTo;
    // The position with every square between king and rook empty, and the position after castling.
    const char* fen;
    const char* after;
    // The squares between king and rook, each of which stops the castling when occupied.
    std::vector<int> between;
};

bool generates(const Board& board, int32_t word) {
    int32_t list[Moves::MAX_MOVES];
    const int n = board.generateNonCaptures(list, 0);
    return std::find(list, list + n, word) != list + n;
}

TEST(Castling, EveryReaderAgreesOnTheRightAndTheEmptySquares) {
    const char* both = "r3k2r/8/8/8/8/8/8/R3K2R";
    const CastlingCase cases[] = {
        {CASTLE_WHITE_KING_SIDE, "O-O", Squares::E1, Squares::G1, "w KQkq - 0 1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 1 1",
         {Squares::F1, Squares::G1}},
        {CASTLE_WHITE_QUEEN_SIDE, "O-O-O", Squares::E1, Squares::C1, "w KQkq - 0 1",
         "r3k2r/8/8/8/8/8/8/2KR3R b kq - 1 1", {Squares::B1, Squares::C1, Squares::D1}},
        {CASTLE_BLACK_KING_SIDE, "O-O", Squares::E8, Squares::G8, "b KQkq - 0 1", "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 1 2",
         {Squares::F8, Squares::G8}},
        {CASTLE_BLACK_QUEEN_SIDE, "O-O-O", Squares::E8, Squares::C8, "b KQkq - 0 1",
         "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 1 2", {Squares::B8, Squares::C8, Squares::D8}},
    };
    for (const CastlingCase& c : cases) {
        const std::string fen = std::string(both) + " " + c.fen;
        Board open = boardOf(fen);
        EXPECT_TRUE(generates(open, c.word)) << fen;
        EXPECT_TRUE(Moves::isValid(c.word, open)) << fen;
        EXPECT_EQ(Moves::parse(c.san, open), c.word) << fen;
        EXPECT_EQ(Moves::create(c.kingFrom, c.kingTo, Pieces::EMPTY, open), c.word) << fen;
        ASSERT_TRUE(open.doMove(c.word)) << fen;
        EXPECT_EQ(Position::fromBoard(open).toString(), c.after);
        // The castling bonus lives only in the incremental score, which a fresh load does not know.
        EXPECT_EQ(test::differences(open, boardOf(c.after), false), "") << fen;

        // Without the right, or with any one square between king and rook occupied, none of them
        // offers the castling.
        std::vector<Position> closed;
        Position noRight = Position::fromText(fen);
        noRight.cr &= ~(c.word == CASTLE_WHITE_KING_SIDE    ? BoardState::WHITE_KING_SIDE
                        : c.word == CASTLE_WHITE_QUEEN_SIDE ? BoardState::WHITE_QUEEN_SIDE
                        : c.word == CASTLE_BLACK_KING_SIDE  ? BoardState::BLACK_KING_SIDE
                                                            : BoardState::BLACK_QUEEN_SIDE);
        closed.push_back(noRight);
        for (const int sq : c.between) {
            Position blocked = Position::fromText(fen);
            blocked.piece[std::size_t(sq)] = int8_t(sq < 8 ? Pieces::WHITE_KNIGHT : Pieces::BLACK_KNIGHT);
            closed.push_back(blocked);
        }
        for (const Position& p : closed) {
            Board board;
            board.setPosition(p);
            const std::string where = p.toString();
            EXPECT_FALSE(generates(board, c.word)) << where;
            EXPECT_FALSE(Moves::isValid(c.word, board)) << where;
            EXPECT_THROW(Moves::parse(c.san, board), std::invalid_argument) << where;
            EXPECT_THROW(Moves::create(c.kingFrom, c.kingTo, Pieces::EMPTY, board), std::invalid_argument) << where;
        }
    }
}

}  // namespace
}  // namespace orrendal
