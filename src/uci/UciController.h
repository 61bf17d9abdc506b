// orrendal-uci's controller: the table, the search pool, the position, the go's clock and the
// threads of a search, driven by the protocol's commands.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "search/SearchClock.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/SearchStyle.h"
#include "search/Table.h"
#include "uci/GoRequest.h"

namespace orrendal {

class UciAnswers;

// Its operations run on the command thread, which never waits for a search: a search runs on a
// worker of its own (with a watcher for its deadline), so that isready, stop and ponderhit are
// answered at once. The worker is the search pool's thread 0, which alone reports; the pool's
// helpers (the Threads option) share the table. Every field the worker shares with the command
// thread is atomic or guarded by the mutex. Every go is answered with exactly one bestmove, also
// when its words are partly wrong, when there is no position, and when the system refuses the
// threads.
class UciController : private SearchObserver {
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
    // The root move being searched is shown from this many milliseconds of a search on: a GUI
    // shows it where the search takes long, and a fast game's log stays free of it.
    static constexpr int64_t CURRMOVE_DELAY = 1000;

    UciController(UciAnswers& answers, int hashMegabytes);
    ~UciController() override;
    UciController(const UciController&) = delete;
    UciController& operator=(const UciController&) = delete;

    // The slots of the largest power-of-two table that fits into megabytes.
    static int slotsFor(int megabytes);

    // The options, each as a change of it does it.
    void setHash(int megabytes);
    void clearHash() { table.clear(); }
    // A thread the system refuses is left out, and told: the search goes on with those it has.
    void setThreads(int threads);
    // The line that tells how many of the threads asked for the system gave.
    static std::string threadsRefused(int got, int wanted);
    void setStyle(const SearchStyle& style) { pool.setStyle(style); }
    const SearchStyle& getStyle() const { return pool.getStyle(); }
    void setMultiPv(int lines) { multiPv = lines; }
    void setMoveOverhead(int millis) { moveOverhead = millis; }
    void setDoNull(bool on) { pool.setDoNull(on); }
    void setDoFutile(bool on) { pool.setDoFutile(on); }
    // Taken by the next search: the running one keeps what it started with.
    void setStopOnMate(bool on) { stopOnMate = on; }
    void setDebug(bool on) { debug = on; }

    // True, after telling the reason, while a search runs that was not told to stop; a search
    // told to stop is waited for and counts as over.
    bool refuseWhileSearching(const char* reason);

    // The position of the last position command; none if it was refused.
    Board* getPosition() { return board.get(); }
    void setPosition(std::unique_ptr<Board> position) { board = std::move(position); }

    // A go, once its words are read and no search runs: searches the position within its limits
    // on the worker, or answers at once when there is nothing to search.
    void go(const GoRequest& request);
    void stop();
    void ponderHit();
    // Waits for the last search's threads; after quit, the search has ended.
    void joinSearch();
    void quit() {
        stop();
        joinSearch();
    }

private:
    void update(const SearchResults& results) override;
    void finished() override {}
    void rootMove(int depth, int move, int number) override;

    // The steps of a go. The moves the search may choose from, in the order an answer without a
    // search takes them; none when there is nothing to search.
    std::optional<std::vector<int32_t>> movesToSearch(const GoRequest& request);
    // The state of a new go: its limits and its deadlines, nothing stopped, nothing answered.
    void beginGo(const GoRequest& request);
    // The searcher's limits of the go, with the pool made ready for it.
    SearchLimits prepareSearch(const GoRequest& request);
    // Starts the deadline's watcher where the go needs one; when it cannot start, the searcher's
    // clock keeps the deadline by itself.
    void startWatcher(const GoRequest& request);
    // Starts the search's thread; a helper of the pool gives its thread up for it where the system
    // refuses one, and with no thread at all the search runs on this one.
    void startSearch(SearchLimits search, const std::vector<int32_t>& legal);
    // Answers a go that searches nothing, at once or, under go infinite and go ponder, at stop.
    void answerWithoutSearch(int move);
    // The first iteration of the search on the thread that reads the commands, when no thread of
    // its own can be had.
    void searchHere(SearchLimits search, const std::vector<int32_t>& legal);
    // The note that helpers gave their threads to the search's own, from the threads before.
    std::string helpersLetGo(int threads) const;
    // Writes the answer to a go, out of memory too.
    void answer(int move, int ponder);
    // Tells of a search that failed (out of memory), if it can.
    void failed(const std::exception& e);
    // Sets the clock and the deadline from the clock given in the go, counted from now; under
    // the mutex.
    void startClock(const GoRequest& request);
    void searchWorker(std::unique_ptr<Board> root, SearchLimits limits, std::vector<int32_t> legal);
    void watchDeadline();

    UciAnswers& answers;
    // Memory kept back for the one line a GUI always waits for, the answer to its go, where a
    // search has taken the rest: released when that line cannot be had otherwise.
    static constexpr std::size_t ANSWER_RESERVE = std::size_t{1} << 20;
    Table table;
    SearchPool pool;
    std::unique_ptr<Board> board;
    std::unique_ptr<char[]> reserve;  // ANSWER_RESERVE bytes, none once released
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
    GoRequest current;           // the limits of the running go, for the clock at ponderhit
    std::optional<int> heldAnswer;  // the bestmove of a go without a search, held for stop

    // The clock of the running go, which its searcher reads to decide whether another iteration
    // fits; restarted at ponderhit. At hardDeadline (steady milliseconds) the watcher stops the
    // search; NO_DEADLINE for none.
    SearchClock clock;
    static constexpr int64_t NO_DEADLINE = INT64_MAX;
    std::atomic<int64_t> hardDeadline{NO_DEADLINE};
    std::atomic<int> mateLimit{0};  // moves of a mate that ends the search, 0 for none
    std::atomic<bool> bestIsMate{false};  // the best move so far mates, as deep as it was searched

    // Set by go before the worker starts, read by the worker: when the search began, for the root
    // move it shows.
    int64_t searchStarted = 0;

    // Worker only: the latest best move with its line.
    SearchResults best;
    bool haveBest = false;
};

}  // namespace orrendal
