// Any text that the reader and the board accept is searched to depth 2 with a small table: the
// search ends, every move it reports is legal and every line it reports can be played out. Only
// material that a game can reach is searched: with a score of queens the quiescence search, which
// has no depth limit, takes minutes instead of microseconds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/SearchLimits.h"
#include "search/Seeker.h"
#include "search/Table.h"

using namespace orrendal;
using fuzz::expect;

namespace {

class Checker : public SearchObserver {
public:
    Checker(const Board& root, const std::string& fen) : root(root), fen(fen) {
        legalCount = this->root.generateLegalMoves(legal, 0);
    }
    void update(const SearchResults& r) override {
        if (r.getMove() == -1) {
            expect(legalCount == 0 || !r.isPlyCompleted(), "a finished iteration names a move", fen);
        } else {
            expect(std::find(legal, legal + legalCount, r.getMove()) != legal + legalCount, "the best move is legal",
                   fen + " " + Moves::toAn(r.getMove()));
        }
        expect(r.getMovesTotal() == legalCount, "every legal move and nothing else is a root move", fen);
        Board line(root);
        for (int i = 0; i < r.getPvLength(); ++i) {
            const int32_t m = r.getPvMove(i);
            int32_t replies[Moves::MAX_MOVES];
            const int n = line.generateLegalMoves(replies, 0);
            expect(std::find(replies, replies + n, m) != replies + n, "the line is played with legal moves",
                   fen + " at " + std::to_string(i));
            line.doMove(m);
        }
    }
    void finished() override { ++finishedCalls; }

    Board root;
    std::string fen;
    int32_t legal[Moves::MAX_MOVES];
    int legalCount = 0;
    int finishedCalls = 0;
};

// At most eight pawns a side, and no more pieces beyond the first seven than pawns have gone.
bool reachableMaterial(const Board& b) {
    return b.noWhitePawns <= 8 && b.noBlackPawns <= 8 && b.noWhiteNonPawns <= 7 + 8 - b.noWhitePawns &&
           b.noBlackNonPawns <= 7 + 8 - b.noBlackPawns;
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
    if (!reachableMaterial(board)) return 0;
    const std::string before = fuzz::boardImage(board);
    Checker checker(board, text);
    Seeker seeker(checker, table);
    table.clear();
    SearchLimits limits;
    limits.depth = 2;
    seeker.search(board, limits);
    expect(checker.finishedCalls == (checker.legalCount > 0 ? 1 : 0), "a search with moves finishes once", text);
    expect(fuzz::boardImage(board) == before, "the search works on its own copy", text);
    return 0;
}
