#include <gtest/gtest.h>

#include <string>

#include "MatchGame.h"
#include "core/Board.h"
#include "core/Position.h"

namespace orrendal {
namespace {

TEST(MatchGame, InsufficientMaterial) {
    struct Case {
        const char* fen;
        bool dead;
    };
    const Case cases[] = {
        {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", true},           // bare kings
        {"8/8/4k3/8/8/3K4/5N2/8 w - - 0 1", true},         // a knight
        {"8/8/4k3/8/8/3K4/5b2/8 w - - 0 1", true},         // a bishop
        {"8/8/2b1k3/8/8/3K4/4B3/8 w - - 0 1", true},       // bishops on light squares, one each
        {"8/2b5/4k3/8/8/3KB3/8/B7 b - - 0 1", true},      // three bishops, all on dark squares
        {"8/8/1b2k3/8/8/3K4/4B3/8 w - - 0 1", false},      // bishops on both colours
        {"8/8/4k3/8/8/3K4/4NN2/8 w - - 0 1", false},       // two knights can mate with help
        {"8/8/4kn2/8/8/3K4/4B3/8 w - - 0 1", false},       // knight and bishop
        {"8/8/4k3/8/8/3K4/4P3/8 w - - 0 1", false},        // a pawn
        {"8/8/4k3/8/8/3K4/4r3/8 w - - 0 1", false},        // a rook
        {"8/8/4k3/8/8/3K4/8/7q w - - 0 1", false},         // a queen
    };
    for (const Case& c : cases) {
        Board board;
        board.setPosition(Position::fromText(c.fen));
        EXPECT_EQ(MatchGame::insufficientMaterial(board), c.dead) << c.fen;
    }
}

}  // namespace
}  // namespace orrendal
