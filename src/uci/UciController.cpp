#include "uci/UciController.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Scores.h"
#include "search/TimeBudget.h"
#include "styles/Styles.h"
#include "uci/UciAnswers.h"
#include "utils/Millis.h"
#include "utils/SaturatingMillis.h"
#include "utils/ThreadStarter.h"

namespace orrendal {

namespace {
constexpr int MAX_SLOTS = 1 << 30;
}  // namespace

UciController::UciController(UciAnswers& answers, int hashMegabytes)
    : answers(answers), table(slotsFor(hashMegabytes)), pool(*this, table, Styles::forUci()),
      board(std::make_unique<Board>()), reserve(new char[ANSWER_RESERVE]) {}

UciController::~UciController() { quit(); }

int UciController::slotsFor(int megabytes) {
    const int64_t slots = (int64_t{megabytes} << 20) / static_cast<int64_t>(sizeof(Table::Slot));
    if (slots < 1) return 1;
    return static_cast<int>(std::bit_floor(static_cast<uint64_t>(std::min<int64_t>(slots, MAX_SLOTS))));
}

void UciController::setHash(int megabytes) {
    const int slots = slotsFor(megabytes);
    table.resize(slots);
    if (table.getSlots() < slots)
        answers.info("table reduced to fit into memory: " + std::to_string(table.getSize() >> 20) + " MB");
}

void UciController::setThreads(int threads) {
    if (const int got = pool.resize(threads); got < threads) answers.info(threadsRefused(got, threads));
}

std::string UciController::threadsRefused(int got, int wanted) {
    return "threads: " + std::to_string(got) + " of " + std::to_string(wanted) + " started, the system refused the others";
}

void UciController::go(const GoRequest& request) {
    const std::optional<std::vector<int32_t>> legal = movesToSearch(request);
    beginGo(request);
    if (!legal) {
        answerWithoutSearch(NO_MOVE);
        return;
    }
    SearchLimits search = prepareSearch(request);
    startWatcher(request);
    startSearch(std::move(search), *legal);
}

bool UciController::refuseWhileSearching(const char* reason) {
    if (!searching) return false;
    bool stopping;
    {
        std::lock_guard lock(mutex);
        stopping = stopRequested;
    }
    // A search already told to stop is as good as over: GUIs send the next go right after
    // stop, without waiting for the answer they are going to ignore.
    if (stopping) {
        joinSearch();
        return false;
    }
    answers.info(reason);
    return true;
}

std::optional<std::vector<int32_t>> UciController::movesToSearch(const GoRequest& request) {
    if (!board) {
        answers.info("no position");
        return std::nullopt;
    }
    if (request.searchMovesListed) {
        if (request.searchMoves.empty()) return std::nullopt;
        return request.searchMoves;
    }
    const LegalMoves all(*board);
    return std::vector<int32_t>(all.begin(), all.end());
}

void UciController::beginGo(const GoRequest& request) {
    {
        std::lock_guard lock(mutex);
        pondering = request.ponder;
        infinite = request.infinite;
        stopRequested = false;
        searchOver = false;
        heldAnswer.reset();
        current = request;
        clock.unlimited(Millis::now());
        hardDeadline = NO_DEADLINE;
        if (!pondering) startClock(current);
    }
    searching = true;
    watching = false;
}

SearchLimits UciController::prepareSearch(const GoRequest& request) {
    SearchLimits search;
    search.depth = static_cast<int>(std::min<int64_t>(request.depth, SearchLimits::MAX_DEPTH));
    search.nodes = request.nodes;
    search.rootMoves = request.searchMoves;
    // A mate in n moves is found within 2n plies and a margin, which the searcher keeps to.
    search.mate = static_cast<int>(std::min<int64_t>(request.mate, SearchLimits::MAX_DEPTH));
    search.lines = multiPv;
    // Every bestmove is a move the search has searched, however the go ends: its first iteration
    // takes microseconds.
    search.wholeFirstIteration = true;
    search.clock = &clock;
    searchStarted = Millis::now();
    // Analysis looks on for shorter mates until the GUI stops it; only a search whose answer
    // comes by itself may end at the first mate.
    pool.setStopOnMate(stopOnMate && !request.infinite && !request.ponder);
    mateLimit = search.mate;
    bestIsMate = false;
    // Cleared before the worker exists, so that a stop right after this go is never lost.
    pool.armStop();
    return search;
}

void UciController::startWatcher(const GoRequest& request) {
    // Only a search that has or may get a deadline needs a watcher; the answer never waits for
    // it to wake. Without one, the searcher's own clock keeps the deadline (it looks at it less
    // often), and a ponder search, whose deadline comes only with ponderhit, ends there.
    if (!request.ponder && !request.moveTime && !request.clock) return;
    std::optional<std::thread> watcher = ThreadStarter::start("UciDeadline", [this] { watchDeadline(); });
    if (watcher) {
        watcherThread = std::move(*watcher);
        watching = true;
        return;
    }
    answers.info(request.ponder ? "no thread for the deadline: the search ends at ponderhit"
                       : "no thread for the deadline: the search keeps its own clock");
    const int64_t hard = hardDeadline;
    if (hard != NO_DEADLINE)
        clock.restart(clock.getStart(), clock.getTarget(),
                      std::max<int64_t>(SaturatingMillis::sub(hard, clock.getStart()), 1));
}

void UciController::startSearch(SearchLimits search, const std::vector<int32_t>& legal) {
    const int threads = pool.getThreads();
    for (;;) {
        std::optional<std::thread> worker =
            ThreadStarter::start("UciSearch", [this, root = std::make_unique<Board>(*board), search, legal]() mutable {
                searchWorker(std::move(root), std::move(search), std::move(legal));
            });
        if (worker) {
            searchThread = std::move(*worker);
            if (pool.getThreads() < threads) answers.info(helpersLetGo(threads));
            return;
        }
        // The search's own thread comes first: a helper gives its thread back for it.
        if (pool.getThreads() == 1) break;
        pool.resize(pool.getThreads() - 1);
    }
    if (threads > 1) answers.info(helpersLetGo(threads));
    answers.info("no thread for the search: its first iteration runs on the thread that reads the commands");
    searchHere(std::move(search), legal);
}

std::string UciController::helpersLetGo(int threads) const {
    const int gone = threads - pool.getThreads();
    return "no thread for the search: " + std::to_string(gone) + (gone == 1 ? " helper" : " helpers") +
           " let go for it, " + std::to_string(pool.getThreads()) + " of " + std::to_string(threads) + " threads search";
}

void UciController::searchHere(SearchLimits search, const std::vector<int32_t>& legal) {
    bool waits;
    {
        std::lock_guard lock(mutex);
        waits = infinite || pondering;
    }
    // Nothing reads a command while this thread searches, not even stop: the search is its first
    // iteration, which takes microseconds, and a go that waits for stop (or ponderhit) holds the
    // answer until it comes.
    search.depth = 1;
    haveBest = false;
    answers.searchStarts();
    try {
        pool.search(*board, search);
    } catch (const std::exception& e) {
        failed(e);
    }
    {
        std::lock_guard lock(mutex);
        searchOver = true;
    }
    changed.notify_all();
    if (watcherThread.joinable()) watcherThread.join();
    watching = false;
    const int move = haveBest ? best.getMove() : legal.empty() ? NO_MOVE : legal[0];
    if (waits) {
        answerWithoutSearch(move);
        return;
    }
    const int ponder = haveBest && best.getPvLength() >= 2 && best.getPvMove(0) == move ? best.getPvMove(1) : NO_MOVE;
    searching = false;
    answer(move, ponder);
}

void UciController::answer(int move, int ponder) {
    try {
        answers.bestMove(move, ponder);
    } catch (const std::bad_alloc&) {
        // Out of memory even for the answer's line: the reserve kept for it makes room. The GUI
        // waits for this line, so it must come.
        reserve.reset();
        answers.bestMove(move, ponder);
    }
}

void UciController::failed(const std::exception& e) {
    // Out of memory the report itself may fail: the answer that follows matters more.
    try {
        answers.info(std::string("search failed: ") + e.what());
    } catch (const std::exception&) {
    }
}

void UciController::answerWithoutSearch(int move) {
    {
        std::lock_guard lock(mutex);
        if (infinite || pondering) {
            heldAnswer = move;
            return;
        }
    }
    searching = false;
    answer(move, NO_MOVE);
}

void UciController::startClock(const GoRequest& request) {
    const int side = request.side;
    const int64_t now = Millis::now();
    int64_t target = -1;
    int64_t hard = NO_DEADLINE;
    if (request.clock) {
        // The overhead is the margin: the time the move spends on its way to the GUI's clock.
        const TimeBudget b = TimeBudget::plan(request.time[side], request.inc[side], request.movesToGo, moveOverhead);
        // The searcher decides on its target at the end of each iteration.
        target = b.target;
        hard = SaturatingMillis::add(now, b.max);
    }
    // A movetime within the reaction keeps a millisecond of search, which goes deeper than mates
    // in one; 0 keeps none, and the search ends after its first iteration.
    if (request.moveTime)
        hard = std::min(hard, SaturatingMillis::add(now, std::max(*request.moveTime - MOVETIME_REACTION,
                                                                  std::min<int64_t>(*request.moveTime, 1))));
    // The maximum is the deadline watcher's to keep.
    clock.restart(now, target, -1);
    hardDeadline = hard;
    changed.notify_all();
}

void UciController::stop() {
    if (!searching) return;
    std::optional<int> answer;
    {
        std::lock_guard lock(mutex);
        stopRequested = true;
        answer.swap(heldAnswer);
    }
    pool.stop();
    changed.notify_all();
    if (answer) {
        searching = false;
        this->answer(*answer, NO_MOVE);
    }
}

void UciController::ponderHit() {
    std::optional<int> answer;
    {
        std::lock_guard lock(mutex);
        if (!searching || !pondering) return;
        pondering = false;
        if (heldAnswer && !infinite) {
            answer.swap(heldAnswer);
        } else if (!watching && !infinite) {
            pool.stop();
        } else if (!infinite) {
            // Now the search plays a move on the clock: a mate it has found is good enough.
            pool.setStopOnMate(stopOnMate);
            if (stopOnMate && bestIsMate) pool.stop();
            startClock(current);
        }
        changed.notify_all();
    }
    if (answer) {
        searching = false;
        this->answer(*answer, NO_MOVE);
    }
}

void UciController::joinSearch() {
    if (searchThread.joinable()) searchThread.join();
    if (watcherThread.joinable()) watcherThread.join();
}

void UciController::watchDeadline() {
    std::unique_lock lock(mutex);
    while (!searchOver) {
        const int64_t deadline = hardDeadline;
        if (deadline == NO_DEADLINE) {
            changed.wait(lock);
            continue;
        }
        const int64_t now = Millis::now();
        if (now >= deadline) {
            pool.stop();
            return;
        }
        // At most a day: every deadline is set within one of now.
        changed.wait_for(lock, std::chrono::milliseconds(SaturatingMillis::sub(deadline, now)));
    }
}

void UciController::searchWorker(std::unique_ptr<Board> root, SearchLimits limits, std::vector<int32_t> legal) {
    haveBest = false;
    answers.searchStarts();
    try {
        pool.search(*root, limits);
    } catch (const std::exception& e) {
        failed(e);
    }
    {
        // Under go infinite and go ponder the answer waits for stop (or for ponderhit).
        std::unique_lock lock(mutex);
        searchOver = true;
        changed.notify_all();
        changed.wait(lock, [this] { return stopRequested || (!infinite && !pondering); });
    }
    int move = NO_MOVE;
    int ponder = NO_MOVE;
    if (haveBest) {
        move = best.getMove();
        if (best.getPvLength() >= 2 && best.getPvMove(0) == best.getMove()) ponder = best.getPvMove(1);
    } else if (!legal.empty()) {
        // Stopped before the first move was searched: any legal move beats none.
        move = legal[0];
    }
    if (debug) {
        answers.info(pool.getMain().toString());
        answers.info(table.toString());
    }
    // Cleared before the answer, so that a go sent as soon as it arrives is not refused.
    searching = false;
    answer(move, ponder);
}

void UciController::update(const SearchResults& results) {
    const int score = results.getScore();
    if (results.getMove() == NO_MOVE && score == -Scores::INFINITY_SCORE) return;
    // The first line is the best: bestmove plays it. The others are shown, nothing more.
    const bool first = results.getLine() == 1;
    if (results.getMove() != NO_MOVE && first) {
        best = results;
        haveBest = true;
        bestIsMate = Scores::isMateWithin(score, results.getDepth());
    }
    const bool completed = results.isPlyCompleted();
    const int mate = mateLimit;
    const bool mateReached =
        first && mate > 0 && Scores::isMateWithin(score, results.getDepth()) && Scores::getMateCount(score) <= mate;
    // Without Stop On Mate the searcher goes on past the mate, so the report that finds it is an
    // interrupted iteration's only once this stop has come: it is shown first.
    const bool stopAfterReport = mateReached && !pool.getStopOnMate();
    if (mateReached && !stopAfterReport) pool.stop();

    // The closing report of an interrupted iteration repeats the last new best move.
    if (!completed && pool.isStopped()) return;
    answers.searchInfo(results, completed, table.hashfull());
    if (stopAfterReport) pool.stop();
}

void UciController::rootMove(int depth, int move, int number) {
    if (Millis::now() - searchStarted < CURRMOVE_DELAY) return;
    answers.currentMove(depth, move, number);
}

}  // namespace orrendal
