// The UCI front end of orrendal-uci: reads the protocol's commands and drives the search threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/Table.h"

namespace orrendal {

class Output;

// Commands run on the thread that calls execute, which never waits for a search: a search runs
// on a worker of its own (with a watcher for its deadline), so that isready, stop and ponderhit
// are answered at once. The worker is the search pool's thread 0, which alone reports; the pool's
// helpers (the Threads option) share the table. Every field the worker shares with the command thread is atomic or
// guarded by the mutex. Every go is answered with exactly one bestmove, also when its words are
// partly wrong, when there is no position, and when the system refuses the threads.
class UciInterface : private SearchObserver {
public:
    static constexpr int DEFAULT_HASH_MB = 24;
    static constexpr int MAX_HASH_MB = 16384;
    static constexpr int DEFAULT_MOVE_OVERHEAD = 50;
    static constexpr int MAX_MOVE_OVERHEAD = 5000;
    // What a go movetime keeps back of its time: the engine's own way from the deadline to the
    // answer (waking the watcher, unwinding the search, printing), which took 2 ms in the median
    // and 6 ms at most from stop to bestmove on a loaded machine; match runners that flag a move
    // at once after its movetime then see it in time. Move Overhead is for clocks, where the
    // GUI's way counts as well.
    static constexpr int64_t MOVETIME_REACTION = 5;
    // An offending input is quoted with at most this many characters in an info string.
    static constexpr size_t QUOTE_LIMIT = 80;
    // The root move being searched is shown from this many milliseconds of a search on: a GUI
    // shows it where the search takes long, and a fast game's log stays free of it.
    static constexpr int64_t CURRMOVE_DELAY = 1000;

    // name is what "id name" tells (the program gives NAME_AND_VERSION); the table starts at hashMegabytes.
    UciInterface(Output& out, std::string name, int hashMegabytes = DEFAULT_HASH_MB);
    ~UciInterface() override;
    UciInterface(const UciInterface&) = delete;
    UciInterface& operator=(const UciInterface&) = delete;

    // Runs one command line; false once the line was quit (the search, if any, has ended then).
    bool execute(const std::string& line);
    // Runs every line read from the descriptor, as it arrives, until quit or the end of input.
    void run(int fd);

    // Searches the benchmark positions to the depth on that many threads and prints the totals;
    // returns the nodes. A thread the system refuses is told in a line before them.
    static int64_t bench(Output& out, int depth, int threads = 1);
    // The line that tells how many of the threads asked for the system gave.
    static std::string threadsRefused(int got, int wanted);
    // The slots of the largest power-of-two table that fits into megabytes.
    static int slotsFor(int megabytes);
    // A move as UCI writes it: from and to squares, and the promotion piece in lower case.
    static std::string moveText(int32_t move);

private:
    // What one go asks for, as read from its line: a word it cannot use drops only itself.
    struct Limits {
        std::vector<int32_t> searchMoves;  // the legal ones of those listed
        bool searchMovesListed = false;    // searchmoves named at least one move
        bool ponder = false;
        bool infinite = false;
        bool clock = false;  // a clock or an increment was given: the move is planned on the clock
        int64_t time[2] = {0, 0};  // a missing clock counts as empty
        int64_t inc[2] = {0, 0};
        int64_t movesToGo = 0;
        int64_t depth = 0;
        int64_t nodes = 0;
        int64_t mate = 0;
        std::optional<int64_t> moveTime;
        int side = 0;  // the side to move, whose clock counts
    };

    void update(const SearchResults& results) override;
    // The info line of a report, unless it says nothing new.
    void showInfo(const SearchResults& results, bool completed);
    void finished() override {}
    void rootMove(int depth, int move, int number) override;

    void uci();
    void setOption(const std::vector<std::string>& words);
    void position(const std::vector<std::string>& words);
    // The board of the FEN in words[2, end), mended where the intent is plain; none when refused.
    std::unique_ptr<Board> readFen(const std::vector<std::string>& words, size_t end);
    void go(const std::vector<std::string>& words);
    Limits readLimits(const std::vector<std::string>& words);
    // The steps of a go. The moves the search may choose from, in the order an answer without a
    // search takes them; none when there is nothing to search.
    std::optional<std::vector<int32_t>> movesToSearch(const Limits& limits);
    // The state of a new go: its limits and its deadlines, nothing stopped, nothing answered.
    void beginGo(const Limits& limits);
    // The searcher's limits of the go, with the pool made ready for it.
    SearchLimits prepareSearch(const Limits& limits);
    // Starts the deadline's watcher where the go needs one; the time the searcher keeps by itself
    // when the watcher cannot start, -1 for none.
    int64_t startWatcher(const Limits& limits);
    // Starts the search's thread, or answers at once when it cannot start.
    void startSearch(SearchLimits search, const std::vector<int32_t>& legal);
    // Answers a go that searches nothing, at once or, under go infinite and go ponder, at stop.
    void answerWithoutSearch(const std::string& move);
    void perft(const std::vector<std::string>& words);
    void stop();
    void ponderHit();
    void display();
    bool refuseWhileSearching(const char* reason);

    // Sets the deadlines from the clock given in the go, counted from now; under the mutex.
    void startClock(const Limits& limits);
    void searchWorker(std::unique_ptr<Board> root, SearchLimits limits, std::vector<int32_t> legal);
    void watchDeadline();
    void joinSearch();
    void info(const std::string& text);
    std::optional<int32_t> findMove(const std::string& text, Board& board) const;

    Output& out;
    const std::string name;
    Table table;
    SearchPool pool;
    std::unique_ptr<Board> board;  // the position of the last position command; none if it was refused
    int moveOverhead = DEFAULT_MOVE_OVERHEAD;
    bool stopOnMate = true;  // the option; the searcher gets it only for searches that play a move
    int multiPv = 1;         // the option, taken by the next search
    std::atomic<bool> debug{false};

    std::thread searchThread;
    std::thread watcherThread;
    bool watching = false;  // the running go has a watcher for its deadline
    std::atomic<bool> searching{false};

    // Guards the flags below, which the worker waits on with the condition.
    std::mutex mutex;
    std::condition_variable changed;
    bool pondering = false;      // a go ponder not yet turned into a search by ponderhit
    bool infinite = false;       // bestmove waits for stop
    bool stopRequested = false;  // stop or quit came
    bool searchOver = false;     // the search has returned; the watcher has nothing to do
    Limits current;              // the limits of the running go, for the clock at ponderhit
    std::optional<std::string> heldAnswer;  // the bestmove of a go without a search, held for stop

    // Steady milliseconds: after softDeadline no new iteration starts, at hardDeadline the
    // search stops; NO_DEADLINE for none.
    static constexpr int64_t NO_DEADLINE = INT64_MAX;
    std::atomic<int64_t> softDeadline{NO_DEADLINE};
    std::atomic<int64_t> hardDeadline{NO_DEADLINE};
    std::atomic<int> mateLimit{0};  // moves of a mate that ends the search, 0 for none
    std::atomic<bool> bestIsMate{false};  // the best move so far mates, as deep as it was searched

    // Set by go before the worker starts, read by the worker: when the search began, for the root
    // move it shows.
    int64_t searchStarted = 0;

    // Worker only: the latest best move with its line, and what was printed last.
    SearchResults best;
    bool haveBest = false;
    std::string lastInfo;
};

}  // namespace orrendal
