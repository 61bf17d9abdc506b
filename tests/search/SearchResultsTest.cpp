/*
 * Checks the text and figures of a search report, then how a line of best moves is built and
 * lengthened. Reports are made from move words that line() parses on a board it restores. The
 * later tests fill a PrimaryVariation from the deepest ply up to the root, since each update takes
 * over the row of the next ply, and then read it back or let extend continue it with table moves.
 */
#include "search/SearchResults.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "search/PrimaryVariation.h"
#include "search/Table.h"

namespace orrendal {
namespace {

// The moves of a SAN line played from board, taken back afterwards.
std::vector<int32_t> line(Board& board, const std::vector<std::string>& sans) {
    std::vector<int32_t> out;
    for (const std::string& san : sans) {
        // Each SAN is read in the position reached so far, so a move must be made before the next
        // is parsed.
        out.push_back(Moves::parse(san, board));
        EXPECT_TRUE(board.doMove(out.back()));
    }
    for (std::size_t i = 0; i < sans.size(); ++i) board.undoMove();
    return out;
}

TEST(SearchResultsTest, ReportTextHasFixedColumns) {
    Board board;
    const std::vector<int32_t> pv = line(board, {"e4", "e5", "Nf3"});
    // The mate score 31998 prints as M1. The speed is nodes per second cut to a whole number:
    // 1200005 * 1000 / 1234 is about 972451.4, so 972451.
    const SearchResults running(5, 1234, 1200005, 5, 32, pv[0], 31998, pv.data(), 3);
    EXPECT_EQ(running.toString(board),
              " 5" "     (5/32)" "        1.23" "         1,200,005" "          M1" "         (972,451/s)"
              "\n1. e4 e5 2. Nf3");
    EXPECT_FALSE(running.isPlyCompleted());
    EXPECT_EQ(running.getSpeed(), 972451);

    // With all 20 moves done, >>> replaces the counter. A time of 0 gives speed 0 instead of a
    // division by zero.
    const SearchResults done(12, 0, 999, 20, 20, pv[0], -35, pv.data(), 1);
    const std::string text = done.toString(board);
    EXPECT_EQ(text, "12 >>>       " "        0.00" "               999" "         -35" "               (0/s)"
                    "\n1. e4");
    // The columns are 2, 11, 12, 18, 12 and 20 characters wide, so the line break sits at index
    // 75.
    EXPECT_EQ(text.find('\n'), 75u);
    EXPECT_TRUE(done.isPlyCompleted());

    // Fields wider than their columns are never cut.
    const SearchResults wide(3, 1, 123456789012345LL, 1, 2, pv[0], 0, pv.data(), 1);
    EXPECT_EQ(wide.toString(board), " 3      (1/2)        0.00123,456,789,012,345           0(123,456,789,012,345,000/s)"
                                    "\n1. e4");
}

TEST(SearchResultsTest, LongLinesAreWrappedAt79Columns) {
    Board board;
    std::vector<std::string> sans;
    for (int i = 0; i < 8; ++i)
        for (const char* s : {"Nf3", "Nf6", "Ng1", "Ng8"}) sans.push_back(s);
    const std::vector<int32_t> pv = line(board, sans);
    const SearchResults r(4, 10, 10, 1, 20, pv[0], 0, pv.data(), static_cast<int>(pv.size()));
    const std::string text = r.toString(board);
    const std::string body = text.substr(text.find('\n') + 1);
    EXPECT_NE(body.find('\n'), std::string::npos);
    std::size_t from = 0;
    while (from <= body.size()) {
        // The last line has no break after it and ends with the body; from then passes the size
        // and ends the loop.
        std::size_t to = body.find('\n', from);
        if (to == std::string::npos) to = body.size();
        EXPECT_LE(to - from, 79u);
        from = to + 1;
    }
    EXPECT_EQ(r.getPvLength(), 32);
    EXPECT_EQ(r.getPv(), pv);
}

TEST(PrimaryVariationTest, UpdateCopiesTheLineOfTheNextPly) {
    PrimaryVariation pv;
    pv.update(7, 63);
    pv.update(6, 62);
    EXPECT_EQ(pv.getLength(62), 2);
    EXPECT_EQ(pv.getMove(1, 62), 7);
    // With ply 63 emptied, the move for ply 62 stands alone and the old 7 is not taken over.
    pv.cut(63);
    pv.update(5, 62);
    EXPECT_EQ(pv.getLength(62), 1);
    pv.update(3, 2);
    pv.update(2, 1);
    pv.update(1, 0);
    EXPECT_EQ(pv.toArray(), (std::vector<int32_t>{1, 2, 3}));
    pv.reset();
    EXPECT_EQ(pv.getLength(0), 0);
    EXPECT_TRUE(pv.toArray().empty());
}

struct ExtendFixture {
    // Stores each move of the line for the position it is played from.
    void storeLine(const std::vector<int32_t>& moves) {
        for (int32_t m : moves) {
            table.store(board.state->key, 1, 0, Table::EXACT, m, 0);
            board.doMove(m);
        }
        for (std::size_t i = 0; i < moves.size(); ++i) board.undoMove();
    }
    Board board;
    Table table{1 << 12};
    // Declared after table, which it refers to: members are built in this order and destroyed in
    // reverse.
    Table::Port port{table};
    PrimaryVariation pv;
};

TEST(PrimaryVariationTest, ExtendStopsWhenAPositionWouldComeAThirdTime) {
    ExtendFixture f;
    const std::vector<int32_t> cycle = line(f.board, {"Nf3", "Nf6", "Ng1", "Ng8"});
    // Ng8 brings back the starting key, so these four entries offer a move at every position of
    // the cycle and the table alone never ends the line.
    f.storeLine(cycle);
    const uint64_t key = f.board.state->key;
    f.pv.extend(f.board, f.port);
    // Two turns of the cycle and the first move of a third.
    ASSERT_EQ(f.pv.getLength(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(f.pv.getMove(i), cycle[i % 4]) << i;
    EXPECT_EQ(f.board.state->key, key);
    EXPECT_EQ(f.board.state->ply, 0);
}

TEST(PrimaryVariationTest, ALineMoveThatDoesNotFitEndsTheSearchPartThere) {
    ExtendFixture f;
    const std::vector<int32_t> opening = line(f.board, {"e4", "e5", "Nf3"});
    // The third move is black's e7-e5 again: it no longer fits after e4 e5.
    f.pv.update(opening[1], 2);
    f.pv.update(opening[1], 1);
    f.pv.update(opening[0], 0);
    f.board.doMove(opening[0]);
    f.board.doMove(opening[1]);
    // Stored for the position after e4 e5, where the misfit is dropped, so Nf3 takes its place and
    // the length is 3 again.
    f.table.store(f.board.state->key, 1, 0, Table::EXACT, opening[2], 0);
    f.board.undoMove();
    f.board.undoMove();
    f.pv.extend(f.board, f.port);
    EXPECT_EQ(f.pv.toArray(), opening);
    EXPECT_EQ(f.board.state->ply, 0);

    // Without a table move the old length stays.
    ExtendFixture g;
    g.pv.update(opening[1], 2);
    g.pv.update(opening[1], 1);
    g.pv.update(opening[0], 0);
    g.pv.extend(g.board, g.port);
    EXPECT_EQ(g.pv.getLength(), 3);
    // The miss is counted in g.port and shows in the table's total because the port is still
    // alive.
    EXPECT_EQ(g.table.getMoveMisses(), 1);
}

}  // namespace
}  // namespace orrendal
