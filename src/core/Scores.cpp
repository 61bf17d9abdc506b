#include "core/Scores.h"

namespace orrendal {

std::string Scores::toString(int score) {
    if (!isMateScore(score)) return std::to_string(score);
    const int n = score < -MATE_BOUND ? (-score - 31999) / 2 : (32000 - score) / 2;
    std::string text(n < 0 ? "-M" : "M");
    text += std::to_string(n < 0 ? -n : n);
    return text;
}

int Scores::getMateCount(int score) { return (score <= 0 ? -score - 31999 : 32000 - score) / 2; }

int Scores::getMateScore(int n) { return n > 0 ? 32000 - 2 * n : -31999 - 2 * n; }

}  // namespace orrendal
