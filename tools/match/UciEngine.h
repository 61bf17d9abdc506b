// One UCI engine of a game slot: started on demand, its options set once, reused from game to game
// (ucinewgame), asked for moves with go, and restarted after it has crashed or hung.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "EngineProcess.h"

namespace orrendal {

struct EngineConfig {
    std::string command;
    std::vector<std::pair<std::string, std::string>> options;
    // Empty: the name the engine gives in "id name".
    std::string name;
};

class UciEngine {
public:
    enum class Failure { None, Crash, Timeout };

    // What a go brought back. The score is the last one reported before bestmove, from the side
    // to move's point of view; a mate score is +/- the number of moves.
    struct Answer {
        Failure failure = Failure::None;
        std::string move;
        int64_t elapsedUs = 0;
        bool hasScore = false;
        bool mate = false;
        int score = 0;
        int depth = 0;
    };

    UciEngine(EngineConfig config, std::vector<int> cpus, int64_t timeoutMs);
    UciEngine(const UciEngine&) = delete;
    UciEngine& operator=(const UciEngine&) = delete;
    ~UciEngine();

    // Starts the engine if it is not running (uci, the options, isready), then ucinewgame and
    // isready. A failure leaves the engine stopped, to be started afresh next time.
    Failure newGame();
    // Sends the position and the go line and waits for bestmove until `limitUs` after the go was
    // written. On a timeout the search is stopped, and the engine killed if it will not stop.
    Answer go(const std::string& position, const std::string& goLine, int64_t limitUs);
    // quit, then a kill after a short grace.
    void quit();

    const std::string& name() const { return displayName; }
    const EngineConfig& config() const { return settings; }

private:
    Failure start();
    // Reads until a line that starts with `word` (a whole word), within the handshake timeout.
    Failure waitFor(const std::string& word);
    void fail();

    EngineConfig settings;
    std::vector<int> cores;
    int64_t timeoutUs;
    EngineProcess process;
    bool ready = false;
    std::string displayName;
};

}  // namespace orrendal
