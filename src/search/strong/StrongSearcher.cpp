#include "search/strong/StrongSearcher.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Scores.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/strong/Checks.h"
#include "utils/Millis.h"
#include "utils/Text.h"

namespace orrendal::strong {

namespace {
constexpr int INF = Scores::INFINITY_SCORE;
constexpr int MATE_BOUND = Scores::MATE_BOUND;

// The word a frame holds for a null move: 0 is never a move, and its piece-to index 0 is the
// continuation row that no real move uses.
constexpr int32_t NULL_MOVE = 0;

// Records made before the search, so that reaching a new depth never allocates: the deepest ply
// and room besides.
constexpr int PREPARED_RECORDS = MAX_PLY + 64;

// Nodes between two looks at the clock and the node count: a fraction of a millisecond.
constexpr int CHECK_INTERVAL = 1024;

// The hard limit is kept with this many milliseconds to spare, for unwinding and answering.
constexpr int64_t STOP_MARGIN_MS = 5;

int matedIn(int ply) { return Scores::MATED + ply; }
int mateIn(int ply) { return -Scores::MATED - ply; }

// Whether an entry of that bound settles the question "is the score at least beta".
bool boundAllows(int bound, int score, int beta) {
    return (bound & (score >= beta ? Table::LOWER : Table::UPPER)) != 0;
}

}  // namespace

StrongSearcher::StrongSearcher(SearchObserver& observer, Table& table)
    : SearchSharedOwner{std::make_unique<SearchShared>(table)}, Searcher(observer, *ownShared, 0), table(table),
      nodes(shared.nodesOf(0)) {
    build();
}

StrongSearcher::StrongSearcher(SearchObserver& observer, SearchShared& shared, int index)
    : Searcher(observer, shared, index), table(shared.table), nodes(shared.nodesOf(index)) {
    build();
}

std::unique_ptr<Searcher> StrongSearcher::make(SearchObserver& observer, SearchShared& shared, int index) {
    return std::make_unique<StrongSearcher>(observer, shared, index);
}

void StrongSearcher::build() {
    history = std::make_unique<StrongHistory>();
    frames = std::make_unique<Frame[]>(MAX_PLY + FRAME_OFFSET + 2);
    history->clear();
    rootMoves.resize(Moves::MAX_MOVES);
    fillReductions();
}

// The log-log table; filled again when a tuning build has changed its numbers.
void StrongSearcher::fillReductions() {
    reductionsFor[0] = LMR_BASE;
    reductionsFor[1] = LMR_DIVISOR;
    for (int d = 0; d < 64; ++d) {
        for (int m = 0; m < 64; ++m) {
            const double r = d == 0 || m == 0 ? 0.0
                                              : LMR_BASE / 100.0 + std::log(d) * std::log(m) * 100.0 / LMR_DIVISOR;
            reductions[d][m] = static_cast<int8_t>(r);
        }
    }
}

StrongSearcher::~StrongSearcher() = default;

void StrongSearcher::clearHistory() { history->clear(); }

std::string StrongSearcher::toString() const {
    const int64_t n = getTotalNodes();
    const int64_t t = getTotalTime();
    std::string s = "Strong tm.";
    s += Text::time(t, true);
    s += " n.";
    s += Text::toSuffix(n, 1000, 10);
    s += " spd.";
    s += Text::toSuffix(t == 0 ? 0 : n * 1000 / t, 1000, 10);
    return s;
}

void StrongSearcher::search(const Board& given, const SearchLimits& limits) {
    shared.stop.begin();
    shared.limits = &limits;
    if (!prepare(given, limits)) return;
    deepen();
    finish();
}

bool StrongSearcher::prepare(const Board& given, const SearchLimits& limits) {
    const bool reporting = index == 0;
    startMillis = shared.now();
    if (reporting) shared.startClock(limits, startMillis);
    board = std::make_unique<Board>(given);
    board->reserveStates(PREPARED_RECORDS);
    Board& b = *board;

    int32_t legal[Moves::MAX_MOVES];
    const int n = b.generateLegalMoves(legal, 0);
    rootCount = 0;
    for (int i = 0; i < n; ++i) {
        const std::vector<int32_t>& allowed = limits.rootMoves;
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), legal[i]) == allowed.end()) continue;
        RootMove& rm = rootMoves[rootCount++];
        rm.move = legal[i];
        rm.score = rm.previousScore = -INF;
        rm.nodes = 0;
        rm.pv[0] = legal[i];
        rm.pvLength = 1;
    }

    maxDepth = reporting ? limits.deepestIteration() : SearchLimits::MAX_DEPTH;
    if (reductionsFor[0] != LMR_BASE || reductionsFor[1] != LMR_DIVISOR) fillReductions();
    keeper.start();
    doNull = shared.switches.doNull.load(std::memory_order_relaxed);
    doFutile = shared.switches.doFutile.load(std::memory_order_relaxed);
    nodeLimit = limits.nodes > 0 ? limits.nodes : 0;
    mateLimit = limits.mate > 0 ? limits.mate : 0;
    holdingStop = reporting && limits.wholeFirstIteration;
    lineCount = reporting ? std::clamp(limits.lines, 1, std::max(rootCount, 1)) : 1;
    nodes.store(0, std::memory_order_relaxed);
    checkCountdown = 1;
    ply = 0;
    selDepth = 0;
    pvIndex = 0;
    if (reporting) table.getTable().timeStamp();
    // Each search learns afresh, so that a search of a position is the same whatever came before.
    history->clear();
    for (int i = 0; i < MAX_PLY + FRAME_OFFSET + 2; ++i) {
        Frame& f = frames[i];
        f.move = NO_MOVE;
        f.cont = history->continuation[0];
        f.staticEval = NO_EVAL;
        f.killers[0] = f.killers[1] = NO_MOVE;
        f.excluded = NO_MOVE;
    }

    if (rootCount == 0) {
        if (reporting) {
            const SearchResults results(0, elapsed(), searchNodes(), 0, 0, NO_MOVE,
                                        b.isChecked() ? Scores::MATED : DRAW_SCORE, nullptr, 0);
            observer.update(results);
        }
        return false;
    }
    return true;
}

void StrongSearcher::finish() {
    observer.finished();
    totalNodes.store(getTotalNodes() + getNodes(), std::memory_order_relaxed);
    totalTime.store(getTotalTime() + elapsed(), std::memory_order_relaxed);
}

// The clock's maximum (kept with a margin to spare) and the node limit, looked at every
// CHECK_INTERVAL nodes of either kind once the first iteration is done (so that every search has
// a move to play); the stop at every node.
bool StrongSearcher::limitReached() {
    if (--checkCountdown > 0 || rootDepth == 1) return stopped();
    checkCountdown = CHECK_INTERVAL;
    if (index == 0) {
        const SearchClock& clock = shared.getClock();
        if (clock.getMax() != SearchClock::NO_LIMIT && clock.elapsed(shared.now()) >= clock.getMax() - STOP_MARGIN_MS)
            stop();
    }
    if (nodeLimit > 0) {
        const int64_t left = nodeLimit - searchNodes();
        if (left <= 0) stop();
        else if (left < CHECK_INTERVAL) checkCountdown = static_cast<int>(left);
    }
    return stopped();
}

bool StrongSearcher::mateLimitReached(int score) const {
    // Only a mate the iteration has searched through ends the search.
    return mateLimit > 0 && Scores::isMateWithin(score, rootDepth) && Scores::getMateCount(score) <= mateLimit;
}

void StrongSearcher::deepen() {
    for (rootDepth = 1; rootDepth <= maxDepth; ++rootDepth) {
        if (skipsIteration(rootDepth)) continue;
        selDepth = 0;
        for (int i = 0; i < rootCount; ++i) {
            rootMoves[i].previousScore = rootMoves[i].score;
            rootMoves[i].nodes = 0;
        }
        const int64_t iterationStart = getNodes();
        for (pvIndex = 0; pvIndex < lineCount; ++pvIndex) {
            aspirate(rootDepth, rootMoves[pvIndex].previousScore);
            if (stopped()) break;
            // The lines found so far in their order, best first.
            sortRootMoves(0);
        }
        if (stopped()) break;
        if (index != 0) continue;
        reportLines(rootDepth);
        holdingStop = false;
        if (isStopped()) break;
        const RootMove& best = rootMoves[0];
        if (mateLimitReached(best.score)) break;
        // A mate found at a depth that covers its length: a shorter one is unlikely to follow.
        if (getStopOnMate() && best.score > MATE_BOUND && rootDepth >= -Scores::MATED - best.score) break;
        const int64_t spent = getNodes() - iterationStart;
        const int share = spent <= 0 ? 1000 : static_cast<int>(best.nodes * 1000 / spent);
        const SearchClock& clock = shared.getClock();
        const int64_t soft = clock.getTarget();
        if (!keeper.keepGoing(rootDepth, best.move, best.score, share, clock.elapsed(shared.now()), soft,
                              clock.getMax()))
            break;
        // One legal move needs no thought when the clock counts.
        if (rootCount == 1 && soft != SearchClock::NO_LIMIT) break;
    }
}

int StrongSearcher::aspirate(int depth, int previous) {
    int delta = ASPIRATION_WINDOW;
    int alpha = -INF;
    int beta = INF;
    if (depth >= ASPIRATION_DEPTH && previous > -MATE_BOUND && previous < MATE_BOUND) {
        alpha = std::max(previous - delta, -INF);
        beta = std::min(previous + delta, INF);
    }
    for (;;) {
        const int v = search<ROOT>(alpha, beta, depth, false);
        // Moves that scored this time lead, the others keep the last iteration's order.
        sortRootMoves(pvIndex);
        if (stopped()) return v;
        if (v <= alpha) {
            beta = (alpha + beta) / 2;
            alpha = std::max(v - delta, -INF);
            if (lineCount == 1) report(rootMoves[pvIndex], depth, pvIndex + 1, SearchResults::Bound::UPPER, 0);
        } else if (v >= beta) {
            beta = std::min(v + delta, INF);
            // A mate that would end a go mate is told once its iteration is whole.
            if (lineCount == 1 && !mateLimitReached(v))
                report(rootMoves[pvIndex], depth, pvIndex + 1, SearchResults::Bound::LOWER, 0);
        } else {
            return v;
        }
        delta += delta / 2;
    }
}

// An insertion sort: stable, in place (a stable sort of the library may allocate), and fast on a
// list that is mostly in order already.
void StrongSearcher::sortRootMoves(int from) {
    auto before = [](const RootMove& a, const RootMove& b) {
        return a.score != b.score ? a.score > b.score : a.previousScore > b.previousScore;
    };
    for (int i = from + 1; i < rootCount; ++i) {
        for (int j = i; j > from && before(rootMoves[j], rootMoves[j - 1]); --j) std::swap(rootMoves[j], rootMoves[j - 1]);
    }
}

void StrongSearcher::report(const RootMove& rm, int depth, int line, SearchResults::Bound bound, int movesDone) {
    if (index != 0) return;
    const int length = std::min(rm.pvLength, SearchResults::MAX_PV);
    const SearchResults results(depth, elapsed(), searchNodes(), movesDone, rootCount, rm.move, rm.score, rm.pv,
                                length, selDepth, line, bound);
    observer.update(results);
}

void StrongSearcher::reportLines(int depth) {
    for (int k = 0; k < lineCount; ++k) report(rootMoves[k], depth, k + 1, SearchResults::Bound::EXACT, rootCount);
}

bool StrongSearcher::isDraw() const {
    const Board& b = *board;
    if (b.isDrawn()) return true;
    // Bare kings, or a lone minor piece: no mate is possible.
    return b.noWhitePawns + b.noBlackPawns == 0 && b.noWhiteNonPawns + b.noBlackNonPawns <= 1 &&
           (b.whiteRooks | b.whiteQueens | b.blackRooks | b.blackQueens) == 0;
}

void StrongSearcher::updatePv(int32_t move) {
    int32_t* row = pvTable[ply];
    const int n = pvLength[ply + 1];
    row[0] = move;
    for (int i = 0; i < n; ++i) row[i + 1] = pvTable[ply + 1][i];
    pvLength[ply] = n + 1;
}

void StrongSearcher::updateContinuation(Frame* ss, int32_t move, int bonus) {
    const int pt = pieceTo(move);
    gravity<StrongHistory::CONTINUATION_LIMIT>((ss - 1)->cont[pt], bonus);
    gravity<StrongHistory::CONTINUATION_LIMIT>((ss - 2)->cont[pt], bonus);
}

void StrongSearcher::updateCutoffStats(Frame* ss, int32_t best, int depth, const int32_t* quiets, int quietCount,
                                       const int32_t* captures, int captureCount) {
    const int bonus = historyBonus(depth);
    const int side = board->state->side;
    if (!Moves::isCapture(best)) {
        if (ss->killers[0] != best) {
            ss->killers[1] = ss->killers[0];
            ss->killers[0] = best;
        }
        const int32_t previous = (ss - 1)->move;
        if (previous > 0) history->counter[pieceTo(previous)] = best;
        history->updateQuiet(side, best, bonus);
        updateContinuation(ss, best, bonus);
        // The quiet moves tried before it did not cut: they lose what it gains.
        for (int i = 0; i < quietCount; ++i) {
            history->updateQuiet(side, quiets[i], -bonus);
            updateContinuation(ss, quiets[i], -bonus);
        }
    } else {
        history->updateCapture(best, bonus);
    }
    for (int i = 0; i < captureCount; ++i) history->updateCapture(captures[i], -bonus);
}

template <StrongSearcher::NodeType N>
int StrongSearcher::search(int alpha, int beta, int depth, bool cutNode) {
    constexpr bool pvNode = N != NON_PV;
    constexpr bool rootNode = N == ROOT;
    if (depth <= 0) return quiesce<pvNode ? PV : NON_PV>(alpha, beta, QUIESCENCE_CHECKS != 0);

    Board& b = *board;
    Frame* const ss = &frames[ply + FRAME_OFFSET];
    countNode();
    if (limitReached()) return 0;
    if constexpr (pvNode) pvLength[ply] = 0;
    if (ply > selDepth) selDepth = ply;

    if constexpr (!rootNode) {
        // Draws by repetition (in the line or the game), fifty moves or too little material.
        if (isDraw()) return DRAW_SCORE;
        if (ply >= MAX_PLY - 1) return b.isChecked() ? DRAW_SCORE : evaluate();
        // Mate distance: no line from here can mate sooner than the shortest one already found.
        alpha = std::max(matedIn(ply), alpha);
        beta = std::min(mateIn(ply + 1), beta);
        if (alpha >= beta) return alpha;
    }

    const uint64_t key = b.state->key;
    const int32_t excluded = ss->excluded;
    const Table::Probe tt = excluded == NO_MOVE ? table.probe(key, ply) : Table::Probe{};
    const int32_t ttMove = rootNode ? rootMoves[pvIndex].move : tt.found ? tt.move : NO_MOVE;
    // Table cut-off: outside the principal variation an entry deep enough that settles the window
    // ends the node.
    if (!pvNode && tt.found && tt.depth >= depth && boundAllows(tt.bound, tt.score, beta)) return tt.score;

    const bool inCheck = b.isChecked();
    int staticEval = NO_EVAL;
    int eval = NO_EVAL;
    bool improving = false;
    if (!inCheck) {
        staticEval = excluded != NO_MOVE ? ss->staticEval : evaluate();
        eval = staticEval;
        // The table's bound is a better guess than the static score where it points the right way.
        if (tt.found && tt.score > -MATE_BOUND && tt.score < MATE_BOUND &&
            (tt.bound & (tt.score > eval ? Table::LOWER : Table::UPPER)) != 0)
            eval = tt.score;
        // Improving: better than two plies ago (or four, when two ago was in check).
        const int before = (ss - 2)->staticEval != NO_EVAL ? (ss - 2)->staticEval : (ss - 4)->staticEval;
        improving = ply >= 2 && before != NO_EVAL && staticEval > before;
    }
    ss->staticEval = staticEval;

    if (!pvNode && !inCheck && excluded == NO_MOVE && doFutile) {
        // Razoring: far below alpha near the horizon, only captures could help.
        if (depth <= RAZOR_DEPTH && eval + RAZOR_MARGIN * depth < alpha) {
            const int v = quiesce<NON_PV>(alpha - 1, alpha, QUIESCENCE_CHECKS != 0);
            if (v < alpha) return v;
        }
        // Reverse futility: far enough above beta near the horizon, the opponent cannot catch up.
        if (depth <= RFP_DEPTH && eval - RFP_MARGIN * (depth - improving) >= beta && eval < MATE_BOUND)
            return eval;
    }
    if (!pvNode && !inCheck && excluded == NO_MOVE && doNull) {
        // Null move.
        if ((ss - 1)->move != NULL_MOVE && depth >= NULL_MIN_DEPTH && eval >= beta && staticEval >= beta &&
            beta > -MATE_BOUND && b.hasAnyNonPawn()) {
            const int r = NULL_BASE_REDUCTION + depth / NULL_DEPTH_DIVISOR +
                          std::min((eval - beta) / NULL_EVAL_DIVISOR, NULL_EVAL_MAX_REDUCTION);
            ss->move = NULL_MOVE;
            ss->cont = history->continuation[0];
            prefetch(b.nullKey());
            b.doNullMove();
            ++ply;
            const int v = -search<NON_PV>(-beta, -beta + 1, depth - r, !cutNode);
            --ply;
            b.undoNullMove();
            if (stopped()) return 0;
            // A mate found after passing proves nothing about the real moves.
            if (v >= beta) return v >= MATE_BOUND ? beta : v;
        }
    }

    // Internal iterative reduction: without a table move the order is poor; search shallower.
    if ((pvNode || cutNode) && !rootNode && depth >= IIR_DEPTH && ttMove == NO_MOVE) --depth;

    const int32_t previous = (ss - 1)->move;
    const int32_t counter = previous > 0 ? history->counter[pieceTo(previous)] : NO_MOVE;
    const HistoryValue* cont1 = (ss - 1)->cont;
    const HistoryValue* cont2 = (ss - 2)->cont;
    StrongPicker picker(b, ss->moves, *history, cont1, cont2, ttMove, ss->killers[0], ss->killers[1], counter,
                        inCheck);
    (ss + 1)->killers[0] = (ss + 1)->killers[1] = NO_MOVE;

    const int side = b.state->side;
    const bool ttCapture = ttMove != NO_MOVE && Moves::isCapture(ttMove);
    int bestScore = -INF;
    int32_t bestMove = NO_MOVE;
    int moveCount = 0;
    int32_t quiets[64];
    int quietCount = 0;
    int32_t captures[32];
    int captureCount = 0;
    bool skipQuiets = false;
    int rootIndex = pvIndex;

    for (;;) {
        int32_t m;
        if constexpr (rootNode) {
            if (rootIndex >= rootCount) break;
            m = rootMoves[rootIndex++].move;
            if (index == 0) observer.rootMove(rootDepth, m, rootIndex);
        } else {
            m = picker.next(skipQuiets);
            if (m == NO_MOVE) break;
        }
        if (m == excluded) continue;
        prefetch(b.keyAfter(m));
        const bool capture = Moves::isCapture(m);
        const bool quiet = !capture && !Moves::isPromotion(m);
        const int pt = pieceTo(m);
        const int moveHistory = capture ? history->captureScore(m)
                                        : 2 * history->quietScore(side, m) + cont1[pt] + cont2[pt];

        // Shallow pruning, once a move has saved the node from being mated.
        if (!rootNode && bestScore > -MATE_BOUND && b.hasAnyNonPawn()) {
            const int lmrDepth = std::max(depth - 1 - reduction(depth, moveCount + 1), 0);
            // A quiet check is spared: it may be the start of a mate the static score cannot see.
            if (quiet && !givesCheck(b, m)) {
                // Late move pruning.
                if (moveCount >= lmpLimit(depth, improving)) {
                    skipQuiets = true;
                    continue;
                }
                // Futility: the static score and a margin stay below alpha for every quiet move.
                if (doFutile && !inCheck && lmrDepth <= FUTILITY_DEPTH &&
                    staticEval + FUTILITY_BASE + FUTILITY_MARGIN * lmrDepth <= alpha) {
                    skipQuiets = true;
                    continue;
                }
                // History: a move that keeps failing here is not worth its time.
                if (lmrDepth <= HISTORY_PRUNE_DEPTH && moveHistory < -HISTORY_PRUNE_MARGIN * depth) continue;
                // Exchange: a quiet move onto a square where it is lost.
                if (lmrDepth <= SEE_QUIET_DEPTH && b.getSeeScore(m) < -SEE_QUIET_MARGIN * lmrDepth * lmrDepth)
                    continue;
            } else if (depth <= SEE_CAPTURE_DEPTH && seeBelow(b, m, -SEE_CAPTURE_MARGIN * depth)) {
                continue;
            }
        }

        // Singular extension, for the table move before anything is generated (the search
        // without it uses this ply's move list).
        int extension = 0;
        if (!rootNode && m == ttMove && depth >= SINGULAR_DEPTH && excluded == NO_MOVE && ply < 2 * rootDepth &&
            (tt.bound & Table::LOWER) != 0 && tt.depth >= depth - SINGULAR_TABLE_DEPTH_SLACK &&
            tt.score > -MATE_BOUND && tt.score < MATE_BOUND) {
            const int singularBeta = tt.score - SINGULAR_MARGIN * depth;
            ss->excluded = m;
            const int v = search<NON_PV>(singularBeta - 1, singularBeta, (depth - 1) / 2, cutNode);
            ss->excluded = NO_MOVE;
            if (isStopped()) return 0;
            if (v < singularBeta) extension = 1;
            // Multi-cut: even without the table move the node reaches beta.
            else if (singularBeta >= beta) return singularBeta;
        }

        if (!b.doMove(m)) continue;
        ++moveCount;
        const bool givesCheck = b.isChecked();
        // Check extension: a check leaves few answers and must not end at the horizon; the line
        // may grow to twice the iteration's depth.
        if (givesCheck && ply < 2 * rootDepth) extension = 1;
        const int newDepth = depth - 1 + extension;
        ss->move = m;
        ss->cont = history->continuation[pt];
        const int64_t nodesBefore = rootNode ? getNodes() : 0;
        ++ply;
        // A child searched with the null window leaves no line: what stands there is another node's.
        if constexpr (pvNode) pvLength[ply] = 0;

        int v = 0;
        if (depth >= LMR_DEPTH && moveCount > 1 + (rootNode ? 1 : 0) &&
            (quiet || picker.getStage() == StrongPicker::BAD_CAPTURES || cutNode)) {
            int r = reduction(depth, moveCount);
            if (pvNode) --r;
            if (!improving) ++r;
            if (cutNode) ++r;
            if (ttCapture) ++r;
            if (givesCheck) --r;
            const StrongPicker::Stage stage = picker.getStage();
            if (stage == StrongPicker::FIRST_KILLER || stage == StrongPicker::SECOND_KILLER ||
                stage == StrongPicker::COUNTER_MOVE)
                --r;
            if (quiet) r -= moveHistory / LMR_HISTORY_DIVISOR;
            const int d = std::clamp(newDepth - r, 1, newDepth);
            v = -search<NON_PV>(-alpha - 1, -alpha, d, true);
            if (v > alpha && d < newDepth) v = -search<NON_PV>(-alpha - 1, -alpha, newDepth, !cutNode);
        } else if (!pvNode || moveCount > 1) {
            v = -search<NON_PV>(-alpha - 1, -alpha, newDepth, !cutNode);
        }
        // Principal variation: the first move, and any that lands inside the window, get the full one.
        if (pvNode && (moveCount == 1 || (v > alpha && (rootNode || v < beta))))
            v = -search<PV>(-beta, -alpha, newDepth, false);

        --ply;
        b.undoMove();
        if (stopped()) return 0;

        if constexpr (rootNode) {
            RootMove& rm = rootMoves[rootIndex - 1];
            rm.nodes += getNodes() - nodesBefore;
            if (moveCount == 1 || v > alpha) {
                rm.score = v;
                rm.pv[0] = m;
                const int n = std::min(pvLength[1], MAX_PLY - 1);
                for (int i = 0; i < n; ++i) rm.pv[i + 1] = pvTable[1][i];
                rm.pvLength = n + 1;
                // A new best move in the middle of an iteration is told at once: the search may
                // end before the iteration does. A mate that ends a go mate waits for the end of
                // the iteration, which it shortens, so that the report that ends the search is whole.
                if (moveCount > 1 && v < beta && lineCount == 1 && rootDepth > 1 && !mateLimitReached(v))
                    report(rm, rootDepth, 1, SearchResults::Bound::EXACT, moveCount);
            } else {
                rm.score = -INF;
            }
        }

        if (v > bestScore) {
            bestScore = v;
            if (v > alpha) {
                bestMove = m;
                if constexpr (pvNode) updatePv(m);
                if (v >= beta) break;
                alpha = v;
            }
        }
        if (m != bestMove) {
            if (!capture && quietCount < 64) quiets[quietCount++] = m;
            else if (capture && captureCount < 32) captures[captureCount++] = m;
        }
    }

    if (moveCount == 0) {
        if (excluded != NO_MOVE) return alpha;
        return inCheck ? matedIn(ply) : DRAW_SCORE;
    }
    if (bestScore >= beta && bestMove != NO_MOVE)
        updateCutoffStats(ss, bestMove, depth, quiets, quietCount, captures, captureCount);
    if (excluded == NO_MOVE) {
        const int bound = bestScore >= beta ? Table::LOWER : pvNode && bestMove != NO_MOVE ? Table::EXACT : Table::UPPER;
        table.store(key, depth, bestScore, bound, bestMove != NO_MOVE ? bestMove : ttMove, ply);
    }
    return bestScore;
}

template <StrongSearcher::NodeType N>
int StrongSearcher::quiesce(int alpha, int beta, bool checks) {
    constexpr bool pvNode = N == PV;
    Board& b = *board;
    Frame* const ss = &frames[ply + FRAME_OFFSET];
    countNode();
    if (limitReached()) return 0;
    if constexpr (pvNode) pvLength[ply] = 0;
    if (ply > selDepth) selDepth = ply;
    if (isDraw()) return DRAW_SCORE;
    const bool inCheck = b.isChecked();
    if (ply >= MAX_PLY - 1) return inCheck ? DRAW_SCORE : evaluate();

    const uint64_t key = b.state->key;
    const Table::Probe tt = table.probe(key, ply);
    if (!pvNode && tt.found && boundAllows(tt.bound, tt.score, beta)) return tt.score;

    int bestScore = -INF;
    int futilityBase = -INF;
    if (!inCheck) {
        const int staticEval = evaluate();
        bestScore = staticEval;
        if (tt.found && tt.score > -MATE_BOUND && tt.score < MATE_BOUND &&
            (tt.bound & (tt.score > staticEval ? Table::LOWER : Table::UPPER)) != 0)
            bestScore = tt.score;
        // Stand pat: the side to move may decline every capture.
        if (bestScore >= beta) return bestScore;
        if (bestScore > alpha) alpha = bestScore;
        futilityBase = staticEval + DELTA_MARGIN;
    }
    ss->staticEval = inCheck ? NO_EVAL : bestScore;

    StrongPicker picker(b, ss->moves, *history, (ss - 1)->cont, tt.found ? tt.move : NO_MOVE, inCheck, checks);
    int32_t bestMove = NO_MOVE;
    int moveCount = 0;
    for (int32_t m = picker.next(); m != NO_MOVE; m = picker.next()) {
        const bool capture = Moves::isCapture(m);
        prefetch(b.keyAfter(m));
        if (!inCheck && !capture) {
            // A quiet check that loses the man that gives it.
            if (b.getSeeScore(m) < 0) continue;
        } else if (!inCheck) {
            // Delta: even the victim and a margin besides do not reach alpha.
            const int gain = futilityBase + Pieces::MATERIAL_VALUE[Moves::getCaptured(m)];
            if (!Moves::isPromotion(m) && gain <= alpha) {
                bestScore = std::max(bestScore, gain);
                continue;
            }
            // A capture that loses material by exchange.
            if (seeBelow(b, m, 0)) continue;
        } else if (!capture && moveCount >= 2 && bestScore > -MATE_BOUND) {
            // In check, once two answers are known, quiet evasions rarely change the verdict.
            continue;
        }
        if (!b.doMove(m)) continue;
        ++moveCount;
        ss->move = m;
        ss->cont = history->continuation[pieceTo(m)];
        ++ply;
        if constexpr (pvNode) pvLength[ply] = 0;
        const int v = -quiesce<N>(-beta, -alpha, false);
        --ply;
        b.undoMove();
        if (stopped()) return 0;
        if (v > bestScore) {
            bestScore = v;
            if (v > alpha) {
                bestMove = m;
                if constexpr (pvNode) updatePv(m);
                if (v >= beta) break;
                alpha = v;
            }
        }
    }
    if (inCheck && moveCount == 0) return matedIn(ply);
    table.store(key, 0, bestScore, bestScore >= beta ? Table::LOWER : Table::UPPER, bestMove, ply);
    return bestScore;
}

}  // namespace orrendal::strong
