/*
 * Tests moves and scores as text. Moves are written by toSan, toAn and toPvString and read by
 * parse, which returns a move or throws std::invalid_argument with the reason as its message. The
 * SAN and coordinates of every legal move in the suite must read back to the same move. Writing
 * and reading must leave the board as it was, so several tests compare it with a copy taken
 * before. Random texts and random move words then try both directions, and the last test converts
 * mate scores to move counts and back.
 */
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/BoardFixtures.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"

namespace orrendal {
namespace {

using test::boardOf;

// Pinned by the bishop on c6, the knight on f3 still counts when the b1 knight goes to d2.
constexpr const char* PINNED_KNIGHT = "4k3/8/2b5/8/8/5N2/8/1N5K w - - 0 1";

// The move is given by its squares, and create completes it from the board. The promotion piece is
// taken from the expected text.
struct SanCase {
    const char* fen;
    int from, to;
    const char* san;
};

TEST(Notation, SanOfMoves) {
    using S = Squares;
    // A start file is added when another man of the same kind reaches the square, as in Nbd2. The
    // rank is used when both stand on one file (N1d2), and both are written when neither is
    // enough: for Qa1b2 the queen on a3 shares the file and the one on c1 the rank. A closing $
    // marks a move that leaves the own king attacked.
    const SanCase cases[] = {
        {Position::INITIAL_FEN, S::E2, S::E4, "e4"},
        {Position::INITIAL_FEN, S::G1, S::F3, "Nf3"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", S::B1, S::D2, "Nbd2"},
        {"4k3/8/8/8/8/1N6/8/1N2K3 w - - 0 1", S::B1, S::D2, "N1d2"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", S::A1, S::B2, "Qa1b2"},
        {PINNED_KNIGHT, S::B1, S::D2, "Nbd2"},
        // A move that leaves the own king in check.
        {PINNED_KNIGHT, S::F3, S::D2, "Nfd2$"},
        {PINNED_KNIGHT, S::F3, S::E5, "Ne5$"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", S::E4, S::D5, "exd5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", S::E5, S::D6, "exd6"},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", S::E7, S::E8, "e8=Q+"},
        {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", S::A7, S::B8, "axb8=R+"},
        {"4k3/R7/8/8/8/8/8/4K3 w - - 0 1", S::A7, S::A8, "Ra8+"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", S::A1, S::A8, "Ra8#"},
        {"k7/8/8/8/8/4R3/8/4RK2 w - - 0 1", S::E1, S::E2, "R1e2"},
        {"1k6/8/8/8/4Q2Q/8/8/K3q2Q w - - 0 1", S::H4, S::E1, "Qh4xe1"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", S::E1, S::G1, "O-O+"},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", S::E8, S::C8, "O-O-O"},
    };
    for (const SanCase& c : cases) {
        Board board = boardOf(c.fen);
        // Only a rook is asked for by name. With 0, as for e8=Q+, create makes a pawn on the last
        // rank a queen.
        const int promotion = std::string(c.san).find("=R") != std::string::npos ? Pieces::WHITE_ROOK : 0;
        const int32_t move = Moves::create(c.from, c.to, promotion, board);
        const Board before(board);
        EXPECT_EQ(Moves::toSan(move, board), c.san) << c.fen;
        EXPECT_EQ(test::differences(board, before), "") << c.fen;
    }
    Board board;
    // 0 and -1 are no moves on the board and have fixed texts of their own.
    EXPECT_EQ(Moves::toSan(0, board), "=0=");
    EXPECT_EQ(Moves::toSan(-1, board), "=/=");
}

TEST(Notation, CoordinatesAndMoveSequences) {
    EXPECT_EQ(Moves::toAn(Moves::make(Squares::E2, Squares::E4, Pieces::WHITE_PAWN)), "e2e4");
    EXPECT_EQ(Moves::toAn(Moves::make(Squares::E7, Squares::E8, Pieces::WHITE_PAWN, 0, Pieces::WHITE_QUEEN)),
              "e7e8Q");
    // The promotion letter is a capital for black too.
    EXPECT_EQ(Moves::toAn(Moves::make(Squares::B2, Squares::B1, Pieces::BLACK_PAWN, 0, Pieces::BLACK_KNIGHT)),
              "b2b1N");
    // Castling in coordinates is the king's step alone.
    EXPECT_EQ(Moves::toAn(CASTLE_BLACK_QUEEN_SIDE), "e8c8");

    Board board;
    std::vector<int32_t> moves;
    for (const char* text : {"e4", "e5", "Nf3"}) {
        moves.push_back(Moves::parse(text, board));
        // Each text is read in the position that the earlier ones lead to, so the moves have to be
        // made while the line is collected.
        board.doMove(moves.back());
    }
    // toPvString expects the board at the start of the line, so the three moves are taken back
    // first.
    for (int i = 0; i < 3; ++i) board.undoMove();
    const Board before(board);
    EXPECT_EQ(Moves::toPvString(moves, board, true), "1. e4 e5 2. Nf3");
    EXPECT_EQ(Moves::toPvString(moves, board, false), "e4 e5 Nf3");
    EXPECT_EQ(test::differences(board, before), "");
    // The number of the first move is written even when the line is empty.
    EXPECT_EQ(Moves::toPvString(std::vector<int32_t>{}, board, true), "1.");

    // Black to move at move 12.
    board = boardOf("4k3/8/8/8/8/8/8/R3K3 b Q - 0 12");
    std::vector<int32_t> line = {Moves::parse("Kd7", board)};
    board.doMove(line[0]);
    line.push_back(Moves::parse("O-O-O+", board));
    board.undoMove();
    // A line that starts with black gets three dots after its number, and the number rises with
    // white's next move.
    EXPECT_EQ(Moves::toPvString(line, board, true), "12... Kd7 13. O-O-O+");

    // The game's moves from its first record.
    board = Board();
    for (const char* text : {"d4", "d5", "c4"}) board.doMove(Moves::parse(text, board));
    EXPECT_EQ(board.getMoveString(), "1. d4 d5 2. c4");
    // c3 is written although no black pawn could take there. The move number is still 2, as it
    // rises only after black's move.
    EXPECT_EQ(Position::fromBoard(board).toString(),
              "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2");
}

TEST(Notation, InvalidPvMoveStopsTheSequence) {
    Board board;
    const int32_t e4 = Moves::parse("e4", board);
    // The second e4 cannot be played, because black is to move and the pawn has already left e2.
    const std::vector<int32_t> line = {e4, e4};
    // The complaint goes to standard output and not into the returned text, so the capture has to
    // start before the call.
    testing::internal::CaptureStdout();
    const std::string text = Moves::toPvString(line, board, true);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The valid part of the line is kept, and the bad move appears only in the message.
    EXPECT_EQ(text, "1. e4");
    EXPECT_EQ(printed, "[toPvString] invalid pv move 'e4$'\n");

    // A king left in check by the pinned knight.
    board = boardOf(PINNED_KNIGHT);
    testing::internal::CaptureStdout();
    // Built with create, because it accepts a move that exposes the king, while parse would throw
    // for it.
    const std::vector<int32_t> pinned = {Moves::create(Squares::F3, Squares::E5, 0, board)};
    EXPECT_EQ(Moves::toPvString(pinned, board, false), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[toPvString] invalid pv move 'Ne5$'\n");
}

struct ParseCase {
    const char* fen;
    const char* text;
    // One field serves both outcomes, so the loop below needs a single comparison for moves and
    // refusals.
    const char* result;  // the move in coordinates, or the message
};

TEST(Notation, ReadingMovesAndEveryRefusal) {
    const char* start = Position::INITIAL_FEN;
    const char* castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
    const char* promote = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
    // Capture and check signs are not held against a text: Nxf3+ reads as g1f3 although nothing is
    // taken. When no start square is given, pinned men count as candidates, so Nd2 is ambiguous
    // with PINNED_KNIGHT, while Nfe5 names one knight and fails as illegal.
    const ParseCase cases[] = {
        {start, "e4", "e2e4"},
        {start, "e3", "e2e3"},
        {start, "e2e4", "e2e4"},
        {start, "e2-e4", "e2e4"},
        {start, "Nf3", "g1f3"},
        {start, "Ngf3", "g1f3"},
        {start, "N1f3", "g1f3"},
        {start, "Nxf3+", "g1f3"},
        {start, "Ng1-f3", "g1f3"},
        {start, "g1f3", "g1f3"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "exd5", "e4d5"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "ed5", "e4d5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6"},
        {castles, "O-O", "e1g1"},
        {castles, "O-O+", "e1g1"},
        {castles, "0-0", "e1g1"},
        {castles, "O-O-O", "e1c1"},
        {castles, "0-0-0", "e1c1"},
        {castles, "e1g1", "e1g1"},
        // Castling typed as the king's move is checked like any king move; crossing an attacked
        // square is left to the make operation.
        {"4k3/8/8/8/8/8/6r1/4K2R w K - 0 1", "e1g1", "illegal move"},
        // In check, castling reads as the king's step; the make operation refuses it.
        {"4k3/4r3/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "e1g1"},
        {"4k3/4r3/8/8/8/8/8/4K2R w K - 0 1", "O-O", "e1g1"},
        {"4k3/8/8/8/8/7b/8/4K2R w K - 0 1", "e1g1", "e1g1"},
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
        {promote, "b8=Q", "b7b8Q"},
        {promote, "b8q", "b7b8Q"},
        {promote, "b8Q", "b7b8Q"},
        {promote, "b7b8q", "b7b8Q"},
        {promote, "b7b8n", "b7b8N"},
        {promote, "b8=B", "b7b8B"},
        {promote, "bxa8=N", "b7a8N"},
        {promote, "bxa8R", "b7a8R"},
        // With no piece named, a pawn on the last rank becomes a queen.
        {promote, "b8", "b7b8Q"},
        {"4k3/8/8/8/8/8/1p6/4K3 b - - 0 1", "b1=N", "b2b1N"},
        {PINNED_KNIGHT, "Nbd2", "b1d2"},
        // Refusals, each with its own message.
        {start, "e", "insufficient information"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "O-O", "illegal castling"},
        {"4k3/8/8/8/8/8/8/4KB1R w K - 0 1", "0-0", "illegal castling"},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "O-O-O", "illegal castling"},
        {start, "Nf", "destination square missing"},
        {start, "e-4", "destination square missing"},
        {start, "4e", "destination file missing"},
        {start, "x4", "square has invalid file 'x'"},
        {start, "e3e4", "cannot determine moving piece"},
        {start, "e5", "white pawn cannot attack e5"},
        {start, "Ne5", "white knight cannot attack e5"},
        {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", "exd5", "none cannot attack d5"},
        {"4k3/8/8/8/3P4/8/8/4K3 b - - 0 1", "exd4", "cannot move opponent's piece"},
        {PINNED_KNIGHT, "Nd2", "ambiguous move"},
        {PINNED_KNIGHT, "Nfe5", "illegal move"},
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "Kd1", "illegal move"},
        {"4k3/8/8/8/8/8/P7/r3K3 w - - 0 1", "a3", "illegal move"},
        {start, "e7e5", "cannot move opponent's piece"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1", "castling not legal"},
        {"4k3/8/8/8/8/8/8/4KN1R w K - 0 1", "e1g1", "castling not legal"},
        {start, "Ke2", "cannot capture own piece"},
        {start, "Nb1d2", "cannot capture own piece"},
        {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2e4", "invalid move"},
        {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", "e4e3", "pawn cannot move backward"},
        {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", "e4e5", "invalid pawn capture"},
        {"4k3/8/8/8/8/8/P6p/4K3 w - - 0 1", "a2h2", "invalid pawn capture"},
        {start, "e2d3", "invalid pawn move"},
        {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", "e3e5", "this pawn cannot jump anymore"},
        {start, "e2e5", "illegal forward pawn move"},
        {start, "Bc4", "white bishop cannot attack c4"},
        {start, "Qd1d3", "invalid move"},
        {start, "Ke1e3", "white king cannot attack e3"},
    };
    for (const ParseCase& c : cases) {
        Board board = boardOf(c.fen);
        const Board before(board);
        std::string result;
        try {
            result = Moves::toAn(Moves::parse(c.text, board));
        } catch (const std::invalid_argument& e) {
            // The message takes the place of the move. An exception of another type is not caught
            // here and fails the test.
            result = e.what();
        }
        EXPECT_EQ(result, c.result) << c.fen << " " << c.text;
        // Holds after a refusal too: a parse that throws must not leave the board changed.
        EXPECT_EQ(test::differences(board, before), "") << c.text;
    }
}

TEST(Notation, SanReadsBackToTheSameMove) {
    // Every legal move of the suite's positions, written and read again.
    int moves = 0;
    for (const std::string& fen : test::suiteFens()) {
        Board board = boardOf(fen);
        for (const int32_t move : test::legalMoves(board)) {
            const std::string san = Moves::toSan(move, board);
            // The whole word is compared, so the man taken and the promotion have to come back as
            // well as the squares.
            ASSERT_EQ(Moves::parse(san, board), move) << fen << " " << san;
            ASSERT_EQ(Moves::parse(Moves::toAn(move), board), move) << fen << " " << Moves::toAn(move);
            // looksLikeAMove turns down castling with a check sign, such as O-O+, so castling
            // moves are left out here.
            if (!Moves::isCastle(move)) {
                ASSERT_TRUE(Moves::looksLikeAMove(san)) << san;
            }
            ++moves;
        }
    }
    // Shows that the loops above really had moves to test.
    EXPECT_GT(moves, 1000);
}

TEST(Notation, GarbageNeverHarmsTheBoard) {
    // Random texts are read or refused with a message; random words are written without being made.
    std::mt19937 rng(99);
    const std::string alphabet = "abcdefghKQRBNPkqrbnpx-=+#O0123456789 ";
    for (const std::string& fen : {std::string(Position::INITIAL_FEN), std::string(PINNED_KNIGHT),
                                   std::string("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"),
                                   std::string("4k3/8/8/3pP3/4K3/8/8/8 w - d6 0 1")}) {
        Board board = boardOf(fen);
        const Board before(board);
        for (int i = 0; i < 3000; ++i) {
            std::string text;
            // k starts between 0 and 6 and the loop includes 0, so a text has one to seven
            // characters.
            for (int k = int(rng() % 7); k >= 0; --k) text += alphabet[rng() % alphabet.size()];
            try {
                const int32_t move = Moves::parse(text, board);
                // A text that is read must give a move that fits the board, even though doMove may
                // still refuse it, for example castling out of check.
                ASSERT_TRUE(Moves::isValid(move, board)) << fen << " " << text;
                if (board.doMove(move)) board.undoMove();
            } catch (const std::invalid_argument&) {
            }
            // The mask keeps 26 bits, so a word lies between 0 and 67108863 and is not negative.
            const int32_t word = int32_t(rng() & 0x3FFFFFF);
            // What the three calls return does not matter here; they must cope with any such word
            // and leave the board alone.
            Moves::toSan(word, board);
            Moves::isLegalBeingChecked(word, board);
            Moves::isLegalNotBeingChecked(word, board);
            ASSERT_EQ(test::differences(board, before), "") << fen << " " << text << " " << word;
        }
    }
}

TEST(Notation, MoveLookingText) {
    // Only the text is judged, without a board, so fragments such as a1 and hx pass.
    for (const char* text : {"O-O", "O-O-O", "e4", "exd5", "Nxe5", "e8=Q", "Qh4xe1", "a1", "hx"})
        EXPECT_TRUE(Moves::looksLikeAMove(text)) << text;
    for (const char* text : {"O-O+", "0-0", "new", "quit", "i9", "e", "", "go", "=q", "Nf"})
        EXPECT_FALSE(Moves::looksLikeAMove(text)) << text;
}

TEST(Scores, TextAndMateArithmetic) {
    // A mate in n is 32000 - 2n for the winner, so M1 is 31998 and M2 is 31996; for the loser it
    // is 2n - 31999, so -M1 is -31997. Plain scores end at 31000 and -31000. Odd distances round
    // down: 31001 is 999 from 32000, and 999 / 2 gives M499.
    const std::pair<int, const char*> texts[] = {
        {0, "0"},          {-35, "-35"},     {31000, "31000"}, {-31000, "-31000"}, {31001, "M499"},
        {-31001, "-M499"}, {31998, "M1"},    {31996, "M2"},    {-31997, "-M1"},    {-31995, "-M2"},
        {-31999, "M0"},
    };
    for (const auto& [score, text] : texts) EXPECT_EQ(Scores::toString(score), text) << score;
    // Count to score and back must be exact for both signs, and 0 counts as a mate score too.
    for (int n : {1, 2, 7, 0, -1, -5}) {
        EXPECT_EQ(Scores::getMateCount(Scores::getMateScore(n)), n) << n;
        EXPECT_TRUE(Scores::isMateScore(Scores::getMateScore(n))) << n;
    }
    EXPECT_EQ(Scores::getMateScore(1), 31998);
    // The size grows by one with each ply towards the mate: -31997 for the side about to be mated,
    // 31998 for the one that mates next, then -31999 on the board.
    EXPECT_EQ(Scores::getMateScore(-1), -31997);
    EXPECT_FALSE(Scores::isMateScore(31000));
    EXPECT_FALSE(Scores::isMateScore(-31000));
}

}  // namespace
}  // namespace orrendal
