#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Position.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

// orrendal-match's default openings: many distinct legal positions 8 to 12 plies into a game,
// none of them already decided on the board.
TEST(OpeningsFile, MatchOpeningsAreDistinctPlayablePositions) {
    std::ifstream in(test::dataFile("openings-match.epd"));
    ASSERT_TRUE(in);
    std::set<std::string> seen;
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        const Position p = Position::fromText(line);
        Board board;
        board.setPosition(p);
        EXPECT_GE(p.ply, 8) << line;
        EXPECT_LE(p.ply, 12) << line;
        EXPECT_FALSE(LegalMoves(board).empty()) << line;
        EXPECT_TRUE(seen.insert(line.substr(0, line.rfind(' ', line.rfind(' ') - 1))).second) << "twice: " << line;
    }
    EXPECT_GE(count, 500);
}

}  // namespace
}  // namespace orrendal
