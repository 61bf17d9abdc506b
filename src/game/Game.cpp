/*
 * Plays moves on a board, judges the position after each one and keeps the move list, result and
 * clocks in step. makeMove is the centre: it refuses to play once a result stands, and stops the
 * clock when it finds a mate or a draw. reset takes the board's current position as the new start,
 * and toString replays the played moves from that start to write PGN. The mutex covers swapping
 * and fetching the time control; the board, moves and result rely on the caller to keep to one
 * thread.
 */
#include "game/Game.h"

#include <stdexcept>

#include "core/Moves.h"
#include "game/NoTimeControl.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

constexpr int PGN_LINE_WIDTH = 79;

// PGN writes a double quote or a backslash inside a tag value with a backslash in front.
std::string escapeTagValue(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    for (char c : value) {
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string tag(const std::string& name, const std::string& value) {
    return "[" + name + " \"" + escapeTagValue(value) + "\"]\n";
}

int checkedPlayer(int i) {
    if (i != WHITE && i != BLACK) throw std::out_of_range("invalid player index " + std::to_string(i));
    return i;
}

// The counters are compared as well as the pieces, so the initial placement with a different ply
// still gets the SetUp and FEN tags.
bool isStandardStart(const Position& position) {
    const Position& initial = Position::INITIAL;
    return position.piece == initial.piece && position.side == initial.side && position.cr == initial.cr &&
           position.ep == initial.ep && position.idle == initial.idle && position.ply == initial.ply;
}

}  // namespace

// Members are initialised in declaration order, so ownBoard and board must stay declared before
// startPos, which reads through the pointer.
Game::Game() : ownBoard(std::make_unique<Board>()), board(ownBoard.get()), startPos(Position::fromBoard(*board)),
               tc(std::make_shared<NoTimeControl>()) {}

Game::Game(Board& board) : board(&board), startPos(Position::fromBoard(board)),
                           tc(std::make_shared<NoTimeControl>()) {}

// Returns its own shared pointer, so the control stays alive for the caller even if another one is
// installed meanwhile.
std::shared_ptr<TimeControl> Game::getTimeControl() const {
    std::lock_guard lock(tcMutex);
    return tc;
}

Result& Game::makeMove(int move) {
    if (!isInProgress()) throw std::invalid_argument("game is no longer in progress");
    // Read before doMove, because afterwards state->side names the opponent.
    const int mover = board->state->side;
    if (!board->doMove(move)) throw std::invalid_argument("move " + Moves::toSan(move, *board) + " is illegal");

    const int replies = board->countLegalMoves();
    // Drops the redo tail: with 10 moves listed and index 7, the last three go and the new move
    // becomes the eighth.
    mh.resize(mhIdx);
    mh.push_back(move);
    mhIdx = static_cast<int>(mh.size());

    std::shared_ptr<TimeControl> clocks = getTimeControl();
    // Tested before the draw rules, so a mating move that also completes the fifty moves still
    // wins.
    if (replies == 0) {
        if (!board->isChecked())
            result.set(Result::DRAW, "stalemate");
        else if (board->state->side == BLACK)
            result.set(Result::WHITE_WINS, "white mates");
        else
            result.set(Result::BLACK_WINS, "black mates");
        clocks->stopClockIfRunning();
        return result;
    }
    const bool repetition = board->drawnBy3xRepetition();
    if (repetition || board->drawnBy50MovesRule()) {
        result.set(Result::DRAW, repetition ? "threefold repetition" : "fifty moves rule");
        clocks->stopClockIfRunning();
        return result;
    }
    // The first move of a game is not timed: it starts the opponent's clock.
    clocks->notifyMoveDone(mover);
    clocks->startClockIfStopped(board->state->side);
    return result;
}

void Game::reset() {
    startPos = Position::fromBoard(*board);
    getTimeControl()->reset();
    mh.clear();
    mhIdx = 0;
    result.setResult(Result::IN_PROGRESS);
}

void Game::setTimeControl(std::shared_ptr<TimeControl> newTc) {
    if (!newTc) throw std::invalid_argument("no time control given");
    std::shared_ptr<TimeControl> old;
    {
        // The lock covers just the swap; newTc is copied, not moved, because the clock calls below
        // still need it.
        std::lock_guard lock(tcMutex);
        old = tc;
        tc = newTc;
        tcSet = true;
    }
    const bool wasRunning = old && old->isClockRunning();
    if (wasRunning)
        newTc->startClockIfStopped(board->state->side);
    else
        newTc->stopClockIfRunning();
}

Player& Game::getPlayer(int i) { return player[checkedPlayer(i)]; }

const Player& Game::getPlayer(int i) const { return player[checkedPlayer(i)]; }

void Game::setPlayer(int i, const Player& value) { player[checkedPlayer(i)] = value; }

// Changes the result alone; board, moves and clocks stay as they are, but makeMove refuses from
// here on.
void Game::notifyResigns(bool blackResigns) {
    if (blackResigns)
        result.set(Result::WHITE_WINS, "black resigns");
    else
        result.set(Result::BLACK_WINS, "white resigns");
}

// Moves the index without touching the board, so the caller must take back or replay the moves
// itself. An index equal to the list size means nothing is left to redo.
void Game::setMoveIndex(int index) {
    if (index < 0 || index > static_cast<int>(mh.size()))
        throw std::out_of_range("move index " + std::to_string(index) + " outside the game");
    mhIdx = index;
}

std::string Game::toString() const {
    std::string text;
    text += tag("Event", event);
    text += tag("Site", site);
    text += tag("Date", date.toString());
    text += tag("Round", round);
    text += tag("White", player[WHITE].getName());
    text += tag("Black", player[BLACK].getName());
    text += tag("Result", result.toString());
    if (!isStandardStart(startPos)) {
        text += tag("SetUp", "1");
        text += tag("FEN", startPos.toString());
    }
    std::shared_ptr<TimeControl> clocks = getTimeControl();
    if (tcSet) {
        // A fixed time per move has no PGN form.
        std::string form = clocks->toString();
        if (form.empty() || form[0] != '<') text += tag("TimeControl", form);
    }
    text += "\n";

    // The moves are written on a board of their own, so that the game's board is not touched.
    Board replay;
    replay.setPosition(startPos);
    // Moves taken back are left out: with 10 moves listed and index 7, seven are written.
    std::vector<int32_t> played(mh.begin(), mh.begin() + mhIdx);
    std::string moveText = Moves::toPvString(played, replay, true) + " " + result.toString();
    // Wrapping applies to the move text alone; tag lines stay whole whatever their length.
    text += Text::applyLineBreaks(moveText, PGN_LINE_WIDTH);
    return text;
}

}  // namespace orrendal
