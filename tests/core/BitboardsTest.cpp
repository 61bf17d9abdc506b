/*
 * Checks the precomputed bitboard tables and the board's attack queries against hand-worked
 * squares and against a slow ray walk. The sliding tests fill only a board's four occupancy
 * layouts, while the pin and attacker tests load whole positions from text. Squares count from A1
 * = 0 along the ranks to H8 = 63, so file is the low three bits and rank the next three. The four
 * layouts must describe the same men, which is why the helpers change them together.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "core/Bitboards.h"
#include "core/Board.h"
#include "core/Files.h"
#include "core/Position.h"
#include "core/Ranks.h"
#include "core/Squares.h"

namespace orrendal {
namespace {

// Builds an expected set with one bit per square index: A1 and B1 give 0b11. A square listed twice
// does no harm, since the bits are or-ed.
uint64_t bits(std::initializer_list<int> squares) {
    uint64_t b = 0;
    for (int sq : squares) b |= uint64_t(1) << sq;
    return b;
}

// Gives the board an occupancy in all four layouts; the attack queries read nothing else.
void setOccupancy(Board& board, uint64_t occupancy) {
    board.pieces = occupancy;
    // The loop below only adds bits, and the tests reuse one board, so men from the previous
    // occupancy would linger in the rotated layouts without this reset.
    board.pieces_45 = board.pieces_90 = board.pieces_315 = 0;
    for (int sq = 0; sq < 64; ++sq) {
        if (!(occupancy & Bitboards::BIT[sq])) continue;
        board.pieces_45 |= Bitboards::BIT_45[sq];
        board.pieces_90 |= Bitboards::BIT_90[sq];
        board.pieces_315 |= Bitboards::BIT_315[sq];
    }
}

// The reference for sliding attacks: it steps from the square next to the start to the edge or the
// first man. From A1 upward with men on A1 and A4 it gives A2, A3 and A4; the start square itself
// is never tested, so a man there does not block.
uint64_t walk(int from, int df, int dr, uint64_t occupancy) {
    uint64_t set = 0;
    // File and rank move separately so that a ray stops at the edge; adding to a single square
    // index would carry it from H1 over to A2.
    int f = (from & 7) + df, r = (from >> 3) + dr;
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
        // Added before the occupancy test, so the blocking square belongs to the set whatever its
        // colour.
        set |= uint64_t(1) << (r * 8 + f);
        if (occupancy & (uint64_t(1) << (r * 8 + f))) break;
    }
    return set;
}

TEST(Bitboards, RotatedLayoutsArePermutationsWithTheirInverses) {
    EXPECT_EQ(Bitboards::TO_ROT_45[Squares::A1], 0);
    EXPECT_EQ(Bitboards::TO_ROT_45[Squares::A2], 1);
    EXPECT_EQ(Bitboards::TO_ROT_45[Squares::B1], 2);
    // The diagonals are stored one after another. The seven before the long one hold 1 + 2 + ... +
    // 7 = 28 squares, so A8 to H1 fill places 28 to 35 and H1 comes last.
    EXPECT_EQ(Bitboards::TO_ROT_45[Squares::H1], 35);
    EXPECT_EQ(Bitboards::TO_ROT_45[Squares::H8], 63);
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::H1], 0);
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::G1], 1);
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::H2], 2);
    // Here the long diagonal is A1 to H8, again in places 28 to 35, with A1 first.
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::A1], 28);
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::H8], 35);
    EXPECT_EQ(Bitboards::TO_ROT_315[Squares::A8], 63);
    EXPECT_EQ(Bitboards::TO_ROT_90[Squares::H1], 0);
    EXPECT_EQ(Bitboards::TO_ROT_90[Squares::A8], 63);
    uint64_t all45 = 0, all90 = 0, all315 = 0;
    for (int sq = 0; sq < 64; ++sq) {
        // A round trip for all 64 squares shows that no two squares share a place.
        EXPECT_EQ(Bitboards::FROM_ROT_45[Bitboards::TO_ROT_45[sq]], sq);
        EXPECT_EQ(Bitboards::FROM_ROT_90[Bitboards::TO_ROT_90[sq]], sq);
        EXPECT_EQ(Bitboards::FROM_ROT_315[Bitboards::TO_ROT_315[sq]], sq);
        EXPECT_EQ(Bitboards::BIT[sq], uint64_t(1) << sq);
        all45 |= Bitboards::BIT_45[sq];
        all90 |= Bitboards::BIT_90[sq];
        all315 |= Bitboards::BIT_315[sq];
        // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so the
        // tables have to stay inside 0 to 63.
        EXPECT_GE(Bitboards::FILE_SHIFT[sq], 0);
        EXPECT_LT(Bitboards::DIA_UP_SHIFT[sq], 64);
        EXPECT_LT(Bitboards::DIA_DOWN_SHIFT[sq], 64);
    }
    // With one bit per entry, two squares on the same bit would leave a hole in the union.
    EXPECT_EQ(all45, ~uint64_t(0));
    EXPECT_EQ(all90, ~uint64_t(0));
    EXPECT_EQ(all315, ~uint64_t(0));
    EXPECT_EQ(Bitboards::FILE_SHIFT[Squares::A1], 57);
    // One past the start of the diagonal: A1's own diagonal starts at 0 in this layout, and the
    // long one in the next line starts at 28, giving 29.
    EXPECT_EQ(Bitboards::DIA_DOWN_SHIFT[Squares::A1], 1);
    EXPECT_EQ(Bitboards::DIA_UP_SHIFT[Squares::A1], 29);
    // A one-square diagonal at place 63 would need a shift of 63 + 1 = 64, which is out of range,
    // so the entry is 0 here and for A8 below.
    EXPECT_EQ(Bitboards::DIA_DOWN_SHIFT[Squares::H8], 0);
    EXPECT_EQ(Bitboards::DIA_UP_SHIFT[Squares::A8], 0);
}

TEST(Bitboards, SlidingAttacksMatchARayWalkOnRandomOccupancies) {
    Board board;
    // The fixed seed makes a failing occupancy come up again on the next run.
    std::mt19937_64 random(12345);
    for (int round = 0; round < 300; ++round) {
        // And-ing two random words leaves about a quarter of the squares occupied, some 16 men; a
        // third word in every third round halves that, so that longer open rays are covered too.
        uint64_t occupancy = random() & random();
        if (round % 3 == 0) occupancy &= random();
        setOccupancy(board, occupancy);
        for (int sq = 0; sq < 64; ++sq) {
            // A line's attack set is the union of its two opposite rays. For the diagonals, dia315
            // is the direction A1 to H8 and dia45 the direction A8 to H1.
            ASSERT_EQ(board.rankAttacks(sq), walk(sq, 1, 0, occupancy) | walk(sq, -1, 0, occupancy)) << sq;
            ASSERT_EQ(board.fileAttacks(sq), walk(sq, 0, 1, occupancy) | walk(sq, 0, -1, occupancy)) << sq;
            ASSERT_EQ(board.dia315Attacks(sq), walk(sq, 1, 1, occupancy) | walk(sq, -1, -1, occupancy)) << sq;
            ASSERT_EQ(board.dia45Attacks(sq), walk(sq, 1, -1, occupancy) | walk(sq, -1, 1, occupancy)) << sq;
        }
    }
}

TEST(Bitboards, AttacksOnTheListedSquares) {
    Board board;
    setOccupancy(board, 0);
    // File and rank share A1, so the union has 15 squares, and 14 remain once A1 is taken out.
    EXPECT_EQ(board.rookAttacks(Squares::A1), (Files::SQUARES[0] | Ranks::SQUARES[0]) & ~bits({Squares::A1}));
    EXPECT_EQ(std::popcount(board.rookAttacks(Squares::A1)), 14);
    EXPECT_EQ(std::popcount(board.bishopAttacks(Squares::D4)), 13);
    // The 14 rook squares plus the 13 bishop squares.
    EXPECT_EQ(std::popcount(board.queenAttacks(Squares::D4)), 27);
    setOccupancy(board, bits({Squares::A1, Squares::A4}));
    EXPECT_EQ(board.fileAttacks(Squares::A1), bits({Squares::A2, Squares::A3, Squares::A4}));
    // On these corners the diagonal in question is a single square, so the answer must be empty
    // for an empty, a full and a mixed board alike.
    for (uint64_t occupancy : {uint64_t(0), ~uint64_t(0), uint64_t(0x0123456789ABCDEF)}) {
        setOccupancy(board, occupancy);
        EXPECT_EQ(board.dia45Attacks(Squares::H8), 0u);
        EXPECT_EQ(board.dia315Attacks(Squares::A8), 0u);
        EXPECT_EQ(board.dia45Attacks(Squares::A1), 0u);
        EXPECT_EQ(board.dia315Attacks(Squares::H1), 0u);
    }
    EXPECT_EQ(Bitboards::KNIGHT_MOVES[Squares::A1], bits({Squares::B3, Squares::C2}));
    EXPECT_EQ(Bitboards::KNIGHT_MOVES[Squares::H8], bits({Squares::G6, Squares::F7}));
    EXPECT_EQ(std::popcount(Bitboards::KNIGHT_MOVES[Squares::E4]), 8);
    EXPECT_EQ(Bitboards::KING_MOVES[Squares::A1], bits({Squares::A2, Squares::B1, Squares::B2}));
    EXPECT_EQ(Bitboards::KING_MOVES[Squares::H8], bits({Squares::H7, Squares::G8, Squares::G7}));
    // Pawns on an edge file capture to one side only; a set that wrapped round the board would
    // hold a second square.
    EXPECT_EQ(Bitboards::WHITE_PAWN_CAPS[Squares::A2], bits({Squares::B3}));
    EXPECT_EQ(Bitboards::WHITE_PAWN_CAPS[Squares::H7], bits({Squares::G8}));
    EXPECT_EQ(Bitboards::BLACK_PAWN_CAPS[Squares::E5], bits({Squares::D4, Squares::F4}));
    EXPECT_EQ(Bitboards::BLACK_PAWN_CAPS[Squares::A7], bits({Squares::B6}));
    // No rank lies beyond the last one, so these entries must be empty. The loops rely on the
    // squares of a rank being consecutive.
    for (int sq = Squares::A8; sq <= Squares::H8; ++sq) EXPECT_EQ(Bitboards::WHITE_PAWN_CAPS[sq], 0u);
    for (int sq = Squares::A1; sq <= Squares::H1; ++sq) EXPECT_EQ(Bitboards::BLACK_PAWN_CAPS[sq], 0u);
}

TEST(Bitboards, BitScansAndCounts) {
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(Bitboards::firstByTable(uint64_t(1) << sq), sq);
        EXPECT_EQ(Bitboards::first(uint64_t(1) << sq), sq);
    }
    EXPECT_EQ(Bitboards::first(bits({Squares::H8})), 63);
    EXPECT_EQ(Bitboards::first(bits({Squares::A1, Squares::H8})), 0);
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000; ++i) {
        // The forced bit keeps the word from being zero, for which a scan has no square to return.
        const uint64_t bb = random() | (uint64_t(1) << (i % 64));
        EXPECT_EQ(Bitboards::firstByTable(bb), Bitboards::first(bb));
        // Clearing the low 32 bits makes the table scan find its answer in the upper half, which
        // random words hardly ever require; bit 63 keeps the word nonzero.
        EXPECT_EQ(Bitboards::firstByTable((bb & 0xFFFFFFFF00000000ULL) | (uint64_t(1) << 63)),
                  std::countr_zero((bb & 0xFFFFFFFF00000000ULL) | (uint64_t(1) << 63)));
    }
    EXPECT_EQ(Bitboards::countFew(0), 0);
    EXPECT_EQ(Bitboards::countFew(~uint64_t(0)), 64);
    // Men stand on bits 2 and 5 of the line. From bit 3 the slide reaches 2 downward and 4 and 5
    // upward, giving 0b00110100.
    EXPECT_EQ(Bitboards::computeSlides(0b00100100, 3), 0b00110100);
    EXPECT_EQ(Bitboards::computeSlides(0, 0), 0b11111110);
}

TEST(Squares, PairGeometryAndRays) {
    // The pair tables are flat, 64 entries per start square: E1 to E8 is 4 * 64 + 60 = 316.
    auto pair = [](int from, int to) { return from * 64 + to; };
    // DIR_4 names the line without its sense: 1 rank, 2 file, 3 and 4 the two diagonals, 0 when no
    // line joins the squares or they are the same.
    EXPECT_EQ(Squares::DIR_4[pair(Squares::A1, Squares::H8)], 3);
    EXPECT_EQ(Squares::DIR_4[pair(Squares::H1, Squares::A8)], 4);
    EXPECT_EQ(Squares::DIR_4[pair(Squares::A1, Squares::H1)], 1);
    EXPECT_EQ(Squares::DIR_4[pair(Squares::E1, Squares::E8)], 2);
    EXPECT_EQ(Squares::DIR_4[pair(Squares::E4, Squares::E4)], 0);
    EXPECT_EQ(Squares::DIR_4[pair(Squares::A1, Squares::B3)], 0);
    // DIR_8 is the index step from the first square toward the second, so swapping the squares
    // flips the sign.
    EXPECT_EQ(Squares::DIR_8[pair(Squares::E1, Squares::E8)], 8);
    EXPECT_EQ(Squares::DIR_8[pair(Squares::E8, Squares::E1)], -8);
    EXPECT_EQ(Squares::DIR_8[pair(Squares::H8, Squares::A1)], -9);
    EXPECT_EQ(Squares::DIR_8[pair(Squares::A8, Squares::H1)], -7);
    EXPECT_EQ(Squares::DIR_8[pair(Squares::H1, Squares::A1)], -1);
    // H1 is 7 and A2 is 8: the indices are neighbours, yet no line joins the squares.
    EXPECT_EQ(Squares::DIR_8[pair(Squares::H1, Squares::A2)], 0);
    EXPECT_EQ(Squares::BETWEEN[pair(Squares::E1, Squares::E4)], bits({Squares::E2, Squares::E3}));
    EXPECT_EQ(Squares::BETWEEN[pair(Squares::E4, Squares::E1)], bits({Squares::E2, Squares::E3}));
    // Neighbouring squares and squares on no common line both give an empty set, so an empty
    // BETWEEN alone does not prove alignment.
    EXPECT_EQ(Squares::BETWEEN[pair(Squares::E1, Squares::E2)], 0u);
    EXPECT_EQ(Squares::BETWEEN[pair(Squares::A1, Squares::B3)], 0u);
    EXPECT_EQ(Squares::BETWEEN[pair(Squares::H1, Squares::A8)], bits({14, 21, 28, 35, 42, 49}));
    EXPECT_EQ(Squares::DISTANCE[pair(Squares::A1, Squares::H8)], 7);
    // The larger of the file and rank differences, as a king walks: one file and two ranks make 2.
    EXPECT_EQ(Squares::DISTANCE[pair(Squares::E4, Squares::F6)], 2);
    // Rays run to the edge and leave out their start square.
    EXPECT_EQ(Squares::UP[Squares::E4], bits({Squares::E5, Squares::E6, Squares::E7, Squares::E8}));
    EXPECT_EQ(Squares::LEFT[Squares::C1], bits({Squares::B1, Squares::A1}));
    EXPECT_EQ(Squares::UP_RIGHT[Squares::F6], bits({Squares::G7, Squares::H8}));
    EXPECT_EQ(Squares::DOWN_RIGHT[Squares::F2], bits({Squares::G1}));
    EXPECT_EQ(Squares::DOWN_LEFT[Squares::A5], 0u);
    EXPECT_EQ(Squares::UP_LEFT[Squares::B7], bits({Squares::A8}));
    EXPECT_EQ(Squares::DOWN[Squares::A2], bits({Squares::A1}));
    EXPECT_EQ(Squares::RIGHT[Squares::H3], 0u);
}

Board loaded(const char* fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

// Lifts the man on a square from the occupancies only, as the make operation does before its test.
void lift(Board& board, int sq) {
    // Exclusive or toggles: the square has to be occupied, and a second call puts the man back.
    // The man's piece data stays as it was.
    board.pieces ^= Bitboards::BIT[sq];
    board.pieces_45 ^= Bitboards::BIT_45[sq];
    board.pieces_90 ^= Bitboards::BIT_90[sq];
    board.pieces_315 ^= Bitboards::BIT_315[sq];
}

TEST(BoardAttacks, PinsThroughALiftedMan) {
    Board rook = loaded("4r2k/8/8/8/8/8/4N3/4K3 w - -");
    lift(rook, Squares::E2);
    EXPECT_TRUE(rook.isPinnedToWhiteKing(Squares::E2));
    Board bishop = loaded("4b2k/8/8/8/8/8/4N3/4K3 w - -");
    lift(bishop, Squares::E2);
    // The file to the king is open, but a bishop does not move along it.
    EXPECT_FALSE(bishop.isPinnedToWhiteKing(Squares::E2));
    Board aside = loaded("4r2k/8/8/8/8/8/3N4/4K3 w - -");
    lift(aside, Squares::D2);
    // The rook already attacks the king along the e-file, but D2 is not on that line, so the
    // lifted knight is not pinned.
    EXPECT_FALSE(aside.isPinnedToWhiteKing(Squares::D2));
    Board diagonal = loaded("7k/8/8/8/8/2B5/8/Kb2q3 b - -");
    lift(diagonal, Squares::C3);
    // Behind C3 the diagonal from H8 reaches only the white king on A1, which is no slider; the
    // black bishop and queen are on other lines.
    EXPECT_FALSE(diagonal.isPinnedToBlackKing(Squares::C3));
    Board blackPinned = loaded("k7/1n6/8/8/8/8/8/4K2Q b - -");
    lift(blackPinned, Squares::B7);
    EXPECT_TRUE(blackPinned.isPinnedToBlackKing(Squares::B7));
    Board rankPin = loaded("7k/8/8/8/K2P3r/8/8/8 w - -");
    lift(rankPin, Squares::D4);
    EXPECT_TRUE(rankPin.isPinnedToWhiteKing(Squares::D4));
}

TEST(BoardAttacks, AttackTestsAndAttackerSets) {
    // White: Ke1, Qd1, Nf4, pawns e4 f2; black: Ke8, Rb5, Bb4, pawn d5.
    Board b = loaded("4k3/8/8/1r1p4/1b2PN2/8/5P2/3QK3 w - -");
    EXPECT_TRUE(b.isAttackedByWhite(Squares::D5));
    // The queen counts because the d-file is open from D1 to D5.
    EXPECT_EQ(b.getWhiteAttackers(Squares::D5), bits({Squares::E4, Squares::F4, Squares::D1}));
    // The MinMaj sets leave out pawns here and the king on E2 below.
    EXPECT_EQ(b.getWhiteMinMajAttackers(Squares::D5), bits({Squares::F4, Squares::D1}));
    EXPECT_EQ(b.getWhiteAttackers(Squares::E2), bits({Squares::E1, Squares::D1, Squares::F4}));
    EXPECT_EQ(b.getWhiteMinMajAttackers(Squares::E2), bits({Squares::D1, Squares::F4}));
    EXPECT_EQ(b.getBlackAttackers(Squares::C3), bits({Squares::B4}));
    EXPECT_EQ(b.getBlackAttackers(Squares::E4), bits({Squares::D5}));
    EXPECT_EQ(b.getAttackers(Squares::D5, Pieces::WHITE_PAWN), bits({Squares::E4}));
    EXPECT_EQ(b.getAttackers(Squares::D5, Pieces::WHITE_KNIGHT), bits({Squares::F4}));
    EXPECT_EQ(b.getAttackers(Squares::D5, Pieces::WHITE_QUEEN), bits({Squares::D1}));
    EXPECT_EQ(b.getAttackers(Squares::D2, Pieces::WHITE_KING), bits({Squares::E1}));
    EXPECT_EQ(b.getAttackers(Squares::E1, Pieces::BLACK_BISHOP), bits({Squares::B4}));
    EXPECT_EQ(b.getAttackers(Squares::A5, Pieces::BLACK_ROOK), bits({Squares::B5}));
    // The rook's way down the b-file ends at its own bishop on B4.
    EXPECT_EQ(b.getAttackers(Squares::B1, Pieces::BLACK_ROOK), 0u);
    EXPECT_EQ(b.getAttackers(Squares::D5, 4), 0u);
    EXPECT_EQ(b.getAttackers(Squares::D5, Pieces::EMPTY), 0u);
    EXPECT_TRUE(b.isAttackedByWhite(Squares::F1));  // the king counts
    EXPECT_FALSE(b.isAttackedByWhite(Squares::A6));
    EXPECT_TRUE(b.isAttackedByBlack(Squares::D2));
    EXPECT_TRUE(b.isAttackedByBlack(Squares::D7));  // the king counts
    EXPECT_FALSE(b.isAttackedByBlack(Squares::B1));
    // The bishop on B4 reaches E1 through the empty squares C3 and D2.
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(loaded("4k3/8/8/8/8/8/8/4K3 w - -").isChecked());
    EXPECT_TRUE(loaded("4k3/8/8/8/8/8/3p4/4K3 w - -").isChecked());
    EXPECT_TRUE(loaded("4k3/3P4/8/8/8/8/8/4K3 b - -").isChecked());
    // A pawn straight in front of the king gives no check, since it captures only diagonally; from
    // D7, one line up, it does.
    EXPECT_FALSE(loaded("4k3/4P3/8/8/8/8/8/4K3 b - -").isChecked());
}

}  // namespace
}  // namespace orrendal
