// orrendal-bench search and epd: fixed-depth searches of a position set, and EPD suite runs.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/Seeker.h"
#include "search/Table.h"
#include "utils/Text.h"

namespace orrendal::bench {

namespace {

// Openings, middle games with tactics for both sides, endings of every kind, positions in check,
// a mate, a stalemate and a checkmated side: every part of the search has work here.
const char* const BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7",
    "r2q1rk1/pp2bppp/2n1bn2/2pp4/3P4/2NBPN2/PP3PPP/R1BQ1RK1 w - - 0 9",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "3r1rk1/p4ppp/1pn1b3/2p1q3/4P3/2P1BN2/P1Q2PPP/3R1RK1 w - - 0 18",
    "2kr3r/ppp2ppp/2n5/2b1p3/4P1b1/2NP1N2/PPP2PPP/R1B1KB1R w KQ - 0 8",
    "r4rk1/pp3ppp/2n5/3q4/3P4/2P5/P4PPP/R2QR1K1 w - - 0 16",
    "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "2r3k1/pp3pp1/7p/3p4/3P4/7P/PP3PP1/2R3K1 w - - 0 1",
    "6k1/pp3pp1/2p4p/8/8/2P4P/PP3PP1/6K1 w - - 0 1",
    "8/8/1p6/p1p5/P1P2k2/1P6/5K2/8 w - - 0 1",
    "8/8/4k3/8/2p5/8/2P5/3K4 w - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/8 w - - 0 1",
    "8/8/8/3k4/8/3K4/3P4/8 w - - 0 1",
    "8/p7/1p6/2p5/2P5/1P6/P7/k1K5 w - - 0 1",
    "8/3k4/8/8/8/8/4Q3/4K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 w Q - 0 1",
    "8/8/8/8/8/8/6k1/4K2R w K - 0 1",
    "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1",
    "r1bqkbnr/pppp1Qpp/2n5/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
};

constexpr int DEFAULT_BENCH_DEPTH = 8;
constexpr int BENCH_TABLE_SLOTS = 1 << 20;

// Keeps what a driver of the search needs: the latest best move and the deepest finished iteration.
class Collector : public SearchObserver {
public:
    void update(const SearchResults& results) override {
        if (results.getMove() != -1 || !seen) latest = results;
        seen = true;
        if (results.isPlyCompleted()) completed = results;
    }
    void finished() override {}

    void reset() {
        seen = false;
        latest = SearchResults();
        completed = SearchResults();
    }

    bool seen = false;
    SearchResults latest;
    SearchResults completed;
};

int64_t nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool readLines(const std::string& fileName, std::vector<std::string>& lines) {
    std::ifstream in(fileName);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        lines.push_back(line);
    }
    return true;
}

bool parseInt(const std::string& text, int64_t& value) {
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

// SAN as written in suites may carry check marks or annotations.
std::string plainSan(std::string san) {
    while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
        san.pop_back();
    return san;
}

bool sameMove(const std::string& text, int move, Board& board) {
    if (plainSan(text) == plainSan(Moves::toSan(move, board))) return true;
    try {
        return Moves::parse(text, board) == move;
    } catch (const std::invalid_argument&) {
        return false;
    }
}

int runSearchBench(const std::vector<std::string>& args) {
    int depth = DEFAULT_BENCH_DEPTH;
    std::string fileName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int64_t value = 0;
        if (args[i] == "--depth" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0 && value <= 64) {
            depth = static_cast<int>(value);
            ++i;
        } else if (fileName.empty() && args[i].rfind("--", 0) != 0) {
            fileName = args[i];
        } else {
            std::printf("usage: orrendal-bench search [--depth D] [FILE]\n");
            return 2;
        }
    }
    std::vector<std::string> lines;
    if (fileName.empty()) {
        lines.assign(std::begin(BENCH_POSITIONS), std::end(BENCH_POSITIONS));
    } else if (!readLines(fileName, lines)) {
        std::printf("cannot read %s\n", fileName.c_str());
        return 1;
    }

    Table table(BENCH_TABLE_SLOTS);
    Collector collector;
    Seeker seeker(collector, table);
    seeker.setStopOnMate(true);
    int64_t totalNodes = 0;
    int64_t totalMillis = 0;
    int index = 0;
    for (const std::string& line : lines) {
        ++index;
        Board board;
        try {
            board.setPosition(Position::fromText(line));
        } catch (const std::invalid_argument& e) {
            std::printf("%3d error: %s\n", index, e.what());
            continue;
        }
        table.clear();
        collector.reset();
        const int64_t start = nowMillis();
        seeker.search(board, depth, -1, -1);
        const int64_t millis = nowMillis() - start;
        const int64_t nodes = seeker.getNodes();
        totalNodes += nodes;
        totalMillis += millis;
        const SearchResults& r = collector.completed.getMovesTotal() > 0 ? collector.completed : collector.latest;
        const std::string san = r.getMove() == -1 ? "none" : Moves::toSan(r.getMove(), board);
        std::printf("%3d %-8s %7s depth %2d nodes %10lld time %s\n", index, san.c_str(),
                    Scores::toString(r.getScore()).c_str(), r.getDepth(), static_cast<long long>(nodes),
                    Text::time(millis, true).c_str());
        std::fflush(stdout);
    }
    const int64_t nps = totalMillis == 0 ? 0 : totalNodes * 1000 / totalMillis;
    std::printf("bench: %lld nodes, %s s, %lld nps\n", static_cast<long long>(totalNodes),
                Text::time(totalMillis, true).c_str(), static_cast<long long>(nps));
    return 0;
}

int runEpd(const std::vector<std::string>& args) {
    int64_t time = -1;
    int depth = 0;
    std::string fileName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int64_t value = 0;
        if (args[i] == "--time" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0) {
            time = value;
            ++i;
        } else if (args[i] == "--depth" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0 &&
                   value <= 64) {
            depth = static_cast<int>(value);
            ++i;
        } else if (fileName.empty() && args[i].rfind("--", 0) != 0) {
            fileName = args[i];
        } else {
            fileName.clear();
            break;
        }
    }
    if (fileName.empty()) {
        std::printf("usage: orrendal-bench epd FILE [--time MS] [--depth D]\n");
        return 2;
    }
    if (time < 0 && depth == 0) time = 1000;
    std::vector<std::string> lines;
    if (!readLines(fileName, lines)) {
        std::printf("cannot read %s\n", fileName.c_str());
        return 1;
    }

    Table table(BENCH_TABLE_SLOTS);
    Collector collector;
    Seeker seeker(collector, table);
    seeker.setStopOnMate(true);
    int solved = 0;
    int total = 0;
    int index = 0;
    for (const std::string& line : lines) {
        ++index;
        Board board;
        Position position;
        try {
            position = Position::fromText(line);
            board.setPosition(position);
        } catch (const std::invalid_argument& e) {
            std::printf("line %d: %s\n", index, e.what());
            continue;
        }
        if (position.bestMoves.empty() && position.avoidMoves.empty()) continue;
        ++total;
        collector.reset();
        seeker.search(board, depth, time, time);
        const int move = collector.latest.getMove();
        bool ok = move != -1;
        if (ok && !position.bestMoves.empty()) {
            ok = false;
            for (const std::string& bm : position.bestMoves) ok = ok || sameMove(bm, move, board);
        }
        for (const std::string& am : position.avoidMoves) ok = ok && !sameMove(am, move, board);
        if (ok) {
            ++solved;
        } else {
            const std::string san = move == -1 ? "none" : Moves::toSan(move, board);
            std::printf("unsolved %s: %s\n", position.id.c_str(), san.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("epd: %d solved of %d\n", solved, total);
    return 0;
}

const Registration searchCommand("search", "search [--depth D] [FILE]   fixed-depth searches; last line is the node signature",
                                 runSearchBench);
const Registration epdCommand("epd", "epd FILE [--time MS] [--depth D]   solves the bm/am positions of an EPD suite",
                              runEpd);

}  // namespace

}  // namespace orrendal::bench
