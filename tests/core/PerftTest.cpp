/*
 * Checks the move generator by walking the move tree to a fixed depth and comparing the number of
 * leaves with known totals. Three recursive walkers share the work: one plays legal lists, one
 * asks the board for a bare count at the last ply, and one plays unfiltered lists and lets doMove
 * reject. They run on the same Board, so a walk must undo what it played before the next one
 * starts. A last test repeats the walks under an allocation counter, after a first walk has warmed
 * the board up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/BoardFixtures.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "support/AllocationCounter.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

struct Lists {
    // One row per ply: a child writes its moves into the next row while its parent is still
    // looping over its own. With 16 rows a walk can go at most 16 deep, and the tests here stop at
    // 5.
    int32_t moves[16][Moves::MAX_MOVES];
};

int64_t perftLegal(Board& board, int depth, Lists& lists, int ply = 0) {
    int32_t* list = lists.moves[ply];
    const int n = board.generateLegalMoves(list, 0);
    // Leaves are counted from the list length without being played. Depth must start at 1 or more,
    // since a walk begun at 0 would miss this test and run past the rows.
    if (depth == 1) return n;
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        board.doMove(list[i]);
        nodes += perftLegal(board, depth - 1, lists, ply + 1);
        board.undoMove();
    }
    return nodes;
}

// Bulk counting: the last ply is only counted, never listed.
int64_t perftCounted(Board& board, int depth, Lists& lists, int ply = 0) {
    if (depth == 1) return board.countLegalMoves();
    int32_t* list = lists.moves[ply];
    const int n = board.generateLegalMoves(list, 0);
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        board.doMove(list[i]);
        nodes += perftCounted(board, depth - 1, lists, ply + 1);
        board.undoMove();
    }
    return nodes;
}

// The search's way: pseudo-legal lists, the make operation deciding, captures and quiet moves apart.
int64_t perftPseudo(Board& board, int depth, Lists& lists, int ply = 0) {
    int32_t* list = lists.moves[ply];
    // Evasions come as one list when in check. Otherwise captures fill the row from index 0 and
    // their end index is where the quiet moves continue, so n covers both groups.
    const int n = board.isChecked() ? board.generateCheckEvasions(list, 0)
                                    : board.generateNonCaptures(list, board.generateCaptures(list, 0));
    int64_t nodes = 0;
    for (int i = 0; i < n; ++i) {
        // A refused move is not undone: undoMove belongs to accepted moves, and calling it here
        // would take back the parent's move.
        if (!board.doMove(list[i])) continue;
        nodes += depth == 1 ? 1 : perftPseudo(board, depth - 1, lists, ply + 1);
        board.undoMove();
    }
    return nodes;
}

struct SuiteLine {
    std::string fen;
    std::vector<int64_t> counts;  // counts[d - 1] for depth d
};

std::vector<SuiteLine> suite() {
    std::vector<SuiteLine> lines;
    std::ifstream in(test::dataFile("perftsuite.epd"));
    if (!in) ADD_FAILURE() << "cannot read " << test::dataFile("perftsuite.epd");
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        SuiteLine entry;
        std::getline(fields, entry.fen, ';');
        while (!entry.fen.empty() && entry.fen.back() == ' ') entry.fen.pop_back();
        while (std::getline(fields, field, ';')) {
            int depth = 0;
            long long count = 0;
            // Counts are stored in reading order and the depth number is dropped, so a line has to
            // list D1, D2, D3 without gaps for counts[d - 1] to fit.
            if (std::sscanf(field.c_str(), " D%d %lld", &depth, &count) == 2) entry.counts.push_back(count);
        }
        if (!entry.fen.empty()) lines.push_back(entry);
    }
    return lines;
}

TEST(Perft, SuiteToDepthThreeByEveryWayOfCounting) {
    const std::vector<SuiteLine> lines = suite();
    // Without this, a missing or cut-off data file would leave the loop little or nothing to
    // check.
    ASSERT_GT(lines.size(), 100u);
    Lists lists;
    for (const SuiteLine& line : lines) {
        Board board = test::boardOf(line.fen);
        for (int depth = 1; depth <= 3 && depth <= int(line.counts.size()); ++depth) {
            ASSERT_EQ(perftLegal(board, depth, lists), line.counts[depth - 1]) << line.fen << " depth " << depth;
            ASSERT_EQ(perftPseudo(board, depth, lists), line.counts[depth - 1]) << line.fen << " depth " << depth;
            ASSERT_EQ(perftCounted(board, depth, lists), line.counts[depth - 1]) << line.fen << " depth " << depth;
        }
    }
}

TEST(Perft, PositionsWithEveryKindOfMove) {
    struct Case {
        const char* fen;
        int depth;
        int64_t nodes;
    };
    const Case cases[] = {
        {KIWIPETE, 4, 4085603},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
        {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 4, 2103487},
    };
    Lists lists;
    for (const Case& c : cases) {
        Board board = test::boardOf(c.fen);
        EXPECT_EQ(perftLegal(board, c.depth, lists), c.nodes) << c.fen;
        EXPECT_EQ(perftCounted(board, c.depth, lists), c.nodes) << c.fen;
    }
}

TEST(Perft, NoAllocationOnceTheRecordChainHasGrown) {
    Lists lists;
    Board board = test::boardOf(KIWIPETE);
    // This walk lets the record chain grow to four moves, the greatest depth used in the measured
    // part.
    const int64_t warm = perftLegal(board, 4, lists);
    const int64_t before = test::allocationCount();
    const int64_t nodes = perftLegal(board, 4, lists) + perftPseudo(board, 3, lists) + perftCounted(board, 3, lists);
    // On the stack, so the list itself does not disturb the count.
    int32_t list[Moves::MAX_MOVES];
    for (int i = 0; i < 1000; ++i) {
        board.doNullMove();
        const int n = board.generateQuies(list, 0);
        for (int k = 0; k < n; ++k) board.getSeeScore(list[k]);
        board.undoNullMove();
    }
    EXPECT_EQ(test::allocationCount() - before, 0);
    // The counter does see the records a new chain needs.
    const int64_t counted = test::allocationCount();
    board.setPosition(Position::fromText(KIWIPETE));
    perftLegal(board, 2, lists);
    EXPECT_GT(test::allocationCount(), counted);
    EXPECT_EQ(warm, 4085603);
    // One depth 4 walk plus two of depth 3, where this position has 97862 leaves: 4281327
    // together.
    EXPECT_EQ(nodes, 4085603 + 97862 + 97862);
}

}  // namespace
}  // namespace orrendal
