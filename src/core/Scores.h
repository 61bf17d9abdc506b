// Search scores in centipawns and their text, with mate scores written as a move count.
#pragma once

#include <string>

namespace orrendal {

class Scores {
public:
    static constexpr int INFINITY_SCORE = 32000;
    // Being checkmated at the root; a mate found p plies away scores p - 31999 for the mated side.
    static constexpr int MATED = -31999;
    // Beyond plus or minus this every score is a mate score.
    static constexpr int MATE_BOUND = 31000;

    // Decimal up to plus or minus 31000, beyond that "M" or "-M" and the number of moves.
    static std::string toString(int score);
    // Moves to mate, negative when being mated.
    static int getMateCount(int score);
    // The score of a mate in n moves (n > 0) or of being mated in -n moves (n <= 0).
    static int getMateScore(int n);
    static bool isMateScore(int score) { return score > MATE_BOUND || score < -MATE_BOUND; }
    // Whether the score is a mate for the side to move that a search of depth plies has looked
    // all the way through: the mate is no longer than the depth. A mate that the table brought
    // from beyond the depth is only as sure as the search that stored it, and the move that leads
    // to it may be any that reaches such an entry.
    static bool isMateWithin(int score, int depth) { return score > MATE_BOUND && -MATED - score <= depth; }
};

}  // namespace orrendal
