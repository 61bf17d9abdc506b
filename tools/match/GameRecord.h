// One finished game of a match as it is written to the PGN file: header values, the moves with
// each move's score and time, the result and why the game ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orrendal {

struct MoveRecord {
    std::string san;
    bool hasScore = false;
    bool mate = false;
    // From the mover's point of view: centipawns, or moves to mate (negative when mated).
    int score = 0;
    int depth = 0;
    int64_t timeUs = 0;
};

class GameRecord {
public:
    // How a game was lost other than on the board or by adjudication.
    enum class Loss { None, Time, Illegal, Crash, Timeout };

    std::string event = "?";
    std::string site = "?";
    std::string date = "????.??.??";
    int round = 0;
    std::string white = "?";
    std::string black = "?";
    std::string timeControl = "-";
    // The opening's FEN, and whether it differs from the start position.
    std::string fen;
    bool setUp = false;
    // The ply number of the opening position (2 * (move number - 1) + side).
    int startPly = 0;
    std::vector<MoveRecord> moves;
    // 0 unfinished, 1 white won, 2 black won, 3 drawn.
    int result = 0;
    std::string reason;
    // The PGN Termination value: normal, adjudication, time forfeit, rules infraction, abandoned.
    std::string termination = "normal";
    Loss loss = Loss::None;
    // The colour that lost by `loss`.
    int loser = -1;

    std::string resultText() const;
    // The game in PGN export form, lines of at most 79 characters, ending with an empty line.
    std::string toPgn() const;
};

}  // namespace orrendal
