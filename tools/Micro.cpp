// orrendal-bench micro: Google Benchmark timings of the hot paths, each over a few varied positions.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommands.h"

#if defined(ORRENDAL_HAVE_BENCHMARK)

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/classic/Seeker.h"
#include "search/Table.h"

#endif

namespace orrendal::bench {

namespace {

#if defined(ORRENDAL_HAVE_BENCHMARK)

// `name` becomes the last part of the benchmark names, as in "legal/start", so changing it also
// changes what a --benchmark_filter matches.
struct BenchPosition {
    const char* name;
    const char* fen;
};

// Few men and an open board, the crowded start, and Kiwipete with every special move at hand.
const BenchPosition POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3P4/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
};

// Used both as the search limit and in the printed name, "search/depth5/start", so the two cannot
// drift apart.
constexpr int SEARCH_DEPTH = 5;
constexpr int SEARCH_TABLE_SLOTS = 1 << 16;
constexpr int PROBE_TABLE_SLOTS = 1 << 16;
constexpr int PROBE_KEYS = 4096;

// `index` must lie within POSITIONS; it is not checked. The states are reserved here, ahead of the
// timed loops.
Board boardAt(int index) {
    Board board;
    board.setPosition(Position::fromText(POSITIONS[index].fen));
    board.reserveStates(SearchLimits::MAX_PLY + 1);
    return board;
}

// The searcher needs an observer; with empty callbacks, no reporting work enters the timing.
class SilentObserver : public SearchObserver {
public:
    void update(const SearchResults&) override {}
    void finished() override {}
};

void legalMoves(benchmark::State& state, int index) {
    Board board = boardAt(index);
    int32_t list[Moves::MAX_MOVES];
    int n = 0;
    for (auto _ : state) {
        n = board.generateLegalMoves(list, 0);
        benchmark::DoNotOptimize(list);
    }
    // The position never changes, so the last `n` holds for every iteration. The rate is therefore
    // moves per second: 1000 iterations of 20 moves count as 20,000 items.
    state.SetItemsProcessed(state.iterations() * n);
}

void pseudoLegalMoves(benchmark::State& state, int index) {
    Board board = boardAt(index);
    int32_t list[Moves::MAX_MOVES];
    int n = 0;
    for (auto _ : state) {
        // generateCaptures returns the index after its last move, and the quiet moves are appended
        // from there, so `n` covers both. The test for check is inside the loop and is timed too.
        n = board.isChecked() ? board.generateCheckEvasions(list, 0)
                              : board.generateNonCaptures(list, board.generateCaptures(list, 0));
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// One iteration makes and unmakes every legal move of the position once.
void doUndoMove(benchmark::State& state, int index) {
    Board board = boardAt(index);
    const LegalMoves legal(board);
    for (auto _ : state) {
        // The list was made once for this position, so each move must be undone before the next is
        // played.
        for (int32_t move : legal) {
            board.doMove(move);
            board.undoMove();
        }
        benchmark::DoNotOptimize(board.state);
    }
    state.SetItemsProcessed(state.iterations() * legal.size());
}

void nullMove(benchmark::State& state, int index) {
    Board board = boardAt(index);
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.doNullMove());
        board.undoNullMove();
    }
    state.SetItemsProcessed(state.iterations());
}

// Quiet moves count as well: the searcher asks whether a man stepping to a square is lost there.
void seeScore(benchmark::State& state, int index) {
    Board board = boardAt(index);
    const LegalMoves legal(board);
    for (auto _ : state) {
        int sum = 0;
        // Adding up the scores uses every result, so a single DoNotOptimize after the loop is
        // enough to keep all the calls.
        for (int32_t move : legal) sum += board.getSeeScore(move);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * legal.size());
}

void readFen(benchmark::State& state, int index) {
    // The string is made once outside the loop; what is timed is reading it and setting up the
    // same board again.
    const std::string fen = POSITIONS[index].fen;
    Board board;
    for (auto _ : state) {
        board.setPosition(Position::fromText(fen));
        benchmark::DoNotOptimize(board.state);
    }
    state.SetItemsProcessed(state.iterations());
}

// One iteration writes every legal move of the position once.
void writeSan(benchmark::State& state, int index) {
    Board board = boardAt(index);
    const LegalMoves legal(board);
    for (auto _ : state) {
        for (int32_t move : legal) benchmark::DoNotOptimize(Moves::toSan(move, board));
    }
    state.SetItemsProcessed(state.iterations() * legal.size());
}

// Keys spread over the whole table, so that most probes miss the cache as they do in a search.
void tableStoreProbe(benchmark::State& state) {
    Table table(PROBE_TABLE_SLOTS);
    Board board;
    // The board is used as constructed and must have legal moves, since the size of this list is a
    // divisor in the loop.
    const LegalMoves legal(board);
    std::vector<uint64_t> keys(PROBE_KEYS);
    // A fixed start gives the same keys on every run. It must not be zero: shifts and xors would
    // keep it zero and make all keys equal.
    uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (uint64_t& key : keys) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        key = x;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const uint64_t key = keys[i];
        // The small numbers vary with `i` but stay in range, 1 to 8 and -128 to 127: i = 300 gives
        // 5 and -84.
        table.store(key, int(i & 7) + 1, int(i & 255) - 128, Table::EXACT, legal[int(i % legal.size())], 0);
        // The score is looked up half the key list away, so at i = 3000 it asks for key 952,
        // stored 2048 iterations earlier. In the first 2048 iterations that key has not been
        // stored yet. The move lookup asks for the key just stored.
        benchmark::DoNotOptimize(table.lookupScore(keys[(i + PROBE_KEYS / 2) % PROBE_KEYS], 4, -100, 100, 0));
        benchmark::DoNotOptimize(table.lookupMove(key));
        i = (i + 1) % PROBE_KEYS;
    }
    state.SetItemsProcessed(state.iterations());
}

// Each iteration searches from an empty table, so that every one does the same work.
void fixedDepthSearch(benchmark::State& state, int index) {
    const Board board = boardAt(index);
    Table table(SEARCH_TABLE_SLOTS);
    SilentObserver observer;
    Seeker seeker(observer, table);
    SearchLimits limits;
    limits.depth = SEARCH_DEPTH;
    int64_t nodes = 0;
    for (auto _ : state) {
        // Clearing the table is kept out of the measured time.
        state.PauseTiming();
        table.clear();
        state.ResumeTiming();
        seeker.search(board, limits);
        // Read after each search and summed, so getNodes has to give the count of that search
        // alone.
        nodes += seeker.getNodes();
    }
    // "nodes" is the mean per search, 90,000 over 3 iterations giving 30,000; kIsRate makes the
    // library divide "nps" by the time instead.
    state.counters["nodes"] = benchmark::Counter(double(nodes) / double(state.iterations()));
    state.counters["nps"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

void registerBenchmarks() {
    using PerPosition = void (*)(benchmark::State&, int);
    // These functions share one signature and run once per position, with `i` passed on as their
    // index. The table benchmark takes no position and is registered on its own below.
    const struct {
        const char* name;
        PerPosition run;
    } perPosition[] = {
        {"legal", legalMoves}, {"pseudolegal", pseudoLegalMoves}, {"doundo", doUndoMove},
        {"nullmove", nullMove}, {"see", seeScore},                {"fen", readFen},
        {"san", writeSan},
    };
    for (const auto& bench : perPosition)
        for (int i = 0; i < int(std::size(POSITIONS)); ++i)
            benchmark::RegisterBenchmark((std::string(bench.name) + "/" + POSITIONS[i].name).c_str(), bench.run, i);
    benchmark::RegisterBenchmark("table/storeprobe", tableStoreProbe);
    for (int i = 0; i < int(std::size(POSITIONS)); ++i)
        benchmark::RegisterBenchmark(
            ("search/depth" + std::to_string(SEARCH_DEPTH) + "/" + POSITIONS[i].name).c_str(), fixedDepthSearch, i)
            ->Unit(benchmark::kMillisecond);
}

// Returns 0 when something ran, 1 when no benchmark matched, and 2 for an argument the library
// does not know.
int runMicro(const std::vector<std::string>& args) {
    // The library's warnings and context lines would go to standard error, which this program never uses.
    std::fflush(stdout);
    // Text still buffered has to go out before the library writes to the same descriptor, or the
    // output would appear out of order.
    std::cout.flush();
    dup2(STDOUT_FILENO, STDERR_FILENO);

    static bool registered = false;
    // The library keeps its registrations, so a second call in the same process would otherwise
    // add each benchmark again.
    if (!registered) registerBenchmarks();
    registered = true;

    std::vector<std::string> words{"orrendal-bench micro"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not be changed or resized while
    // argv is in use.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    benchmark::Initialize(&argc, argv.data());
    // Initialize removes the flags it recognizes and lowers argc, so anything left after the
    // program name is unknown.
    if (argc > 1) {
        std::printf("unknown argument %s\nusage: orrendal-bench micro [--benchmark_filter=REGEX] "
                    "[--benchmark_min_time=SECONDS] [other Google Benchmark flags]\n",
                    argv[1]);
        return 2;
    }
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::cout.flush();
    return ran > 0 ? 0 : 1;
}

#else

// Same name and signature as the real one, so the registration below serves both builds and the
// subcommand stays listed.
int runMicro(const std::vector<std::string>&) {
    std::printf("micro: unavailable, this orrendal-bench was built without Google Benchmark\n");
    return 1;
}

#endif

const Registration microCommand("micro", "micro [Google Benchmark flags]   micro-benchmarks of the hot paths",
                                runMicro);

}  // namespace

}  // namespace orrendal::bench
