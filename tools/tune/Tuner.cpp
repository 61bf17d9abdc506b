/*
 * Turns positions once into sparse counts of evaluation terms, then fits the weights by gradient
 * steps on those counts without tracing the positions again. load comes first: it fills the
 * training and held-out samples and the two count arrays they index into. fitK then settles the
 * curve's scale and the targets, which error, train and heldOutError read. Work is cut into slices
 * of a fixed size whose sums are added in slice order, so the floating-point results do not depend
 * on the number of threads.
 */
#include "Tuner.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "SplitMix.h"
#include "core/Board.h"
#include "core/Position.h"
#include "eval/EvalTrace.h"
#include "eval/EvalWeights.h"
#include "eval/Evaluator.h"

namespace orrendal {

namespace {

// Positions a slice of work holds: small enough to spread a batch over the threads, large enough
// that a slice's own gradient costs little to clear and add.
constexpr int SLICE = 1024;
// The denominator of the taper and the scale together (Evaluator::taper).
constexpr double TAPER_DENOMINATOR = double(Evaluator::MAX_PHASE) * Evaluator::NORMAL_SCALE;

// Rounds up: 1025 positions make 2 slices, the second with one position, and 0 make none.
int slicesOf(std::size_t n) { return int((n + SLICE - 1) / SLICE); }

// A king's danger penalty, read between the evaluation's whole units: the value is the
// evaluation's own where the units are whole, and the slope is taken over a few units, since the
// evaluation's penalty rises in whole centipawns.
double penalty(int (*of)(int), double units, double& slope) {
    // floor, not a cast, so that the fraction lies in 0 to 1 below nought too. At 10.25 units the
    // value is a quarter of the way from the penalty of 10 to that of 11, while the slope is the
    // rise from 2 to 18 divided by 16.
    const double low = std::floor(units);
    const int u = int(low);
    const double a = of(u), b = of(u + 1);
    constexpr int SPAN = 8;
    slope = (of(u + SPAN) - of(u - SPAN)) / (2.0 * SPAN);
    return a + (units - low) * (b - a);
}

// One tracing evaluator a thread: its pawn cache is made once.
Evaluator& threadEvaluator() {
    thread_local Evaluator evaluator;
    return evaluator;
}

}  // namespace

bool Tuner::isHeldOut(int64_t game, uint64_t seed) {
    // Hashing the game's number sends a whole game to one side. Its positions share a result, so a
    // split game would let the held-out error profit from what the fit had seen.
    return SplitMix::mix(SplitMix::mix(seed) ^ uint64_t(game)) % 10 == 0;
}

Tuner::Tuner(const TunerOptions& options, std::FILE* log) : options(options), log(log), runner(options.threads) {}

Tuner::Weights Tuner::presentWeights() {
    Weights w(2 * WEIGHTS);
    for (int i = 0; i < WEIGHTS; ++i) {
        w[2 * i] = EvalWeights::get(i).mg;
        w[2 * i + 1] = EvalWeights::get(i).eg;
    }
    return w;
}

// Each slice fills a Part of its own, so the workers need no lock; the parts are joined afterwards
// on the caller's thread.
void Tuner::load(const std::vector<TuningData::Record>& records) {
    struct Part {
        std::vector<Coefficient> coefficients;
        std::vector<DangerCount> dangers;
        std::vector<Sample> samples;
        std::vector<bool> held;
        std::vector<std::string> fens;
        int64_t bad = 0, mismatches = 0;
    };
    const int slices = slicesOf(records.size());
    std::vector<Part> parts(static_cast<std::size_t>(slices));
    runner.run(slices, [&](int slice) {
        Part& part = parts[std::size_t(slice)];
        Evaluator& evaluator = threadEvaluator();
        EvalTrace trace;
        const std::size_t end = std::min(records.size(), std::size_t(slice + 1) * SLICE);
        for (std::size_t r = std::size_t(slice) * SLICE; r < end; ++r) {
            const TuningData::Record& record = records[r];
            Board board;
            try {
                board.setPosition(Position::fromText(record.fen));
            } catch (const std::invalid_argument&) {
                ++part.bad;
                continue;
            }
            evaluator.trace(board, trace);
            const int white = trace.side == WHITE ? trace.score : -trace.score;
            const int clamp = Evaluator::SCORE_LIMIT - 1;
            // The score rebuilt from the trace is brought within the limits before the comparison,
            // both in white's view. A mismatch is only counted: the position is still used.
            if (std::clamp(Evaluator::scoreOf(trace), -clamp, clamp) != white) ++part.mismatches;
            Sample s;
            // Counts from the start of this part's own array until the parts are joined. Terms
            // with a count of nought are not stored, which keeps a sample short.
            s.firstCoefficient = uint32_t(part.coefficients.size());
            for (int i = 0; i < WEIGHTS; ++i)
                if (trace.coefficient[i] != 0) part.coefficients.push_back({uint16_t(i), trace.coefficient[i]});
            s.coefficients = uint16_t(part.coefficients.size() - s.firstCoefficient);
            s.firstDanger = uint32_t(part.dangers.size());
            for (int king = 0; king < 2; ++king)
                for (int j = 0; j < EvalTerms::DANGER_COUNT; ++j)
                    if (trace.danger[king][j] != 0)
                        part.dangers.push_back({uint8_t(king), uint8_t(j), trace.danger[king][j]});
            s.dangers = uint16_t(part.dangers.size() - s.firstDanger);
            s.phase = uint8_t(trace.phase);
            s.scaleFactor = uint8_t(trace.scale);
            s.result = float(record.result);
            s.target = s.result;
            // Keeps the search score within int16_t, mate scores included.
            s.score = int16_t(std::clamp(record.score, -32000, 32000));
            part.samples.push_back(s);
            // A record without a game number is taken as a game of its own, numbered by its place
            // from 1.
            const bool held = isHeldOut(record.game > 0 ? record.game : int64_t(r) + 1, options.seed);
            part.held.push_back(held);
            if (held) part.fens.push_back(record.fen);
        }
    });
    // The parts in their order, whatever thread made them.
    for (Part& part : parts) {
        // What the joined arrays hold so far is the shift for this part's indices: with 1000
        // coefficients already there, a sample that began at 5 now begins at 1005.
        const uint32_t c0 = uint32_t(coefficients.size()), d0 = uint32_t(dangers.size());
        if (coefficients.size() + part.coefficients.size() > UINT32_MAX)
            throw std::length_error("too many positions for the tuner");
        coefficients.insert(coefficients.end(), part.coefficients.begin(), part.coefficients.end());
        dangers.insert(dangers.end(), part.dangers.begin(), part.dangers.end());
        for (std::size_t i = 0; i < part.samples.size(); ++i) {
            Sample s = part.samples[i];
            s.firstCoefficient += c0;
            s.firstDanger += d0;
            (part.held[i] ? heldOut : training).push_back(s);
        }
        // Held-out samples and their FENs are appended in the same order, so entry i of one
        // belongs to entry i of the other; heldOutError relies on it.
        heldOutFens.insert(heldOutFens.end(), part.fens.begin(), part.fens.end());
        badRecords += part.bad;
        mismatches += part.mismatches;
        // Frees the part's memory as soon as it is copied, so that the whole data is not held
        // twice.
        part = Part();
    }
}

// A score of 0 gives 0.5 for any k; with k = 1, a score of 400 gives 1 / 1.1, about 0.909.
double Tuner::sigmoid(double score) const { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); }

// Most terms are linear in the weights, but danger counts first add up to units for each king and
// phase, which then go through the penalty curve. That is why the slopes are kept for the
// gradient.
Tuner::Model Tuner::evaluate(const Sample& s, const Weights& w) const {
    Model m{};
    double mg = 0, eg = 0;
    const Coefficient* c = coefficients.data() + s.firstCoefficient;
    for (int i = 0; i < s.coefficients; ++i) {
        mg += c[i].count * w[2 * c[i].index];
        eg += c[i].count * w[2 * c[i].index + 1];
    }
    double units[2][2] = {{0, 0}, {0, 0}};
    const DangerCount* d = dangers.data() + s.firstDanger;
    for (int i = 0; i < s.dangers; ++i) {
        const int index = 2 * (EvalTerms::DANGER_FIRST + d[i].term);
        units[d[i].king][0] += d[i].count * w[index];
        units[d[i].king][1] += d[i].count * w[index + 1];
    }
    for (int king = 0; king < 2; ++king) {
        // Danger to white's king lowers white's score. The sign goes into the stored slope as
        // well, so train multiplies by it as it is.
        const double sign = king == WHITE ? -1 : 1;
        double slope = 0;
        mg += sign * penalty(&Evaluator::dangerPenaltyMg, units[king][0], slope);
        m.dangerSlope[king][0] = sign * slope;
        eg += sign * penalty(&Evaluator::dangerPenaltyEg, units[king][1], slope);
        m.dangerSlope[king][1] = sign * slope;
    }
    // At full phase and normal scale mgFactor is 1 and egFactor 0; at phase 0 they change places.
    m.mgFactor = s.phase * s.scaleFactor / TAPER_DENOMINATOR;
    m.egFactor = (Evaluator::MAX_PHASE - s.phase) * s.scaleFactor / TAPER_DENOMINATOR;
    m.score = mg * m.mgFactor + eg * m.egFactor;
    return m;
}

double Tuner::error(const std::vector<Sample>& samples, const Weights& w) const {
    if (samples.empty()) return 0;
    const int slices = slicesOf(samples.size());
    std::vector<double> sums(std::size_t(slices), 0.0);
    runner.run(slices, [&](int slice) {
        double sum = 0;
        const std::size_t end = std::min(samples.size(), std::size_t(slice + 1) * SLICE);
        for (std::size_t i = std::size_t(slice) * SLICE; i < end; ++i) {
            const double e = samples[i].target - sigmoid(evaluate(samples[i], w).score);
            sum += e * e;
        }
        sums[std::size_t(slice)] = sum;
    });
    return std::accumulate(sums.begin(), sums.end(), 0.0) / double(samples.size());
}

double Tuner::fitK() {
    const Weights w = presentWeights();
    // error measures against target, so the plain results are put back first; otherwise a second
    // call would fit K to targets blended by the first.
    for (Sample& s : training) s.target = s.result;
    // The error is unimodal in K: a golden-section search narrows [0, 10] to well below 1e-6.
    double lo = 0.0, hi = 10.0;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    // The first points are about 3.82 and 6.18. If 3.82 fits better, the range becomes 0 to 6.18,
    // 3.82 serves again as b and only a, about 2.36, is new: one pass over the data a round. k is
    // set before each pass because sigmoid reads it.
    double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    k = a;
    double fa = error(training, w);
    k = b;
    double fb = error(training, w);
    for (int i = 0; i < 60; ++i) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - ratio * (hi - lo);
            k = a;
            fa = error(training, w);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + ratio * (hi - lo);
            k = b;
            fb = error(training, w);
        }
    }
    k = (lo + hi) / 2;
    // Only now, since the score's share goes through the curve with the final k. With lambda 0.7,
    // a won game and a score of 0 give 0.7 + 0.3 * 0.5 = 0.85. Held-out targets are blended alike,
    // so the two errors stay comparable.
    for (std::vector<Sample>* set : {&training, &heldOut})
        for (Sample& s : *set)
            s.target = float(options.lambda * s.result + (1 - options.lambda) * sigmoid(s.score));
    return k;
}

void Tuner::train() {
    const Weights start = presentWeights();
    Weights w = start;
    const std::size_t n = 2 * WEIGHTS;
    Weights moment(n, 0.0), velocity(n, 0.0);
    constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-12;
    double beta1Power = 1, beta2Power = 1;
    const double lnTen = std::log(10.0);

    std::vector<uint32_t> order(training.size());
    std::iota(order.begin(), order.end(), 0u);
    const int batch = std::max(1, options.batch);
    const int slicesPerBatch = std::max(1, slicesOf(std::size_t(batch)));
    // One gradient for each slice of a full batch, made once and used again by each step, so no
    // two threads add into the same numbers.
    std::vector<Weights> gradients(std::size_t(slicesPerBatch), Weights(n, 0.0));
    std::vector<double> losses(std::size_t(slicesPerBatch), 0.0);
    Weights gradient(n);
    double rate = options.rate;

    // Entry 0 is the error before any step, so an entry's index is its epoch.
    trainingErrors.assign(1, error(training, w));
    double bestHeldOut = error(heldOut, w);
    Weights best = w;
    bestEpoch = 0;
    if (log) std::fprintf(log, "epoch 0: training %.6f, held-out %.6f\n", trainingErrors[0], bestHeldOut);
    for (int epoch = 1; epoch <= options.epochs; ++epoch) {
        SplitMix random(SplitMix::mix(options.seed) + uint64_t(epoch));
        // A Fisher-Yates shuffle of indices, leaving the samples where they are. It starts from
        // the previous epoch's order, so an epoch's order depends on the seed and the epochs
        // before it.
        for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.below(i)]);
        double epochLoss = 0;
        for (std::size_t first = 0; first < order.size(); first += std::size_t(batch)) {
            const std::size_t last = std::min(order.size(), first + std::size_t(batch));
            // The last batch may be short: 10000 positions in batches of 4096 end with 1808, which
            // take 2 slices.
            const int slices = slicesOf(last - first);
            runner.run(slices, [&](int slice) {
                Weights& g = gradients[std::size_t(slice)];
                std::fill(g.begin(), g.end(), 0.0);
                double loss = 0;
                const std::size_t end = std::min(last, first + std::size_t(slice + 1) * SLICE);
                for (std::size_t o = first + std::size_t(slice) * SLICE; o < end; ++o) {
                    const Sample& s = training[order[o]];
                    const Model m = evaluate(s, w);
                    const double p = sigmoid(m.score);
                    const double e = s.target - p;
                    // Taken with the weights before this step, so the epoch's training error is a
                    // mean over moving weights, while the held-out error uses those at the epoch's
                    // end.
                    loss += e * e;
                    // d (t - p)^2 / d score.
                    const double d = -2 * e * p * (1 - p) * k * lnTen / 400;
                    const double dMg = d * m.mgFactor, dEg = d * m.egFactor;
                    const Coefficient* c = coefficients.data() + s.firstCoefficient;
                    for (int i = 0; i < s.coefficients; ++i) {
                        g[2 * c[i].index] += dMg * c[i].count;
                        g[2 * c[i].index + 1] += dEg * c[i].count;
                    }
                    const DangerCount* dc = dangers.data() + s.firstDanger;
                    for (int i = 0; i < s.dangers; ++i) {
                        const int index = 2 * (EvalTerms::DANGER_FIRST + dc[i].term);
                        // The chain rule goes through the penalty curve here: score by penalty,
                        // penalty by units, units by weight.
                        g[index] += dMg * m.dangerSlope[dc[i].king][0] * dc[i].count;
                        g[index + 1] += dEg * m.dangerSlope[dc[i].king][1] * dc[i].count;
                    }
                }
                losses[std::size_t(slice)] = loss;
            });
            std::fill(gradient.begin(), gradient.end(), 0.0);
            // Only this batch's slices: after a short batch the other buffers still hold an
            // earlier step's numbers.
            for (int slice = 0; slice < slices; ++slice) {
                const Weights& g = gradients[std::size_t(slice)];
                for (std::size_t i = 0; i < n; ++i) gradient[i] += g[i];
                epochLoss += losses[std::size_t(slice)];
            }
            const double count = double(last - first);
            beta1Power *= BETA1;
            beta2Power *= BETA2;
            for (std::size_t i = 0; i < n; ++i) {
                // The pull towards the starting weights is added after the division, so its
                // strength does not depend on the batch's size.
                const double g = gradient[i] / count + options.regularize * (w[i] - start[i]);
                moment[i] = BETA1 * moment[i] + (1 - BETA1) * g;
                velocity[i] = BETA2 * velocity[i] + (1 - BETA2) * g * g;
                // Both averages start at nought, and the division undoes that. In the first step
                // moment is 0.1 g and is divided by 0.1, so m is g and v is g squared: each weight
                // with a clear gradient moves by about rate, whatever the gradient's size.
                const double m = moment[i] / (1 - beta1Power), v = velocity[i] / (1 - beta2Power);
                // EPSILON prevents 0 / 0 for a weight whose gradient has been nought so far.
                w[i] -= rate * m / (std::sqrt(v) + EPSILON);
            }
        }
        epochsRun = epoch;
        trainingErrors.push_back(order.empty() ? 0.0 : epochLoss / double(order.size()));
        // An epoch must be strictly better to be kept, so a tie leaves the earlier weights. If
        // none is better, the starting weights are what tuned receives.
        const double e = error(heldOut, w);
        // Without held-out positions the last epoch is the best.
        if (e < bestHeldOut || heldOut.empty()) {
            bestHeldOut = e;
            best = w;
            bestEpoch = epoch;
        }
        if (log) {
            std::fprintf(log, "epoch %d: training %.6f, held-out %.6f\n", epoch, trainingErrors.back(), e);
            std::fflush(log);
        }
        rate *= options.decay;
    }
    tuned = best;
}

std::vector<std::array<int, 2>> Tuner::tunedWeights() const {
    std::vector<std::array<int, 2>> out(static_cast<std::size_t>(WEIGHTS));
    // Before train has run, the present weights stand in. The conditional makes a temporary copy,
    // which the reference keeps alive.
    const Weights& w = tuned.empty() ? presentWeights() : tuned;
    for (int i = 0; i < WEIGHTS; ++i)
        for (int p = 0; p < 2; ++p)
            out[std::size_t(i)][std::size_t(p)] = int(std::clamp(std::lround(w[std::size_t(2 * i + p)]), -32767L, 32767L));
    return out;
}

double Tuner::heldOutError() const {
    if (heldOut.empty()) return 0;
    const int slices = slicesOf(heldOut.size());
    std::vector<double> sums(std::size_t(slices), 0.0);
    runner.run(slices, [&](int slice) {
        Evaluator& evaluator = threadEvaluator();
        // A thread's evaluator outlives this call, and EvalWeights may have changed since it was
        // last used, so what it remembers is dropped first.
        evaluator.clear();
        double sum = 0;
        const std::size_t end = std::min(heldOut.size(), std::size_t(slice + 1) * SLICE);
        for (std::size_t i = std::size_t(slice) * SLICE; i < end; ++i) {
            Board board;
            // load has already parsed these FENs, so there is no catch here.
            board.setPosition(Position::fromText(heldOutFens[i]));
            const int score = evaluator.evaluate(board);
            // The target is in white's view and the evaluator's score in that of the side to move,
            // hence the change of sign for black.
            const double e = heldOut[i].target - sigmoid(board.state->side == WHITE ? score : -score);
            sum += e * e;
        }
        sums[std::size_t(slice)] = sum;
    });
    return std::accumulate(sums.begin(), sums.end(), 0.0) / double(heldOut.size());
}

}  // namespace orrendal
