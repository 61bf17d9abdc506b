// Fits the tapered evaluation's weights to game results (Texel's method): the evaluation through a
// logistic curve against the result of each position's game, every weight at once, by Adam.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "SliceRunner.h"
#include "TuningData.h"
#include "eval/EvalTerms.h"

namespace orrendal {

struct TunerOptions {
    // On some hundred thousand positions the held-out error stops falling after a few epochs and
    // rises after a dozen; a few million keep it falling for longer.
    int epochs = 40;
    // Positions in each step of Adam.
    int batch = 4096;
    // Adam's step in centipawns, multiplied by `decay` after each epoch.
    double rate = 0.25;
    double decay = 0.95;
    int threads = 1;
    // Which games are held out, and the order of the positions in each epoch.
    uint64_t seed = 1;
    // The target of a position: lambda times its game's result plus the rest times the search's
    // score through the same curve.
    double lambda = 1.0;
    // Weight decay towards the weights the tuning starts from: each step adds this times the
    // distance to them to the gradient (0: none). It keeps the weights of rare terms, whose
    // gradient is mostly the noise of a few games, near where they were: on 182,000 positions of
    // the strong style's games the held-out error came to 0.07555 with 1e-6 and stayed there,
    // against 0.07597 at best without, rising after the first epoch.
    double regularize = 1e-6;
};

class Tuner {
public:
    static constexpr int WEIGHTS = EvalTerms::WEIGHT_COUNT;
    // A weight of the tuner: index 2 w is weight w's middlegame value, 2 w + 1 its endgame value.
    using Weights = std::vector<double>;

    // A tenth of the games, by a hash of their number and the seed, is held out of the fit.
    static bool isHeldOut(int64_t game, uint64_t seed);

    Tuner(const TunerOptions& options, std::FILE* log);

    // Traces every record with the evaluation's present weights and keeps its coefficients.
    // Records whose FEN cannot be read are left out and counted.
    void load(const std::vector<TuningData::Record>& records);

    int64_t trainingPositions() const { return int64_t(training.size()); }
    int64_t heldOutPositions() const { return int64_t(heldOut.size()); }
    int64_t unreadable() const { return badRecords; }
    // Positions whose trace with the weights did not give the evaluation's score (0 when the
    // trace is whole).
    int64_t traceMismatches() const { return mismatches; }

    // K, the scale of the logistic curve 1 / (1 + 10^(-K score / 400)), that fits the present
    // evaluation best to the results of the training set; the targets are set from it.
    double fitK();
    double getK() const { return k; }

    // Adam over every weight for the epochs, from the evaluation's present weights; prints the
    // error of each epoch. The weights kept are those of the epoch with the least held-out error
    // (the fit learns the training games' noise after that), rounded; the evaluation's own are
    // not touched.
    void train();
    // The epoch whose weights were kept (0: none lowered the held-out error).
    int getBestEpoch() const { return bestEpoch; }
    // The weights found, rounded, in the evaluation's order.
    std::vector<std::array<int, 2>> tunedWeights() const;

    // Mean squared error over the held-out positions of the evaluation with the weights the
    // program holds (EvalWeights), evaluating each position afresh.
    double heldOutError() const;
    // The evaluation's present weights as the tuner holds them.
    static Weights presentWeights();
    int getEpochs() const { return epochsRun; }
    // The training error of each epoch (the mean over its steps), after the error before the first.
    const std::vector<double>& getTrainingErrors() const { return trainingErrors; }

private:
    struct Coefficient {
        uint16_t index;
        int16_t count;
    };
    // A danger term's count against one king.
    struct DangerCount {
        uint8_t king;
        uint8_t term;
        int16_t count;
    };
    struct Sample {
        uint32_t firstCoefficient = 0;
        uint32_t firstDanger = 0;
        uint16_t coefficients = 0;
        uint16_t dangers = 0;
        uint8_t phase = 0;
        uint8_t scaleFactor = 0;
        float target = 0;
        float result = 0;
        int16_t score = 0;
    };
    // The model's white score of a sample, and its derivatives where the gradient needs them.
    struct Model {
        double score;
        double mgFactor, egFactor;      // d score / d (linear mg sum), (eg sum)
        double dangerSlope[2][2];       // d penalty / d units, by king and phase
    };

    Model evaluate(const Sample& s, const Weights& w) const;
    double sigmoid(double score) const;
    // Mean squared error of the model over samples, against their targets.
    double error(const std::vector<Sample>& samples, const Weights& w) const;

    TunerOptions options;
    std::FILE* log;
    mutable SliceRunner runner;
    std::vector<Coefficient> coefficients;
    std::vector<DangerCount> dangers;
    std::vector<Sample> training;
    std::vector<Sample> heldOut;
    std::vector<std::string> heldOutFens;
    int64_t badRecords = 0;
    int64_t mismatches = 0;
    double k = 1.0;
    Weights tuned;
    int epochsRun = 0;
    int bestEpoch = 0;
    std::vector<double> trainingErrors;
};

}  // namespace orrendal
