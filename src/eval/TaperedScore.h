// A middlegame and an endgame value packed into one int, so that a term adds both in one addition.
#pragma once

#include <cstdint>

namespace orrendal {

// The endgame value lives in the upper half, the middlegame value in the lower; both halves are
// signed, and a sum stays exact as long as each half stays within +-32767 (the evaluation's sums
// are a few thousand at most). Products with small counts are exact for the same reason.
class TaperedScore {
public:
    static constexpr int32_t make(int mg, int eg) { return int32_t(uint32_t(eg) << 16) + mg; }
    static constexpr int mg(int32_t s) { return int16_t(uint16_t(uint32_t(s))); }
    static constexpr int eg(int32_t s) { return int16_t(uint16_t((uint32_t(s) + 0x8000u) >> 16)); }
};

static_assert(TaperedScore::mg(TaperedScore::make(-5, 7)) == -5);
static_assert(TaperedScore::eg(TaperedScore::make(-5, 7)) == 7);
static_assert(TaperedScore::eg(TaperedScore::make(5, -7) * 3) == -21);
static_assert(TaperedScore::mg(TaperedScore::make(5, -7) - TaperedScore::make(9, 9)) == -4);

}  // namespace orrendal
