// The weights of the tapered evaluation, one middlegame/endgame pair per entry of EvalTerms.
#pragma once

#include <array>
#include <cstdint>

#include "eval/EvalTerms.h"
#include "eval/TaperedScore.h"

namespace orrendal {

class EvalWeights {
public:
    struct Pair {
        int16_t mg;
        int16_t eg;
    };

    // The table as EvalWeights.cpp sets it: the generated file and nothing else fills it.
    static const std::array<Pair, EvalTerms::WEIGHT_COUNT> DEFAULTS;
    // Where DEFAULTS came from: "hand-set", or the tuner's data, error and epoch.
    static const char* const PROVENANCE;

    // The weights the evaluation reads, packed; DEFAULTS at start-up. A tuner or a test may set
    // them between searches, never while an evaluation runs.
    static int32_t packed(int index) { return PACKED[index]; }
    static Pair get(int index) { return {int16_t(TaperedScore::mg(PACKED[index])), int16_t(TaperedScore::eg(PACKED[index]))}; }
    static void set(int index, Pair pair) { PACKED[index] = TaperedScore::make(pair.mg, pair.eg); }
    static void reset() {
        for (int i = 0; i < EvalTerms::WEIGHT_COUNT; ++i) set(i, DEFAULTS[i]);
    }

private:
    // DEFAULTS is constant data, ready before any initialiser runs.
    static inline std::array<int32_t, EvalTerms::WEIGHT_COUNT> PACKED = [] {
        std::array<int32_t, EvalTerms::WEIGHT_COUNT> packed{};
        for (int i = 0; i < EvalTerms::WEIGHT_COUNT; ++i)
            packed[i] = TaperedScore::make(DEFAULTS[i].mg, DEFAULTS[i].eg);
        return packed;
    }();
};

}  // namespace orrendal
