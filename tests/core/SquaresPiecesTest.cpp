/*
 * Pins the numbering that squares, pieces and masks share. A square is file + 8 * rank, so a1 is 0
 * and h8 is 63, and bit n of a mask stands for square n. A piece code holds its type in the low
 * three bits and its color in bit 8. Names and parsing are checked as inverses of each other, and
 * refused input is checked by the exact text of its exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/Files.h"
#include "core/Pieces.h"
#include "core/Ranks.h"
#include "core/Squares.h"

namespace orrendal {
namespace {

// Only std::invalid_argument is turned into text. A std::out_of_range is not derived from it and
// passes through, which is why bad start indexes are tested with EXPECT_THROW instead.
template <typename F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Squares, NamesAndTheirErrors) {
    EXPECT_EQ(Squares::toString(-1), "-");
    EXPECT_EQ(Squares::toString(0), "a1");
    // File e is 4 and rank 4 is 3 counted from zero, so 4 + 8 * 3 = 28.
    EXPECT_EQ(Squares::toString(28), "e4");
    EXPECT_EQ(Squares::toString(63), "h8");
    EXPECT_EQ(errorOf([] { Squares::toString(64); }), "invalid square index 64");
    EXPECT_EQ(errorOf([] { Squares::toString(-2); }), "invalid square index -2");
    for (int sq = 0; sq < 64; ++sq) {
        EXPECT_EQ(Squares::parse(Squares::toString(sq), 0), sq);
        EXPECT_EQ(Squares::file(sq) + 8 * Squares::rank(sq), sq);
    }
}

TEST(Squares, ParseReadsAtAnIndex) {
    struct Case {
        const char* text;
        int index;
        int square;
    };
    // Text after the square is ignored, as in "a1b", and "-" needs just one character where a
    // square needs two.
    for (const Case& c : {Case{"e4", 0, 28}, Case{"xe4", 1, 28}, Case{"-", 0, -1}, Case{"a1b", 0, 0},
                          Case{"e4-", 2, -1}, Case{"h8", 0, 63}})
        EXPECT_EQ(Squares::parse(c.text, c.index), c.square) << c.text;
}

TEST(Squares, ParseErrors) {
    struct Case {
        const char* text;
        int index;
        const char* message;
    };
    // Length is checked before content: "4" is merely too short, while "44" gets as far as its
    // file letter. The file is checked before the rank, and capitals are refused.
    for (const Case& c : {Case{"e", 0, "invalid square"}, Case{"4", 0, "invalid square"},
                          Case{"xe", 1, "invalid square"}, Case{"E4", 0, "square has invalid file 'E'"},
                          Case{"i4", 0, "square has invalid file 'i'"}, Case{"e9", 0, "square has invalid rank '9'"},
                          Case{"e0", 0, "square has invalid rank '0'"}, Case{"44", 0, "square has invalid file '4'"}})
        EXPECT_EQ(errorOf([&] { Squares::parse(c.text, c.index); }), c.message) << c.text;
    // An index at the end of the text is out of range, unlike "xe" at 1, where one character is
    // still left to read.
    EXPECT_THROW(Squares::parse("e4", 2), std::out_of_range);
    EXPECT_THROW(Squares::parse("e4", -1), std::out_of_range);
    EXPECT_THROW(Squares::parse("", 0), std::out_of_range);
}

TEST(Pieces, LettersCodesAndTables) {
    const std::string letters = "PNKBRQpnkbrq";
    // Black adds 8 to the white code: the knight is 2 or 10. No letter maps to 4 or 12.
    const int codes[] = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(Pieces::parse(letters[i]), codes[i]);
        EXPECT_EQ(std::string(Pieces::NAME[codes[i]]), letters.substr(i, 1));
        EXPECT_EQ(Pieces::getColor(codes[i]), i < 6 ? WHITE : BLACK);
        EXPECT_EQ(Pieces::color(Pieces::getColor(codes[i]), Pieces::getType(codes[i])), codes[i]);
    }
    EXPECT_EQ(errorOf([] { Pieces::parse('x'); }), "invalid piece letter 'x'");
    EXPECT_EQ(errorOf([] { Pieces::parse('-'); }), "invalid piece letter '-'");
    EXPECT_EQ(std::string(Pieces::NAME[11]), "k");
    EXPECT_EQ(std::string(Pieces::UPPER_NAME[11]), "K");
    EXPECT_EQ(std::string(Pieces::LONG_NAME[10]), "black knight");
    EXPECT_EQ(std::string(Pieces::LONG_NAME[0]), "none");
    // Empty counts as WHITE, so the color alone cannot tell an empty square from a white piece.
    EXPECT_EQ(Pieces::getColor(Pieces::EMPTY), WHITE);
    EXPECT_EQ(Pieces::MATERIAL_VALUE[Pieces::BLACK_KING], 16384);
    EXPECT_EQ(Pieces::MATERIAL_VALUE[Pieces::WHITE_BISHOP], 325);
    // Runs over the codes without a letter too: 4 and 12 count as sliders because only bit 4 is
    // looked at.
    for (int code = 0; code < 16; ++code) {
        const int type = code & 7;
        EXPECT_EQ(Pieces::isSlider(code), (code & 4) != 0) << code;
        EXPECT_EQ(Pieces::isPawn(code), type == 1) << code;
    }
}

TEST(FilesAndRanks, Masks) {
    EXPECT_EQ(Files::SQUARES[0], 0x101010101010101ULL);
    EXPECT_EQ(Files::SQUARES[7], 0x8080808080808080ULL);
    // RIGHT is the board without file a, LEFT the board without file h.
    EXPECT_EQ(Files::RIGHT, 0xFEFEFEFEFEFEFEFEULL);
    EXPECT_EQ(Files::LEFT, 0x7F7F7F7F7F7F7F7FULL);
    EXPECT_EQ(Ranks::SQUARES[0], 0xFFULL);
    EXPECT_EQ(Ranks::SQUARES[7], 0xFF00000000000000ULL);
}

}  // namespace
}  // namespace orrendal
