// The record of the game being played: players, PGN header, moves with a redo tail, clocks and result.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"
#include "game/Date.h"
#include "game/Player.h"
#include "game/Result.h"
#include "game/TimeControl.h"

namespace orrendal {

// Every move of the game is made and judged here. The game works on a board it is given (the
// engine's) and, like that board, belongs to one thread at a time.
class Game {
public:
    // A game on a board of its own in the standard start position.
    Game();
    // A game on the given board, which must outlive it; it starts from the board's position.
    explicit Game(Board& board);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Plays the move on the board, ends the game on mate, stalemate, threefold repetition or the
    // fifty-move rule and drives the clocks. Throws std::invalid_argument with "game is no longer in
    // progress" or "move " + SAN + " is illegal", leaving everything unchanged. Returns the game's
    // one Result object.
    Result& makeMove(int move);

    // A new game from the board's position as it is now: clocks reset, moves emptied, result in
    // progress (the reason is kept). Players, header values and whether a control was set stay.
    void reset();

    // Installs a control, which takes over the running state of the old one: it runs for the side
    // to move if the old clock was running, and is stopped otherwise.
    void setTimeControl(std::shared_ptr<TimeControl> tc);
    // The display reads the control while the game's thread may install another one.
    std::shared_ptr<TimeControl> getTimeControl() const;
    bool isTimeControlSet() const { return tcSet; }

    // i is 0 for white, 1 for black.
    Player& getPlayer(int i);
    const Player& getPlayer(int i) const;
    void setPlayer(int i, const Player& value);

    Result& getResult() { return result; }
    const Result& getResult() const { return result; }
    bool isInProgress() const { return result.getResult() == Result::IN_PROGRESS; }
    // Black resigns when the flag is true, white when it is false.
    void notifyResigns(bool blackResigns);

    const std::string& getEvent() const { return event; }
    void setEvent(const std::string& value) { event = value; }
    const std::string& getSite() const { return site; }
    void setSite(const std::string& value) { site = value; }
    const std::string& getRound() const { return round; }
    void setRound(const std::string& value) { round = value; }
    Date& getDate() { return date; }
    const Date& getDate() const { return date; }
    void setDate(const Date& value) { date = value; }

    // The moves of the game in order, including those taken back that can be replayed; the first
    // getMoveIndex() of them are on the board. Taking a move back steps the index down, replaying
    // one plays getMoveList()[getMoveIndex()] and steps it up; a new move drops the redo tail.
    const std::vector<int>& getMoveList() const { return mh; }
    int getMoveIndex() const { return mhIdx; }
    // Throws std::out_of_range outside 0..size of the move list.
    void setMoveIndex(int index);

    const Position& getStartPosition() const { return startPos; }
    Board& getBoard() { return *board; }
    const Board& getBoard() const { return *board; }

    // The game in PGN: the header, an empty line, the numbered moves and the result, wrapped at 79
    // characters, without a final line feed.
    std::string toString() const;

private:
    std::unique_ptr<Board> ownBoard;
    Board* board;
    Player player[2];
    std::string event = "?";
    std::string site = "?";
    Date date;
    std::string round = "?";
    Result result;
    std::vector<int> mh;
    int mhIdx = 0;
    Position startPos;
    mutable std::mutex tcMutex;
    std::shared_ptr<TimeControl> tc;
    bool tcSet = false;
};

}  // namespace orrendal
