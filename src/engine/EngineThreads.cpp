#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Scores.h"
#include "engine/Engine.h"
#include "search/SearchLimits.h"
#include "utils/Millis.h"
#include "utils/Output.h"
#include "utils/ThreadStarter.h"

namespace orrendal {

namespace {

// A move worker must not wait for the moves in flight: it is one of them. A search worker (a
// front end answering a report) must not wait for the search it is running.
thread_local bool onMoveWorker = false;
thread_local bool onSearchWorker = false;

constexpr int64_t NO_LIMIT = std::numeric_limits<int64_t>::max();

}  // namespace

void Engine::sayRefused(const std::string& line) { Output().println(line); }

void Engine::beginStop() {
    std::lock_guard lock(launchMutex);
    if (stopDepth++ == 0) {
        savedPonder = ponderOn;
        ponderOn = false;
    }
}

void Engine::endStop() {
    std::lock_guard lock(launchMutex);
    if (--stopDepth == 0) ponderOn = savedPonder && !disPonder;
}

void Engine::waitUntilIdle() {
    // The stop is asserted again on every turn, so that a search launched by another thread
    // while this one waits is stopped too.
    waitUntil([this] {
        if (state == State::IDLE) return true;
        seeker.stop();
        return false;
    });
}

void Engine::stop(bool forget) {
    if (forget) {
        ++forgetAboutMove;
        ++moveGeneration;
    }
    if (onSearchWorker) {
        seeker.stop();
        if (forget) --forgetAboutMove;
        return;
    }
    const bool waitForMoves = !onMoveWorker;
    if (state != State::IDLE || (waitForMoves && movesInFlight > 0)) {
        beginStop();
        seeker.stop();
        waitUntilIdle();
        if (waitForMoves) {
            waitUntil([this] { return movesInFlight == 0; });
            waitUntilIdle();
        }
        endStop();
    }
    if (forget) --forgetAboutMove;
}

bool Engine::workUnderWay() {
    // A move worker exists before its search's state goes back to idle, and it is done only
    // once its notifications are out.
    const State s = state;
    if (s == State::THINKING || s == State::SEARCHING || movesInFlight > 0) return true;
    std::lock_guard lock(moveWorkersMutex);
    for (const MoveWorker& worker : moveWorkers)
        if (!*worker.done) return true;
    return false;
}

void Engine::finishWork() {
    setPonder(false);
    // Naps, not yields: the search that is being waited for needs the processor.
    waitUntil([this] { return !workUnderWay(); }, std::chrono::milliseconds(2));
}

bool Engine::launchSearch(State kind, std::unique_ptr<Board> root, int64_t target, int64_t max) {
    std::unique_lock lock(launchMutex);
    if (closing || state != State::IDLE) return false;
    if (kind == State::PONDERING && !ponderOn) return false;
    if (kind == State::THINKING || kind == State::PONDERING) {
        std::lock_guard gameLock(gameMutex);
        if (!game.isInProgress()) return false;
    }
    if (std::exchange(pendingClear, false)) table.clear();
    if (searchThread.joinable()) searchThread.join();
    SearchLimits limits;
    limits.depth = kind == State::PONDERING ? SearchLimits::MAX_DEPTH : maxDepth.load();
    limits.targetTime = target;
    limits.maxTime = max;
    // The flag is cleared here, before the worker exists, so that a stop issued as soon as this
    // returns cannot be wiped out by the worker's start.
    seeker.armStop();
    if (kind == State::PONDERING) ponderingHasJustBegun = false;
    state = kind;
    const char* name = kind == State::THINKING    ? "ThinkThread"
                       : kind == State::PONDERING ? "PonderThread"
                                                  : "UserSearchThread";
    // Shared, so that the work is still at hand when the thread for it is refused.
    const std::shared_ptr<const Board> board(std::move(root));
    auto work = [this, kind, limits, board] {
        if (kind == State::PONDERING) {
            startPonderingMillis = Millis::now();
            ponderingHasJustBegun = true;
        }
        try {
            seeker.search(*board, limits);
        } catch (const std::exception&) {
            // Whatever went wrong, the engine must come back to idle or every stop would hang.
        }
        std::lock_guard endLock(launchMutex);
        if (std::exchange(pendingClear, false)) table.clear();
        state = State::IDLE;
    };
    std::optional<std::thread> worker = ThreadStarter::start(name, [work] {
        onSearchWorker = true;
        work();
    });
    if (worker) {
        searchThread = std::move(*worker);
        return true;
    }
    if (kind == State::THINKING) {
        // The engine's move cannot wait for a thread: this one thinks, and plays the move as the
        // move worker would, before it takes the next command.
        sayRefused("search thread could not start: thinking on the current thread");
        lock.unlock();
        const bool wasSearchWorker = std::exchange(onSearchWorker, true);
        work();
        onSearchWorker = wasSearchWorker;
        return true;
    }
    // No worker will ever set the engine idle again, so it is done here: nothing was started.
    state = State::IDLE;
    sayRefused(std::string("search thread could not start: ") +
               (kind == State::PONDERING ? "pondering" : "search") + " skipped");
    return false;
}

void Engine::think() {
    if (!isGameInProgress()) return;
    stop(false);
    startThinking();
}

void Engine::startThinking() {
    {
        std::lock_guard lock(gameMutex);
        lcsr.reset();
    }
    int32_t target, max;
    allocateTime(target, max);
    notifyAll(&UserInterface::notifyAllocatedTime, target, max);
    launchSearch(State::THINKING, std::make_unique<Board>(copyBoard()), target, max);
}

bool Engine::ponder() {
    if (!isGameInProgress() || !ponderOn.load()) return false;
    stop(false);
    std::unique_ptr<Board> root;
    int h;
    {
        std::lock_guard lock(gameMutex);
        root = std::make_unique<Board>(board);
        h = hint;
    }
    std::string text = "current position";
    // A hint left over from another position is never played on the copy.
    if (h != NO_MOVE && isLegal(h, *root)) {
        text = Moves::toSan(h, *root);
        root->doMove(h);
    }
    {
        // Cleared only now that the old pondering has stopped, so none of its reports survive.
        std::lock_guard lock(gameMutex);
        lcpr.reset();
        ponderRootKey = root->state->key;
    }
    notifyAll(&UserInterface::notifyPonderingOn, text);
    if (!launchSearch(State::PONDERING, std::move(root), NO_LIMIT, NO_LIMIT)) return false;
    waitUntil([this] { return ponderingHasJustBegun.load(); });
    return true;
}

void Engine::search() {
    if (!force || state != State::IDLE) return;
    launchSearch(State::SEARCHING, std::make_unique<Board>(copyBoard()), targetTime.load(), maxTime.load());
}

bool Engine::stopSearching() {
    if (state == State::IDLE) return false;
    stop(false);
    return true;
}

void Engine::setPonder(bool on) {
    {
        std::lock_guard lock(launchMutex);
        const bool value = on && !disPonder;
        if (stopDepth > 0) {
            savedPonder = value;
        } else {
            ponderOn = value;
        }
    }
    if (!on) {
        if (state == State::PONDERING) stop(false);
    } else if (state != State::PONDERING) {
        ponder();
    }
}

bool Engine::moveNow() {
    if (state != State::THINKING) return false;
    const bool posting = post;
    post = false;
    // The stop keeps pondering off and waits until the cut search's move has been played.
    stop(false);
    post = posting;
    ponder();
    return true;
}

void Engine::update(const SearchResults& results) {
    // A stop during an iteration's first root move leaves a report with no move and the score
    // minus infinity: nothing was found, and shown as a line of play it would read as being mated.
    if (results.getMove() == NO_MOVE && results.getScore() == -Scores::INFINITY_SCORE) return;
    // The program is quitting: the search being taken down has nothing more to tell.
    if (closing) return;
    const State s = state;
    if (s == State::THINKING) {
        if (post) notifyAll(&UserInterface::notifySearchResults, results);
        if (results.isPlyCompleted()) {
            std::lock_guard lock(gameMutex);
            lcsr = results;
        }
    } else if (s == State::PONDERING) {
        if (results.isPlyCompleted()) {
            std::lock_guard lock(gameMutex);
            lcpr = results;
        }
    } else if (s == State::SEARCHING) {
        if (post) notifyAll(&UserInterface::notifySearchResults, results);
    }
}

void Engine::finished() {
    const State s = state;
    if (s == State::SEARCHING) notifyAll(&UserInterface::notifyFinishedUserSearch);
    if (s != State::THINKING) return;
    // Read before the flags: a forgetting stop bumps the generation after setting its flag, so
    // either the flag is seen here or the worker sees the new generation.
    const uint64_t generation = moveGeneration;
    int mv = NO_MOVE;
    std::optional<int> score;
    {
        std::lock_guard lock(gameMutex);
        hint = NO_MOVE;
        if (lcsr && lcsr->getMove() != NO_MOVE) {
            mv = lcsr->getMove();
            score = lcsr->getScore();
            if (lcsr->getPvLength() >= 2) hint = lcsr->getPvMove(1);
        } else {
            Board copy(board);
            const LegalMoves legal(copy);
            if (!legal.empty()) mv = legal[0];
        }
    }
    if (forgetAboutMove > 0 || force || mv == NO_MOVE) return;
    startMoveWorker(mv, generation, score);
}

void Engine::reply(int userMove) {
    if (ponderOn) {
        const int64_t started = startPonderingMillis;
        const int64_t pondered = started != 0 ? Millis::now() - started : 0;
        int32_t target, max;
        allocateTime(target, max);
        const uint64_t generation = moveGeneration;
        int mv = NO_MOVE;
        std::optional<int> score;
        {
            std::lock_guard lock(gameMutex);
            // The pondering result only counts for the position it was searched on.
            if (userMove == hint && lcpr && lcpr->getMove() != NO_MOVE && board.state->key == ponderRootKey &&
                target / 3 < pondered) {
                mv = lcpr->getMove();
                score = lcpr->getScore();
                hint = lcpr->getPvLength() >= 2 ? lcpr->getPvMove(1) : NO_MOVE;
            }
        }
        if (mv != NO_MOVE) {
            if (!force) startMoveWorker(mv, generation, score);
        } else {
            think();
        }
    } else if (isGameInProgress()) {
        stop(false);
        startThinking();
    }
}

void Engine::startMoveWorker(int mv, uint64_t generation, std::optional<int> score) {
    if (closing) return;
    // Counted before the worker exists, so that its landing can never come before the count.
    // Every path below plays the move, and makeEngineMove lands it on every one of its own.
    ++movesInFlight;
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::lock_guard lock(moveWorkersMutex);
        for (auto it = moveWorkers.begin(); it != moveWorkers.end();) {
            if (*it->done) {
                it->thread.join();
                it = moveWorkers.erase(it);
            } else {
                ++it;
            }
        }
        std::optional<std::thread> worker = ThreadStarter::start("MakeEngineMove", [this, mv, generation, score, done] {
            onMoveWorker = true;
            makeEngineMove(mv, generation, score);
            *done = true;
        });
        if (worker) {
            moveWorkers.push_back({std::move(*worker), done});
            return;
        }
    }
    sayRefused("engine move thread could not start: move played on the current thread");
    // This thread now plays the part of the move worker: a stop it makes while playing must not
    // wait for the move in flight, which is its own.
    const bool wasMoveWorker = onMoveWorker;
    onMoveWorker = true;
    makeEngineMove(mv, generation, score);
    onMoveWorker = wasMoveWorker;
}

void Engine::makeEngineMove(int mv, uint64_t generation, std::optional<int> score) {
    bool inFlight = true;
    auto land = [&] {
        if (inFlight) {
            inFlight = false;
            --movesInFlight;
        }
    };
    std::string san, an;
    Result result;
    bool over = false, resigned = false;
    try {
        std::lock_guard lock(gameMutex);
        if (generation != moveGeneration || force || !game.isInProgress()) {
            land();
            return;
        }
        Board copy(board);
        san = Moves::toSan(mv, copy);
        an = Moves::toAn(mv);
        const int mover = board.state->side;
        game.makeMove(mv);
        over = !game.isInProgress();
        if (!over && score && *score < resigns) {
            game.notifyResigns(mover == BLACK);
            resigned = true;
        }
        result = game.getResult();
    } catch (const std::exception&) {
        land();
        return;
    }
    if (over || resigned) {
        force = true;
        land();
        stop(true);
    } else {
        // Played by the search that found it (no worker could be had), the move cannot be
        // followed by pondering, which must wait for that search to end, after this returns.
        if (ponderOn && !onSearchWorker) ponder();
        land();
    }
    notifyAll(&UserInterface::notifyEngineMove, san, an);
    if (over || resigned) notifyAll(&UserInterface::notifyResult, result);
}

void Engine::timeout() {
    // A game that has already ended (a resignation leaves the clock running) is not lost twice.
    if (!isGameInProgress()) return;
    force = true;
    stop(true);
    Result result;
    {
        std::lock_guard lock(gameMutex);
        if (!game.isInProgress()) return;
        const int side = board.state->side;
        game.getResult().set(side == WHITE ? Result::BLACK_WINS : Result::WHITE_WINS,
                             std::string(side == WHITE ? "white" : "black") + " forfeits time");
        result = game.getResult();
    }
    notifyAll(&UserInterface::notifyResult, result);
}

}  // namespace orrendal
