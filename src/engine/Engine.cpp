/*
 * Carries the front ends' commands to the board, game record, searcher and clocks while worker
 * threads run beside them. A command that changes the position checks that it applies, stops the
 * running search, changes board and record under gameMutex, and only then notifies the front ends
 * or lets the engine think. The stop comes before the lock and the notifications after it, because
 * gameMutex is not recursive and getters such as getSide take it themselves. launchMutex
 * separately guards the ponder settings and table changes against the launch of a search.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "core/LegalMoves.h"
#include "core/Moves.h"

namespace orrendal {

Engine::Engine(Table& table, HostNames host)
    : table(table), host(std::move(host)), game(board), seeker(*this, table) {
    // The position is set up before the first time control, since that call creates the clock
    // watcher, whose callback reads the side to move from the board.
    newGame();
    setTimeControl(TimeControl::createInstance(DEF_TIME_CONTROL));
}

Engine::~Engine() { close(); }

// Can run twice, as the destructor calls it again: by then the handler is null, the worker list is
// empty and the search thread is no longer joinable.
void Engine::close() {
    // The clock watcher goes first, so that no forfeit arrives while the rest is taken down.
    tcHandler.reset();
    closing = true;
    {
        // The saved setting is cleared along with the live one, because a stop still under way
        // would otherwise restore it and turn pondering on again.
        std::lock_guard lock(launchMutex);
        ponderOn = false;
        savedPonder = false;
        disPonder = true;
    }
    force = true;
    stop(true);
    // The list is swapped out under its lock and joined outside it, so a worker that needs the
    // lock can still finish. The loop repeats until the list is found empty, which also catches
    // workers added during the joins.
    for (;;) {
        std::list<MoveWorker> workers;
        {
            std::lock_guard lock(moveWorkersMutex);
            workers.swap(moveWorkers);
        }
        if (workers.empty()) break;
        for (auto& worker : workers) worker.thread.join();
    }
    // A move worker may have started another search before it was joined, so the search is stopped
    // once more before its thread is joined.
    stop(true);
    std::lock_guard lock(launchMutex);
    if (searchThread.joinable()) searchThread.join();
}

// Only the pointer is kept, without ownership: the front end must outlive every notification the
// engine can still send.
void Engine::registerUI(UserInterface* frontEnd) {
    std::lock_guard lock(uiMutex);
    ui.push_back(frontEnd);
}

std::vector<UserInterface*> Engine::frontEnds() const {
    std::lock_guard lock(uiMutex);
    return ui;
}

void Engine::newGame() { newGame(Position::INITIAL); }

void Engine::newGame(const Position& position) {
    // A position the board refuses ("opponent's king is checked") must leave everything as it was.
    Board trial;
    trial.setPosition(position);

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    stop(true);
    startPonderingMillis = 0;
    plays = BLACK;
    {
        std::lock_guard lock(gameMutex);
        board.setPosition(position);
        game.reset();
        game.getResult().setResult(Result::IN_PROGRESS);
        if (host.userName) {
            game.getPlayer(WHITE).setName(*host.userName);
            game.getPlayer(WHITE).setType(Player::HUMAN);
        }
        game.getPlayer(BLACK).setName(NAME);
        game.getPlayer(BLACK).setType(Player::COMPUTER);
        Date date;
        // std::tm counts years from 1900 and months from 0, so 124 and 0 stand for January 2024.
        date.setYear(local.tm_year + 1900);
        date.setMonth(local.tm_mon + 1);
        date.setDay(local.tm_mday);
        game.setDate(date);
        game.setEvent("Computer chess game");
        if (host.site) game.setSite(*host.site);
    }
}

void Engine::setPosition(const std::string& fen) { newGame(Position::fromText(fen)); }

// Game and handler share one control object and so see the same clocks. The lock is released
// before the handler is touched, since its side callback takes gameMutex too.
void Engine::setTimeControl(std::shared_ptr<TimeControl> tc) {
    {
        std::lock_guard lock(gameMutex);
        game.setTimeControl(tc);
    }
    if (tcHandler) {
        tcHandler->setTimeControl(std::move(tc));
    } else {
        tcHandler = std::make_unique<TimeControlHandler>([this] { return getSide(); }, *this, std::move(tc));
    }
    // A handler the system refused a thread is tried again with every new control, so that a
    // shortage that has passed does not leave the clocks unwatched for the rest of the run.
    if (!tcHandler->start()) sayRefused("time control handler thread could not start: time forfeits go unnoticed");
}

void Engine::setEvent(const std::string& text) {
    std::lock_guard lock(gameMutex);
    game.setEvent(text);
}

void Engine::setSite(const std::string& text) {
    std::lock_guard lock(gameMutex);
    game.setSite(text);
}

void Engine::setRound(const std::string& text) {
    bool digit = false, dot = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            throw std::invalid_argument("invalid round");
        }
    }
    // Catches the texts the loop lets through without a digit, "" and "."; "1.2.3" has already
    // failed at its second dot.
    if (!digit) throw std::invalid_argument("invalid round");
    std::lock_guard lock(gameMutex);
    game.setRound(text);
}

// Names the side to move, and only if the engine does not play it; on the engine's turn the call
// changes nothing.
void Engine::setUserName(const std::string& name) {
    std::lock_guard lock(gameMutex);
    const int side = board.state->side;
    if (side != plays) game.getPlayer(side).setName(name);
}

void Engine::setUserType(int type) {
    std::lock_guard lock(gameMutex);
    const int side = board.state->side;
    if (side != plays) game.getPlayer(side).setType(type);
}

// Returns true only if the move was played and the game goes on. A move that ends the game is
// played and its result announced, yet the return value is false.
bool Engine::makeUserMove(const std::string& text) {
    if (!isGameInProgress()) {
        notifyAll(&UserInterface::notifyCannotMoveGameOver, text);
        return false;
    }
    // An engine move decided but not yet announced still belongs to the engine's turn.
    if (!force && (getSide() == plays || movesInFlight > 0)) {
        notifyAll(&UserInterface::notifyNotYourTurn, text);
        return false;
    }
    int mv;
    // Parsing works on a private copy and comes before the stop, so a mistyped move does not
    // interrupt a search in progress.
    try {
        Board copy = copyBoard();
        mv = Moves::parse(text, copy);
    } catch (const std::invalid_argument& e) {
        notifyAll(&UserInterface::notifyIllegalMove, text, e.what());
        return false;
    }
    stop(false);
    Result result;
    bool over;
    {
        // A unique_lock lets the failure paths unlock before they notify: front ends are called on
        // this thread, and one that queried the engine would deadlock on a held gameMutex.
        std::unique_lock lock(gameMutex);
        // The clock watcher may have ended the game since the first test.
        if (!game.isInProgress()) {
            lock.unlock();
            notifyAll(&UserInterface::notifyCannotMoveGameOver, text);
            return false;
        }
        try {
            game.makeMove(mv);
        } catch (const std::invalid_argument& e) {
            lock.unlock();
            notifyAll(&UserInterface::notifyIllegalMove, text, e.what());
            return false;
        }
        // The move has been made, so the side tested here is the opponent of the one that just
        // moved. The comparison is strict: with resigns at -500, a score of -500 plays on and -501
        // resigns.
        if (game.isInProgress() && board.state->score < resigns) {
            game.notifyResigns(board.state->side == BLACK);
        }
        over = !game.isInProgress();
        result = game.getResult();
    }
    if (over) {
        force = true;
        stop(true);
        notifyAll(&UserInterface::notifyResult, result);
        return false;
    }
    notifyAll(&UserInterface::notifyAcceptedUserMove);
    if (!force && getSide() == plays) reply(mv);
    return true;
}

bool Engine::go() {
    if (!isGameInProgress()) return false;
    stop(false);
    play(getSide(), true);
    return true;
}

// Gives the engine the side that is not to move, so play starts no thinking and the engine ponders
// instead.
bool Engine::playOther() {
    if (!isGameInProgress()) return false;
    stop(false);
    play(getSide() ^ 1, true);
    ponder();
    return true;
}

void Engine::play(int side, bool thinkNow) {
    // Force is raised before the stop, so that the search being ended for the old side leads to no
    // new thinking and its move is dropped.
    if (side != plays && !force) {
        force = true;
        stop(true);
    }
    force = false;
    bool toMove;
    {
        std::lock_guard lock(gameMutex);
        const int old = plays;
        // The player records follow the engine: on leaving, its record takes the other player's
        // name and type; on joining, it overwrites that side's record; on changing sides, the two
        // records are swapped.
        if (side == NO_SIDE && old != NO_SIDE) {
            Player& engine = game.getPlayer(old);
            const Player& other = game.getPlayer(old ^ 1);
            engine.setName(other.getName());
            engine.setType(other.getType());
        } else if (old == NO_SIDE && side != NO_SIDE) {
            game.getPlayer(side).setName(NAME);
            game.getPlayer(side).setType(Player::COMPUTER);
        } else if (side != NO_SIDE && old != NO_SIDE && side != old) {
            // A copy, not a reference, because the next line overwrites White's record before it
            // is needed for Black.
            Player white = game.getPlayer(WHITE);
            game.setPlayer(WHITE, game.getPlayer(BLACK));
            game.setPlayer(BLACK, white);
        }
        toMove = side == board.state->side && game.isInProgress();
    }
    if (toMove && thinkNow) think();
    plays = side;
}

void Engine::enterForceMode() {
    force = true;
    stop(true);
}

// The test comes first, so a step that is impossible leaves the running search alone. The earlier
// force value is put back after the stop, and the callers decide by it whether the engine thinks
// again.
bool Engine::stopBeforeStepping(bool back) {
    {
        std::lock_guard lock(gameMutex);
        const bool possible =
            back ? board.canUndoMove() : game.getMoveIndex() < static_cast<int>(game.getMoveList().size());
        if (!possible) return false;
    }
    const bool wasForced = force;
    force = true;
    stop(true);
    force = wasForced;
    return true;
}

// Returns the number of plies actually taken back, which is less than n when the moves run out:
// asking for 5 after 3 moves gives 3.
int Engine::undoPlies(int n) {
    if (!stopBeforeStepping(true)) return 0;
    int done = 0;
    {
        std::lock_guard lock(gameMutex);
        while (done < n && board.canUndoMove()) {
            // The index stops at 0 even if the board can still undo; redoPlies replays from this
            // index.
            if (game.getMoveIndex() > 0) game.setMoveIndex(game.getMoveIndex() - 1);
            board.undoMove();
            // After the undo, the side to move is the one whose move was taken back, so its clock
            // is the one to correct.
            game.getTimeControl()->notifyMoveUnDone(board.state->side);
            game.getResult().setResult(Result::IN_PROGRESS);
            ++done;
        }
    }
    thinkIfEnginesTurn();
    return done;
}

int Engine::redoPlies(int n) {
    if (!stopBeforeStepping(false)) return 0;
    int done = 0;
    {
        std::lock_guard lock(gameMutex);
        while (done < n && game.getMoveIndex() < static_cast<int>(game.getMoveList().size())) {
            const int mv = game.getMoveList()[game.getMoveIndex()];
            if (mv == NO_MOVE) break;
            game.setMoveIndex(game.getMoveIndex() + 1);
            // Read before doMove, which passes the turn; the clock must be told who made the move.
            const int mover = board.state->side;
            board.doMove(mv);
            game.getTimeControl()->notifyMoveDone(mover);
            ++done;
        }
    }
    thinkIfEnginesTurn();
    return done;
}

void Engine::thinkIfEnginesTurn() {
    if (!force && getSide() == plays && isGameInProgress()) think();
}

void Engine::disablePondering() {
    std::lock_guard lock(launchMutex);
    disPonder = true;
    ponderOn = false;
    savedPonder = false;
}

bool Engine::isPonderingDisabled() const {
    std::lock_guard lock(launchMutex);
    return disPonder;
}

void Engine::flipBoard() {
    std::lock_guard lock(gameMutex);
    atBottom ^= 1;
}

int Engine::getAtBottom() const {
    std::lock_guard lock(gameMutex);
    return atBottom;
}

void Engine::setMaxDepth(int depth) {
    // 0 stays: the searcher reads it as no limit.
    if (depth < 0) depth = 1;
    maxDepth = std::min(depth, SearchLimits::MAX_DEPTH);
}

void Engine::setResigns(int value) {
    std::lock_guard lock(gameMutex);
    resigns = std::clamp(value, -Scores::INFINITY_SCORE, Scores::INFINITY_SCORE);
}

int Engine::getResigns() const {
    std::lock_guard lock(gameMutex);
    return resigns;
}

void Engine::setStopOnMate(bool on) { seeker.setStopOnMate(on); }
void Engine::setDoNull(bool on) { seeker.setDoNull(on); }
void Engine::setDoFutile(bool on) { seeker.setDoFutile(on); }
bool Engine::getStopOnMate() const { return seeker.getStopOnMate(); }
bool Engine::getDoNull() const { return seeker.getDoNull(); }
bool Engine::getDoFutile() const { return seeker.getDoFutile(); }

// launchMutex is held through the resize, so no search can be launched on a table that is being
// replaced.
void Engine::resizeTable(int32_t slots) {
    std::lock_guard lock(launchMutex);
    if (state != State::IDLE) throw std::logic_error("a search is running");
    table.resize(slots);
}

void Engine::clearTable() {
    std::lock_guard lock(launchMutex);
    if (state != State::IDLE) {
        pendingClear = true;
    } else {
        table.clear();
    }
}

int32_t Engine::getTableSizeInSlots() const { return table.getSlots(); }
int64_t Engine::getTableSizeInBytes() const { return table.getSize(); }

bool Engine::getPonder() const {
    std::lock_guard lock(launchMutex);
    // While a stop is under way the setting to report is the saved one, which the stop will
    // restore.
    return stopDepth > 0 ? savedPonder : ponderOn.load();
}

bool Engine::isUsersTurn() const { return getSide() != plays; }

int Engine::getSide() const {
    std::lock_guard lock(gameMutex);
    return board.state->side;
}

bool Engine::isGameInProgress() const {
    std::lock_guard lock(gameMutex);
    return game.isInProgress();
}

Result Engine::getResult() const {
    std::lock_guard lock(gameMutex);
    return game.getResult();
}

std::shared_ptr<TimeControl> Engine::getTimeControl() const {
    std::lock_guard lock(gameMutex);
    return game.getTimeControl();
}

// Hint and board are copied under one lock so that they belong to the same moment. The legality
// test then drops a hint that no longer fits the position, and the slower work runs unlocked on
// the copy.
std::optional<std::string> Engine::getHint() const {
    std::unique_lock lock(gameMutex);
    const int h = hint;
    if (h == NO_MOVE) return std::nullopt;
    Board copy(board);
    lock.unlock();
    if (!isLegal(h, copy)) return std::nullopt;
    return Moves::toSan(h, copy);
}

std::string Engine::getGameDesc() const {
    std::lock_guard lock(gameMutex);
    return game.toString();
}

std::string Engine::getBoardString() const {
    std::lock_guard lock(gameMutex);
    return board.getNiceBoardString(atBottom == BLACK);
}

std::string Engine::getTableString() const { return table.toString(); }

std::string Engine::getSeekerString() const { return seeker.toString(); }

std::string Engine::getSearchResultString(const SearchResults& results) const {
    Board copy = copyBoard();
    return results.toString(copy);
}

std::string Engine::getResultPvString(const SearchResults& results) const {
    // An empty line is an empty text, not a lone move number.
    if (results.getPvLength() == 0) return "";
    Board copy = copyBoard();
    return Moves::toPvString(results.getPv(), copy, true);
}

Board Engine::copyBoard() const {
    std::lock_guard lock(gameMutex);
    return Board(board);
}

bool Engine::isLegal(int mv, Board& b) { return LegalMoves(b).contains(mv); }

// A control that allows unlimited time gets the configured target and maximum; otherwise both come
// from the clock of the side to move.
void Engine::allocateTime(int32_t& target, int32_t& max) const {
    std::lock_guard lock(gameMutex);
    const auto tc = game.getTimeControl();
    if (tc->mayAllocateUnlimitedTime()) {
        target = targetTime;
        max = maxTime;
    } else {
        target = tc->getTargetTime(board.state->side);
        max = tc->getMaxTime(board.state->side);
    }
}

}  // namespace orrendal
