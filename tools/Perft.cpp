// Perft, divide and the perft suite: leaf counts of the engine's own generator and make operation.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "core/Board.h"
#include "core/Moves.h"
#include "core/Perft.h"
#include "core/Position.h"
#include "utils/Text.h"

namespace orrendal::bench {

namespace {

// The limit is exclusive: readDepth refuses MAX_DEPTH itself, so MAX_DEPTH - 1 is the deepest
// search that can be asked for.
constexpr int MAX_DEPTH = Perft::MAX_DEPTH;

// Takes a "--full" anywhere among the arguments out of them.
bool takeFull(std::vector<std::string>& args) {
    bool full = false;
    // erase gives the iterator after the removed element, so the loop steps on only when nothing
    // was erased. Stepping in both cases would skip an argument, or run past the end when the flag
    // comes last. A repeated flag is removed as well.
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--full") {
            full = true;
            it = args.erase(it);
        } else {
            ++it;
        }
    }
    return full;
}

// One or two digits.
bool readDepth(const std::string& text, int& depth) {
    // The length is tested first, so longer text such as "007" never reaches the parser. depth is
    // written only on success, which lets a caller put a default in it beforehand.
    const std::optional<int32_t> value = text.size() <= 2 ? Text::parseInt(text) : std::nullopt;
    if (!value || *value < 1 || *value >= MAX_DEPTH) return false;
    depth = *value;
    return true;
}

// Loads the FEN, or prints the reader's message; false when the text is refused.
bool load(Board& board, const std::string& fen) {
    try {
        board.setPosition(Position::fromText(fen));
        return true;
    } catch (const std::invalid_argument& e) {
        std::printf("%s\n", e.what());
        return false;
    }
}

// A FEN typed without quotes arrives as several arguments; this puts it together again with single
// spaces. The result is empty when from is past the last argument.
std::string joinArgs(const std::vector<std::string>& args, size_t from) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += args[i];
    }
    return text;
}

void printTotal(int depth, int64_t nodes, double seconds) {
    // A run too short for the clock to measure shows a rate of 0.0 instead of dividing by zero.
    // For example, 5000000 nodes in 0.5 s print as 10.0 Mnps.
    const double mnps = seconds > 0 ? double(nodes) / seconds / 1e6 : 0.0;
    std::printf("perft %d: %lld nodes, %.3f s, %.1f Mnps\n", depth, static_cast<long long>(nodes), seconds, mnps);
}

// The steady clock never goes backwards, so a change of the system time during a run cannot give a
// negative duration.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// args is a copy because takeFull removes elements from it. That has to happen before args[0] is
// read as the depth, so that "--full 5" and "5 --full" mean the same.
int runPerft(std::vector<std::string> args, bool divide) {
    const bool full = takeFull(args);
    int depth = 0;
    if (args.empty() || !readDepth(args[0], depth)) {
        std::printf("usage: orrendal-bench %s DEPTH [--full] [FEN]\n", divide ? "divide" : "perft");
        return 2;
    }
    Board board;
    // Without a FEN the board stays as its constructor left it. A refused FEN ends the command
    // with the same status as wrong usage, its message already printed by load.
    if (args.size() > 1 && !load(board, joinArgs(args, 1))) return 2;
    Perft perft;
    const auto start = std::chrono::steady_clock::now();
    int64_t nodes = 0;
    if (divide) {
        for (const auto& [move, count] : perft.divide(board, depth, full)) {
            std::printf("%s: %lld\n", Moves::toAn(move).c_str(), static_cast<long long>(count));
            // divide gives one count for each root move, and their sum is the total that
            // printTotal reports.
            nodes += count;
        }
    } else {
        nodes = perft.count(board, depth, full);
    }
    printTotal(depth, nodes, secondsSince(start));
    std::fflush(stdout);
    return 0;
}

// A suite line: FEN ;D1 n ;D2 n ...
int runSuite(std::vector<std::string> args) {
    const bool full = takeFull(args);
    // Stays in force when MAXDEPTH is not given, since readDepth is then not called.
    int maxDepth = MAX_DEPTH - 1;
    if (args.empty() || args.size() > 2 || (args.size() > 1 && !readDepth(args[1], maxDepth))) {
        std::printf("usage: orrendal-bench perft-suite FILE [MAXDEPTH] [--full]\n");
        return 2;
    }
    std::ifstream in(args[0]);
    if (!in) {
        std::printf("cannot read %s\n", args[0].c_str());
        return 2;
    }
    Perft perft;
    int passed = 0, failed = 0;
    std::string line;
    const auto start = std::chrono::steady_clock::now();
    int64_t total = 0;
    while (std::getline(in, line)) {
        // getline removes only the line feed, so files with CRLF line ends still carry a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t semi = line.find(';');
        // With no semicolon semi is npos and substr takes the whole line. Such a FEN is still
        // loaded and checked, but no depth is counted for it.
        std::string fen = line.substr(0, semi);
        while (!fen.empty() && (fen.back() == ' ' || fen.back() == '\t')) fen.pop_back();
        if (fen.empty()) continue;
        Board board;
        if (!load(board, fen)) return 2;
        size_t pos = semi;
        // pos stands on the semicolon before the current field. For ";D1 20 ;D2 400" the fields
        // are "D1 20 " and "D2 400"; after the second, next is npos and the loop ends.
        while (pos != std::string::npos) {
            const size_t next = line.find(';', pos + 1);
            const std::string field = line.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1);
            // Moved on before the field is examined, because the continue below would otherwise
            // repeat the same field forever.
            pos = next;
            int depth = 0;
            long long expected = 0;
            // Both numbers must be read for the field to count. Fields of another form and depths
            // above maxDepth are passed over, adding to neither passed nor failed.
            if (std::sscanf(field.c_str(), " D%d %lld", &depth, &expected) != 2 || depth > maxDepth || depth < 1)
                continue;
            const int64_t found = perft.count(board, depth, full);
            total += found;
            if (found == expected) {
                ++passed;
            } else {
                ++failed;
                std::printf("FAILED %s depth %d: expected %lld, found %lld\n", fen.c_str(), depth, expected,
                            static_cast<long long>(found));
                std::fflush(stdout);
            }
        }
    }
    const double seconds = secondsSince(start);
    std::printf("%lld nodes in %.3f s\n", static_cast<long long>(total), seconds);
    std::printf("perft-suite: %d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

// The lambda fixes the divide argument, so perft and divide share one function, and passing the
// const args by value gives runPerft the copy it may change.
const Registration perftCommand("perft", "perft DEPTH [--full] [FEN]", [](const std::vector<std::string>& args) {
    return runPerft(args, false);
});
const Registration divideCommand("divide", "divide DEPTH [--full] [FEN]", [](const std::vector<std::string>& args) {
    return runPerft(args, true);
});
const Registration suiteCommand("perft-suite", "perft-suite FILE [MAXDEPTH] [--full]", runSuite);

}  // namespace

}  // namespace orrendal::bench
