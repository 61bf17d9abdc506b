// The strong searcher's numbers, each with the reason it has; depths in whole plies, scores in
// centipawns from the side to move. The margins are declared as search parameters, so that a
// tuning build offers each as an option of its name.
#pragma once

#include "search/SearchParams.h"

namespace orrendal::strong {

// The deepest ply of a line, quiescence included: there a node answers with its static score.
inline constexpr int MAX_PLY = 128;

// A score no search returns: the static score of a node in check, which has none.
inline constexpr int NO_EVAL = 32002;

// Draws score 0: the searcher sees no difference between the draws it can reach.
inline constexpr int DRAW_SCORE = 0;

// Aspiration: from this depth on the root is searched in a window around the last score, which
// widens by half its width on each side that fails, since most iterations land close to the last.
ORRENDAL_SEARCH_PARAM(ASPIRATION_DEPTH, 4, 1, 16)
ORRENDAL_SEARCH_PARAM(ASPIRATION_WINDOW, 16, 4, 200)

// Razoring: a node this shallow whose static score lies this far per ply below alpha is looked at
// through quiescence first, and given up when even the captures cannot lift it.
ORRENDAL_SEARCH_PARAM(RAZOR_DEPTH, 1, 0, 6)
ORRENDAL_SEARCH_PARAM(RAZOR_MARGIN, 400, 50, 1500)

// Reverse futility: a node this shallow whose static score exceeds beta by a margin per ply (a
// ply less when improving) fails high without a search: the opponent would need to win back that
// much in the plies left.
ORRENDAL_SEARCH_PARAM(RFP_DEPTH, 6, 0, 16)
ORRENDAL_SEARCH_PARAM(RFP_MARGIN, 170, 20, 400)

// Null move: the side to move passes; if a reduced search still reaches beta, a real move would
// too. The reduction grows with the depth and with how far the static score stands above beta,
// since the further above, the less the verdict depends on the exact depth. Never in check, after
// a null move, or for a side with king and pawns alone (zugzwang is common there).
ORRENDAL_SEARCH_PARAM(NULL_MIN_DEPTH, 2, 1, 8)
ORRENDAL_SEARCH_PARAM(NULL_BASE_REDUCTION, 3, 1, 6)
ORRENDAL_SEARCH_PARAM(NULL_DEPTH_DIVISOR, 3, 1, 12)
ORRENDAL_SEARCH_PARAM(NULL_EVAL_DIVISOR, 200, 50, 800)
ORRENDAL_SEARCH_PARAM(NULL_EVAL_MAX_REDUCTION, 3, 0, 6)

// Internal iterative reduction: a node without a table move at this depth or more is searched a
// ply less, since its moves come in a poor order and the next visit will have the move.
ORRENDAL_SEARCH_PARAM(IIR_DEPTH, 4, 2, 16)

// Late move pruning: at shallow depth a node stops trying quiet moves after this many moves (the
// count grows with the square of the depth, twice as many when improving), since a late quiet
// move in a well-ordered list rarely refutes anything.
ORRENDAL_SEARCH_PARAM(LMP_BASE, 3, 0, 20)

// Futility of quiet moves: at a reduced depth this shallow, a quiet move is skipped when the
// static score plus a margin per ply cannot reach alpha.
ORRENDAL_SEARCH_PARAM(FUTILITY_DEPTH, 4, 0, 16)
ORRENDAL_SEARCH_PARAM(FUTILITY_BASE, 200, 0, 500)
ORRENDAL_SEARCH_PARAM(FUTILITY_MARGIN, 150, 20, 400)

// History pruning: a quiet move whose histories say it failed this much per ply is skipped at
// shallow reduced depth.
ORRENDAL_SEARCH_PARAM(HISTORY_PRUNE_DEPTH, 3, 0, 8)
ORRENDAL_SEARCH_PARAM(HISTORY_PRUNE_MARGIN, 4000, 500, 16000)

// Exchange pruning: a quiet move that loses more than a margin per square of the reduced depth,
// or a capture that loses more than a margin per ply, is not tried.
ORRENDAL_SEARCH_PARAM(SEE_QUIET_DEPTH, 8, 0, 16)
ORRENDAL_SEARCH_PARAM(SEE_QUIET_MARGIN, 25, 0, 200)
ORRENDAL_SEARCH_PARAM(SEE_CAPTURE_DEPTH, 8, 0, 16)
ORRENDAL_SEARCH_PARAM(SEE_CAPTURE_MARGIN, 100, 0, 400)

// Late move reductions: from this depth on, moves after the first are searched shallower by the
// log-log table, less for what speaks for a move (its histories, a PV node, a check, a killer)
// and more for what speaks against it (a node that is not improving, an expected cut node).
ORRENDAL_SEARCH_PARAM(LMR_DEPTH, 3, 1, 8)
// Table value: LMR_BASE + ln(depth) * ln(moves) / LMR_DIVISOR, both in hundredths.
ORRENDAL_SEARCH_PARAM(LMR_BASE, 75, 0, 200)
ORRENDAL_SEARCH_PARAM(LMR_DIVISOR, 225, 100, 500)
ORRENDAL_SEARCH_PARAM(LMR_HISTORY_DIVISOR, 8192, 1000, 32000)

// Singular extension: from this depth on, a table move whose stored lower bound is deep enough
// is searched a ply deeper when every other move, searched at half the depth, stays a margin per
// ply below that bound: the node rests on that one move. When the others reach beta even so, the
// node is cut at once (several moves refute it). Off (a depth no node has) until a match shows it
// pays: at SINGULAR_DEPTH 8 against it off, 1+0.01, it scored +483 =669 -443 in 1595 games (+9
// Elo, 95 %: -5 to +22), the SPRT (0, 10) undecided; a tuning build sets SINGULAR_DEPTH to try more.
ORRENDAL_SEARCH_PARAM(SINGULAR_DEPTH, 1000, 4, 1000)
ORRENDAL_SEARCH_PARAM(SINGULAR_TABLE_DEPTH_SLACK, 3, 0, 8)
ORRENDAL_SEARCH_PARAM(SINGULAR_MARGIN, 2, 0, 20)

// Quiescence delta pruning: a capture that, even winning its victim outright and this margin
// besides, cannot lift the static score to alpha is not tried.
ORRENDAL_SEARCH_PARAM(DELTA_MARGIN, 150, 0, 600)

// Quiet checks at the first ply of quiescence: they find mates and forks behind the horizon, at
// the cost of a generation of the quiet moves at every such node.
ORRENDAL_SEARCH_PARAM(QUIESCENCE_CHECKS, 1, 0, 1)

// History bonus for a cut-off at a depth: grows with the square of the depth up to a cap.
ORRENDAL_SEARCH_PARAM(HISTORY_BONUS_CAP, 2400, 100, 16000)
inline int historyBonus(int depth) {
    const int b = 16 * depth * depth + 128 * depth - 128;
    return b > HISTORY_BONUS_CAP ? HISTORY_BONUS_CAP : b;
}

}  // namespace orrendal::strong
