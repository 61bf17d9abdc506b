// Staged move ordering of one search node: table move, good captures, killers, quiet moves by
// history, losing captures; a node in check gets the table move and then its evasions by history.
#pragma once

#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"
#include "search/classic/History.h"
#include "search/classic/Killers.h"
#include "search/MoveStack.h"
#include "search/Table.h"

namespace orrendal {

class MovePicker {
public:
    enum Phase {
        HASH_MOVE,
        GENERATE,
        CAPTURES,
        PRIMARY_KILLER,
        SECONDARY_KILLER,
        GENERATE_QUIET,
        QUIET_MOVES,
        LOSING_CAPTURES,
        EVASIONS,
        DONE
    };

    // The node's moves are appended to the stack from its current top, which the node restores.
    MovePicker(Board& board, Table::Port& table, const History& history, const Killers& killers,
               MoveStack& stack, int ply, bool inCheck)
        : board(board), table(table), history(history), killers(killers), stack(stack), ply(ply),
          inCheck(inCheck), next(stack.midx) {}

    // The next move word, or NO_MOVE when the node has no more moves.
    int nextMove();

    // The stage the last move came from.
    Phase getPhase() const { return yielded; }
    // How many check evasions were generated; -1 before (or without) their generation.
    int getEvasionCount() const { return evasionCount; }

private:
    // Index of the highest score in [from, end), the first of equal ones.
    int findBest(int from, int end) const { return stack.bestIndex(from, end); }

    // Moves entry i (move and score) to from, where the entry at from takes its place.
    void swapInto(int from, int i) {
        if (i != from) stack.swapEntries(from, i);
    }

    int selectBest(int from, int end) {
        swapInto(from, findBest(from, end));
        return from;
    }

    // Puts the move that the next call will return in its place already and starts loading its
    // table slot, so that the memory is there when the child's search probes it; the scores do
    // not change in between, so the order stays exactly what the later selection would give.
    // Among captures, only one that will not be deferred as losing is moved. The next call then
    // takes it without searching the scores again.
    void prepareNext(int from, int end, bool capturesOnly) {
        if (from >= end) {
            if (capturesOnly) prefetchKiller(killers.getPrimary(ply));
            return;
        }
        const int best = findBest(from, end);
        if (capturesOnly && stack.scores[best] < 0) {
            prefetchKiller(killers.getPrimary(ply));
            return;
        }
        swapInto(from, best);
        prepared = true;
        table.prefetch(board.keyAfter(stack.moves[from]));
    }

    // A killer comes right after the good captures or the other killer; one that does not fit the
    // position only loads a slot for nothing.
    void prefetchKiller(int k) {
        if (k != NO_MOVE) table.prefetch(board.keyAfter(k));
    }

    Board& board;
    Table::Port& table;
    const History& history;
    const Killers& killers;
    MoveStack& stack;
    const int ply;
    const bool inCheck;
    int next;
    int badFirst = 0;
    int badLast = -1;
    int evasionCount = -1;
    // The best of the remaining moves already stands at next.
    bool prepared = false;
    Phase phase = HASH_MOVE;
    Phase yielded = HASH_MOVE;
};

inline int MovePicker::nextMove() {
    while (true) {
        switch (phase) {
        case HASH_MOVE: {
            phase = GENERATE;
            const int m = table.lookupMove(board.state->key);
            if (m != NO_MOVE && Moves::isValid(m, board) &&
                (inCheck ? Moves::isLegalBeingChecked(m, board)
                         : Moves::isLegalNotBeingChecked(m, board))) {
                yielded = HASH_MOVE;
                return m;
            }
            break;
        }
        case GENERATE: {
            stack.reserveNode(stack.midx);
            int32_t* moves = stack.moves.data();
            int32_t* scores = stack.scores.data();
            const int from = stack.midx;
            if (inCheck) {
                const int end = board.generateCheckEvasions(moves, from);
                for (int i = from; i < end; ++i) scores[i] = history.getScore(moves[i]);
                stack.midx = end;
                evasionCount = end - from;
                phase = EVASIONS;
            } else {
                const int end = board.generateCaptures(moves, from);
                for (int i = from; i < end; ++i) scores[i] = board.getSeeScore(moves[i]);
                stack.midx = end;
                phase = CAPTURES;
            }
            break;
        }
        case CAPTURES: {
            const int end = stack.midx;
            if (next >= end) {
                phase = PRIMARY_KILLER;
                break;
            }
            if (!prepared) {
                const int best = findBest(next, end);
                // Losing captures are deferred unsorted, in the order they stand at this moment.
                if (stack.scores[best] < 0) {
                    badFirst = next;
                    badLast = end - 1;
                    next = end;
                    phase = PRIMARY_KILLER;
                    break;
                }
                swapInto(next, best);
            }
            prepared = false;
            const int i = next++;
            prepareNext(next, end, true);
            yielded = CAPTURES;
            return stack.moves[i];
        }
        case PRIMARY_KILLER: {
            phase = SECONDARY_KILLER;
            const int k = killers.getPrimary(ply);
            if (k != NO_MOVE && Moves::isValid(k, board)) {
                prefetchKiller(killers.getSecondary(ply));
                yielded = PRIMARY_KILLER;
                return k;
            }
            break;
        }
        case SECONDARY_KILLER: {
            phase = GENERATE_QUIET;
            const int k = killers.getSecondary(ply);
            if (k != NO_MOVE && Moves::isValid(k, board)) {
                yielded = SECONDARY_KILLER;
                return k;
            }
            break;
        }
        case GENERATE_QUIET: {
            stack.reserveNode(stack.midx);
            int32_t* moves = stack.moves.data();
            int32_t* scores = stack.scores.data();
            const int from = stack.midx;
            const int end = board.generateNonCaptures(moves, from);
            for (int i = from; i < end; ++i) scores[i] = history.getScore(moves[i]);
            stack.midx = end;
            next = from;
            phase = QUIET_MOVES;
            break;
        }
        case QUIET_MOVES:
        case EVASIONS: {
            const int end = stack.midx;
            if (next >= end) {
                if (phase == EVASIONS) {
                    phase = DONE;
                } else {
                    next = badFirst;
                    phase = LOSING_CAPTURES;
                }
                break;
            }
            const int i = prepared ? next : selectBest(next, end);
            prepared = false;
            ++next;
            prepareNext(next, end, false);
            yielded = phase;
            return stack.moves[i];
        }
        case LOSING_CAPTURES: {
            if (next > badLast) {
                phase = DONE;
                break;
            }
            yielded = LOSING_CAPTURES;
            if (next < badLast) table.prefetch(board.keyAfter(stack.moves[next + 1]));
            return stack.moves[next++];
        }
        case DONE:
            return NO_MOVE;
        }
    }
}

}  // namespace orrendal
