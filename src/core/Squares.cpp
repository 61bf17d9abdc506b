/*
 * Builds the tables that relate pairs of squares at compile time, and converts squares to and from
 * their text. One walk from each square in eight directions fills a single geometry object, whose
 * parts are then copied into the public constants. Pair tables are indexed by from * 64 + to, ray
 * tables by the square alone.
 */
#include "core/Squares.h"

#include <stdexcept>

namespace orrendal {

namespace {

// The square step equals 8 * rankStep + fileStep; file and rank are stepped apart so that the walk
// can notice the board's edge.
struct Direction {
    int step, fileStep, rankStep, kind;
};

// Kind: 1 rank, 2 file, 3 a1-h8 diagonal, 4 h1-a8 diagonal.
constexpr Direction DIRECTIONS[8] = {{8, 0, 1, 2},  {-8, 0, -1, 2}, {1, 1, 0, 1},  {-1, -1, 0, 1},
                                     {9, 1, 1, 3},  {-7, 1, -1, 4}, {-9, -1, -1, 3}, {7, -1, 1, 4}};

// Pairs on no common line, and a square paired with itself, keep 0 in dir4, dir8 and between.
struct Geometry {
    std::array<int8_t, 4096> dir4{};
    std::array<int8_t, 4096> dir8{};
    std::array<uint64_t, 4096> between{};
    std::array<uint8_t, 4096> distance{};
    std::array<std::array<uint64_t, 64>, 8> rays{};
};

constexpr Geometry buildGeometry() {
    Geometry g{};
    for (int from = 0; from < 64; ++from) {
        for (int d = 0; d < 8; ++d) {
            const Direction& dir = DIRECTIONS[d];
            int f = from & 7, r = from >> 3;
            uint64_t passed = 0;
            // Checking file and rank separately stops a walk at the edge: from h1 (7) a step of 1
            // would otherwise wrap to a2 (8).
            for (;;) {
                f += dir.fileStep;
                r += dir.rankStep;
                if (f < 0 || f > 7 || r < 0 || r > 7) break;
                const int to = r * 8 + f;
                g.dir4[from * 64 + to] = int8_t(dir.kind);
                g.dir8[from * 64 + to] = int8_t(dir.step);
                // Stored before the target's own bit is added, so neither end of the line is
                // included.
                g.between[from * 64 + to] = passed;
                passed |= uint64_t(1) << to;
            }
            g.rays[d][from] = passed;
        }
        // The larger of the file and rank differences, which is the number of king moves on an
        // empty board: b1 to d6 gives max(2, 5) = 5.
        for (int to = 0; to < 64; ++to) {
            const int df = (from & 7) > (to & 7) ? (from & 7) - (to & 7) : (to & 7) - (from & 7);
            const int dr = (from >> 3) > (to >> 3) ? (from >> 3) - (to >> 3) : (to >> 3) - (from >> 3);
            g.distance[from * 64 + to] = uint8_t(df > dr ? df : dr);
        }
    }
    return g;
}

constexpr Geometry GEOMETRY = buildGeometry();

static_assert(GEOMETRY.dir4[0 * 64 + 63] == 3 && GEOMETRY.dir4[7 * 64 + 56] == 4);
// From e1 (4) to e4 (28) only e2 (12) and e3 (20) lie between.
static_assert(GEOMETRY.between[4 * 64 + 28] == ((uint64_t(1) << 12) | (uint64_t(1) << 20)));

}  // namespace

constexpr std::array<int8_t, 4096> Squares::DIR_4 = GEOMETRY.dir4;
constexpr std::array<int8_t, 4096> Squares::DIR_8 = GEOMETRY.dir8;
constexpr std::array<uint64_t, 4096> Squares::BETWEEN = GEOMETRY.between;
constexpr std::array<uint8_t, 4096> Squares::DISTANCE = GEOMETRY.distance;
// The ray index is the row of DIRECTIONS, so reordering that table would swap these constants.
constexpr std::array<uint64_t, 64> Squares::UP = GEOMETRY.rays[0];
constexpr std::array<uint64_t, 64> Squares::DOWN = GEOMETRY.rays[1];
constexpr std::array<uint64_t, 64> Squares::RIGHT = GEOMETRY.rays[2];
constexpr std::array<uint64_t, 64> Squares::LEFT = GEOMETRY.rays[3];
constexpr std::array<uint64_t, 64> Squares::UP_RIGHT = GEOMETRY.rays[4];
constexpr std::array<uint64_t, 64> Squares::DOWN_RIGHT = GEOMETRY.rays[5];
constexpr std::array<uint64_t, 64> Squares::DOWN_LEFT = GEOMETRY.rays[6];
constexpr std::array<uint64_t, 64> Squares::UP_LEFT = GEOMETRY.rays[7];

std::string Squares::toString(int square) {
    if (square == NO_SQUARE) return "-";
    if (square < 0 || square > 63) throw std::invalid_argument("invalid square index " + std::to_string(square));
    return NAME[square];
}

// Reads at most two characters from index on and ignores what follows them.
int Squares::parse(const std::string& text, int index) {
    if (index < 0 || std::size_t(index) >= text.size())
        throw std::out_of_range("index " + std::to_string(index) + " out of range for length " +
                                std::to_string(text.size()));
    const char file = text[std::size_t(index)];
    // Tested before the length, since a dash stands alone.
    if (file == '-') return NO_SQUARE;
    if (text.size() - std::size_t(index) < 2) throw std::invalid_argument("invalid square");
    if (file < 'a' || file > 'h') throw std::invalid_argument(std::string("square has invalid file '") + file + "'");
    const char rank = text[std::size_t(index) + 1];
    if (rank < '1' || rank > '8') throw std::invalid_argument(std::string("square has invalid rank '") + rank + "'");
    // For "e3" this is 4 + 8 * 2 = 20.
    return (file - 'a') + 8 * (rank - '1');
}

}  // namespace orrendal
