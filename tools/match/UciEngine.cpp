/*
 * Drives an engine process through the UCI dialogue: handshake, new game, search, quit. newGame
 * starts the process when it is not ready, and a go relies on a newGame that succeeded. Failures
 * come back as values, and most end in fail, which kills the process and clears ready so that the
 * next newGame starts it again. A search that overruns but then obeys stop keeps its process.
 */
#include "UciEngine.h"

#include <sstream>

namespace orrendal {

namespace {

bool startsWithWord(const std::string& line, const std::string& word) {
    // The space test keeps a longer word with the same beginning from matching.
    return line.compare(0, word.size(), word) == 0 && (line.size() == word.size() || line[word.size()] == ' ');
}

// The reported score and depth of an info line, if it has a score.
void readInfo(const std::string& line, UciEngine::Answer& answer) {
    std::istringstream in(line);
    std::string token;
    int depth = 0;
    bool hasDepth = false;
    while (in >> token) {
        if (token == "depth") {
            if (in >> depth) hasDepth = true;
        } else if (token == "score") {
            std::string kind;
            int value;
            // "score cp 35" stores 35 and "score mate -3" stores -3 with mate set. Each later line
            // with a score overwrites the answer, so the last one stands.
            if (in >> kind >> value && (kind == "cp" || kind == "mate")) {
                answer.hasScore = true;
                answer.mate = kind == "mate";
                answer.score = value;
                answer.depth = hasDepth ? depth : answer.depth;
            }
        } else if (token == "pv" || token == "string") {
            // What follows is moves or free text, where a word such as "score" must not be parsed.
            return;
        }
    }
}

}  // namespace

// Members are initialised in the order of their declaration, so settings is filled before
// displayName reads it. The command serves as the name until the engine gives one.
UciEngine::UciEngine(EngineConfig config, std::vector<int> cpus, int64_t timeoutMs)
    : settings(std::move(config)), cores(std::move(cpus)), timeoutUs(timeoutMs * 1000),
      displayName(settings.name.empty() ? settings.command : settings.name) {}

UciEngine::~UciEngine() { quit(); }

void UciEngine::fail() {
    process.kill();
    ready = false;
}

UciEngine::Failure UciEngine::waitFor(const std::string& word) {
    // One deadline for the whole wait: an engine that keeps sending other lines does not extend
    // it.
    const int64_t deadline = EngineProcess::nowUs() + timeoutUs;
    std::string line;
    for (;;) {
        switch (process.readLine(line, deadline)) {
        case EngineProcess::Read::Closed: return Failure::Crash;
        case EngineProcess::Read::Timeout: return Failure::Timeout;
        case EngineProcess::Read::Line: break;
        }
        if (startsWithWord(line, word)) return Failure::None;
        if (settings.name.empty() && line.compare(0, 8, "id name ") == 0) displayName = line.substr(8);
    }
}

UciEngine::Failure UciEngine::start() {
    if (!process.start(settings.command, cores)) return Failure::Crash;
    if (!process.writeLine("uci")) return Failure::Crash;
    if (Failure f = waitFor("uciok"); f != Failure::None) return f;
    for (const auto& [name, value] : settings.options)
        if (!process.writeLine("setoption name " + name + " value " + value)) return Failure::Crash;
    if (!process.writeLine("isready")) return Failure::Crash;
    return waitFor("readyok");
}

UciEngine::Failure UciEngine::newGame() {
    Failure f = Failure::None;
    if (!ready) f = start();
    if (f == Failure::None) {
        // Set before the new-game exchange; if that exchange fails, fail clears it again.
        ready = true;
        if (!process.writeLine("ucinewgame") || !process.writeLine("isready")) f = Failure::Crash;
        else f = waitFor("readyok");
    }
    if (f != Failure::None) fail();
    return f;
}

UciEngine::Answer UciEngine::go(const std::string& position, const std::string& goLine, int64_t limitUs) {
    Answer answer;
    if (!process.writeLine(position) || !process.writeLine(goLine)) {
        answer.failure = Failure::Crash;
        fail();
        return answer;
    }
    // The clock starts when the go has been written and stops when its bestmove has been read.
    const int64_t start = EngineProcess::nowUs();
    const int64_t deadline = start + limitUs;
    std::string line;
    for (;;) {
        const EngineProcess::Read r = process.readLine(line, deadline);
        // Taken after every read, so a timeout or a crash reports its elapsed time too.
        answer.elapsedUs = EngineProcess::nowUs() - start;
        if (r == EngineProcess::Read::Closed) {
            answer.failure = Failure::Crash;
            fail();
            return answer;
        }
        if (r == EngineProcess::Read::Timeout) {
            answer.failure = Failure::Timeout;
            // The late bestmove must not be taken for the answer to the next game's first go.
            if (!process.writeLine("stop") || waitFor("bestmove") != Failure::None) fail();
            return answer;
        }
        if (startsWithWord(line, "info")) {
            readInfo(line, answer);
        } else if (startsWithWord(line, "bestmove")) {
            // "bestmove e2e4 ponder e7e5" yields e2e4; a bare "bestmove" leaves the move empty.
            std::istringstream in(line);
            std::string word;
            in >> word >> answer.move;
            return answer;
        }
    }
}

void UciEngine::quit() {
    process.stop(1000);
    ready = false;
}

}  // namespace orrendal
