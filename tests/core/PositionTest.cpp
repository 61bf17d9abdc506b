/*
 * Checks how position texts, plain FEN or EPD with operations, become a Position and are written
 * out again. Most tests send a text through fromText, look at the fields, and compare toString
 * with the expected normal form; some also pass through a Board and back. Refused texts are
 * checked by the exact message of the exception thrown. Default ids come from a shared ticker, so
 * tests on them read it right after creating a position. The last test feeds randomly damaged
 * texts to the same path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "core/Board.h"
#include "core/Position.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

const std::string START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Turns the outcome of reading into a string that can be compared. Just invalid_argument is
// caught, so an exception of an unrelated type escapes and fails the calling test, and a text that
// is accepted yields a marker that matches no expected message.
std::string errorOf(const std::string& text) {
    try {
        Position::fromText(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Position, StartPositionReadsAndWritesBack) {
    const Position p = Position::fromText(START);
    EXPECT_EQ(p.toString(), START);
    EXPECT_EQ(p.side, WHITE);
    // Four castling rights, one bit apiece: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(p.cr, 15);
    EXPECT_EQ(p.ep, NO_SQUARE);
    EXPECT_EQ(p.piece[Squares::E1], Pieces::WHITE_KING);
    EXPECT_EQ(p.piece[Squares::D8], Pieces::BLACK_QUEEN);
    EXPECT_EQ(p.opcodes, 0);
    EXPECT_EQ(Position::INITIAL.toString(), START);
    // Holds as long as INITIAL is the first position to draw a number from the ticker.
    EXPECT_EQ(Position::INITIAL.id, "without id (1)");
}

TEST(Position, PerftSuiteFensWriteBackUnchanged) {
    std::ifstream in(test::dataFile("perftsuite.epd"));
    ASSERT_TRUE(in.good());
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::string fen = line.substr(0, line.find(" ;"));
        // The whole line still carries its perft counts after the FEN. They must be passed over as
        // unknown operations and leave no trace in the written text.
        EXPECT_EQ(Position::fromText(line).toString(), fen);
        EXPECT_EQ(Position::fromText(fen).toString(), fen);
        // The detour through a Board shows that castling rights, en-passant square and both
        // counters survive setPosition and fromBoard.
        Board board;
        board.setPosition(Position::fromText(fen));
        EXPECT_EQ(Position::fromBoard(board).toString(), fen);
        ++count;
    }
    EXPECT_GT(count, 100);
}

TEST(Position, ShortTextsAndClocks) {
    // Board and side are enough; missing fields take defaults. A text of up to four fields gets an
    // empty id, while a fifth field brings in the default id, as the cases below show.
    const Position two = Position::fromText("8/8/8/8/8/8/8/K6k w");
    EXPECT_EQ(two.cr, 0);
    EXPECT_EQ(two.ep, NO_SQUARE);
    EXPECT_EQ(two.idle, 0);
    EXPECT_EQ(two.ply, 0);
    EXPECT_EQ(two.id, "");
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K b - -").ply, 1);
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K b - -").id, "");

    const Position five = Position::fromText("k7/8/8/8/8/8/8/7K w - - 7");
    EXPECT_EQ(five.idle, 7);
    EXPECT_EQ(five.ply, 0);
    EXPECT_EQ(five.id, five.defaultId());

    // The x is no move number, so it is taken as the start of the operations, where an opcode
    // without an operand is ignored.
    const Position notANumber = Position::fromText("k7/8/8/8/8/8/8/7K w - - 0 x");
    EXPECT_EQ(notANumber.idle, 0);
    EXPECT_EQ(notANumber.ply, 0);
    EXPECT_EQ(notANumber.opcodes, 0);

    const Position black = Position::fromText("k7/8/8/8/8/8/8/7K b - - 12 40");
    // The ply counts half moves from 0: move 40 gives 2 * 39 = 78, plus 1 because Black is to
    // move.
    EXPECT_EQ(black.ply, 79);
    EXPECT_EQ(black.toString(), "k7/8/8/8/8/8/8/7K b - - 12 40");
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - +3 -2").ply, 0);
    // A move number whose ply does not fit an int is no number: it starts the operations.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - 3 2000000000 acd 4;").ply, 0);

    // A dash between the letters is tolerated, and a single right remains set.
    EXPECT_EQ(Position::fromText("r3k2r/8/8/8/8/8/8/R3K2R w K-Q -").cr, 2);
    EXPECT_EQ(Position::fromText("r3k2r/8/8/8/8/8/8/R3K2R b KQkq -").toString(),
              "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
    // The en-passant square is kept although Black has no pawn that could capture there.
    const Position ep = Position::fromText("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    EXPECT_EQ(ep.ep, Squares::E3);
    EXPECT_EQ(ep.toString(), "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    EXPECT_EQ(Position::fromText("4k3/8/8/3p4/8/8/8/4K3 w - d6").ep, Squares::D6);
}

// Clock and ply stay below 2^30, so that a game and a search on top of them count on without
// overflow; a larger number is no number, as one beyond an int. A move number below 1 is the
// first move. Whatever is read is written so that it reads back as the same text.
TEST(Position, CountersAtTheirLimits) {
    const std::string k = "k7/8/8/8/8/8/8/7K";
    // The top ply is 2^30 - 1 = 1073741823, reached by Black at move 536870912: 2 * 536870911 + 1.
    // White at move 536870913 would stand at 2^30, one too many. A clock that is too large starts
    // the operations and takes the move number after it along, which is why "1073741824 2" ends as
    // "0 1". A negative clock is kept, unlike a move number below 1.
    const struct {
        std::string text, written;
    } cases[] = {
        {k + " w - - 1073741823 536870912", k + " w - - 1073741823 536870912"},
        {k + " b - - 0 536870912", k + " b - - 0 536870912"},
        {k + " w - - 1073741824 2", k + " w - - 0 1"},
        {k + " w - - 2147483647 1", k + " w - - 0 1"},
        {k + " w - - 0 536870913", k + " w - - 0 1"},
        {k + " b - - 0 1073741823", k + " b - - 0 1"},
        {k + " w - - 0 9223372036854775807", k + " w - - 0 1"},
        {k + " w - - 0 99999999999999999999", k + " w - - 0 1"},
        {k + " w - - -5 0", k + " w - - -5 1"},
        {k + " b - - 0 -4", k + " b - - 0 1"},
        {k + " b - - 0 -9223372036854775808", k + " b - - 0 1"},
        {k + " w - - fmvn 536870912; hmvc 1073741823;", k + " w - - 1073741823 536870912"},
        {k + " b - - fmvn -3;", k + " b - - 0 1"},
    };
    for (const auto& c : cases) {
        const Position p = Position::fromText(c.text);
        EXPECT_EQ(p.toString(), c.written) << c.text;
        // Writing must be stable: the normal form reads back to itself.
        EXPECT_EQ(Position::fromText(p.toString()).toString(), c.written) << c.text;
    }
    // The same excess that is quietly passed over in a positional field is an error in a named
    // operation, because there the operand has to be a number.
    EXPECT_EQ(errorOf(k + " w - - hmvc 1073741824;"), "invalid half move clock");
    EXPECT_EQ(errorOf(k + " w - - fmvn 536870913;"), "invalid full move number");
    EXPECT_EQ(errorOf(k + " w - - fmvn 9223372036854775807;"), "invalid full move number");
}

TEST(Position, NormalisationOfSpacesQuotesAndSemicolons) {
    // Quotes around the board are dropped, and runs of spaces shrink to one even inside a quoted
    // operand, so the id loses two of its three spaces. The written form puts the quotes back
    // around the id because it contains a space.
    const Position p = Position::fromText("   \"k7/8/8/8/8/8/8/7K\"    w  -   -  bm   Nf3  Nc3;id  \"test   1\"  ;");
    ASSERT_EQ(p.bestMoves.size(), 2u);
    EXPECT_EQ(p.bestMoves[0], "Nf3");
    EXPECT_EQ(p.bestMoves[1], "Nc3");
    EXPECT_EQ(p.id, "test 1");
    EXPECT_EQ(p.toString(), "k7/8/8/8/8/8/8/7K w - - bm Nf3 Nc3; id \"test 1\";");
    const Position tabs = Position::fromText("k7/8/8/8/8/8/8/7K\tb\t-\t-\t3\t9\n");
    EXPECT_EQ(tabs.idle, 3);
    // Move 9 with Black to move: 2 * 8 + 1 = 17.
    EXPECT_EQ(tabs.ply, 17);
}

TEST(Position, EpdOperations) {
    const Position p = Position::fromText("k7/8/8/8/8/8/8/7K w - - 5 20 bm Nf3;");
    EXPECT_EQ(p.idle, 5);
    EXPECT_EQ(p.ply, 38);
    ASSERT_EQ(p.bestMoves.size(), 1u);
    EXPECT_EQ(p.bestMoves[0], "Nf3");
    EXPECT_EQ(p.opcodes, Position::BM);

    // The operations stand in reverse order here to show that the writer uses its own fixed
    // alphabetical order and not that of the input.
    const Position all = Position::fromText(
        "k7/8/8/8/8/8/8/7K w - - pv Kg2 Kb7 Kf3; id \"all of them\"; dm 3; ce 100; bm Kg1; am Kh2 Kg2; acs 5; "
        "acn 123456789012; acd 7; fmvn 30; hmvc 9;");
    EXPECT_EQ(all.depth, 7);
    // The acs operand is in seconds and the field holds a thousand times as much; writing divides
    // again.
    EXPECT_EQ(all.time, 5000);
    EXPECT_EQ(all.nodes, 123456789012);
    EXPECT_EQ(all.score, 100);
    EXPECT_EQ(all.mateCount, 3);
    // From fmvn 30 with White to move: 2 * 29 = 58.
    EXPECT_EQ(all.ply, 58);
    EXPECT_EQ(all.idle, 9);
    // Nine bits, one for each of the nine operations written below. The two counter operations set
    // fields but are not among them, and a text with operations is written without the counters.
    EXPECT_EQ(all.opcodes, 511);
    EXPECT_EQ(all.toString(),
              "k7/8/8/8/8/8/8/7K w - - acd 7; acn 123456789012; acs 5; am Kh2 Kg2; bm Kg1; ce 100; dm 3; "
              "id \"all of them\"; pv Kg2 Kb7 Kf3;");
    EXPECT_EQ(Position::fromText(all.toString()).toString(), all.toString());

    // An unknown opcode is skipped together with its operands up to the semicolon, and an empty
    // operation between two semicolons does no harm.
    const Position unknown = Position::fromText("k7/8/8/8/8/8/8/7K w - - foo a b; acd 5; ; c0 \"x y\"; c1 z");
    EXPECT_EQ(unknown.opcodes, Position::ACD);
    EXPECT_EQ(unknown.toString(), "k7/8/8/8/8/8/8/7K w - - acd 5;");
    // A final opcode without an operand is ignored.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - acd").opcodes, 0);
    // The closing semicolon may be missing on the last operation as long as it has an operand.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - bm e4").bestMoves.size(), 1u);
    // The default id this position received is not written, since no id operation was read.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - acs 3;").toString(), "k7/8/8/8/8/8/8/7K w - - acs 3;");
}

// EPD mate operands lie 768 further from zero than the internal scores: 32766 is read as 32766 -
// 768 = 31998 and written by adding 768 again. The shift applies on reading to operands beyond
// 32000 in size, and on writing to scores whose shifted operand would be beyond 32000. So 31232
// stays as it is, since 31232 + 768 is exactly 32000.
TEST(Position, MateScoresInBothDirections) {
    struct Case {
        int epd, internal;
    };
    for (const Case& c : {Case{32766, 31998}, Case{32764, 31996}, Case{-32765, -31997}, Case{-32763, -31995},
                          Case{-32767, -31999}, Case{31000, 31000}, Case{-31000, -31000}, Case{-250, -250},
                          Case{32768, 32000}, Case{32770, 32002}, Case{-32769, -32001},
                          // Mates so distant that their operands would not pass 32000 stay as read.
                          Case{31060, 31060}, Case{-31060, -31060}, Case{31232, 31232}, Case{-31231, -31231}}) {
        const std::string epd = "k7/8/8/8/8/8/8/7K w - - ce " + std::to_string(c.epd) + ";";
        const Position p = Position::fromText(epd);
        EXPECT_EQ(p.score, c.internal) << c.epd;
        // These operands must come back unchanged, so reading and writing have to agree on where
        // the mate range begins.
        EXPECT_EQ(p.toString(), epd);
    }
    // Operands up to 32000 are no mate on reading, but near the top they are written as mates.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - ce 32000;").score, 32000);
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - ce -31001;").score, -31001);
    // A winning operand stays a win however near the top of the scale it lies.
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - ce 32767;").score, 32000);
    EXPECT_EQ(Position::fromText("k7/8/8/8/8/8/8/7K w - - ce -32766;").score, -31999);
    const Position top = Position::fromText("k7/8/8/8/8/8/8/7K w - - ce 32000;");
    // Written as 32000 + 768, which the next line reads back to 32000: the text changes but the
    // score does not.
    EXPECT_EQ(top.toString(), "k7/8/8/8/8/8/8/7K w - - ce 32768;");
    EXPECT_EQ(Position::fromText(top.toString()).score, 32000);
    Position p = Position::fromText("k7/8/8/8/8/8/8/7K w - - ce 0;");
    // A mate in n scores 32000 - 2n, here 31978, and 31978 + 768 = 32746.
    p.score = 31998 - 20;  // mate in 11
    EXPECT_EQ(p.toString(), "k7/8/8/8/8/8/8/7K w - - ce 32746;");
    // Being mated in n scores -31999 + 2n, here -31977, and -31977 - 768 = -32745.
    p.score = -31999 + 22;  // mated in 11
    EXPECT_EQ(p.toString(), "k7/8/8/8/8/8/8/7K w - - ce -32745;");
}

TEST(Position, DefaultIdsCountPositions) {
    const Position a = Position::fromText("k7/8/8/8/8/8/8/7K w - - 0 1");
    // The ticker still shows the number just handed out, so it has to be read before another
    // position draws one.
    EXPECT_EQ(a.id, "without id (" + std::to_string(Position::ticker.load()) + ")");
    const Position b = Position::fromText("k7/8/8/8/8/8/8/7K w - - bm Kg1;");
    EXPECT_EQ(b.id, "without id (" + std::to_string(Position::ticker.load()) + ")");
    EXPECT_NE(a.id, b.id);
    const Position named = Position::fromText("k7/8/8/8/8/8/8/7K w - - id x;");
    EXPECT_EQ(named.id, "x");
    Board board;
    // A fresh Board holds the start position, and a snapshot of it draws a default id like a text
    // does.
    const Position snapshot = Position::fromBoard(board);
    EXPECT_EQ(snapshot.id, "without id (" + std::to_string(Position::ticker.load()) + ")");
    EXPECT_EQ(snapshot.toString(), START);
}

TEST(Position, ErrorMessages) {
    struct Case {
        std::string text, message;
    };
    const std::string k = "4k3/8/8/8/8/8/8/4K3";
    // The messages also pin down the order of the checks. With neither king on the board the white
    // one is reported; with several castling rights unfounded, the first in the order KQkq is
    // named. The first 43 characters of START are just the board, so the side is lacking. For en
    // passant the rank must suit the side to move before the pawn is looked for: with White to
    // move, e3 is invalid while e6 lacks its pawn.
    const Case cases[] = {
        {"", "insufficient information"},
        {"      ", "insufficient information"},
        {"\"\" \"", "insufficient information"},
        {"\"\" ; ;", "invalid piece letter ';'"},
        {START.substr(0, 43), "insufficient information"},
        {"rnbqkbnr/pp9/8/8/8/8/8/4K3 w", "rank 7 too long"},
        {"4k3/8/9/8/8/8/8/4K3 w", "rank 6 too long"},
        {"rnbqkbnrr/8/8/8/8/8/8/4K3 w", "rank 8 too long"},
        {std::string(64, '1') + " w", "rank 8 too long"},
        {"k7/8/8/8/8/8/8/7K/8 w", "too many ranks"},
        {"k7/8/8/8/8/8/8/7K/ w", "too many ranks"},
        {"k7/8/8/8/8/8/8/7X w", "invalid piece letter 'X'"},
        {"k7/8/8/8/8/8/8/7K; w", "invalid side to move ';'"},
        {"4k3/8/8/8/8/8/8/8 w - -", "white king missing"},
        {"8/8/8/8/8/8/8/8 w", "white king missing"},
        {"4K3/8/8/8/8/8/8/8 w", "black king missing"},
        {"KK2k3/8/8/8/8/8/8/8 w", "too many white kings"},
        {"kk2K3/8/8/8/8/8/8/k7 w", "too many black kings"},
        {k + " x", "invalid side to move 'x'"},
        {k + " W -", "invalid side to move 'W'"},
        {k + " white", "invalid side to move 'white'"},
        {k + " w KX", "invalid castling right 'X'"},
        {k + " w ;", "invalid castling right ';'"},
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQkq -", "white king side castling invalid due to missing king or rook"},
        {"4k2r/8/8/8/8/8/8/R3K3 w KQkq -", "black queen side castling invalid due to missing king or rook"},
        {"r3k2r/8/8/8/8/8/8/R2K3R w Q -", "white queen side castling invalid due to missing king or rook"},
        {"r3k3/8/8/8/8/8/8/4K3 b k", "black king side castling invalid due to missing king or rook"},
        {k + " w - e3", "invalid e.p. square"},
        {k + " w - e6", "e.p. pawn missing"},
        {k + " b - e3", "e.p. pawn missing"},
        {k + " b - e6", "invalid e.p. square"},
        {k + " w - e4", "invalid e.p. square"},
        // An en-passant capture would land on the bishop.
        {"4k3/8/8/8/4Pp2/3Kb3/8/8 b - e3", "invalid e.p. square"},
        {k + " w - e", "invalid square"},
        {k + " w - E3", "square has invalid file 'E'"},
        {k + " w - e9", "square has invalid rank '9'"},
        {k + " w - ;", "invalid square"},
        {k + " w - ;x", "invalid square"},
        {k + " w - xy;", "square has invalid file 'x'"},
        {k + " w - - acd x;", "invalid depth"},
        {k + " w - - acd ;", "invalid depth"},
        {k + " w - - acd 99999999999;", "invalid depth"},
        {k + " w - - acs 1.5;", "invalid time"},
        {k + " w - - acs 99999999999999999;", "invalid time"},
        {k + " w - - acn -;", "invalid node count"},
        {k + " w - - acn 99999999999999999999;", "invalid node count"},
        {k + " w - - ce +;", "invalid score"},
        {k + " w - - ce 3000000000;", "invalid score"},
        {k + " w - - dm x;", "invalid mate count"},
        {k + " w - - fmvn x;", "invalid full move number"},
        {k + " w - - fmvn 2000000000;", "invalid full move number"},
        {k + " w - - hmvc 1e3;", "invalid half move clock"},
        {k + " w - - 0 1 bm e4; acd x;", "invalid depth"},
    };
    // EXPECT rather than ASSERT, so one wrong message does not hide the others; the text is
    // printed to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.message) << c.text;
}

// Whatever the text, reading gives a position or the reader's message, and a written position reads again.
TEST(Position, MalformedTextsNeverCrash) {
    // Between them the seeds cover plain FEN, a crowded board with full castling rights, and an
    // en-passant square followed by operations, so that damage reaches the different parts of the
    // reader.
    const std::string seeds[] = {START, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                                 "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1 bm Kd7; id \"a b\"; ce -32765;"};
    const std::string alphabet = "pnbrqkPNBRQK/12345678909 -;\"wbKQkqe3e6x\tacdbmidce";
    // The fixed seed makes a run repeatable: the same texts come up in the same order.
    std::mt19937 random(2024);
    int read = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text = seeds[round % 3];
        const int edits = 1 + int(random() % 6);
        // A cut at index 0 empties the text, and the next edit would then take a remainder by
        // zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            case 2: text.erase(at, 1); break;
            // The index is below the size, so this cuts the tail off and cannot lengthen the text.
            default: text.resize(at); break;
            }
        }
        try {
            const Position p = Position::fromText(text);
            ++read;
            // Whatever was accepted must also be writable in a form that the reader accepts.
            EXPECT_NO_THROW(Position::fromText(p.toString())) << text;
            Board board;
            try {
                board.setPosition(p);
            } catch (const std::invalid_argument& e) {
                // The reader does not test whether the side that just moved left its king in
                // check; the board does, and this is the one reason for which it may refuse a
                // position that was read.
                EXPECT_EQ(std::string(e.what()), "opponent's king is checked") << text;
            }
        } catch (const std::invalid_argument&) {
        }
    }
    // Makes sure that enough of the 20000 texts stay readable for the checks inside the loop to
    // mean something.
    EXPECT_GT(read, 1000);
}

}  // namespace
}  // namespace orrendal
