#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "SliceRunner.h"
#include "Tuner.h"
#include "TuningData.h"
#include "eval/EvalWeights.h"
#include "support/TestData.h"

namespace orrendal {
namespace {

std::vector<TuningData::Record> sample() {
    std::vector<TuningData::Record> records;
    int64_t skipped = 0;
    EXPECT_TRUE(TuningData::read(test::dataFile("tuning-sample.txt"), records, skipped));
    EXPECT_EQ(skipped, 0);
    return records;
}

TunerOptions fewEpochs(int threads) {
    TunerOptions o;
    o.epochs = 4;
    o.batch = 512;
    o.threads = threads;
    return o;
}

TEST(TuningData, ReadsTheLinesTheGeneratorWrites) {
    struct Case {
        const char* line;
        bool read;
        double result;
        int score;
        int64_t game;
    };
    const Case cases[] = {
        {"8/8/4k3/8/8/4K3/8/7R w - - 0 1;1-0;512;17", true, 1, 512, 17},
        {"8/8/4k3/8/8/4K3/8/7r b - - 0 1;0-1;-480;3", true, 0, -480, 3},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1;1/2-1/2", true, 0.5, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1 ; 1/2-1/2 ; -3 ; 9\r", true, 0.5, -3, 9},
        {"# a comment", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1", false, 0, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1;1-1", false, 0, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1;1-0;many", false, 0, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1;1-0;5;-2", false, 0, 0, 0},
        {"8/8/4k3/8/8/4K3/8/8 w - - 0 1;1-0;5;2;extra", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<TuningData::Record> r = TuningData::parse(c.line);
        ASSERT_EQ(r.has_value(), c.read) << c.line;
        if (!r) continue;
        EXPECT_EQ(r->fen.find(';'), std::string::npos);
        EXPECT_EQ(r->result, c.result) << c.line;
        EXPECT_EQ(r->score, c.score) << c.line;
        EXPECT_EQ(r->game, c.game) << c.line;
    }
}

// Each slice runs once, on whatever thread; the caller adds them up in their order.
TEST(SliceRunner, RunsEverySliceOnceOverAnyNumberOfThreads) {
    for (int threads : {1, 2, 5}) {
        SliceRunner runner(threads);
        EXPECT_EQ(runner.getThreads(), threads);
        for (int count : {0, 1, 3, 64}) {
            std::vector<std::atomic<int>> calls(std::size_t(count + 1));
            runner.run(count, [&](int slice) { calls[std::size_t(slice)].fetch_add(1); });
            for (int s = 0; s < count; ++s) EXPECT_EQ(calls[std::size_t(s)].load(), 1) << threads << " " << count;
            EXPECT_EQ(calls[std::size_t(count)].load(), 0);
        }
    }
}

// On the committed sample: the trace with the weights is the evaluation in every position (the
// evaluation's own test checks the same on every committed position); K comes out where the
// game results put it; a few epochs lower the error; and the weights found are the same on one
// thread or three.
TEST(Tuner, FitsTheSampleTheSameWayOnAnyNumberOfThreads) {
    const std::vector<TuningData::Record> records = sample();
    ASSERT_GT(records.size(), 1000u);
    Tuner one(fewEpochs(1), nullptr);
    one.load(records);
    EXPECT_EQ(one.unreadable(), 0);
    EXPECT_EQ(one.traceMismatches(), 0);
    EXPECT_EQ(one.trainingPositions() + one.heldOutPositions(), int64_t(records.size()));
    // A tenth of the games is held out; the sample's few dozen games make that loose.
    EXPECT_GT(one.heldOutPositions(), int64_t(records.size()) / 40);
    EXPECT_LT(one.heldOutPositions(), int64_t(records.size()) / 4);

    const double k = one.fitK();
    EXPECT_GT(k, 0.2);
    EXPECT_LT(k, 3.0);
    const double before = one.heldOutError();
    EXPECT_GT(before, 0.0);
    EXPECT_LT(before, 0.25);
    one.train();
    const std::vector<double>& errors = one.getTrainingErrors();
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_LT(errors.back(), errors.front());
    EXPECT_EQ(one.getEpochs(), 4);
    EXPECT_GE(one.getBestEpoch(), 0);
    EXPECT_LE(one.getBestEpoch(), 4);

    Tuner three(fewEpochs(3), nullptr);
    three.load(records);
    EXPECT_EQ(three.fitK(), k);
    three.train();
    EXPECT_EQ(three.getTrainingErrors(), errors);
    EXPECT_EQ(three.tunedWeights(), one.tunedWeights());
    EXPECT_EQ(three.getBestEpoch(), one.getBestEpoch());

    // The held-out error of the rounded weights, evaluated afresh by the program itself.
    for (int i = 0; i < Tuner::WEIGHTS; ++i) {
        const std::array<int, 2> w = one.tunedWeights()[std::size_t(i)];
        EvalWeights::set(i, {int16_t(w[0]), int16_t(w[1])});
    }
    const double after = one.heldOutError();
    EvalWeights::reset();
    EXPECT_GT(after, 0.0);
    EXPECT_LT(std::abs(after - before), 0.05);
    EXPECT_EQ(one.heldOutError(), before);
}

// A strong pull towards the start keeps every weight within a step of where it began.
TEST(Tuner, RegularizingHoldsTheWeightsNearTheirStart) {
    TunerOptions o = fewEpochs(2);
    o.regularize = 1;
    Tuner tuner(o, nullptr);
    tuner.load(sample());
    tuner.fitK();
    tuner.train();
    int moved = 0;
    for (int i = 0; i < Tuner::WEIGHTS; ++i) {
        const std::array<int, 2> w = tuner.tunedWeights()[std::size_t(i)];
        EXPECT_LE(std::abs(w[0] - EvalWeights::get(i).mg), 1) << i;
        EXPECT_LE(std::abs(w[1] - EvalWeights::get(i).eg), 1) << i;
        moved += w[0] != EvalWeights::get(i).mg || w[1] != EvalWeights::get(i).eg;
    }
    EXPECT_LT(moved, Tuner::WEIGHTS / 4);
}

// The held-out games are picked by the game's number, so a game never lies on both sides.
TEST(Tuner, HoldsOutAboutATenthOfTheGamesByNumber) {
    int held = 0;
    for (int64_t game = 1; game <= 10000; ++game) held += Tuner::isHeldOut(game, 1);
    EXPECT_GT(held, 900);
    EXPECT_LT(held, 1100);
    int same = 0;
    for (int64_t game = 1; game <= 1000; ++game) same += Tuner::isHeldOut(game, 1) == Tuner::isHeldOut(game, 2);
    EXPECT_LT(same, 950);
}

}  // namespace
}  // namespace orrendal
