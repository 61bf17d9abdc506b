// orrendal-bench tune: fits the tapered evaluation's weights to the results of the games of a data
// file, and writes them as the evaluation's generated source file.
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "Tuner.h"
#include "TuningData.h"
#include "eval/EvalWeights.h"
#include "eval/EvalWeightsWriter.h"
#include "search/SearchPool.h"
#include "utils/Text.h"

namespace orrendal::bench {

namespace {

constexpr const char* USAGE =
    "tune DATA... [--epochs E] [--batch B] [--rate R] [--decay D] [--lambda L] [--regularize R] [--seed S] [--threads T] "
    "[--output FILE]";

// Both bounds are allowed values. Unreadable text and a number out of range give the same empty
// result, which the option chain takes as a branch that does not match.
std::optional<int64_t> integer(const std::string& text, int64_t least, int64_t most) {
    const std::optional<int64_t> v = Text::parseLong(text, true);
    if (!v || *v < least || *v > most) return std::nullopt;
    return v;
}

std::optional<double> real(const std::string& text, double least, double most) {
    try {
        // stod stops at the first character it cannot use, so the count is compared with the whole
        // length: "0.5x" reads as 0.5 with 3 of 4 characters used and is refused.
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // The range test is written as a negation so that NaN, which stod accepts as text, fails
        // it too.
        if (used != text.size() || !(v >= least && v <= most)) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        // stod throws both for text that is no number and for a number too large for a double.
        return std::nullopt;
    }
}

// The first comment of the data file: what made it.
std::string dataHeader(const std::string& fileName) {
    // Gives the text after the leading run of '#' and spaces, so "## made by x" gives "made by x".
    // A file that cannot be opened, or whose first line is no comment, gives an empty string.
    std::ifstream in(fileName);
    std::string line;
    if (std::getline(in, line) && !line.empty() && line[0] == '#') {
        const std::size_t first = line.find_first_not_of("# ");
        return first == std::string::npos ? "" : line.substr(first);
    }
    return "";
}

// Rounds to the given number of decimals: fixed(1.23456, 4) gives "1.2346".
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

int runTune(const std::vector<std::string>& args) {
    TunerOptions options;
    std::vector<std::string> dataFiles;
    // Where the weights go when no --output is given.
    std::string outputFile = ORRENDAL_BENCH_WEIGHTS;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Fresh for each argument and assigned inside the conditions below, so the branch taken
        // already has its parsed and range-checked number.
        std::optional<int64_t> n;
        std::optional<double> x;
        if (a == "--output" && hasValue) {
            outputFile = args[++i];
            continue;
        } else if (a == "--threads" && hasValue && (n = integer(args[i + 1], 1, SearchPool::MAX_THREADS))) {
            options.threads = int(*n);
            ++i;
            continue;
        } else if (a == "--epochs" && hasValue && (n = integer(args[i + 1], 0, 1000000))) {
            options.epochs = int(*n);
        } else if (a == "--batch" && hasValue && (n = integer(args[i + 1], 1, 1 << 30))) {
            options.batch = int(*n);
        } else if (a == "--seed" && hasValue && (n = integer(args[i + 1], 0, INT64_MAX))) {
            options.seed = uint64_t(*n);
        } else if (a == "--rate" && hasValue && (x = real(args[i + 1], 0, 1e6))) {
            options.rate = *x;
        } else if (a == "--decay" && hasValue && (x = real(args[i + 1], 0, 1))) {
            options.decay = *x;
        } else if (a == "--lambda" && hasValue && (x = real(args[i + 1], 0, 1))) {
            options.lambda = *x;
        } else if (a == "--regularize" && hasValue && (x = real(args[i + 1], 0, 1))) {
            options.regularize = *x;
        } else if (a.rfind("--", 0) != 0) {
            // Every argument that does not start with "--" is a data file, and there may be
            // several. An option with a bad value, such as "--batch 0", is kept out by its dashes
            // and ends in the usage text.
            dataFiles.push_back(a);
            continue;
        } else {
            std::printf("usage: orrendal-bench %s\n", USAGE);
            return 2;
        }
        // Steps over the value of the numeric options; the branches that end in continue have
        // moved i themselves or have no value to skip.
        ++i;
    }
    if (dataFiles.empty()) {
        std::printf("usage: orrendal-bench %s\n", USAGE);
        return 2;
    }

    // The files one after another; each says what made it in the provenance.
    std::vector<TuningData::Record> records;
    std::string sources, files;
    for (const std::string& dataFile : dataFiles) {
        int64_t skipped = 0;
        // read adds to the same vector, so a file's own count is the growth: from 1000 records to
        // 2500 makes 1500 positions for the second file.
        const std::size_t before = records.size();
        if (!TuningData::read(dataFile, records, skipped)) {
            std::printf("cannot read %s\n", dataFile.c_str());
            return 1;
        }
        std::printf("data: %zu positions from %s", records.size() - before, dataFile.c_str());
        if (skipped > 0) std::printf(", %lld lines not read", static_cast<long long>(skipped));
        std::printf("\n");
        const std::string header = dataHeader(dataFile);
        // Builds a list such as "a.txt (its header; 1000 positions), b.txt (1500 positions)"; the
        // header part is left out when the file has none.
        sources += (sources.empty() ? "" : ", ") + dataFile + " (" + (header.empty() ? "" : header + "; ") +
                   std::to_string(records.size() - before) + " positions)";
        files += " " + dataFile;
    }

    Tuner tuner(options, stdout);
    tuner.load(records);
    const int64_t positions = tuner.trainingPositions() + tuner.heldOutPositions();
    // The records are not used after loading. clear alone would keep the capacity, so
    // shrink_to_fit asks for the memory back before the long training.
    records.clear();
    records.shrink_to_fit();
    if (tuner.unreadable() > 0) std::printf("%lld FENs not read\n", static_cast<long long>(tuner.unreadable()));
    if (tuner.traceMismatches() > 0)
        std::printf("warning: the trace misses the evaluation in %lld positions\n",
                    static_cast<long long>(tuner.traceMismatches()));
    // Ends before anything is fitted or written, so an existing weights file stays as it is.
    if (tuner.trainingPositions() == 0) {
        std::printf("no positions to tune on\n");
        return 1;
    }
    std::printf("positions: %lld for training, %lld held out\n", static_cast<long long>(tuner.trainingPositions()),
                static_cast<long long>(tuner.heldOutPositions()));
    std::fflush(stdout);

    // K is fitted first and the held-out error taken before train, so that the provenance can set
    // the errors before and after side by side.
    const double k = tuner.fitK();
    std::printf("K: %.4f\n", k);
    const double before = tuner.heldOutError();
    std::printf("held-out error before: %.6f\n", before);
    std::fflush(stdout);

    tuner.train();
    // The writer below gets only the stream and the provenance, not the weights, so the tuned
    // pairs have to be set in EvalWeights before it is called.
    const std::vector<std::array<int, 2>> weights = tuner.tunedWeights();
    for (int i = 0; i < Tuner::WEIGHTS; ++i)
        EvalWeights::set(i, {int16_t(weights[std::size_t(i)][0]), int16_t(weights[std::size_t(i)][1])});
    const double after = tuner.heldOutError();
    std::printf("held-out error after: %.6f (the weights of epoch %d)\n", after, tuner.getBestEpoch());

    // Every option that changes the weights, as the provenance repeats them.
    std::ostringstream remake;
    remake << " --epochs " << options.epochs << " --batch " << options.batch << " --rate " << options.rate
           << " --decay " << options.decay << " --lambda " << options.lambda << " --regularize " << options.regularize
           << " --seed " << options.seed;
    std::string provenance = "tuned by orrendal-bench tune on " + sources + ", " + std::to_string(positions) +
                             " positions read, " + std::to_string(tuner.heldOutPositions()) + " held out, K " +
                             fixed(k, 4) +
                             ", held-out mean squared error " + fixed(before, 6) + " before, " + fixed(after, 6) +
                             " after, the weights of epoch " + std::to_string(tuner.getBestEpoch()) + " of " +
                             std::to_string(tuner.getEpochs()) + "; made again by: orrendal-bench tune" + files + remake.str();
    // The whole text is made in memory before the output is opened, because opening it empties the
    // file already there.
    std::ostringstream text;
    EvalWeightsWriter::write(text, provenance);
    std::ofstream out(outputFile);
    out << text.str();
    // Closing flushes what is still buffered, so a full disk shows in the test below. A failed
    // open leaves the stream failed as well, and the one test covers both.
    out.close();
    if (!out) {
        std::printf("cannot write %s\n", outputFile.c_str());
        return 1;
    }
    std::printf("weights written to %s\n", outputFile.c_str());
    return 0;
}

const Registration tuneRegistration("tune", USAGE, runTune);

}  // namespace

}  // namespace orrendal::bench
