// The arbiter of one game: keeps the board and the clocks, asks each engine for its move, checks
// the move against the legal ones, and ends the game by the rules, by adjudication or by a fault.
#pragma once

#include <cstdint>

#include "GameRecord.h"
#include "MatchTimeControl.h"
#include "UciEngine.h"

namespace orrendal {

class Board;
class Position;

struct Adjudication {
    // Draw: both sides' scores within +/- drawScore for drawCount moves each (0: never), from
    // move number drawAfter on.
    int drawAfter = 0;
    int drawCount = 0;
    int drawScore = 0;
    // Resignation: one side's score at or below -resignScore and the other's at or above
    // resignScore for resignCount moves each (0: never).
    int resignCount = 0;
    int resignScore = 0;
};

class MatchGame {
public:
    MatchGame(const MatchTimeControl& tc, const Adjudication& adjudication, int64_t marginMs, int64_t moveTimeoutMs)
        : tc(tc), adjudication(adjudication), marginUs(marginMs * 1000), moveTimeoutUs(moveTimeoutMs * 1000) {}

    // Plays the game from `opening`; `record` comes with its header values and gets the FEN, the
    // moves and the result.
    void play(UciEngine& white, UciEngine& black, const Position& opening, GameRecord& record) const;

    // Neither side can ever mate: bare kings, a lone minor piece, or bishops all on one colour.
    static bool insufficientMaterial(const Board& board);

private:
    const MatchTimeControl tc;
    const Adjudication adjudication;
    const int64_t marginUs;
    const int64_t moveTimeoutUs;
};

}  // namespace orrendal
