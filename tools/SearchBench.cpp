// orrendal-bench search and epd: fixed-depth searches of a position set, and EPD suite runs.
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/BenchPositions.h"
#include "search/BenchRun.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "styles/Styles.h"
#include "utils/Text.h"

namespace orrendal::bench {

namespace {


// Keeps what a driver of the search needs: the latest best move and the deepest finished iteration.
class Collector : public SearchObserver {
public:
    void update(const SearchResults& results) override {
        // A report without a move replaces the latest one only while nothing has been seen, so a
        // late report with no move cannot wipe out a move already found. With reports e4, then
        // none, latest stays at e4.
        if (results.getMove() != NO_MOVE || !seen) latest = results;
        seen = true;
        if (results.isPlyCompleted()) completed = results;
    }
    void finished() override {}

    // Has to run before each search on a reused collector: update keeps an old move when the new
    // reports have none, so the last position's move would otherwise pass for this one's.
    void reset() {
        seen = false;
        latest = SearchResults();
        completed = SearchResults();
    }

    bool seen = false;
    SearchResults latest;
    SearchResults completed;
};

// The positions of a file, one a line; says so and gives false when the file cannot be read.
bool readLines(const std::string& fileName, std::vector<std::string>& lines) {
    // Lines are appended to what the vector already holds, and nothing is added when the file
    // cannot be opened.
    std::ifstream in(fileName);
    if (!in) {
        std::printf("cannot read %s\n", fileName.c_str());
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        // getline takes off only the line feed, so files with CRLF line ends leave a carriage
        // return here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and comments are dropped, indented comments too, but a kept line keeps its
        // leading blanks.
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        lines.push_back(line);
    }
    return true;
}

// Arguments as std::stoll read them, with a sign of either kind.
bool parseInt(const std::string& text, int64_t& value) {
    // The caller's value is written only on success; after a failed parse it still holds what it
    // had.
    const std::optional<int64_t> v = Text::parseLong(text, true);
    if (v) value = *v;
    return v.has_value();
}

// The search threads of one tool run: a table of the bench's size, stopping at the first mate found.
struct ToolSearch {
    // Members are built in this order, and the pool's constructor takes the collector and the
    // table, so both must stay declared before it. They also outlive it, as destruction runs the
    // other way round. The structured binding in runEpd names the members by position and depends
    // on this order as well.
    Table table{BenchPositions::TABLE_SLOTS};
    Collector collector;
    SearchPool pool;

    explicit ToolSearch(const SearchStyle& style) : pool(collector, table, style) { pool.setStopOnMate(true); }

    // Says so when the system gives fewer threads than asked for; the run goes on with those it has.
    void startThreads(int threads) {
        // The count that pool.resize returns is what really runs, and it is compared with the
        // request only for the message.
        const int got = pool.resize(threads);
        if (got < threads) std::printf("threads: %d of %d started\n", got, threads);
    }
};

// --threads N: 1 .. SearchPool::MAX_THREADS.
bool readThreads(const std::vector<std::string>& args, std::size_t& i, int& threads) {
    // On success i is left on the option's value, and the caller's loop steps past it. On failure
    // neither i nor threads changes, so the caller can try its next branch. The range is checked
    // in 64 bits before the cast, so a huge number cannot wrap into a valid count.
    int64_t value = 0;
    if (args[i] != "--threads" || i + 1 >= args.size() || !parseInt(args[i + 1], value) || value < 1 ||
        value > SearchPool::MAX_THREADS)
        return false;
    threads = static_cast<int>(value);
    ++i;
    return true;
}

// --style NAME: one of the styles there are.
bool readStyle(const std::vector<std::string>& args, std::size_t& i, const SearchStyle*& style) {
    // Follows the same contract as readThreads: i moves onto the name only when the style is
    // found, and an unknown name leaves the caller's style as it was.
    if (args[i] != "--style" || i + 1 >= args.size()) return false;
    const SearchStyle* found = Styles::find(args[i + 1]);
    if (found == nullptr) return false;
    style = found;
    ++i;
    return true;
}

// SAN as written in suites may carry check marks or annotations.
std::string plainSan(std::string san) {
    // Strips from the end only, one mark at a time: "Qxf7+!?" loses '?', '!' and '+' and gives
    // "Qxf7", while "e8=Q#" keeps its promotion and gives "e8=Q".
    while (!san.empty() && (san.back() == '+' || san.back() == '#' || san.back() == '!' || san.back() == '?'))
        san.pop_back();
    return san;
}

// The board must still stand before the move, as both the SAN and the parse are made from it.
// Comparing the stripped SAN comes first and settles the usual suite notation; the parse then gets
// the text as written, for other spellings of the same move.
bool sameMove(const std::string& text, int move, Board& board) {
    if (plainSan(text) == plainSan(Moves::toSan(move, board))) return true;
    try {
        return Moves::parse(text, board) == move;
    } catch (const std::invalid_argument&) {
        // A text that cannot be read as a move on this board counts as a different move and does
        // not end the run.
        return false;
    }
}

// Returns 0 after a run, 1 when the file cannot be read and 2 for bad arguments.
int runSearchBench(const std::vector<std::string>& args) {
    int depth = BenchPositions::DEPTH;
    int threads = 1;
    const SearchStyle* style = &Styles::byDefault();
    std::string fileName;
    // The readThreads and readStyle branches have empty bodies because the calls do their work in
    // the condition. An option with a missing or bad value falls through every branch to the usage
    // text: "--depth 0" fails the range check and, starting with "--", is not taken for a file
    // name either.
    for (std::size_t i = 0; i < args.size(); ++i) {
        int64_t value = 0;
        if (args[i] == "--depth" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0 &&
            value <= SearchLimits::MAX_DEPTH) {
            depth = static_cast<int>(value);
            ++i;
        } else if (readThreads(args, i, threads)) {
        } else if (readStyle(args, i, style)) {
        } else if (fileName.empty() && args[i].rfind("--", 0) != 0) {
            // Only the first bare argument is the file; a second one finds fileName filled and
            // ends in the usage text.
            fileName = args[i];
        } else {
            std::printf("usage: orrendal-bench search [--depth D] [--threads N] [--style %s] [FILE]\n",
                        Styles::names("|").c_str());
            return 2;
        }
    }
    std::vector<std::string> lines;
    if (fileName.empty()) {
        lines = BenchRun::benchPositions();
    } else if (!readLines(fileName, lines)) {
        return 1;
    }

    BenchRun run(*style, threads);
    if (run.getThreads() < threads) std::printf("threads: %d of %d started\n", run.getThreads(), threads);
    const BenchRun::Totals totals = run.run(lines, depth, [](const BenchRun::Position& p) {
        // A null board marks a position that could not be set up: only its index and error are
        // printed, and the board is not dereferenced for SAN.
        if (p.board == nullptr) {
            std::printf("%3d error: %s\n", p.index, p.error.c_str());
            return;
        }
        const SearchResults& r = p.result;
        const std::string san = r.getMove() == NO_MOVE ? "none" : Moves::toSan(r.getMove(), *p.board);
        std::printf("%3d %-8s %7s depth %2d nodes %10lld time %s\n", p.index, san.c_str(),
                    Scores::toString(r.getScore()).c_str(), r.getDepth(), static_cast<long long>(p.nodes),
                    Text::time(p.millis, true).c_str());
        // Shows each result as soon as it is there, also when the output goes to a pipe or a file
        // and is buffered in blocks.
        std::fflush(stdout);
    });
    // The nodes and the speed of all threads together.
    std::printf("bench: %lld nodes, %s s, %lld nps", static_cast<long long>(totals.nodes),
                Text::time(totals.millis, true).c_str(), static_cast<long long>(totals.nodesPerSecond()));
    if (run.getThreads() > 1) std::printf(", %d threads", run.getThreads());
    std::printf("\n");
    return 0;
}

// The totals of the bench loop as orrendal-uci's bench prints them, for comparing the two programs
// and the styles: the built-in positions only.
int runBench(const std::vector<std::string>& args) {
    int depth = BenchPositions::DEPTH;
    int threads = 1;
    const SearchStyle* style = &Styles::byDefault();
    for (std::size_t i = 0; i < args.size(); ++i) {
        int64_t value = 0;
        // The bound on i comes before args[i + 1] is read, and the range is checked in 64 bits
        // before the cast to int. There is no branch for a bare argument, so a file name gives the
        // usage text.
        if (args[i] == "--depth" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0 &&
            value <= SearchLimits::MAX_DEPTH) {
            depth = static_cast<int>(value);
            ++i;
        } else if (readThreads(args, i, threads)) {
        } else if (readStyle(args, i, style)) {
        } else {
            std::printf("usage: orrendal-bench bench [--depth D] [--threads N] [--style %s]\n",
                        Styles::names("|").c_str());
            return 2;
        }
    }
    BenchRun run(*style, threads);
    if (run.getThreads() < threads) std::printf("threads: %d of %d started\n", run.getThreads(), threads);
    // No callback is passed here, so this command itself prints nothing per position, just the
    // three totals.
    const BenchRun::Totals totals = run.run(BenchRun::benchPositions(), depth);
    std::printf("Total time (ms): %lld\nNodes searched: %lld\nNodes/second: %lld\n",
                static_cast<long long>(totals.millis), static_cast<long long>(totals.nodes),
                static_cast<long long>(totals.nodesPerSecond()));
    return 0;
}

int runEpd(const std::vector<std::string>& args) {
    // -1 stands for no --time and depth 0 for no --depth; neither can be typed in, as both options
    // take positive numbers only.
    int64_t time = -1;
    int depth = 0;
    int threads = 1;
    const SearchStyle* style = &Styles::byDefault();
    std::string fileName;
    for (std::size_t i = 0; i < args.size(); ++i) {
        int64_t value = 0;
        if (args[i] == "--time" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0) {
            time = value;
            ++i;
        } else if (args[i] == "--depth" && i + 1 < args.size() && parseInt(args[i + 1], value) && value > 0 &&
                   value <= SearchLimits::MAX_DEPTH) {
            depth = static_cast<int>(value);
            ++i;
        } else if (readThreads(args, i, threads)) {
        } else if (readStyle(args, i, style)) {
        } else if (fileName.empty() && args[i].rfind("--", 0) != 0) {
            fileName = args[i];
        } else {
            // Clearing the name sends a bad option to the usage text below even when a file was
            // already given, as in "epd suite.epd --time 0".
            fileName.clear();
            break;
        }
    }
    if (fileName.empty()) {
        std::printf("usage: orrendal-bench epd FILE [--time MS] [--depth D] [--threads N] [--style %s]\n",
                    Styles::names("|").c_str());
        return 2;
    }
    // The default of one second applies only when neither limit was given. With "--depth 8" alone,
    // time stays -1 and goes into the limits like that.
    if (time < 0 && depth == 0) time = 1000;
    std::vector<std::string> lines;
    if (!readLines(fileName, lines)) return 1;

    // One table and one set of threads serve the whole suite; only the collector is reset between
    // positions.
    ToolSearch run(*style);
    auto& [table, collector, pool] = run;
    run.startThreads(threads);
    SearchLimits limits;
    limits.depth = depth;
    limits.targetTime = time;
    limits.maxTime = time;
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
            // A line that cannot be read is reported and left out of the total, so it counts
            // neither as solved nor as unsolved.
            continue;
        }
        // Without a best move or a move to avoid there is nothing to judge, so the position is not
        // searched or counted.
        if (position.bestMoves.empty() && position.avoidMoves.empty()) continue;
        ++total;
        collector.reset();
        pool.search(board, limits);
        // Takes the latest move rather than that of the last finished iteration, so a better move
        // found in an iteration cut short by the time still counts.
        const int move = collector.latest.getMove();
        // No move at all is unsolved. With best moves given, one match is enough; after that,
        // matching any move to avoid spoils it. For "bm Nf3 Nc3", playing Nc3 solves it; for "am
        // e4" alone, every move but e4 does.
        bool ok = move != NO_MOVE;
        if (ok && !position.bestMoves.empty()) {
            ok = false;
            for (const std::string& bm : position.bestMoves) ok = ok || sameMove(bm, move, board);
        }
        for (const std::string& am : position.avoidMoves) ok = ok && !sameMove(am, move, board);
        if (ok) {
            ++solved;
        } else {
            const std::string san = move == NO_MOVE ? "none" : Moves::toSan(move, board);
            std::printf("unsolved %s: %s\n", position.id.c_str(), san.c_str());
            std::fflush(stdout);
        }
    }
    std::printf("epd: %d solved of %d\n", solved, total);
    return 0;
}

// These objects are built during static initialization, which hands each command's name, help text
// and function to Registration without a call from here.
const Registration searchCommand("search",
                                 "search [--depth D] [--threads N] [--style S] [FILE]   fixed-depth searches; last line is the "
                                 "node signature",
                                 runSearchBench);
const Registration benchCommand("bench",
                                "bench [--depth D] [--threads N] [--style S]   the bench positions' totals, as "
                                "orrendal-uci bench prints them",
                                runBench);
const Registration epdCommand("epd",
                              "epd FILE [--time MS] [--depth D] [--threads N] [--style S]   solves the bm/am positions of an EPD "
                              "suite",
                              runEpd);

}  // namespace

}  // namespace orrendal::bench
