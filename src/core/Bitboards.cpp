/*
 * Builds the attack, layout and bit-scan tables at compile time, so lookups need no start-up work
 * and no other static initialiser can see them unfilled. The square-to-bit maps come first,
 * because the inverses, the rotated single bits and the diagonal slides are derived from them. A
 * slide lookup is right only while the rotated occupancy, the shift and the slide table agree on
 * where a line starts and which way it runs. For the diagonals, LINE_START and the line functions
 * keep that agreement.
 */
#include "core/Bitboards.h"

namespace orrendal {

namespace {

// First bit of each of the 15 lines of a diagonal layout.
constexpr int LINE_START[15] = {0, 1, 3, 6, 10, 15, 21, 28, 36, 43, 49, 54, 58, 61, 63};

constexpr int lineLength(int line) { return 8 - (line > 7 ? line - 7 : 7 - line); }
constexpr int min(int a, int b) { return a < b ? a : b; }

using Squares64 = std::array<int8_t, 64>;
using Sets64 = std::array<uint64_t, 64>;
using Slides = std::array<uint64_t, 4096>;

constexpr Squares64 buildToRot90() {
    Squares64 t{};
    // h1 (7) goes to bit 0, h8 (63) to bit 7, a1 (0) to bit 56. The rank is the place within the
    // file's eight bits, which buildFileSlides relies on.
    for (int sq = 0; sq < 64; ++sq) t[sq] = int8_t((7 - (sq & 7)) * 8 + (sq >> 3));
    return t;
}
constexpr Squares64 buildToRot45() {
    Squares64 t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = sq & 7, r = sq >> 3;
        t[sq] = int8_t(LINE_START[f + r] + min(f, 7 - r));
    }
    return t;
}
constexpr Squares64 buildToRot315() {
    Squares64 t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = sq & 7, r = sq >> 3;
        t[sq] = int8_t(LINE_START[7 - f + r] + min(f, r));
    }
    return t;
}
constexpr Squares64 invert(const Squares64& to) {
    Squares64 from{};
    // Needs a layout that gives each square its own bit; a shared bit would keep only the last
    // square.
    for (int sq = 0; sq < 64; ++sq) from[to[sq]] = int8_t(sq);
    return from;
}

constexpr Squares64 TO_90 = buildToRot90();
constexpr Squares64 TO_45 = buildToRot45();
constexpr Squares64 TO_315 = buildToRot315();
constexpr Squares64 FROM_90 = invert(TO_90);
constexpr Squares64 FROM_45 = invert(TO_45);
constexpr Squares64 FROM_315 = invert(TO_315);

static_assert(TO_45[0] == 0 && TO_45[8] == 1 && TO_45[1] == 2 && TO_45[7] == 35 && TO_45[63] == 63);
static_assert(TO_315[7] == 0 && TO_315[6] == 1 && TO_315[15] == 2 && TO_315[0] == 28 && TO_315[63] == 35 &&
              TO_315[56] == 63);

// A shift by 64 is undefined; the one-square lines take 0, as the count modulo 64 would.
template <int (*LINE)(int, int)>
constexpr Squares64 buildShift() {
    Squares64 t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = int8_t((LINE_START[LINE(sq & 7, sq >> 3)] + 1) & 63);
    return t;
}
constexpr int downLine(int f, int r) { return f + r; }
constexpr int upLine(int f, int r) { return 7 - f + r; }

constexpr Squares64 buildFileShift() {
    Squares64 t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = int8_t((7 - (sq & 7)) * 8 + 1);
    return t;
}

constexpr Sets64 buildBits(const Squares64& layout) {
    Sets64 t{};
    // The one must be 64 bits wide, as layout bits run up to 63.
    for (int sq = 0; sq < 64; ++sq) t[sq] = uint64_t(1) << layout[sq];
    return t;
}
constexpr Squares64 IDENTITY = [] {
    Squares64 t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = int8_t(sq);
    return t;
}();

template <std::size_t N>
constexpr Sets64 buildLeaper(const int (&offsets)[N]) {
    Sets64 t{};
    for (int s = 0; s < 64; ++s) {
        for (int offset : offsets) {
            const int to = s + offset;
            if (to < 0 || to > 63) continue;
            const int df = (to & 7) - (s & 7);
            // A step over the board edge lands at least six files away, while a real king, knight
            // or pawn step changes the file by two at most. From h1 (7), offset 1 reaches a2 (8)
            // with df = -7 and is dropped.
            if (df > 2 || df < -2) continue;
            t[s] |= uint64_t(1) << to;
        }
    }
    return t;
}
constexpr int KING_OFFSETS[] = {-1, 7, 8, 9, 1, -9, -8, -7};
constexpr int KNIGHT_OFFSETS[] = {-17, 17, -6, 6, -15, 15, -10, 10};
constexpr int WHITE_PAWN_OFFSETS[] = {7, 9};
constexpr int BLACK_PAWN_OFFSETS[] = {-7, -9};

// The line tables: the ends of a line never block, so the index covers only its six inner squares.
constexpr Slides buildRankSlides() {
    Slides t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int k = 0; k < 64; ++k) {
            // Doubling k puts the six index bits back on squares 1 to 6 of the line. For a1 with k
            // = 2 the blocker is c1, and the slides are b1 and c1, so entry 2 holds 0x6.
            const int slides = Bitboards::computeSlides(2 * k, sq & 7);
            uint64_t set = 0;
            for (int i = 0; i < 8; ++i)
                if (slides & (1 << i)) set |= uint64_t(1) << ((sq & 56) + i);
            t[sq * 64 + k] = set;
        }
    return t;
}
constexpr Slides buildFileSlides() {
    Slides t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int k = 0; k < 64; ++k) {
            const int slides = Bitboards::computeSlides(2 * k, sq >> 3);
            uint64_t set = 0;
            for (int i = 0; i < 8; ++i)
                if (slides & (1 << i)) set |= uint64_t(1) << (i * 8 + (sq & 7));
            t[sq * 64 + k] = set;
        }
    return t;
}
// LINE, POSITION and fromRot must describe the same layout, or the attacks land on another
// diagonal.
template <int (*LINE)(int, int), int (*POSITION)(int, int)>
constexpr Slides buildDiagonalSlides(const Squares64& fromRot) {
    Slides t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int f = sq & 7, r = sq >> 3;
        const int line = LINE(f, r);
        const int length = lineLength(line);
        for (int k = 0; k < 64; ++k) {
            // On a line shorter than eight, high bits of k belong to neighbouring lines. The mask
            // cuts the slides at the line's end, so entries that differ only in those bits hold
            // the same set.
            const int slides = Bitboards::computeSlides(2 * k, POSITION(f, r)) & ((1 << length) - 1);
            uint64_t set = 0;
            for (int i = 0; i < length; ++i)
                if (slides & (1 << i)) set |= uint64_t(1) << fromRot[LINE_START[line] + i];
            t[sq * 64 + k] = set;
        }
    }
    return t;
}
constexpr int downPosition(int f, int r) { return min(f, 7 - r); }
constexpr int upPosition(int f, int r) { return min(f, r); }

constexpr uint32_t DE_BRUIJN = 0x077CB531u;

constexpr std::array<int8_t, 32> buildLsb(int offset) {
    std::array<int8_t, 32> t{};
    // Shifting by i equals multiplying by the single bit i modulo 2^32, so this is the index
    // firstByTable computes. For i = 2 the top five bits are 3, so t[3] holds 2 + offset.
    for (int i = 0; i < 32; ++i) t[uint32_t(DE_BRUIJN << i) >> 27] = int8_t(i + offset);
    return t;
}

}  // namespace

constexpr std::array<int8_t, 64> Bitboards::TO_ROT_90 = TO_90;
constexpr std::array<int8_t, 64> Bitboards::TO_ROT_45 = TO_45;
constexpr std::array<int8_t, 64> Bitboards::TO_ROT_315 = TO_315;
constexpr std::array<int8_t, 64> Bitboards::FROM_ROT_90 = FROM_90;
constexpr std::array<int8_t, 64> Bitboards::FROM_ROT_45 = FROM_45;
constexpr std::array<int8_t, 64> Bitboards::FROM_ROT_315 = FROM_315;

constexpr std::array<int8_t, 64> Bitboards::FILE_SHIFT = buildFileShift();
constexpr std::array<int8_t, 64> Bitboards::DIA_DOWN_SHIFT = buildShift<downLine>();
constexpr std::array<int8_t, 64> Bitboards::DIA_UP_SHIFT = buildShift<upLine>();

constexpr std::array<uint64_t, 64> Bitboards::BIT = buildBits(IDENTITY);
constexpr std::array<uint64_t, 64> Bitboards::BIT_90 = buildBits(TO_90);
constexpr std::array<uint64_t, 64> Bitboards::BIT_45 = buildBits(TO_45);
constexpr std::array<uint64_t, 64> Bitboards::BIT_315 = buildBits(TO_315);

constexpr std::array<uint64_t, 64> Bitboards::KING_MOVES = buildLeaper(KING_OFFSETS);
constexpr std::array<uint64_t, 64> Bitboards::KNIGHT_MOVES = buildLeaper(KNIGHT_OFFSETS);
// Pawn entries are filled on the end ranks too, where no pawn of that colour stands, because
// reverse lookups need them: black pawns attacking a1 are found through WHITE_PAWN_CAPS[0].
constexpr std::array<uint64_t, 64> Bitboards::WHITE_PAWN_CAPS = buildLeaper(WHITE_PAWN_OFFSETS);
constexpr std::array<uint64_t, 64> Bitboards::BLACK_PAWN_CAPS = buildLeaper(BLACK_PAWN_OFFSETS);

constexpr std::array<uint64_t, 4096> Bitboards::RANK_SLIDES = buildRankSlides();
constexpr std::array<uint64_t, 4096> Bitboards::FILE_SLIDES = buildFileSlides();
constexpr std::array<uint64_t, 4096> Bitboards::DIA_UP_SLIDES = buildDiagonalSlides<upLine, upPosition>(FROM_315);
constexpr std::array<uint64_t, 4096> Bitboards::DIA_DOWN_SLIDES =
    buildDiagonalSlides<downLine, downPosition>(FROM_45);

constexpr std::array<int8_t, 32> Bitboards::LSB_LOWER_INDEX = buildLsb(0);
constexpr std::array<int8_t, 32> Bitboards::LSB_UPPER_INDEX = buildLsb(32);

int Bitboards::firstByTable(uint64_t bb) {
    const uint32_t low = uint32_t(bb);
    // low & (0u - low) keeps only the lowest set bit, so the product is the de Bruijn constant
    // shifted by that bit's index.
    if (low != 0) return LSB_LOWER_INDEX[uint32_t((low & (0u - low)) * DE_BRUIJN) >> 27];
    const uint32_t high = uint32_t(bb >> 32);
    // An empty set also ends here and gives 32, the same answer as bit 32, so callers must rule it
    // out first.
    return LSB_UPPER_INDEX[uint32_t((high & (0u - high)) * DE_BRUIJN) >> 27];
}

}  // namespace orrendal
