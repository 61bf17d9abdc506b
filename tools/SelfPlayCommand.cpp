// orrendal-bench selfplay: the tuner's data, made from the engine's own games.
//
// A subcommand of the bench rather than of orrendal-match: the match runner talks to engines
// through their UCI pipes and clocks, while this one needs the evaluator in the same process (to
// keep only the quiet positions) and nothing but node counts, so that a run is the same on any
// machine and at any load.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "SelfPlay.h"
#include "search/SearchPool.h"
#include "utils/Text.h"

namespace orrendal::bench {

namespace {

constexpr const char* USAGE =
    "selfplay [--style S] [--nodes N] [--games G] [--threads T] [--seed S] [--random-plies R] [--minutes M] "
    "[--openings FILE] [--output FILE]";

std::optional<int64_t> number(const std::string& text, int64_t least, int64_t most) {
    const std::optional<int64_t> v = Text::parseLong(text, true);
    if (!v || *v < least || *v > most) return std::nullopt;
    return v;
}

int runSelfPlay(const std::vector<std::string>& args) {
    SelfPlayOptions options;
    std::string openingsFile = ORRENDAL_BENCH_OPENINGS;
    std::string outputFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        std::optional<int64_t> v;
        if (a == "--style" && hasValue) {
            options.style = args[++i];
        } else if (a == "--openings" && hasValue) {
            openingsFile = args[++i];
        } else if (a == "--output" && hasValue) {
            outputFile = args[++i];
        } else if (a == "--nodes" && hasValue && (v = number(args[i + 1], 1, int64_t(1) << 40))) {
            options.nodes = *v;
            ++i;
        } else if (a == "--games" && hasValue && (v = number(args[i + 1], 1, 100000000))) {
            options.games = int(*v);
            ++i;
        } else if (a == "--threads" && hasValue && (v = number(args[i + 1], 1, SearchPool::MAX_THREADS))) {
            options.threads = int(*v);
            ++i;
        } else if (a == "--seed" && hasValue && (v = number(args[i + 1], 0, INT64_MAX))) {
            options.seed = uint64_t(*v);
            ++i;
        } else if (a == "--random-plies" && hasValue && (v = number(args[i + 1], 0, 100))) {
            options.randomPlies = int(*v);
            ++i;
        } else if (a == "--minutes" && hasValue && (v = number(args[i + 1], 1, 100000))) {
            options.seconds = double(*v) * 60;
            ++i;
        } else {
            std::printf("usage: orrendal-bench %s\n", USAGE);
            return 2;
        }
    }

    std::ifstream in(openingsFile);
    if (!in) {
        std::printf("cannot read %s\n", openingsFile.c_str());
        return 1;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos && line[0] != '#') options.openings.push_back(line);
    }

    SelfPlay selfPlay(options);
    std::ofstream file;
    if (!outputFile.empty()) {
        file.open(outputFile);
        if (!file) {
            std::printf("cannot write %s\n", outputFile.c_str());
            return 1;
        }
    }
    std::ostream& out = outputFile.empty() ? std::cout : file;
    out << selfPlay.header();
    if (!selfPlay.run(out, stderr)) return 1;
    if (!outputFile.empty()) {
        file.close();
        if (!file) {
            std::printf("cannot write %s\n", outputFile.c_str());
            return 1;
        }
    }
    return 0;
}

const Registration selfPlayRegistration("selfplay", USAGE, runSelfPlay);

}  // namespace

}  // namespace orrendal::bench
