/*
 * Searches a position by iterative deepening on the calling thread. search copies the board,
 * resets the per-search state and calls searchRoot for depth 1, 2 and so on; searchRoot runs ab on
 * each root move, and ab recurses until its depth is used up and qs settles the captures. All of
 * them work on one board and one move stack, so each doMove that succeeds is paired with an
 * undoMove and each node puts stack.midx back before it returns. A stop makes ab return values
 * without meaning, so callers test isStopped before they keep a result.
 */
#include "search/Seeker.h"

#include <chrono>
#include <limits>

#include "core/Board.h"
#include "search/MovePicker.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// ab tests moves against these masks: a move with no bit under CAPTURE_MASK may enter killers and
// history, and one with a bit under PROMOTION_MASK is never skipped as futile.
constexpr int CAPTURE_MASK = 0xF0000;
constexpr int PROMOTION_MASK = 0xF00000;
// Records made before the search so that reaching a new depth never allocates: the deepest
// alpha-beta ply plus room for the longest capture and evasion sequences below it.
constexpr int PREPARED_RECORDS = 256;

}  // namespace

int64_t Seeker::wallClock() {
    using namespace std::chrono;
    // The steady clock never runs backwards when the system time is changed, but its zero point is
    // arbitrary: only differences between two readings mean anything.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

Seeker::Seeker(SearchObserver& observer, Table& table) : observer(observer), table(table) {}

Seeker::~Seeker() = default;

int Seeker::getFirstCutRatio() const {
    const int64_t c = getCuts();
    // Whole percent, rounded down: 7 first-move cuts out of 9 give 77. Without cuts the ratio is 0
    // rather than a division by zero.
    return c == 0 ? 0 : static_cast<int>(getFirstCuts() * 100 / c);
}

std::string Seeker::toString() const {
    const int64_t n = getTotalNodes();
    const int64_t t = getTotalTime();
    // Built by appending: GCC 12 warns falsely about literal + string concatenations at -O3.
    std::string s = "Seeker tm.";
    s += Text::time(t, true);
    s += " n.";
    s += Text::toSuffix(n, 1000, 10);
    s += " spd.";
    s += Text::toSuffix(t == 0 ? 0 : n * 1000 / t, 1000, 10);
    s += " mo.";
    s += std::to_string(getFirstCutRatio());
    s += "% ";
    return s;
}

// Replaces the list of allowed moves; an empty span lifts the restriction, and moves beyond the
// array's size are dropped. A search reads the list once, as it starts, so a change made later
// applies to the next one.
void Seeker::setRootMoves(std::span<const int32_t> moves) {
    std::lock_guard lock(rootMovesMutex);
    allowedRootCount = 0;
    for (const int32_t m : moves)
        if (allowedRootCount < static_cast<int>(allowedRootMoves.size())) allowedRootMoves[allowedRootCount++] = m;
}

// Filters the first n moves in place and returns how many stay. An empty list of allowed moves
// means that all of them do.
int Seeker::keepAllowedRootMoves(int32_t* moves, int n) {
    std::lock_guard lock(rootMovesMutex);
    if (allowedRootCount == 0) return n;
    const int32_t* allowed = allowedRootMoves.data();
    for (int i = 0; i < n;) {
        bool found = false;
        for (int k = 0; k < allowedRootCount && !found; ++k) found = allowed[k] == moves[i];
        if (found) {
            ++i;
        } else {
            // Shifting keeps the generation order among the moves that stay.
            for (int k = i + 1; k < n; ++k) moves[k - 1] = moves[k];
            // The index stays where it is, because the shift has just put the next unchecked move
            // there.
            --n;
        }
    }
    return n;
}

// The node clock normally looks at the wall clock every TIME_CHECK_INTERVAL nodes; near a node
// limit it looks as soon as the limit can have been reached.
int Seeker::nodesBeforeCheck() const {
    const int64_t left = nodeLimit.load(std::memory_order_relaxed) - getNodes();
    if (left >= TIME_CHECK_INTERVAL) return TIME_CHECK_INTERVAL;
    // The result must be at least 1: ab decrements the counter before comparing it with 0, so a
    // start at 0 would step past the test.
    return left < 1 ? 1 : static_cast<int>(left);
}

// A draw counts slightly against the side that stands better: a static score of 90 gives -3, one
// of -90 gives 3, and anything within 29 of zero gives 0.
int Seeker::drawScore() const { return -(board->state->score / 30); }

void Seeker::report(int depth, int movesDone, int move, int score) {
    pv.extend(*board, table);
    const SearchResults results(depth, clock() - searchStartMillis, getNodes(), movesDone,
                                rootMoves, move, score, pv.getLine(), pv.getLength());
    observer.update(results);
}

void Seeker::search(const Board& given, int maxDepth, int64_t targetTime, int64_t maxTimeLimit,
                    bool clearStop) {
    searchStartMillis = clock();
    board = std::make_unique<Board>(given);
    nextTimeCheck = TIME_CHECK_INTERVAL;
    board->reserveStates(PREPARED_RECORDS);

    Board& b = *board;
    int32_t* moves = stack.moves.data();
    // Only moves the make operation accepts are root moves: the evasion generator lets through an
    // en-passant capture that uncovers the own king, and king steps along a third checker's line.
    const int n = keepAllowedRootMoves(moves, b.generateLegalMoves(moves, 0));
    rootMoves = n;
    stack.midx = n;

    // A depth outside 1 to 64 means 64, and a negative time means no limit.
    if (maxDepth <= 0 || maxDepth > 64) maxDepth = 64;
    constexpr int64_t NO_LIMIT = std::numeric_limits<int64_t>::max();
    if (targetTime < 0) targetTime = NO_LIMIT;
    if (maxTimeLimit < 0) maxTimeLimit = NO_LIMIT;
    maxTime = maxTimeLimit;

    if (clearStop) resetStop();
    rootPly = b.state->ply;
    // The root counts as the first node. This has to come before nodesBeforeCheck, which would
    // otherwise measure the node limit against the previous search's count.
    nodes.store(1, std::memory_order_relaxed);
    nextTimeCheck = nodesBeforeCheck();
    table.setBoard(board.get());
    table.timeStamp();
    history.clear();
    killers.clear();
    pv.reset();

    if (n == 0) {
        // Mate or stalemate at the root: one report with depth 0, move -1 and 0 of 0 moves done,
        // which counts as a completed ply.
        report(0, 0, -1, b.isChecked() ? -MATE_SCORE : drawScore());
        return;
    }

    for (int depth = 1;; ++depth) {
        const int v = searchRoot(depth, -INFINITY_SCORE, INFINITY_SCORE);
        if (getStopOnMate() && v > MATE_LIMIT) break;
        // No new depth starts once more than half the target is spent: with a target of 10000 ms,
        // an iteration that ends at 5001 ms is the last. The tests follow the iteration, so depth
        // 1 is begun in any case.
        if (clock() - searchStartMillis > targetTime / 2) break;
        if (isStopped()) break;
        if (depth + 1 > maxDepth) break;
    }
    observer.finished();
    totalNodes.store(getTotalNodes() + getNodes(), std::memory_order_relaxed);
    totalTime.store(getTotalTime() + clock() - searchStartMillis, std::memory_order_relaxed);
}

// Searches every root move and returns the best value. The first move gets the full window; each
// later one must first beat alpha in a window one point wide, and is searched again in full only
// if it does.
int Seeker::searchRoot(int depth, int alpha, int beta) {
    Board& b = *board;
    const int n = rootMoves;
    int best = -INFINITY_SCORE;
    int bestMove = -1;
    int bestIndex = -1;
    const int childDepth = (depth - 1) * ONE_PLY;
    int i = 0;
    for (; i < n; ++i) {
        const int m = stack.moves[i];
        b.doMove(m);
        table.prefetch(b.state->key);
        int v;
        if (i == 0) {
            v = -ab(childDepth, -beta, -alpha, true);
        } else {
            v = -ab(childDepth, -alpha - 1, -alpha, true);
            if (alpha < v && v < beta) v = -ab(childDepth, -beta, -alpha, true);
        }
        b.undoMove();
        // The value just returned is dropped here, before it can replace a best move found by
        // completed searches.
        if (isStopped()) {
            --i;
            break;
        }
        if (v > best) {
            if (v > beta) {
                bump(cuts);
                if (i == 0) bump(firstCuts);
                return v;
            }
            if (v > alpha) {
                pv.update(m, 0);
                report(depth, i + 1, m, v);
                alpha = v;
            }
            best = v;
            bestMove = m;
            bestIndex = i;
        }
        if (getStopOnMate() && best > MATE_LIMIT) {
            // Counts the remaining moves as done, so that the report below shows a completed ply.
            i = n;
            break;
        }
    }
    if (best == alpha || isStopped()) {
        // Swapping the best move to the front makes the next iteration start with it, which gives
        // the narrow windows a good alpha early. The index is -1 when the stop came before any
        // move had a value.
        if (bestIndex != -1) {
            int32_t* moves = stack.moves.data();
            const int32_t m = moves[bestIndex];
            moves[bestIndex] = moves[0];
            moves[0] = m;
        }
        report(depth, i, bestMove, best);
    }
    return best;
}

// Returns the value for the side to move, which may lie outside the window. Depth is counted in
// fractions of a ply, so that extensions can add less than a whole one; depth >> 4 gives whole
// plies, 40 becoming 2.
int Seeker::ab(int depth, int alpha, int beta, bool allowNull) {
    bump(nodes);
    if (--nextTimeCheck == 0) {
        nextTimeCheck = TIME_CHECK_INTERVAL;
        // Time runs out 5 ms before the maximum, since the clock is read only once in a while.
        if (clock() - searchStartMillis >= maxTime - 5 ||
            getNodes() >= nodeLimit.load(std::memory_order_relaxed)) {
            stop();
            return 0;
        }
        nextTimeCheck = nodesBeforeCheck();
    }
    Board& b = *board;
    const int ply = b.state->ply - rootPly;
    // Most nodes try the null move first: its child's slot loads while this node gets there.
    if (allowNull && depth >= ONE_PLY) table.prefetch(b.nullKey());

    // Tested before the table, whose stored score knows nothing of the path that led here.
    if (b.isDrawn()) {
        pv.cut(ply);
        return drawScore();
    }
    const int t = table.lookupScore(depth >> 4, alpha, beta, ply);
    if (t != Table::NO_SCORE) {
        pv.cut(ply);
        return t;
    }
    // The ply test bounds the recursion, because the extensions below can make up for the depth a
    // move costs.
    if (depth < ONE_PLY || ply == MAX_PLY) {
        const int v = qs(alpha, beta);
        pv.cut(ply);
        table.store(0, v, Table::EXACT, -1, ply);
        return v;
    }
    // The table move usually comes first: its child's slot loads during the null move and the rest.
    if (const int hinted = table.peekMove(); hinted != -1) table.prefetch(b.keyAfter(hinted));

    const bool inCheck = b.isChecked();
    if (inCheck) depth += 12;

    // If passing the turn still holds beta, a real move should too. That fails in check, where
    // passing is illegal, and in zugzwang, which is common with only pawns left; allowNull
    // prevents two passes in a row.
    if (!inCheck && allowNull && b.hasAnyNonPawn() && getDoNull()) {
        // Depth 80 is reduced by 48, leaving 32. Depth 100 loses 48 when getMaxNonPawns is below 3
        // and 64 otherwise; beyond 120 it is always 64.
        const int r = (depth <= 88 || (depth <= 120 && b.getMaxNonPawns() < 3)) ? 48 : 64;
        b.doNullMove();
        const int v = -ab(depth - r, -beta, 1 - beta, false);
        b.undoNullMove();
        if (v >= beta) {
            // A stopped search returns values that mean nothing: they must not reach the table.
            if (!isStopped()) table.store((depth - r) >> 4, v, Table::LOWER, -1, ply);
            return v;
        }
    }

    if (isStopped()) return 0;

    // Left at infinity, the margin is never below alpha and no move is skipped. With one ply left,
    // a static score of 100 gives 400, so an alpha of 450 rules out the quiet moves after the
    // first.
    int fmargin = INFINITY_SCORE;
    if (getDoFutile() && !inCheck) {
        const int eval = b.state->score;
        int p = depth >> 4;
        if (p == 3 && alpha > eval + 900) {
            depth -= ONE_PLY;
            p = 2;
        }
        if (p == 2) {
            fmargin = eval + 800;
        } else if (p == 1) {
            fmargin = eval + 300;
        }
    }

    const int start = stack.midx;
    int best = -INFINITY_SCORE;
    int bestMove = -1;
    int bound = Table::UPPER;
    int tried = 0;
    bool singleReply = false;
    MovePicker picker(b, table, history, killers, stack, ply, inCheck);
    for (int m; (m = picker.nextMove()) != -1;) {
        // The flag makes the extension for an only reply apply once, not again on each pass of the
        // loop.
        if (!singleReply && picker.getEvasionCount() == 1) {
            depth += 8;
            singleReply = true;
        }
        // At least one move must have been tried before any is skipped; otherwise a node with only
        // quiet moves would reach the end with tried at 0 and be scored as mate or stalemate.
        if (picker.getPhase() == MovePicker::QUIET_MOVES && tried > 0 && fmargin < alpha &&
            (m & PROMOTION_MASK) == 0)
            continue;
        table.prefetch(b.keyAfter(m));
        // A refused move is neither undone nor counted, so tried holds legal moves only.
        if (!b.doMove(m)) continue;
        int v;
        if (tried == 0) {
            v = -ab(depth - ONE_PLY, -beta, -alpha, true);
        } else {
            v = -ab(depth - ONE_PLY, -alpha - 1, -alpha, true);
            if (alpha < v && v < beta) v = -ab(depth - ONE_PLY, -beta, -alpha, true);
        }
        b.undoMove();
        ++tried;
        if (v > best) {
            if (v >= beta) {
                bump(cuts);
                if (tried == 1) bump(firstCuts);
                if (!isStopped()) table.store(depth >> 4, v, Table::LOWER, m, ply);
                if ((m & CAPTURE_MASK) == 0) {
                    killers.apply(m, ply);
                    history.apply(m, depth >> 4);
                }
                stack.midx = start;
                pv.cut(ply);
                return v;
            }
            if (v > alpha) {
                pv.update(m, ply);
                alpha = v;
                bound = Table::EXACT;
            }
            best = v;
            bestMove = m;
        }
    }
    if (tried == 0) {
        pv.cut(ply);
        // Adding the ply makes a later mate less bad for the losing side: being mated at ply 5
        // scores 2 more than at ply 3, so the winner prefers the shorter way.
        best = inCheck ? ply - MATE_SCORE : drawScore();
    }
    stack.midx = start;
    if (!isStopped()) table.store(depth >> 4, best, bound, bestMove, ply);
    return best;
}

// Plays on until no worthwhile capture is left, with the static score as the floor of the result.
// In check it tries every evasion, ordered by history, instead of filtering captures.
int Seeker::qs(int alpha, int beta) {
    Board& b = *board;
    const int eval = b.state->score;
    if (eval > alpha) {
        if (eval > beta) return eval;
        alpha = eval;
    }
    int best = eval;

    const int start = stack.midx;
    // Comes before the pointers are taken, as growing the stack can move its arrays.
    stack.reserveNode(start);
    int32_t* moves = stack.moves.data();
    int32_t* scores = stack.scores.data();
    int end;
    if (b.isChecked()) {
        end = b.generateCheckEvasions(moves, start);
        for (int i = start; i < end; ++i) scores[i] = history.getScore(moves[i]);
    } else {
        end = b.generateQuies(moves, start);
        // A capture has to gain more than what is missing to alpha, less a margin of 150: with
        // eval 0 and alpha 400 the threshold is 250. It never drops below 0, so even and losing
        // exchanges are left out.
        const int threshold = alpha - eval - 150 > 0 ? alpha - eval - 150 : 0;
        for (int i = start; i < end;) {
            // No exchange gains more than its first capture: when that alone does not clear the
            // threshold, the exchange need not be played out.
            const int32_t m = moves[i];
            const int promotion = Moves::getPromotion(m);
            const int first = Pieces::MATERIAL_VALUE[Moves::getCaptured(m)] +
                              (promotion != Pieces::EMPTY ? Pieces::MATERIAL_VALUE[promotion] - Pieces::MATERIAL_VALUE[Pieces::WHITE_PAWN] : 0);
            const int see = first <= threshold ? threshold : b.getSeeScore(m);
            if (see > threshold) {
                scores[i] = see;
                ++i;
            } else {
                // The last move fills the gap and is judged next, as the index does not advance.
                // The order lost here does not matter, since the loop below picks by score.
                moves[i] = moves[--end];
            }
        }
    }
    // Children write their moves from here on, leaving this node's untouched.
    stack.midx = end;

    for (int next = start; next < end; ++next) {
        // As in the move picker: the highest score by vector maxima, then its first place.
        int32_t top = scores[next];
        for (int i = next + 1; i < end; ++i) top = scores[i] > top ? scores[i] : top;
        int bestIndex = next;
        while (scores[bestIndex] != top) ++bestIndex;
        const int32_t m = moves[bestIndex];
        moves[bestIndex] = moves[next];
        moves[next] = m;
        const int32_t s = scores[bestIndex];
        scores[bestIndex] = scores[next];
        scores[next] = s;
        if (!b.doMove(m)) continue;
        // Counted per move made, not on entry, because ab has already counted the node from which
        // it calls qs.
        bump(nodes);
        const int v = -qs(-beta, -alpha);
        b.undoMove();
        // The children may have grown the stack: the arrays can have moved.
        moves = stack.moves.data();
        scores = stack.scores.data();
        if (v > best) {
            best = v;
            if (v >= beta) break;
            if (v > alpha) alpha = v;
        }
    }
    stack.midx = start;
    return best;
}

}  // namespace orrendal
