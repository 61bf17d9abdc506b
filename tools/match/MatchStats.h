// The arithmetic of a match's result, from the first engine's side: wins, draws and losses, game
// pairs (the pentanomial counts), the Elo difference with its 95 % interval, and the sequential
// probability ratio test on the pentanomial model.
#pragma once

#include <array>

namespace orrendal {

struct Sprt {
    double elo0 = 0, elo1 = 5, alpha = 0.05, beta = 0.05;
    // log(beta / (1 - alpha)): at or below it H0 (no gain of elo1) is accepted.
    double lowerBound() const;
    // log((1 - beta) / alpha): at or above it H1 is accepted.
    double upperBound() const;
};

class MatchStats {
public:
    struct Elo {
        double elo = 0, low = 0, high = 0;
    };

    int wins = 0, draws = 0, losses = 0;
    // Pairs by the first engine's points in them, in half points: 0, 1/2, 1, 3/2, 2.
    std::array<int, 5> pairs{};

    // score: 1 win, 0.5 draw, 0 loss.
    void addGame(double score);
    // halfPoints: 0 to 4, the first engine's points in both games of a pair, doubled.
    void addPair(int halfPoints);

    int games() const { return wins + draws + losses; }
    int pairCount() const;
    double points() const { return wins + 0.5 * draws; }
    // The share of the points, 0 to 1.
    double score() const;

    // The logistic Elo difference of a score (infinite at 0 and 1).
    static double eloOf(double score);
    static double scoreOf(double elo);

    // The Elo of all games' score, and the bounds of its 95 % interval: the score's standard
    // error is that of the pair scores when there are pairs (a pair's two games share an opening,
    // so they are not independent), and that of single games when there are none.
    Elo elo() const;

    // The log-likelihood ratio of elo1 against elo0 for the pair counts: each hypothesis's most
    // likely pentanomial distribution whose mean is its score, by the multiplier method; empty
    // bins are counted as a small fraction of a pair so that every probability stays positive.
    static double llr(const std::array<int, 5>& pairs, double elo0, double elo1);
};

}  // namespace orrendal
