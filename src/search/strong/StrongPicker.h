// The strong searcher's move order at one node: the table move, the captures that win or hold
// material by victim and capture history, two killers, the counter move, the quiet moves by their
// histories, and the losing captures last; in check the table move and then every evasion;
// in quiescence the table move and the captures.
#pragma once

#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "search/strong/Checks.h"
#include "search/strong/StrongHistory.h"

namespace orrendal::strong {

struct ScoredMove {
    int32_t move;
    int32_t score;
};

// Whether the exchange that a move starts ends below the threshold. A capture of a man worth at
// least the capturer never ends below 0 (the recapture gives back at most what the capturer is
// worth), so its exchange need not be played out against a threshold of 0 or less.
inline bool seeBelow(const Board& board, int32_t move, int threshold) {
    if (threshold <= 0 &&
        Pieces::MATERIAL_VALUE[Moves::getCaptured(move)] >= Pieces::MATERIAL_VALUE[Moves::getPiece(move)])
        return false;
    return board.getSeeScore(move) < threshold;
}

// Room for the pseudo-legal moves of any position.
inline constexpr int PICKER_ROOM = Moves::MAX_MOVES;

class StrongPicker {
public:
    enum Stage {
        TABLE_MOVE,
        GENERATE_CAPTURES,
        GOOD_CAPTURES,
        FIRST_KILLER,
        SECOND_KILLER,
        COUNTER_MOVE,
        GENERATE_QUIETS,
        QUIETS,
        BAD_CAPTURES,
        EVASION_TABLE_MOVE,
        GENERATE_EVASIONS,
        EVASIONS,
        QUIESCENCE_TABLE_MOVE,
        GENERATE_QUIESCENCE,
        QUIESCENCE_CAPTURES,
        GENERATE_QUIET_CHECKS,
        QUIET_CHECKS,
        DONE
    };

    // An inner node of the search. cont1 and cont2 are the continuation rows of the moves one and
    // two plies back.
    StrongPicker(const Board& board, ScoredMove* buffer, const StrongHistory& history, const HistoryValue* cont1,
                 const HistoryValue* cont2, int32_t tableMove, int32_t killer1, int32_t killer2, int32_t counter,
                 bool inCheck)
        : board(board), moves(buffer), history(history), cont1(cont1), cont2(cont2), tableMove(tableMove),
          killer1(killer1), killer2(killer2), counter(counter), stage(inCheck ? EVASION_TABLE_MOVE : TABLE_MOVE),
          inCheck(inCheck) {}

    // A quiescence node: captures (and with checks the quiet moves that give check after them), or
    // every evasion in check.
    StrongPicker(const Board& board, ScoredMove* buffer, const StrongHistory& history, const HistoryValue* cont1,
                 int32_t tableMove, bool inCheck, bool checks)
        : board(board), moves(buffer), history(history), cont1(cont1), cont2(cont1), tableMove(tableMove),
          stage(inCheck ? EVASION_TABLE_MOVE : QUIESCENCE_TABLE_MOVE), inCheck(inCheck), checks(checks) {}

    // The next move, NO_MOVE at the end. With skipQuiets the quiet moves still to come are left
    // out (the killers and the counter among them); evasions are never left out.
    int32_t next(bool skipQuiets = false);

    // The stage the last move came from.
    Stage getStage() const { return yielded; }

private:
    bool fitsQuiet(int32_t m) const {
        return m != NO_MOVE && m != tableMove && !Moves::isCapture(m) && Moves::isValid(m, board);
    }
    // The first of the best scores; the best so far stays in a register.
    int32_t pickBest(int from, int end) {
        int best = from;
        int bestScore = moves[from].score;
        for (int i = from + 1; i < end; ++i) {
            const int s = moves[i].score;
            if (s > bestScore) {
                best = i;
                bestScore = s;
            }
        }
        const ScoredMove chosen = moves[best];
        moves[best] = moves[from];
        moves[from] = chosen;
        return chosen.move;
    }
    // Most valuable victim first; the capture history orders captures of the same victim.
    int captureScore(int32_t m) const {
        return VICTIM_WEIGHT * Pieces::MATERIAL_VALUE[Moves::getCaptured(m)] + history.captureScore(m);
    }
    int quietScore(int32_t m) const {
        const int pt = pieceTo(m);
        int s = 2 * history.quietScore(board.state->side, m) + cont1[pt] + cont2[pt];
        // A quiet promotion to a queen wins material outright.
        if ((Moves::getPromotion(m) & 7) == Pieces::QUEEN) s += QUEEN_PROMOTION_BONUS;
        return s;
    }

    // A pawn more of victim outweighs most of what the capture history says.
    static constexpr int VICTIM_WEIGHT = 32;
    static constexpr int QUEEN_PROMOTION_BONUS = 1 << 20;
    static constexpr int EVASION_CAPTURE_BONUS = 1 << 24;

    const Board& board;
    ScoredMove* moves;
    const StrongHistory& history;
    const HistoryValue* cont1;
    const HistoryValue* cont2;
    const int32_t tableMove;
    const int32_t killer1 = NO_MOVE;
    const int32_t killer2 = NO_MOVE;
    const int32_t counter = NO_MOVE;
    Stage stage;
    Stage yielded = TABLE_MOVE;
    const bool inCheck;
    const bool checks = false;
    int cur = 0;
    int end = 0;
    // Losing captures are moved to the front of the buffer as the good ones are taken.
    int badEnd = 0;
};

inline int32_t StrongPicker::next(bool skipQuiets) {
    for (;;) {
        switch (stage) {
        case TABLE_MOVE:
        case EVASION_TABLE_MOVE:
        case QUIESCENCE_TABLE_MOVE: {
            const Stage s = stage;
            stage = s == TABLE_MOVE ? GENERATE_CAPTURES : s == EVASION_TABLE_MOVE ? GENERATE_EVASIONS
                                                                                   : GENERATE_QUIESCENCE;
            const int32_t m = tableMove;
            if (m == NO_MOVE || !Moves::isValid(m, board)) break;
            if (s == QUIESCENCE_TABLE_MOVE && !Moves::isCapture(m)) break;
            if (inCheck ? !Moves::isLegalBeingChecked(m, board) : !Moves::isLegalNotBeingChecked(m, board)) break;
            yielded = s;
            return m;
        }
        case GENERATE_CAPTURES:
        case GENERATE_QUIESCENCE: {
            int32_t words[PICKER_ROOM];
            const int n = stage == GENERATE_CAPTURES ? board.generateCaptures(words, 0) : board.generateQuies(words, 0);
            end = 0;
            for (int i = 0; i < n; ++i) {
                if (words[i] == tableMove) continue;
                moves[end++] = ScoredMove{words[i], captureScore(words[i])};
            }
            cur = 0;
            badEnd = 0;
            stage = stage == GENERATE_CAPTURES ? GOOD_CAPTURES : QUIESCENCE_CAPTURES;
            break;
        }
        case GOOD_CAPTURES: {
            while (cur < end) {
                const int32_t m = pickBest(cur, end);
                // A capture that loses material by exchange waits until every quiet move is tried;
                // one of a man worth at least the capturer cannot lose.
                if (seeBelow(board, m, 0)) {
                    moves[badEnd++] = moves[cur++];
                    continue;
                }
                ++cur;
                yielded = GOOD_CAPTURES;
                return m;
            }
            stage = FIRST_KILLER;
            break;
        }
        case FIRST_KILLER:
            stage = SECOND_KILLER;
            if (!skipQuiets && fitsQuiet(killer1)) {
                yielded = FIRST_KILLER;
                return killer1;
            }
            break;
        case SECOND_KILLER:
            stage = COUNTER_MOVE;
            if (!skipQuiets && killer2 != killer1 && fitsQuiet(killer2)) {
                yielded = SECOND_KILLER;
                return killer2;
            }
            break;
        case COUNTER_MOVE:
            stage = GENERATE_QUIETS;
            if (!skipQuiets && counter != killer1 && counter != killer2 && fitsQuiet(counter)) {
                yielded = COUNTER_MOVE;
                return counter;
            }
            break;
        case GENERATE_QUIETS: {
            stage = QUIETS;
            if (skipQuiets) {
                cur = end;
                break;
            }
            int32_t words[PICKER_ROOM];
            const int n = board.generateNonCaptures(words, 0);
            // The quiet moves go after the captures, bad ones included, which stay at the front.
            cur = end;
            for (int i = 0; i < n; ++i) {
                const int32_t m = words[i];
                if (m == tableMove || m == killer1 || m == killer2 || m == counter) continue;
                moves[end++] = ScoredMove{m, quietScore(m)};
            }
            break;
        }
        case QUIETS:
            if (!skipQuiets && cur < end) {
                yielded = QUIETS;
                return pickBest(cur++, end);
            }
            stage = BAD_CAPTURES;
            cur = 0;
            break;
        case BAD_CAPTURES:
            if (cur < badEnd) {
                yielded = BAD_CAPTURES;
                return moves[cur++].move;
            }
            stage = DONE;
            break;
        case GENERATE_EVASIONS: {
            int32_t words[PICKER_ROOM];
            const int n = board.generateCheckEvasions(words, 0);
            end = 0;
            for (int i = 0; i < n; ++i) {
                const int32_t m = words[i];
                if (m == tableMove) continue;
                const int s = Moves::isCapture(m) ? EVASION_CAPTURE_BONUS + captureScore(m) : quietScore(m);
                moves[end++] = ScoredMove{m, s};
            }
            cur = 0;
            stage = EVASIONS;
            break;
        }
        case EVASIONS:
        case QUIESCENCE_CAPTURES:
        case QUIET_CHECKS:
            if (cur < end) {
                yielded = stage;
                return pickBest(cur++, end);
            }
            stage = stage == QUIESCENCE_CAPTURES && checks ? GENERATE_QUIET_CHECKS : DONE;
            break;
        case GENERATE_QUIET_CHECKS: {
            int32_t words[PICKER_ROOM];
            const int n = board.generateNonCaptures(words, 0);
            cur = end = 0;
            for (int i = 0; i < n; ++i) {
                const int32_t m = words[i];
                if (m != tableMove && !Moves::isPromotion(m) && givesCheck(board, m))
                    moves[end++] = ScoredMove{m, quietScore(m)};
            }
            stage = QUIET_CHECKS;
            break;
        }
        case DONE:
            return NO_MOVE;
        }
    }
}

}  // namespace orrendal::strong
