/*
 * Turns counted games and pairs into a score, an Elo interval and a log-likelihood ratio. Elo and
 * score are converted into each other by the logistic curve, and both results rest on that
 * conversion. The ratio fits the observed pair distribution to the mean score of each hypothesis
 * and compares the two fits. The caller holds its value against the two bounds of the test.
 */
#include "MatchStats.h"

#include <cmath>
#include <limits>

namespace orrendal {

namespace {

constexpr double Z95 = 1.959963984540054;
// The weight of an empty bin, in pairs.
constexpr double EMPTY_BIN = 1e-3;

// The distribution closest to `p` (most likely for the counts) with mean `s` over the values `x`:
// p_i / (1 + lambda (x_i - s)), lambda found by bisection where every denominator is positive.
template <size_t N>
std::array<double, N> constrained(const std::array<double, N>& p, const std::array<double, N>& x, double s) {
    // Example: with scores 0 to 1 and s = 0.5 the open interval is -2 to 2. The mean s must lie
    // strictly between the smallest and largest x, or one end stays infinite and the bisection has
    // no midpoint.
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < N; ++i) {
        const double d = x[i] - s;
        if (d > 0) lo = std::max(lo, -1.0 / d);
        if (d < 0) hi = std::min(hi, -1.0 / d);
    }
    // The mean of the reweighted distribution falls as lambda grows.
    auto meanGap = [&](double lambda) {
        double sum = 0;
        for (size_t i = 0; i < N; ++i) sum += p[i] * (x[i] - s) / (1 + lambda * (x[i] - s));
        return sum;
    };
    double a = lo, b = hi;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        if (meanGap(m) > 0) a = m;
        else b = m;
    }
    const double lambda = 0.5 * (a + b);
    std::array<double, N> q{};
    double total = 0;
    for (size_t i = 0; i < N; ++i) total += q[i] = p[i] / (1 + lambda * (x[i] - s));
    // At the exact lambda the sum is already 1, so this only takes up rounding.
    for (double& v : q) v /= total;
    return q;
}

}  // namespace

// With alpha = beta = 0.05 the bounds are about -2.94 and 2.94.
double Sprt::lowerBound() const { return std::log(beta / (1 - alpha)); }
double Sprt::upperBound() const { return std::log((1 - beta) / alpha); }

void MatchStats::addGame(double score) {
    if (score > 0.75) ++wins;
    else if (score > 0.25) ++draws;
    else ++losses;
}

// A win and a draw make 3. The value is used as an index unchecked, so it must be in range.
void MatchStats::addPair(int halfPoints) { ++pairs[size_t(halfPoints)]; }

int MatchStats::pairCount() const { return pairs[0] + pairs[1] + pairs[2] + pairs[3] + pairs[4]; }

double MatchStats::score() const { return games() == 0 ? 0.5 : points() / games(); }

double MatchStats::eloOf(double score) {
    if (score <= 0) return -std::numeric_limits<double>::infinity();
    if (score >= 1) return std::numeric_limits<double>::infinity();
    return -400.0 * std::log10(1.0 / score - 1.0);
}

double MatchStats::scoreOf(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

MatchStats::Elo MatchStats::elo() const {
    Elo result;
    const double s = score();
    result.elo = eloOf(s);
    double error = 0;
    const int n = pairCount();
    if (n > 0) {
        double mean = 0, square = 0;
        for (int i = 0; i < 5; ++i) {
            const double x = i / 4.0;
            mean += pairs[size_t(i)] * x;
            square += pairs[size_t(i)] * x * x;
        }
        mean /= n;
        // Pairs {0, 0, 1, 2, 1} have mean 0.75 and variance 0.03125, an error of about 0.088. The
        // max absorbs a tiny negative variance from rounding when all pairs are equal.
        error = std::sqrt(std::max(0.0, square / n - mean * mean) / n);
    } else if (games() > 0) {
        const double square = (wins + 0.25 * draws) / games();
        error = std::sqrt(std::max(0.0, square - s * s) / games());
    }
    // A bound outside 0 to 1 becomes infinite in eloOf.
    result.low = eloOf(s - Z95 * error);
    result.high = eloOf(s + Z95 * error);
    return result;
}

double MatchStats::llr(const std::array<int, 5>& pairs, double elo0, double elo1) {
    std::array<double, 5> counts{}, p{};
    const std::array<double, 5> x{0, 0.25, 0.5, 0.75, 1};
    double total = 0;
    for (size_t i = 0; i < 5; ++i) total += counts[i] = pairs[i] > 0 ? pairs[i] : EMPTY_BIN;
    // Without a pair the total is 0.005, which is no evidence either way.
    if (total < 1) return 0;
    for (size_t i = 0; i < 5; ++i) p[i] = counts[i] / total;
    const std::array<double, 5> p0 = constrained(p, x, scoreOf(elo0));
    const std::array<double, 5> p1 = constrained(p, x, scoreOf(elo1));
    double sum = 0;
    for (size_t i = 0; i < 5; ++i) sum += counts[i] * std::log(p1[i] / p0[i]);
    return sum;
}

}  // namespace orrendal
