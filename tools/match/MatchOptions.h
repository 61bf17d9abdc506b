// The command line of orrendal-match, read into the match's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MatchGame.h"
#include "MatchStats.h"
#include "MatchTimeControl.h"
#include "UciEngine.h"

namespace orrendal {

struct MatchOptions {
    std::vector<EngineConfig> engines;
    int games = 0;
    std::optional<MatchTimeControl> tc;
    int concurrency = 1;
    std::vector<int> cpus;
    std::string openings;
    std::string pgn;
    std::optional<Sprt> sprt;
    Adjudication adjudication;
    // How far past its time an answer may come before it loses on time: 0 with a clock (the flag
    // falls at zero), 50 ms with a fixed time a move (engines answer a little after it).
    std::optional<int64_t> marginMs;
    int64_t timeoutMs = 10000;
    int64_t moveTimeoutMs = 60000;
    std::string event = "orrendal-match";
    bool help = false;

    // Throws std::invalid_argument with the message for the user.
    static MatchOptions parse(const std::vector<std::string>& args);
    // "0-3,6,8-9" into its cores; throws std::invalid_argument.
    static std::vector<int> parseCpus(const std::string& text);
    static const char* usage();

    int64_t margin() const;
};

}  // namespace orrendal
