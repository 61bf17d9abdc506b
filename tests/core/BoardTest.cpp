/*
 * Checks that a Board agrees with itself and with its text form through loading, hashing, draw
 * detection, copying, record reuse and printing. Boards come from FEN, and expectConsistent
 * recomputes bitboards, counts and key from the square array. Game history is a chain of
 * BoardState records linked by previous and next, with the current one in board.state. The draw
 * and copy tests lengthen that chain through push without moving a piece, so they can dictate keys
 * and clocks. The diagram tests switch a global setting, which their fixture restores.
 */
#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>
#include <string>

#include "core/Board.h"
#include "core/Evaluation.h"
#include "core/Position.h"
#include "core/ZobristKeys.h"
#include "support/AllocationCounter.h"
#include "utils/Text.h"

namespace orrendal {
namespace {

Board loaded(const std::string& fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

// Every redundant representation agrees with the square array, and key and score with a fresh count.
void expectConsistent(const Board& b) {
    uint64_t white = 0, all = 0, r45 = 0, r90 = 0, r315 = 0;
    // Indexed directly by piece code; the highest code used below is 15.
    int counts[16] = {};
    for (int sq = 0; sq < 64; ++sq) {
        const int code = b.piece[sq];
        if (code == Pieces::EMPTY) continue;
        ++counts[code];
        const uint64_t bit = Bitboards::BIT[sq];
        all |= bit;
        if (Pieces::getColor(code) == WHITE) white |= bit;
        // The three rotated boards hold the same occupancy under other bit numberings, so each
        // square is looked up in the table belonging to that board.
        r45 |= Bitboards::BIT_45[sq];
        r90 |= Bitboards::BIT_90[sq];
        r315 |= Bitboards::BIT_315[sq];
        // Kings are checked by their stored square rather than through bitboardOf, which is why
        // their codes are also absent from the list below.
        if (code == Pieces::WHITE_KING)
            EXPECT_EQ(b.whiteKingSq, sq);
        else if (code == Pieces::BLACK_KING)
            EXPECT_EQ(b.blackKingSq, sq);
        else
            EXPECT_TRUE(b.bitboardOf(code) & bit) << sq;
    }
    // The loop above proved that each piece on the squares has its bit. Equal counts now rule out
    // stray bits left on empty or wrongly occupied squares.
    for (int code : {1, 2, 5, 6, 7, 9, 10, 13, 14, 15}) EXPECT_EQ(std::popcount(b.bitboardOf(code)), counts[code]);
    EXPECT_EQ(b.whitePieces, white);
    EXPECT_EQ(b.pieces, all);
    EXPECT_EQ(b.pieces_45, r45);
    EXPECT_EQ(b.pieces_90, r90);
    EXPECT_EQ(b.pieces_315, r315);
    EXPECT_EQ(b.noWhitePawns, counts[1]);
    EXPECT_EQ(b.noBlackPawns, counts[9]);
    // Kings are left out of the non-pawn counts: the start position gives 2 + 2 + 2 + 1 = 7.
    EXPECT_EQ(b.noWhiteNonPawns, counts[2] + counts[5] + counts[6] + counts[7]);
    EXPECT_EQ(b.noBlackNonPawns, counts[10] + counts[13] + counts[14] + counts[15]);
    EXPECT_EQ(b.state->key, ZobristKeys::createKey(b));
}

// Extends the chain as a make operation would, with a chosen key and clock.
void push(Board& board, uint64_t key, int idle) {
    // getNext supplies the link back, the other side and the next ply; only key and clock are
    // overridden, and the pieces stay where they are.
    BoardState* next = board.state->getNext();
    next->key = key;
    next->idle = idle;
    board.state = next;
}

TEST(Board, StartPosition) {
    Board b;
    expectConsistent(b);
    EXPECT_EQ(b.state->score, 0);
    EXPECT_EQ(b.state->idle, 0);
    // All four castling flags set: 1 + 2 + 4 + 8.
    EXPECT_EQ(b.state->cr, 15);
    EXPECT_EQ(b.state->epSquare, NO_SQUARE);
    EXPECT_EQ(b.state->side, WHITE);
    EXPECT_EQ(b.state->ply, 0);
    EXPECT_EQ(b.state->move, -1);
    EXPECT_EQ(b.state->previous, nullptr);
    EXPECT_EQ(b.noWhitePawns, 8);
    EXPECT_EQ(b.noWhiteNonPawns, 7);
    EXPECT_EQ(b.noBlackPawns, 8);
    EXPECT_EQ(b.noBlackNonPawns, 7);
    EXPECT_EQ(b.whiteKingSq, Squares::E1);
    EXPECT_EQ(b.blackKingSq, Squares::E8);
    EXPECT_EQ(b.getPiece(Squares::D1), Pieces::WHITE_QUEEN);
    // The top sixteen bits are ranks 7 and 8, since squares are numbered from rank 1 upwards.
    EXPECT_EQ(b.blackPieces(), 0xFFFF000000000000ULL);
    EXPECT_FALSE(b.canUndoMove());
    EXPECT_FALSE(b.isChecked());
    EXPECT_TRUE(b.hasAnyNonPawn());
    EXPECT_EQ(b.getMaxNonPawns(), 7);
    EXPECT_EQ(b.state->toString(), "side=0 ply=0 idle=0");
}

TEST(Board, LoadedPositionsAreConsistent) {
    // The texts range from full castling rights and an en passant square to one that stops after
    // the side to move.
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "4k3/8/8/8/4P3/8/8/4K3 b - e3 3 7",
                            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "8/8/8/8/8/8/8/K6k w"}) {
        const Board b = loaded(fen);
        expectConsistent(b);
        const Position p = Position::fromText(fen);
        EXPECT_EQ(b.state->side, p.side);
        EXPECT_EQ(b.state->ply, p.ply);
        EXPECT_EQ(b.state->idle, p.idle);
        EXPECT_EQ(b.state->epSquare, p.ep);
        EXPECT_EQ(b.state->cr, p.cr);
    }
    // The ply counts half-moves from the start of the game: move 7 with Black to play is (7 - 1) *
    // 2 + 1 = 13.
    EXPECT_EQ(loaded("4k3/8/8/8/4P3/8/8/4K3 b - e3 3 7").state->toString(), "side=1 ply=13 idle=3");
    // Only the side to move is looked at. The same pieces give false for Black, who has a bare
    // king, and true for White on the next line.
    EXPECT_FALSE(loaded("4k3/8/8/8/8/8/8/RNBQK3 b").hasAnyNonPawn());
    EXPECT_TRUE(loaded("4k3/8/8/8/8/8/8/RNBQK3 w").hasAnyNonPawn());
    // The larger of the two sides' counts, here White's rook, knight, bishop and queen against
    // none.
    EXPECT_EQ(loaded("4k3/8/8/8/8/8/8/RNBQK3 w").getMaxNonPawns(), 4);
}

TEST(Board, KeysDistinguishSideCastlingAndEnPassant) {
    const uint64_t white = loaded("4k2r/8/8/8/4P3/8/8/4K3 w - - 0 1").state->key;
    const uint64_t black = loaded("4k2r/8/8/8/4P3/8/8/4K3 b - - 0 1").state->key;
    const uint64_t castle = loaded("4k2r/8/8/8/4P3/8/8/4K3 b k - 0 1").state->key;
    const uint64_t ep = loaded("4k2r/8/8/8/4P3/8/8/4K3 b - e3 0 1").state->key;
    // XOR cancels whatever two keys share, so what remains is exactly the part in which the
    // positions differ.
    EXPECT_EQ(white ^ black, ZobristKeys::SIDE);
    // The table is indexed by the whole set of rights, and having none has its own entry. Gaining
    // Black's king side therefore swaps entry 0 for entry 4.
    EXPECT_EQ(black ^ castle, ZobristKeys::CASTLING_RIGHTS[0] ^ ZobristKeys::CASTLING_RIGHTS[4]);
    // The square enters the key even though Black has no pawn that could capture on e3.
    EXPECT_EQ(black ^ ep, ZobristKeys::EP_SQUARE[Squares::E3]);
    // The key does not depend on the clock or move number.
    EXPECT_EQ(loaded("4k2r/8/8/8/4P3/8/8/4K3 w - - 9 30").state->key, white);
}

TEST(Board, RejectedPositionLeavesTheBoardAsItWas) {
    Board b = loaded("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    const std::string before = Position::fromBoard(b).toString();
    const uint64_t key = b.state->key;
    // Kept as a pointer, so the check below demands the very same record and not merely an equal
    // one.
    const BoardState* record = b.state;
    // In each text the side that has just moved stands in check: from a rook, a queen, an adjacent
    // king or a pawn.
    for (const char* fen : {"4k2R/8/8/8/8/8/8/4K3 w - -", "4k3/4Q3/8/8/8/8/8/4K3 w - -",
                            "4k3/8/8/8/8/8/8/4K2r b - -", "8/8/8/8/8/8/8/Kk6 w", "8/8/8/8/8/8/8/Kk6 b",
                            "4k3/8/8/8/8/8/3p4/4K3 b - -"}) {
        try {
            b.setPosition(Position::fromText(fen));
            ADD_FAILURE() << fen;
        } catch (const std::invalid_argument& e) {
            // Comparing the message ties the rejection to this cause, not to some other invalid
            // argument.
            EXPECT_EQ(std::string(e.what()), "opponent's king is checked") << fen;
        }
        EXPECT_EQ(Position::fromBoard(b).toString(), before);
        EXPECT_EQ(b.state, record);
        EXPECT_EQ(b.state->key, key);
        expectConsistent(b);
    }
    // The side to move may be in check.
    EXPECT_NO_THROW(b.setPosition(Position::fromText("4k3/8/8/8/8/8/8/4K2r w - -")));
    EXPECT_TRUE(b.isChecked());
}

TEST(Board, FiftyMoveRule) {
    // The clock counts half-moves, and the draw comes only when it exceeds 100: 99 and 100 are
    // still play, 101 is drawn. The pushed keys differ, so repetition cannot be what makes isDrawn
    // true.
    Board b = loaded("4k3/8/8/8/8/8/8/4K2R w - - 99 80");
    EXPECT_FALSE(b.drawnBy50MovesRule());
    push(b, 1, 100);
    EXPECT_FALSE(b.drawnBy50MovesRule());
    EXPECT_FALSE(b.isDrawn());
    push(b, 2, 101);
    EXPECT_TRUE(b.drawnBy50MovesRule());
    EXPECT_TRUE(b.isDrawn());
}

TEST(Board, RepetitionsWithinTheClock) {
    Board b = loaded("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    const uint64_t k = b.state->key;
    push(b, 11, 1);
    push(b, 12, 2);
    push(b, 13, 3);
    EXPECT_FALSE(b.isDrawn());
    b.state->key = k;  // idle 3: too soon, even though the key occurred before
    EXPECT_FALSE(b.isDrawn());
    // Puts the distinct key back, so that the next record creates a second occurrence of k and not
    // a third.
    b.state->key = 13;
    push(b, 14, 4);
    b.state->key = k;  // idle 4, the same key four plies back
    EXPECT_TRUE(b.isDrawn());
    // One earlier occurrence is enough for isDrawn, while this stricter test needs three in all.
    EXPECT_FALSE(b.drawnBy3xRepetition());
    push(b, 15, 5);
    push(b, 16, 6);
    push(b, 17, 7);
    // The third occurrence: k now stands at clocks 0, 4 and 8.
    push(b, k, 8);
    EXPECT_TRUE(b.drawnBy3xRepetition());
    EXPECT_TRUE(b.isDrawn());
    // A capture in between hides the earlier occurrences.
    push(b, 18, 0);
    push(b, 19, 1);
    push(b, 20, 2);
    push(b, 21, 3);
    // With the clock at 4 the search may go back four records, which ends at key 18. The three
    // older occurrences of k lie beyond it.
    push(b, k, 4);
    EXPECT_FALSE(b.isDrawn());
    EXPECT_FALSE(b.drawnBy3xRepetition());
}

TEST(Board, CopyKeepsTheRepetitionWindowOnly) {
    Board b = loaded("4k3/8/8/8/8/8/8/4K2R w - - 0 1");
    const uint64_t k = b.state->key;
    push(b, 7, 1);
    push(b, 8, 2);
    push(b, 9, 0);  // a capture: what came before is out of reach
    // From here k occurs at clocks 1, 5 and 9, all after the reset, so the shortened copy must
    // still see three repetitions.
    push(b, k, 1);
    push(b, 30, 2);
    push(b, 31, 3);
    push(b, 32, 4);
    push(b, k, 5);
    push(b, 33, 6);
    push(b, 34, 7);
    push(b, 35, 8);
    push(b, k, 9);
    // A move stored in the original, to show that the copied records come without theirs.
    b.state->previous->move = 1234;
    // Precondition: if the original were not a repetition, the same answer from the copy would
    // prove nothing.
    ASSERT_TRUE(b.drawnBy3xRepetition());

    Board copy(b);
    EXPECT_TRUE(copy.drawnBy3xRepetition());
    EXPECT_TRUE(copy.isDrawn());
    EXPECT_EQ(Position::fromBoard(copy).toString(), Position::fromBoard(b).toString());
    int length = 1;
    // Stops at the oldest record, which has no predecessor; length starts at 1 to count it.
    for (const BoardState* s = copy.state; s->previous != nullptr; s = s->previous) {
        ++length;
        EXPECT_EQ(s->previous->next, s);
        EXPECT_EQ(s->move, -1);
    }
    // The current clock is 9, so nine records back plus the current one make 10 of the original
    // 13.
    EXPECT_EQ(length, 10);  // back to and including the record with idle 0
    EXPECT_EQ(copy.state->next, nullptr);
    EXPECT_EQ(copy.state->key, k);
    EXPECT_EQ(copy.state->ply, b.state->ply);
    EXPECT_NE(copy.state, b.state);

    // Changing the copy leaves the original alone.
    copy.state->key = 1;
    copy.whitePawns = 1;
    EXPECT_EQ(b.state->key, k);
    // The position has no pawns, so the 1 written to the copy would show up here if the two shared
    // storage.
    EXPECT_EQ(b.whitePawns, 0u);

    Board assigned;
    // The target already owns a chain of its own, which the assignment has to replace.
    assigned = b;
    EXPECT_TRUE(assigned.drawnBy3xRepetition());
    // Self-assignment must not discard the chain before it has been read.
    assigned = assigned;
    EXPECT_TRUE(assigned.drawnBy3xRepetition());
}

TEST(Board, RecordsAreReusedWithoutAllocating) {
    Board b;
    BoardState* first = b.state;
    BoardState* second = first->getNext();
    EXPECT_EQ(second->previous, first);
    EXPECT_EQ(second->side, BLACK);
    EXPECT_EQ(second->ply, 1);
    EXPECT_EQ(second->epSquare, NO_SQUARE);
    EXPECT_EQ(second->move, -1);
    // Asking again returns the existing record, so making a move after taking one back needs no
    // new memory.
    EXPECT_EQ(first->getNext(), second);

    // Reserved before the counter is read, so that these allocations fall outside the measured
    // stretch.
    b.reserveStates(64);
    const int64_t before = test::allocationCount();
    // Walks the full reserved depth and back, as a search making and undoing 64 moves would.
    for (int i = 0; i < 64; ++i) b.state = b.state->getNext();
    for (int i = 0; i < 64; ++i) b.state = b.state->previous;
    EXPECT_EQ(test::allocationCount(), before);
    EXPECT_EQ(b.state, first);
}

// Text::USE_ANSI is global, so its value is saved before each test and put back afterwards, even
// when an assertion fails; otherwise the setting would leak into later tests.
class Diagrams : public ::testing::Test {
protected:
    void SetUp() override { ansi = Text::USE_ANSI.load(); }
    void TearDown() override { Text::USE_ANSI = ansi; }
    bool ansi = true;
};

TEST_F(Diagrams, CompactStartPosition) {
    Text::USE_ANSI = false;
    Board b;
    // The asterisk marks the side to move, on rank 1 for White and on rank 8 for Black.
    EXPECT_EQ(b.toString(),
              "  a b c d e f g h\n"
              "8 r n b q k b n r 8\n"
              "7 p p p p p p p p 7\n"
              "6 - - - - - - - - 6\n"
              "5 - - - - - - - - 5\n"
              "4 - - - - - - - - 4\n"
              "3 - - - - - - - - 3\n"
              "2 P P P P P P P P 2\n"
              "1 R N B Q K B N R 1 *\n"
              "  a b c d e f g h\n");
    b.setPosition(Position::fromText("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    EXPECT_EQ(b.toString(),
              "  a b c d e f g h\n"
              "8 r n b q k b n r 8 *\n"
              "7 p p p p p p p p 7\n"
              "6 - - - - - - - - 6\n"
              "5 - - - - - - - - 5\n"
              "4 - - - - P - - - 4\n"
              "3 - - - - - - - - 3\n"
              "2 P P P P - P P P 2\n"
              "1 R N B Q K B N R 1\n"
              "  a b c d e f g h\n");
    Text::USE_ANSI = true;
    const std::string bold = "\x1b[1m", reset = "\x1b[0m";
    const std::string diagram = b.toString();
    // Only White's pieces are set in bold; the rank 8 line below must come out without escape
    // codes.
    EXPECT_NE(diagram.find("4 - - - - " + bold + "P" + reset + " - - - 4\n"), std::string::npos) << diagram;
    EXPECT_NE(diagram.find("8 r n b q k b n r 8 *\n"), std::string::npos) << diagram;
    std::string row1 = "1 ";
    // Each letter gets its own start and reset code, with the separating space outside them.
    for (char c : std::string("RNBQKBNR")) row1 += bold + c + reset + " ";
    EXPECT_NE(diagram.find(row1 + "1\n"), std::string::npos) << diagram;
}

TEST_F(Diagrams, FramedStartPosition) {
    Text::USE_ANSI = false;
    Board b;
    const std::string frame = "  +---+---+---+---+---+---+---+---+\n";
    const std::string files = "    a   b   c   d   e   f   g   h\n";
    // Asterisks around the letter mark Black's pieces, so the colours differ without bold type.
    const std::string rank8 = "8 |*r*|*n*|*b*|*q*|*k*|*b*|*n*|*r*| 8";
    const std::string rank7 = "7 |*p*|*p*|*p*|*p*|*p*|*p*|*p*|*p*| 7";
    const std::string rank2 = "2 | P | P | P | P | P | P | P | P | 2";
    const std::string rank1 = "1 | R | N | B | Q | K | B | N | R | 1";
    auto empty = [](char r) { return std::string(1, r) + " |   |   |   |   |   |   |   |   | " + r; };
    const std::string white = "    (white to move)";
    const std::string black = "    (black to move)";

    std::string expected = files + frame;
    for (const std::string& row : {rank8, rank7, empty('6'), empty('5'), empty('4'), empty('3'), rank2})
        expected += row + "\n" + frame;
    // The note on who moves follows that side's own back rank, so this row is added outside the
    // loop.
    expected += rank1 + white + "\n" + frame + files;
    EXPECT_EQ(b.getNiceBoardString(false), expected);

    // Flipping reverses the order of the ranks only; the files still run from a to h.
    std::string flipped = files + frame + rank1 + white + "\n" + frame;
    for (const std::string& row : {rank2, empty('3'), empty('4'), empty('5'), empty('6'), rank7})
        flipped += row + "\n" + frame;
    flipped += rank8 + "\n" + frame + files;
    EXPECT_EQ(b.getNiceBoardString(true), flipped);

    b.setPosition(Position::fromText("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"));
    const std::string blackToMove = b.getNiceBoardString();
    // Skips the file letters and the top frame to land on the first rank printed, which shows that
    // the default is the unflipped view.
    EXPECT_EQ(blackToMove.substr(files.size() + frame.size(), rank8.size() + black.size() + 1),
              rank8 + black + "\n");
    EXPECT_EQ(blackToMove.find(white), std::string::npos);

    Text::USE_ANSI = true;
    const std::string bold = b.getNiceBoardString();
    EXPECT_NE(bold.find("1 | \x1b[1mR\x1b[0m | \x1b[1mN\x1b[0m |"), std::string::npos) << bold;
    // Black's row keeps its asterisks and gains no escape codes when ANSI is on.
    EXPECT_NE(bold.find(rank8 + black + "\n"), std::string::npos) << bold;
}

}  // namespace
}  // namespace orrendal
