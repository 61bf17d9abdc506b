#include "search/classic/Seeker.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "core/Board.h"
#include "core/Scores.h"
#include "search/Counter.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "search/classic/MovePicker.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// Records made before the search so that reaching a new depth never allocates: the deepest
// alpha-beta ply plus room for the longest capture and evasion sequences below it.
constexpr int PREPARED_RECORDS = 256;

constexpr int64_t NO_LIMIT = std::numeric_limits<int64_t>::max();

// Under a node limit the threads of one search look at the count this much more often than a
// lone thread, since together they use up what is left that much faster.
constexpr int SHARED_CHECK_DIVISOR = 4;

// The hard limit is kept with this many milliseconds to spare, for unwinding the search and
// sending the move.
constexpr int64_t STOP_MARGIN_MS = 5;

// Draw score: minus a thirtieth of the static score of the side to move, so that the side that
// stands better avoids repetitions and the side behind seeks them.
constexpr int DRAW_CONTEMPT_DIVISOR = 30;

// The table keeps whole plies; the shift rounds down also the negative depths that a null-move
// reduction can leave.
constexpr int PLY_SHIFT = 4;
static_assert(Seeker::ONE_PLY == 1 << PLY_SHIFT);
constexpr int wholePlies(int depth) { return depth >> PLY_SHIFT; }

// Check extension: three quarters of a ply. A check leaves few answers, so looking deeper costs
// little and keeps forcing lines from ending at the horizon; less than a whole ply, so that a
// long run of checks still comes to an end.
constexpr int CHECK_EXTENSION = 12;
// Single-reply extension: half a ply more when a check has one evasion only, a forced line that
// costs one move per ply to follow.
constexpr int SINGLE_REPLY_EXTENSION = 8;

// Null move: skipped in check (passing would leave the king attacked), right after a null move
// (two passes give back the same position with less depth) and for a side with king and pawns
// only (zugzwang is common there, so passing is no lower bound). The reduction (the plies the
// null search has fewer than the node, the passing move included) is three plies, or four beyond
// five and a half plies of depth, where the null search is dear and its verdict holds with less.
// When neither side has more than two pieces the larger reduction waits until seven and a half
// plies, since the endings where passing misleads need the deeper look.
constexpr int NULL_REDUCTION = 3 * Seeker::ONE_PLY;
constexpr int DEEP_NULL_REDUCTION = 4 * Seeker::ONE_PLY;
constexpr int DEEP_NULL_DEPTH = 5 * Seeker::ONE_PLY + Seeker::ONE_PLY / 2;
constexpr int DEEP_NULL_DEPTH_IN_ENDINGS = 7 * Seeker::ONE_PLY + Seeker::ONE_PLY / 2;
constexpr int ENDING_PIECES = 2;

// Futility, by whole plies left. At the frontier (one ply) a quiet move leaves the material as
// it is and the child only stands pat or captures, so a move whose static score stays 300 (a
// minor piece, far more than a square value changes) short of alpha cannot raise it. At the
// pre-frontier (two plies) the quiet move can set up a capture the reply cannot parry, so the
// margin is 800, a rook and more. At three plies a static score more than a queen short of alpha
// takes one ply off (limited razoring): only a combination worth a queen could save the node, and
// two plies still find the direct ones. None of it applies in check, where every evasion counts.
constexpr int FRONTIER = 1;
constexpr int PRE_FRONTIER = 2;
constexpr int PRE_PRE_FRONTIER = 3;
constexpr int FUTILITY_MARGIN = 300;
constexpr int EXTENDED_FUTILITY_MARGIN = 800;
constexpr int RAZOR_MARGIN = 900;

// Quiescence: a capture is searched only when its exchange value is positive and lifts the score
// to within 150 of alpha (delta pruning); the square values a capture changes besides the
// material come to less than that.
constexpr int DELTA_MARGIN = 150;

}  // namespace

Seeker::Seeker(SearchObserver& observer, Table& table)
    : SearchSharedOwner{std::make_unique<SearchShared>(table)}, Searcher(observer, *ownShared, 0),
      table(table), nodes(shared.nodesOf(0)) {}

Seeker::Seeker(SearchObserver& observer, SearchShared& shared, int index)
    : Searcher(observer, shared, index), table(shared.table), nodes(shared.nodesOf(index)) {}

Seeker::~Seeker() = default;

std::unique_ptr<Searcher> Seeker::make(SearchObserver& observer, SearchShared& shared, int index) {
    return std::make_unique<Seeker>(observer, shared, index);
}

int Seeker::getFirstCutRatio() const {
    const int64_t c = getCuts();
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

// The node clock normally looks at the wall clock every TIME_CHECK_INTERVAL nodes; near a node
// limit it looks as soon as the limit can have been reached. Threads of one search share out what
// is left; since the clock counts alpha-beta nodes only and the quiescence nodes between them
// count towards the limit too, each takes a quarter of its share, so that all of them together
// go little past the limit.
int Seeker::nodesBeforeCheck() const {
    if (nodeLimit == NO_LIMIT) return TIME_CHECK_INTERVAL;
    int64_t left = nodeLimit - searchNodes();
    if (shared.getThreads() > 1) left /= SHARED_CHECK_DIVISOR * shared.getThreads();
    if (left >= TIME_CHECK_INTERVAL) return TIME_CHECK_INTERVAL;
    return left < 1 ? 1 : static_cast<int>(left);
}

int Seeker::drawScore() const { return -(board->state->score / DRAW_CONTEMPT_DIVISOR); }

void Seeker::report(int depth, int movesDone, int move, int score) {
    if (index != 0) return;
    pv.extend(*board, table);
    const SearchResults results(depth, now() - searchStartMillis, searchNodes(), movesDone,
                                rootMoves, move, score, pv.getLine(), pv.getLength(), selDepth);
    observer.update(results);
    stopAtMate(depth, score);
}

// After the report: the observer sees the mate first. Only a mate the iteration has searched
// through ends the search.
void Seeker::stopAtMate(int depth, int score) {
    if (mateLimit > 0 && Scores::isMateWithin(score, depth) && Scores::getMateCount(score) <= mateLimit) stop();
}

void Seeker::reportLines(int depth, int count) {
    if (index != 0 || count == 0) return;
    const int64_t time = now() - searchStartMillis;
    const int64_t n = searchNodes();
    for (int k = 0; k < count; ++k) {
        const RootMoves::Line& line = root.line(k);
        observer.update(SearchResults(depth, time, n, rootMoves, rootMoves, line.move, line.score, line.pv,
                                      line.length, selDepth, k + 1));
    }
    stopAtMate(depth, root.line(0).score);
}

void Seeker::search(const Board& given, const SearchLimits& limits) {
    shared.stop.begin();
    shared.limits = &limits;
    if (!prepare(given, limits)) return;
    deepen();
    finish();
}

bool Seeker::prepare(const Board& given, const SearchLimits& limits) {
    // A helper leaves the time and the depth to the thread that reports, which stops it.
    const bool reporting = index == 0;
    searchStartMillis = now();
    if (reporting) shared.startClock(limits, searchStartMillis);
    board = std::make_unique<Board>(given);
    nextTimeCheck = TIME_CHECK_INTERVAL;
    board->reserveStates(PREPARED_RECORDS);

    Board& b = *board;
    const int n = root.build(b, stack.moves.data(), limits);
    rootMoves = n;
    stack.midx = n;

    maxDepth = reporting ? limits.deepestIteration() : SearchLimits::MAX_DEPTH;
    nodeLimit = limits.nodes > 0 ? limits.nodes : NO_LIMIT;
    mateLimit = limits.mate > 0 ? limits.mate : 0;
    root.prepareLines(limits, reporting, n);
    root.resetFollowing();
    abandoned = false;
    selDepth = 0;
    holdingStop = reporting && limits.wholeFirstIteration;

    rootPly = b.state->ply;
    // A helper's root is the reporting thread's and counted there.
    nodes.store(reporting ? 1 : 0, std::memory_order_relaxed);
    nextTimeCheck = nodesBeforeCheck();
    // The generations are the reporting thread's to count: the others store in its generation.
    if (reporting) table.getTable().timeStamp();
    history.clear();
    killers.clear();
    pv.reset();
    crumbs = shared.getThreads() > 1 ? shared.crumbs.data() : nullptr;

    if (n == 0) {
        report(0, 0, NO_MOVE, b.isChecked() ? Scores::MATED : drawScore());
        return false;
    }
    return true;
}

void Seeker::deepen() {
    for (int depth = 1;; ++depth) {
        if (!skipsIteration(depth)) {
            selDepth = 0;
            int v = 0;
            // A helper that gave up its iteration for thread 0's next line searches the depth
            // again for that line.
            for (bool again = true; again;) {
                abandoned = false;
                v = root.getLineCount() > 1
                        ? searchLines(depth)
                        : searchRoot(depth, -Scores::INFINITY_SCORE, Scores::INFINITY_SCORE, followShown());
                again = abandoned && !isStopped();
            }
            if (depth >= HELD_ITERATIONS) holdingStop = false;
            if (!beginsAnother(depth, v)) break;
        }
        if (depth + 1 > maxDepth) break;
    }
}

bool Seeker::beginsAnother(int depth, int score) {
    // A mate ends the search once an iteration is as deep as the mate is long: one met sooner,
    // in the table, is left for the next iterations to search through.
    if (getStopOnMate() && Scores::isMateWithin(score, depth)) return false;
    // Time is thread 0's to keep: the clock's target, read as each iteration ends.
    if (index == 0) {
        const SearchClock& clock = shared.getClock();
        if (clock.elapsed(now()) > clock.getTarget() / ITERATION_TIME_SHARE) return false;
    }
    return !stopped();
}

void Seeker::finish() {
    observer.finished();
    totalNodes.store(getTotalNodes() + getNodes(), std::memory_order_relaxed);
    totalTime.store(getTotalTime() + now() - searchStartMillis, std::memory_order_relaxed);
}

// Half the helpers begin one ply deeper, so that from the first iterations on some threads are
// ahead of the others and store what those will ask for; after that each thread goes at its own
// pace, and the marks of the nodes near the root keep them apart.
bool Seeker::skipsIteration(int depth) const { return depth == 1 && index % 2 == 1; }

bool Seeker::shownChanged() const { return root.shownChanged(shared.shown); }

int Seeker::followShown() {
    if (index == 0) return 0;
    return root.follow(shared.shown, stack.moves.data(), rootMoves);
}

int Seeker::searchLines(int depth) {
    const int count = root.getLineRoom();
    const bool helped = shared.getThreads() > 1;
    int best = -Scores::INFINITY_SCORE;
    int done = 0;
    for (; done < count; ++done) {
        if (helped) shared.shown.publish(stack.moves.data(), done);
        const int v = searchRoot(depth, -Scores::INFINITY_SCORE, Scores::INFINITY_SCORE, done);
        if (done == 0) best = v;
        if (stopped()) break;
        pv.extend(*board, table);
        root.keepLine(done, stack.moves[done], v, pv);
    }
    root.orderLines(done, stack.moves.data());
    // An iteration that was stopped shows the lines it finished.
    reportLines(depth, done);
    if (done > 0) return root.line(0).score;
    // Stopped before the search found its first line: the best move so far, which the root
    // search has put first, is better than none. Not being a line found, it is not one shown.
    if (depth == 1 && best > -Scores::INFINITY_SCORE) report(depth, 0, stack.moves[0], best);
    return -Scores::INFINITY_SCORE;
}

int Seeker::searchRoot(int depth, int alpha, int beta, int first) {
    Board& b = *board;
    const int n = rootMoves;
    int best = -Scores::INFINITY_SCORE;
    int bestMove = NO_MOVE;
    int bestIndex = -1;
    const int childDepth = (depth - 1) * ONE_PLY;
    // Only thread 0 reports; with several lines they are reported together once found.
    const bool reporting = index == 0;
    const bool reportsMoves = reporting && root.getLineCount() == 1;
    const bool following = !reporting;
    int i = first;
    for (; i < n; ++i) {
        const int m = stack.moves[i];
        if (reporting) observer.rootMove(depth, m, i + 1);
        b.doMove(m);
        table.prefetch(b.state->key);
        int v;
        if (i == first) {
            v = -ab(childDepth, -beta, -alpha, true);
        } else {
            v = -ab(childDepth, -alpha - 1, -alpha, true);
            if (alpha < v && v < beta) v = -ab(childDepth, -beta, -alpha, true);
        }
        b.undoMove();
        if (stopped()) {
            --i;
            break;
        }
        if (v > best) {
            if (v > beta) {
                bump(cuts);
                if (i == first) bump(firstCuts);
                return v;
            }
            if (v > alpha) {
                pv.update(m, 0);
                if (reportsMoves) report(depth, i + 1, m, v);
                alpha = v;
            }
            best = v;
            bestMove = m;
            bestIndex = i;
        }
        if (getStopOnMate() && Scores::isMateWithin(best, depth)) {
            i = n;
            break;
        }
        // A helper gives up the iteration as soon as thread 0 takes up another line.
        if (following && shownChanged()) {
            abandoned = true;
            break;
        }
    }
    if (best == alpha || stopped()) {
        if (bestIndex != -1) {
            int32_t* moves = stack.moves.data();
            const int32_t m = moves[bestIndex];
            moves[bestIndex] = moves[first];
            moves[first] = m;
        }
        if (reportsMoves) report(depth, i, bestMove, best);
    }
    return best;
}

// The hard limit, kept with a margin to spare.
bool Seeker::pastMax() const {
    const SearchClock& clock = shared.getClock();
    return clock.elapsed(now()) >= clock.getMax() - STOP_MARGIN_MS;
}

// Time and node limits, read every TIME_CHECK_INTERVAL nodes of either kind: a crowded board can
// keep quiescence busy for seconds below one alpha-beta node. Reaching one stops the search.
bool Seeker::limitReached() {
    if (--nextTimeCheck != 0) return false;
    nextTimeCheck = TIME_CHECK_INTERVAL;
    if ((index == 0 && pastMax()) || searchNodes() >= nodeLimit) {
        stop();
        return stopped();
    }
    nextTimeCheck = nodesBeforeCheck();
    return false;
}

int Seeker::ab(int depth, int alpha, int beta, bool allowNull) {
    bump(nodes);
    // Limits: a stop returns at once and stores nothing.
    if (limitReached()) return 0;
    Board& b = *board;
    const int ply = b.state->ply - rootPly;
    if (ply > selDepth) selDepth = ply;
    // Most nodes try the null move first: its child's slot loads while this node gets there.
    if (allowNull && depth >= ONE_PLY) table.prefetch(b.nullKey());

    // Draw: before the table, whose entries do not know the path that led to a repetition.
    if (b.isDrawn()) {
        pv.cut(ply);
        return drawScore();
    }
    // Table: an entry deep enough whose score or bound settles the window ends the node.
    const int t = table.lookupScore(b.state->key, wholePlies(depth), alpha, beta, ply);
    if (t != Table::NO_SCORE) {
        pv.cut(ply);
        return t;
    }
    // Horizon: quiescence below a whole ply and at the deepest ply. Its value is stored as exact
    // at depth 0 whatever the window, so that a later visit at the horizon takes it from the
    // table instead of searching the captures again.
    if (depth < ONE_PLY || ply == DEEPEST_PLY) {
        const int v = qs(alpha, beta);
        pv.cut(ply);
        // A stop cuts quiescence short too: what it returns then must not reach the table.
        if (!stopped()) table.store(b.state->key, 0, v, Table::EXACT, NO_MOVE, ply);
        return v;
    }
    // The table move usually comes first: its child's slot loads during the null move and the rest.
    if (const int hinted = table.peekMove(b.state->key); hinted != NO_MOVE) table.prefetch(b.keyAfter(hinted));

    const bool inCheck = b.isChecked();
    if (inCheck) depth += CHECK_EXTENSION;

    // Null move: the side to move passes; if the reduced search still reaches beta, a real move
    // would too.
    if (!inCheck && allowNull && b.hasAnyNonPawn() && getDoNull()) {
        int v;
        if (nullMoveCuts(depth, beta, ply, v)) return v;
    }

    // A stopped search unwinds here: every node entered after the stop returns before its moves.
    if (stopped()) return 0;

    // Futility margin, and the razoring reduction at three plies.
    const int fmargin = futilityMargin(depth, alpha, inCheck);

    const int start = stack.midx;
    int best = -Scores::INFINITY_SCORE;
    int bestMove = NO_MOVE;
    int bound = Table::UPPER;
    int tried = 0;
    bool singleReply = false;
    MovePicker picker(b, table, history, killers, stack, ply, inCheck);
    // Threads that share the search mark the nodes near the root they are in and put off a move
    // whose position another thread is in: when they come back to it, its result is usually in
    // the table. A thread alone marks nothing and puts off nothing.
    const bool marking = crumbs != nullptr && ply < CRUMB_PLY;
    const CrumbMark mark(marking ? crumbs : nullptr, b.state->key, index);
    int32_t deferred[MAX_DEFERRED];
    int deferredCount = 0;
    int deferredNext = 0;
    for (;;) {
        int m = picker.nextMove();
        if (m == NO_MOVE) {
            // The moves put off come last, in the order they were put off.
            if (deferredNext == deferredCount) break;
            m = deferred[deferredNext++];
        } else {
            // Single reply: known once the evasions are generated, so a hash move tried before
            // them keeps the depth without the extension.
            if (!singleReply && picker.getEvasionCount() == 1) {
                depth += SINGLE_REPLY_EXTENSION;
                singleReply = true;
            }
            // Futility: never the first move (a node needs one score) nor a promotion (it changes
            // the material).
            if (picker.getPhase() == MovePicker::QUIET_MOVES && tried > 0 && fmargin < alpha &&
                !Moves::isPromotion(m))
                continue;
            // Another thread in the child: put off, but never the first move, which gives the
            // node its score.
            if (putsOff(marking, tried, deferredCount, m)) {
                deferred[deferredCount++] = m;
                continue;
            }
        }
        table.prefetch(b.keyAfter(m));
        if (!b.doMove(m)) continue;
        // Principal variation search: the first move with the full window, the others with a
        // null window, and once more with the full one when they land inside it.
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
                cutOff(depth, v, m, ply, tried);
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
    // No legal move: mated (a nearer mate scores lower for the mated side) or stalemate.
    if (tried == 0) {
        pv.cut(ply);
        best = inCheck ? ply + Scores::MATED : drawScore();
    }
    stack.midx = start;
    if (!stopped()) table.store(b.state->key, wholePlies(depth), best, bound, bestMove, ply);
    return best;
}

bool Seeker::nullMoveCuts(int depth, int beta, int ply, int& score) {
    Board& b = *board;
    const int r = (depth <= DEEP_NULL_DEPTH ||
                   (depth <= DEEP_NULL_DEPTH_IN_ENDINGS && b.getMaxNonPawns() <= ENDING_PIECES))
                      ? NULL_REDUCTION
                      : DEEP_NULL_REDUCTION;
    b.doNullMove();
    const int v = -ab(depth - r, -beta, 1 - beta, false);
    b.undoNullMove();
    if (v < beta) return false;
    // A stopped search returns values that mean nothing: they must not reach the table.
    if (!stopped()) table.store(b.state->key, wholePlies(depth - r), v, Table::LOWER, NO_MOVE, ply);
    score = v;
    return true;
}

// The margin below which a quiet move is skipped (INFINITY_SCORE: none is); at three plies a node
// far below alpha loses a ply first (razoring), which depth takes along.
int Seeker::futilityMargin(int& depth, int alpha, bool inCheck) const {
    if (!getDoFutile() || inCheck) return Scores::INFINITY_SCORE;
    const int eval = board->state->score;
    int p = wholePlies(depth);
    if (p == PRE_PRE_FRONTIER && alpha > eval + RAZOR_MARGIN) {
        depth -= ONE_PLY;
        p = PRE_FRONTIER;
    }
    if (p == PRE_FRONTIER) return eval + EXTENDED_FUTILITY_MARGIN;
    if (p == FRONTIER) return eval + FUTILITY_MARGIN;
    return Scores::INFINITY_SCORE;
}

bool Seeker::putsOff(bool marking, int tried, int deferredCount, int move) const {
    return marking && tried > 0 && deferredCount < MAX_DEFERRED && CrumbMark::busy(crumbs, board->keyAfter(move), index);
}

void Seeker::cutOff(int depth, int score, int move, int ply, int tried) {
    bump(cuts);
    if (tried == 1) bump(firstCuts);
    if (!stopped()) table.store(board->state->key, wholePlies(depth), score, Table::LOWER, move, ply);
    // Captures are ordered by their exchange value already: only quiet moves are remembered as
    // killers and in the history.
    if (!Moves::isCapture(move)) {
        killers.apply(move, ply);
        history.apply(move, wholePlies(depth));
    }
}

int Seeker::qs(int alpha, int beta) {
    // A stopped search unwinds here too: a crowded board can keep quiescence busy for long.
    if (stopped()) return 0;
    Board& b = *board;
    const int ply = b.state->ply - rootPly;
    if (ply > selDepth) selDepth = ply;
    // Stand pat: the side to move may decline every capture, in check too (mates are left to ab).
    const int eval = b.state->score;
    if (eval > alpha) {
        if (eval > beta) return eval;
        alpha = eval;
    }
    int best = eval;

    const int start = stack.midx;
    stack.reserveNode(start);
    int32_t* moves = stack.moves.data();
    int32_t* scores = stack.scores.data();
    int end;
    if (b.isChecked()) {
        // In check: every evasion, in the order of the history.
        end = b.generateCheckEvasions(moves, start);
        for (int i = start; i < end; ++i) scores[i] = history.getScore(moves[i]);
    } else {
        // Captures: only those that win by exchange and bring the score near alpha.
        end = b.generateQuies(moves, start);
        const int threshold = alpha - eval - DELTA_MARGIN > 0 ? alpha - eval - DELTA_MARGIN : 0;
        for (int i = start; i < end;) {
            // No exchange gains more than its first capture: when that alone does not clear the
            // threshold, the exchange need not be played out.
            const int32_t m = moves[i];
            const int see = Board::getCaptureGain(m) <= threshold ? threshold : b.getSeeScore(m);
            if (see > threshold) {
                scores[i] = see;
                ++i;
            } else {
                moves[i] = moves[--end];
            }
        }
    }
    stack.midx = end;

    for (int next = start; next < end; ++next) {
        // The children may have grown the stack: its arrays are read afresh for every move.
        stack.swapEntries(next, stack.bestIndex(next, end));
        const int32_t m = stack.moves[next];
        if (!b.doMove(m)) continue;
        bump(nodes);
        if (limitReached()) {
            b.undoMove();
            break;
        }
        const int v = -qs(-beta, -alpha);
        b.undoMove();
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
