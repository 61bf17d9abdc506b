#include "core/Scores.h"

namespace orrendal {

// A mate in n moves lies 2n - 1 plies away and scores -MATED - (2n - 1) for the winner, which is
// INFINITY_SCORE - 2n while the two limits are one apart; being mated in n moves scores MATED + 2n.
static_assert(Scores::INFINITY_SCORE == -Scores::MATED + 1);

std::string Scores::toString(int score) {
    if (!isMateScore(score)) return std::to_string(score);
    const int n = score < -MATE_BOUND ? (-score + MATED) / 2 : (INFINITY_SCORE - score) / 2;
    std::string text(n < 0 ? "-M" : "M");
    text += std::to_string(n < 0 ? -n : n);
    return text;
}

int Scores::getMateCount(int score) { return (score <= 0 ? -score + MATED : INFINITY_SCORE - score) / 2; }

int Scores::getMateScore(int n) { return n > 0 ? INFINITY_SCORE - 2 * n : MATED - 2 * n; }

}  // namespace orrendal
