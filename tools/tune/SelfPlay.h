// Games of one search style against itself at a fixed number of nodes a move, whose quiet
// positions, each with the game's result, become the tuner's data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace orrendal {

class Position;

struct SelfPlayOptions {
    // The style both sides play.
    std::string style = "strong";
    // The nodes of each move's search, one thread.
    int64_t nodes = 5000;
    int games = 100;
    // Games played at once, one a thread, each with its own table and searcher.
    int threads = 1;
    // Game g starts from the opening and the random plies that (seed, g) picks: a run reproduces,
    // whatever its threads.
    uint64_t seed = 1;
    int randomPlies = 4;
    // After this many seconds no game begins; the games under way are played out. 0: no limit.
    double seconds = 0;
    // FEN or EPD lines.
    std::vector<std::string> openings;

    // Score adjudication, in centipawns from the side to move's view, after each search. A win
    // when both sides' scores agree that one side is at least resignScore ahead for resignPlies
    // plies in a row (a mate score counts); a draw when the score has stayed within drawScore of
    // nought for drawPlies plies from ply drawAfter of the game on; a draw at maxPlies.
    int resignScore = 1000;
    int resignPlies = 6;
    int drawScore = 10;
    int drawPlies = 16;
    int drawAfter = 80;
    int maxPlies = 600;
};

// The outcome of one game, and its data lines.
struct SelfPlayGame {
    // 2 white won, 1 drawn, 0 black won.
    int result = 1;
    std::string reason;
    int plies = 0;
    std::vector<std::string> lines;
};

class SelfPlay {
public:
    // The result as the data file writes it, from 2 (white won) to 0.
    static const char* resultText(int result);

    explicit SelfPlay(SelfPlayOptions options);

    // Plays every game, writing each game's lines to out in the order of the games. While it runs
    // it shows its progress on `progress` (nullptr: silent): one line rewritten in place on a
    // terminal, a line every ten seconds elsewhere. False, with a message there, when the style
    // is unknown or no opening can be read.
    bool run(std::ostream& out, std::FILE* progress);

    // What the run gave.
    int gamesPlayed() const { return played; }
    int64_t positionsWritten() const { return positions; }
    int wins(int result) const { return outcomes[result]; }

    // One game from the opening, with the random plies that seed picks, on a searcher of its own;
    // its lines carry the game's number. Throws std::invalid_argument for an unknown style.
    static SelfPlayGame playGame(const SelfPlayOptions& options, const Position& opening, uint64_t seed, int number);

    // The data file's first lines: what made it.
    std::string header() const;

    // One line of data: the six-field FEN, the result, white's search score and the number of the
    // game (from 1), ';' between.
    static std::string dataLine(const std::string& fen, int result, int whiteScore, int game);

private:
    SelfPlayOptions options;
    int played = 0;
    int64_t positions = 0;
    int outcomes[3] = {0, 0, 0};
};

}  // namespace orrendal
