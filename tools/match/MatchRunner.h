// A match between two UCI engines: game slots on threads of their own, each with its two engines
// pinned to their cores, the games of each opening pair played by one slot, and the results
// gathered into the live lines, the PGN file, the SPRT and the final table.
#pragma once

#include <atomic>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "GameRecord.h"
#include "MatchOptions.h"
#include "MatchStats.h"
#include "core/Position.h"

namespace orrendal {

class MatchRunner {
public:
    MatchRunner(MatchOptions options, std::vector<Position> openings, std::string openingsName, std::ostream& out,
                bool terminal);
    // Plays the match and prints its table; the exit status (0, or 1 when an engine will not start
    // or the PGN file cannot be written).
    int run();

    // The table of a finished match, the text a match ends with.
    std::string table() const;

private:
    // The faults of one engine, over all its games.
    struct Faults {
        int time = 0, illegal = 0, crash = 0, timeout = 0;
    };

    void slot(int index);
    std::vector<int> coresOf(int slotIndex, int engine) const;
    // Called under the lock with a finished game of engine 0 as `firstColour`.
    void finished(const GameRecord& record, int game, int firstColour);
    std::string progress() const;
    std::string eloText(const MatchStats::Elo& elo) const;

    MatchOptions options;
    std::vector<Position> openings;
    std::string openingsName;
    std::ostream& out;
    const bool terminal;
    std::string names[2];
    std::string date;
    std::string site;

    std::atomic<bool> stopping{false};
    // Guards everything below: the next pair to play, the results, the PGN file and the output.
    mutable std::mutex mutex;
    int nextPair = 0;
    int done = 0;
    MatchStats stats;
    Faults faults[2];
    std::ofstream pgn;
    bool pgnFailed = false;
    int decision = 0;  // 0 none, -1 H0, 1 H1
};

}  // namespace orrendal
