// Any text that the reader and the board accept is searched to depth 2 with a small table: the
// search ends, every move it reports is legal and every line it reports can be played out. Only
// positions that a game can reach are searched (no pawn on a back rank, no more pieces than
// promotions can give), with at most two promoted pieces a side (below), and a node limit stops a
// search that runs long, so that a slow unit is a finding and not the cost of its input.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Ranks.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/SearchLimits.h"
#include "search/classic/Seeker.h"
#include "search/Table.h"

using namespace orrendal;
using fuzz::expect;

namespace {

class Checker : public SearchObserver {
public:
    Checker(const Board& root, const std::string& fen) : root(root), fen(fen), legal(this->root) {}
    void update(const SearchResults& r) override {
        if (r.getMove() == -1) {
            expect(legal.empty() || !r.isPlyCompleted(), "a finished iteration names a move", fen);
        } else {
            expect(legal.contains(r.getMove()), "the best move is legal",
                   fen + " " + Moves::toAn(r.getMove()));
        }
        expect(r.getMovesTotal() == legal.size(), "every legal move and nothing else is a root move", fen);
        Board line(root);
        for (int i = 0; i < r.getPvLength(); ++i) {
            const int32_t m = r.getPvMove(i);
            expect(LegalMoves(line).contains(m), "the line is played with legal moves",
                   fen + " at " + std::to_string(i));
            line.doMove(m);
        }
    }
    void finished() override { ++finishedCalls; }

    Board root;
    std::string fen;
    LegalMoves legal;
    int finishedCalls = 0;
};

// A depth-2 search of a game's position needs a few thousand nodes; the limit stops the rare one
// that needs many more.
constexpr int64_t NODE_LIMIT = 50000;

// What one side can have after its promotions: at most eight pawns, and every piece beyond the
// first set (one queen, two rooks, two bishops, two knights) costs one of them.
bool reachableSide(int pawns, uint64_t queens, uint64_t rooks, uint64_t bishops, uint64_t knights) {
    auto beyond = [](uint64_t set, int first) { return std::max(std::popcount(set) - first, 0); };
    const int promoted = beyond(queens, 1) + beyond(rooks, 2) + beyond(bishops, 2) + beyond(knights, 2);
    return pawns <= 8 && pawns + promoted <= 8;
}

// No pawn stands on the first or the last rank: it cannot get there, it promotes there.
bool reachable(const Board& b) {
    const uint64_t backRanks = Ranks::SQUARES[0] | Ranks::SQUARES[7];
    return ((b.whitePawns | b.blackPawns) & backRanks) == 0 &&
           reachableSide(b.noWhitePawns, b.whiteQueens, b.whiteRooks, b.whiteBishops, b.whiteKnights) &&
           reachableSide(b.noBlackPawns, b.blackQueens, b.blackRooks, b.blackBishops, b.blackKnights);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Table table(1 << 10);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Board board;
    try {
        board.setPosition(Position::fromText(text));
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!reachable(board)) return 0;
    const std::string before = fuzz::boardImage(board);
    Checker checker(board, text);
    Seeker seeker(checker, table);
    table.clear();
    SearchLimits limits;
    limits.depth = 2;
    limits.nodes = NODE_LIMIT;
    seeker.search(board, limits);
    expect(checker.finishedCalls == (!checker.legal.empty() ? 1 : 0), "a search with moves finishes once", text);
    expect(fuzz::boardImage(board) == before, "the search works on its own copy", text);
    return 0;
}
