#include "search/strong/Checks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "support/TestData.h"

namespace orrendal::strong {
namespace {

// Over every pseudo-legal move of the perft suite's positions and of the positions one move on:
// a move that gives check once made is never told as quiet. The converse may fail only for the
// moves that count as checks unseen (castling, en passant, promotions).
TEST(Checks, NoCheckIsMissedAndOnlyTheRareMovesAreGuessed) {
    std::ifstream in(test::dataFile("perftsuite.epd"));
    ASSERT_TRUE(in);
    int checks = 0;
    int positions = 0;
    auto verify = [&](Board& b) {
        if (b.isChecked()) return;
        ++positions;
        int32_t list[Moves::MAX_MOVES];
        int n = b.generateCaptures(list, 0);
        n = b.generateNonCaptures(list, n);
        for (int i = 0; i < n; ++i) {
            const int32_t m = list[i];
            const bool told = givesCheck(b, m);
            if (!b.doMove(m)) continue;
            const bool real = b.isChecked();
            b.undoMove();
            checks += real;
            if (real) {
                EXPECT_TRUE(told) << Moves::toAn(m) << " in " << Position::fromBoard(b).toString();
            }
            const bool rare = Moves::isCastle(m) || Moves::isEnPassant(m) || Moves::isPromotion(m);
            if (!real && !rare) {
                EXPECT_FALSE(told) << Moves::toAn(m) << " in " << Position::fromBoard(b).toString();
            }
        }
    };
    for (std::string line; std::getline(in, line);) {
        Board b;
        b.setPosition(Position::fromText(line.substr(0, line.find(';'))));
        verify(b);
        int32_t list[Moves::MAX_MOVES];
        const int n = b.generateLegalMoves(list, 0);
        for (int i = 0; i < n; ++i) {
            b.doMove(list[i]);
            verify(b);
            b.undoMove();
        }
    }
    EXPECT_GT(positions, 1000);
    EXPECT_GT(checks, 100);
}

// Uncovered checks by each kind of line, and a man that moves along the line it blocks.
TEST(Checks, UncoveredChecks) {
    struct Case {
        const char* fen;
        const char* move;
        bool check;
    };
    const Case cases[] = {
        {"4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1", "Nc5", true},      // file
        {"4k3/8/8/8/8/8/4P3/K3R3 w - - 0 1", "e3", false},      // the pawn stays on the file
        {"k7/8/8/8/8/5N2/8/3K3B w - - 0 1", "Nd4", true},       // diagonal
        {"K7/8/8/8/8/8/8/R2B3k w - - 0 1", "Bb3", true},        // rank
        {"K7/8/8/8/8/8/8/RNB4k w - - 0 1", "Bb2", false},       // another man still blocks
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "Kd3", true},       // the king uncovers
    };
    for (const Case& c : cases) {
        Board b;
        b.setPosition(Position::fromText(c.fen));
        const int32_t m = Moves::parse(c.move, b);
        EXPECT_EQ(givesCheck(b, m), c.check) << c.fen << " " << c.move;
        ASSERT_TRUE(b.doMove(m));
        EXPECT_EQ(b.isChecked(), c.check) << c.fen << " " << c.move;
    }
}

}  // namespace
}  // namespace orrendal::strong
