#include "eval/Evaluator.h"

#include <bit>
#include <cstring>

#include "core/Sides.h"
#include "eval/EvalMasks.h"
#include "eval/EvalWeights.h"

namespace orrendal {

namespace {

using T = EvalTerms;

// Victims by kind in the threat families: pawn 0, knight 1, bishop 2, rook 3, queen 4.
constexpr int VICTIM[8] = {0, 0, 1, 0, 0, 2, 3, 4};
// Attackers of a king's zone in the danger family: knight 0, bishop 1, rook 2, queen 3.
constexpr int ATTACKER[8] = {0, 0, 0, 0, 0, 1, 2, 3};

template <int S>
constexpr int relativeSquare(int sq) {
    return S == WHITE ? sq : sq ^ 56;
}
template <int S>
constexpr int relativeRank(int sq) {
    return S == WHITE ? sq >> 3 : 7 - (sq >> 3);
}

int distance(int a, int b) { return Squares::DISTANCE[(a << 6) | b]; }

// Inlined into each form of the evaluation below, so that each counts with its own instructions.
[[gnu::always_inline]] inline int count(uint64_t bb) { return __builtin_popcountll(bb); }

// One evaluation's working state: the score so far (white's view, packed) and the attack maps.
template <bool Trace>
struct Context {
    const Board& b;
    EvalTrace* trace;
    int32_t score = 0;
    PawnEntry* pawns = nullptr;
    // Squares each side's pawns attack, and those they attack now or could after advancing.
    uint64_t pawnAttacks[2] = {};
    uint64_t pawnSpan[2] = {};
    // Squares attacked by each side: [0] by any man, then by the kind of man (pawn 1 ... queen 7).
    uint64_t attacked[2][8] = {};
    // Squares attacked at least twice.
    uint64_t attacked2[2] = {};
    uint64_t mobilityArea[2] = {};
    uint64_t outposts[2] = {};
    int kingSq[2] = {};
    // How the side's men attack the enemy king's zone.
    int attackers[2] = {};
    int attackerKinds[2][4] = {};
    int zoneAttacks[2] = {};

    Context(const Board& board, EvalTrace* t) : b(board), trace(t) {
        kingSq[WHITE] = board.whiteKingSq;
        kingSq[BLACK] = board.blackKingSq;
        for (int side = 0; side < 2; ++side) {
            pawnAttacks[side] = EvalMasks::pawnAttacks(side, side == WHITE ? board.whitePawns : board.blackPawns);
            pawnSpan[side] = EvalMasks::fillForward(side, pawnAttacks[side]);
        }
    }

    // A term counts `count` times for side S.
    template <int S>
    [[gnu::always_inline]] void add(int index, int count = 1) {
        const int c = S == WHITE ? count : -count;
        score += EvalWeights::packed(index) * c;
        if constexpr (Trace) trace->coefficient[index] = int16_t(trace->coefficient[index] + c);
    }

    template <int S>
    [[gnu::always_inline]] void pawnStructure(PawnEntry& e) {
        constexpr int E = S ^ 1;
        const uint64_t own = Own<S>::pawns(b), enemy = Own<E>::pawns(b);
        const uint64_t enemyAttacks = pawnAttacks[E];
        e.passed[S] = 0;
        for (uint64_t bb = own; bb;) {
            const int sq = popFirst(bb);
            const int r = relativeRank<S>(sq);
            const uint64_t bit = Bitboards::BIT[sq];
            add<S>(T::at(T::PAWN_VALUE));
            add<S>(T::at(T::PAWN_SQUARES, relativeSquare<S>(sq)));
            if (EvalMasks::FORWARD[S][sq] & own) add<S>(T::at(T::PAWN_DOUBLED));
            const bool isolated = !(EvalMasks::adjacentFiles(sq & 7) & own);
            if (isolated) add<S>(T::at(T::PAWN_ISOLATED));
            // The own pawns that guard this one stand where an enemy pawn here would capture.
            if (Own<E>::pawnCaptures(sq) & own) add<S>(T::at(T::PAWN_SUPPORTED, r));
            if ((((bit << 1) & ~EvalMasks::FILE_A) | ((bit >> 1) & ~EvalMasks::FILE_H)) & own)
                add<S>(T::at(T::PAWN_PHALANX, r));
            // Backward: no pawn beside or behind can come to guard it, and an enemy pawn guards
            // the square it would step to.
            if (!isolated && !(EvalMasks::SUPPORT_SPAN[S][sq] & own) &&
                (enemyAttacks & Bitboards::BIT[sq + Own<S>::UP]))
                add<S>(T::at(T::PAWN_BACKWARD));
            if (!(EvalMasks::PASSED_SPAN[S][sq] & enemy) && !(EvalMasks::FORWARD[S][sq] & own)) {
                e.passed[S] |= bit;
                add<S>(T::at(T::PASSED_PAWN, r));
            }
        }
    }

    // Attack maps of pawns and kings, the squares that count for mobility, the outposts.
    template <int S>
    [[gnu::always_inline]] void prepare() {
        constexpr int E = S ^ 1;
        const uint64_t kingAttacks = Bitboards::KING_MOVES[kingSq[S]];
        attacked[S][Pieces::PAWN] = pawnAttacks[S];
        attacked[S][Pieces::KING] = kingAttacks;
        attacked[S][0] = pawnAttacks[S] | kingAttacks;
        attacked2[S] = pawnAttacks[S] & kingAttacks;
        mobilityArea[S] = ~(Own<S>::pawns(b) | Bitboards::BIT[kingSq[S]] | pawnAttacks[E]);
        outposts[S] = EvalMasks::OUTPOST_RANKS[S] & pawnAttacks[S] & ~pawnSpan[E];
    }

    template <int S, int Kind>
    [[gnu::always_inline]] void pieces() {
        constexpr int E = S ^ 1;
        constexpr int VALUE = Kind == Pieces::KNIGHT   ? T::KNIGHT_VALUE
                              : Kind == Pieces::BISHOP ? T::BISHOP_VALUE
                              : Kind == Pieces::ROOK   ? T::ROOK_VALUE
                                                       : T::QUEEN_VALUE;
        constexpr int SQUARES = Kind == Pieces::KNIGHT   ? T::KNIGHT_SQUARES
                                : Kind == Pieces::BISHOP ? T::BISHOP_SQUARES
                                : Kind == Pieces::ROOK   ? T::ROOK_SQUARES
                                                         : T::QUEEN_SQUARES;
        constexpr int MOBILITY = Kind == Pieces::KNIGHT   ? T::KNIGHT_MOBILITY
                                 : Kind == Pieces::BISHOP ? T::BISHOP_MOBILITY
                                 : Kind == Pieces::ROOK   ? T::ROOK_MOBILITY
                                                          : T::QUEEN_MOBILITY;
        const uint64_t ownPawns = Own<S>::pawns(b), enemyPawns = Own<E>::pawns(b);
        const uint64_t enemyZone = EvalMasks::KING_ZONE[E][kingSq[E]];
        uint64_t bb = Kind == Pieces::KNIGHT   ? Own<S>::knights(b)
                      : Kind == Pieces::BISHOP ? Own<S>::bishops(b)
                      : Kind == Pieces::ROOK   ? Own<S>::rooks(b)
                                               : Own<S>::queens(b);
        if (Kind == Pieces::BISHOP && (bb & EvalMasks::LIGHT_SQUARES) && (bb & ~EvalMasks::LIGHT_SQUARES))
            add<S>(T::at(T::BISHOP_PAIR));
        while (bb) {
            const int sq = popFirst(bb);
            add<S>(T::at(T::Term(VALUE)));
            add<S>(T::at(T::Term(SQUARES), relativeSquare<S>(sq)));
            const uint64_t attacks = Kind == Pieces::KNIGHT   ? Bitboards::KNIGHT_MOVES[sq]
                                     : Kind == Pieces::BISHOP ? b.bishopAttacks(sq)
                                     : Kind == Pieces::ROOK   ? b.rookAttacks(sq)
                                                              : b.queenAttacks(sq);
            attacked2[S] |= attacked[S][0] & attacks;
            attacked[S][0] |= attacks;
            attacked[S][Kind] |= attacks;
            add<S>(T::at(T::Term(MOBILITY), count(attacks & mobilityArea[S])));
            if (attacks & enemyZone) {
                ++attackers[S];
                ++attackerKinds[S][ATTACKER[Kind]];
                zoneAttacks[S] += count(attacks & enemyZone);
            }
            if constexpr (Kind == Pieces::KNIGHT || Kind == Pieces::BISHOP) {
                if (outposts[S] & Bitboards::BIT[sq])
                    add<S>(T::at(Kind == Pieces::KNIGHT ? T::KNIGHT_OUTPOST : T::BISHOP_OUTPOST));
            }
            if constexpr (Kind == Pieces::BISHOP) {
                const uint64_t colour = (EvalMasks::LIGHT_SQUARES & Bitboards::BIT[sq]) ? EvalMasks::LIGHT_SQUARES
                                                                                         : ~EvalMasks::LIGHT_SQUARES;
                add<S>(T::at(T::BISHOP_PAWNS_SAME_COLOUR), count(ownPawns & colour));
            }
            if constexpr (Kind == Pieces::ROOK) {
                const uint64_t file = EvalMasks::file(sq & 7);
                if (!(ownPawns & file)) add<S>(T::at((enemyPawns & file) ? T::ROOK_HALF_OPEN_FILE : T::ROOK_OPEN_FILE));
                if (relativeRank<S>(sq) == 6 &&
                    (relativeRank<S>(kingSq[E]) == 7 || (enemyPawns & EvalMasks::rank(S == WHITE ? 6 : 1))))
                    add<S>(T::at(T::ROOK_SEVENTH));
            }
        }
    }

    // The cover of S's king: pawns in front of it, enemy pawns coming, open files beside it.
    template <int S>
    [[gnu::always_inline]] void kingCover() {
        constexpr int E = S ^ 1;
        const int ksq = kingSq[S];
        add<S>(T::at(T::KING_SQUARES, relativeSquare<S>(ksq)));
        const uint64_t ownPawns = Own<S>::pawns(b), enemyPawns = Own<E>::pawns(b);
        const int kr = ksq >> 3;
        const uint64_t ahead = EvalMasks::ranksAhead(S, kr);
        const int centre = (ksq & 7) < 1 ? 1 : (ksq & 7) > 6 ? 6 : (ksq & 7);
        for (int f = centre - 1; f <= centre + 1; ++f) {
            const uint64_t file = EvalMasks::file(f);
            const uint64_t own = ownPawns & file & ahead;
            if (own) {
                const int nearest = S == WHITE ? std::countr_zero(own) : 63 - std::countl_zero(own);
                const int d = (nearest >> 3) > kr ? (nearest >> 3) - kr : kr - (nearest >> 3);
                add<S>(T::at(T::KING_SHIELD, d < 3 ? d - 1 : 2));
            } else {
                add<S>(T::at(T::KING_SHIELD, 3));
            }
            const uint64_t storm = enemyPawns & file & ahead;
            if (storm) {
                const int nearest = S == WHITE ? std::countr_zero(storm) : 63 - std::countl_zero(storm);
                const int d = (nearest >> 3) > kr ? (nearest >> 3) - kr : kr - (nearest >> 3);
                if (ownPawns & Bitboards::BIT[nearest - Own<S>::UP])
                    add<S>(T::at(T::KING_STORM_BLOCKED));
                else
                    add<S>(T::at(T::KING_STORM, d < 4 ? d - 1 : 3));
            }
            if (!(ownPawns & file)) add<S>(T::at((enemyPawns & file) ? T::KING_HALF_OPEN_FILE : T::KING_OPEN_FILE));
        }
    }

    // kingCover through the pawn entry, which keeps it for the king's last square.
    template <int S>
    [[gnu::always_inline]] void cachedKingCover() {
        PawnEntry& e = *pawns;
        if (e.coverKing[S] != kingSq[S]) {
            const int32_t before = score;
            score = 0;
            kingCover<S>();
            e.cover[S] = score;
            e.coverKing[S] = static_cast<int8_t>(kingSq[S]);
            score = before;
        }
        score += e.cover[S];
    }

    // S's king's danger from E's men: units summed, then a penalty that grows with their square.
    template <int S>
    [[gnu::always_inline]] void kingDanger() {
        constexpr int E = S ^ 1;
        if (attackers[E] < 2 && attackerKinds[E][3] == 0) return;
        const int ksq = kingSq[S];
        const uint64_t zone = EvalMasks::KING_ZONE[S][ksq];
        const uint64_t guardedByMen = attacked[S][Pieces::PAWN] | attacked[S][Pieces::KNIGHT] |
                                      attacked[S][Pieces::BISHOP] | attacked[S][Pieces::ROOK] |
                                      attacked[S][Pieces::QUEEN];
        const uint64_t weak = attacked[E][0] & zone & ~guardedByMen;
        const uint64_t safe = ~Own<E>::men(b) & (~attacked[S][0] | (weak & attacked2[E]));
        const uint64_t diagonals = b.bishopAttacks(ksq), lines = b.rookAttacks(ksq);
        const int checks[4] = {
            (Bitboards::KNIGHT_MOVES[ksq] & attacked[E][Pieces::KNIGHT] & safe) != 0,
            (diagonals & attacked[E][Pieces::BISHOP] & safe) != 0,
            (lines & attacked[E][Pieces::ROOK] & safe) != 0,
            ((diagonals | lines) & attacked[E][Pieces::QUEEN] & safe) != 0,
        };
        int32_t units = 0;
        auto tally = [&](int index, int n) {
            if (n == 0) return;
            units += EvalWeights::packed(index) * n;
            if constexpr (Trace) {
                int16_t& d = trace->danger[S][index - T::DANGER_FIRST];
                d = int16_t(d + n);
            }
        };
        for (int k = 0; k < 4; ++k) tally(T::at(T::DANGER_ATTACKER, k), attackerKinds[E][k]);
        tally(T::at(T::DANGER_ZONE_ATTACKS), zoneAttacks[E]);
        tally(T::at(T::DANGER_WEAK_SQUARES), count(weak));
        for (int k = 0; k < 4; ++k) tally(T::at(T::DANGER_SAFE_CHECK, k), checks[k]);
        tally(T::at(T::DANGER_NO_QUEEN), Own<E>::queens(b) == 0);
        tally(T::at(T::DANGER_BASE), 1);
        const int32_t penalty = TaperedScore::make(Evaluator::dangerPenaltyMg(TaperedScore::mg(units)),
                                                   Evaluator::dangerPenaltyEg(TaperedScore::eg(units)));
        score += S == WHITE ? -penalty : penalty;
    }

    // Enemy men that S attacks where it hurts: by a pawn, a minor or rook on a weaker or lone
    // man, by the king, and men nobody defends.
    template <int S>
    [[gnu::always_inline]] void threats() {
        constexpr int E = S ^ 1;
        const uint64_t enemies = Own<E>::men(b) & ~Bitboards::BIT[kingSq[E]];
        const uint64_t heavy = Own<E>::rooks(b) | Own<E>::queens(b);
        for (uint64_t bb = attacked[S][Pieces::PAWN] & enemies & ~Own<E>::pawns(b); bb;)
            add<S>(T::at(T::THREAT_BY_PAWN, VICTIM[b.piece[popFirst(bb)] & 7]));
        const uint64_t byMinors = attacked[S][Pieces::KNIGHT] | attacked[S][Pieces::BISHOP];
        for (uint64_t bb = byMinors & enemies & (~attacked[E][Pieces::PAWN] | heavy); bb;)
            add<S>(T::at(T::THREAT_BY_MINOR, VICTIM[b.piece[popFirst(bb)] & 7]));
        for (uint64_t bb = attacked[S][Pieces::ROOK] & enemies & (Own<E>::queens(b) | ~attacked[E][0]); bb;)
            add<S>(T::at(T::THREAT_BY_ROOK, VICTIM[b.piece[popFirst(bb)] & 7]));
        const uint64_t loose = enemies & ~attacked[E][0];
        if (const int n = count(attacked[S][Pieces::KING] & loose)) add<S>(T::at(T::THREAT_BY_KING), n);
        if (const int n = count(attacked[S][0] & loose)) add<S>(T::at(T::HANGING), n);
    }

    // S's passed pawns against what stands in front of them and the kings' distances.
    template <int S>
    [[gnu::always_inline]] void passedPawns() {
        constexpr int E = S ^ 1;
        for (uint64_t bb = pawns->passed[S]; bb;) {
            const int sq = popFirst(bb);
            const int r = relativeRank<S>(sq);
            const int stop = sq + Own<S>::UP;
            if (b.pieces & Bitboards::BIT[stop])
                add<S>(T::at(T::PASSED_BLOCKED, r));
            else if (!(EvalMasks::FORWARD[S][sq] & (b.pieces | attacked[E][0])))
                add<S>(T::at(T::PASSED_FREE, r));
            add<S>(T::at(T::PASSED_OWN_KING, r), distance(kingSq[S], stop));
            add<S>(T::at(T::PASSED_ENEMY_KING, r), distance(kingSq[E], stop));
        }
    }

    // A bare enemy king against enough to mate: towards the edge, the kings together, and for
    // bishop and knight towards a corner of the bishop's colour.
    template <int S>
    [[gnu::always_inline]] void mopUp() {
        constexpr int E = S ^ 1;
        const int ek = kingSq[E];
        if (Own<E>::men(b) != Bitboards::BIT[ek]) return;
        const uint64_t bishops = Own<S>::bishops(b), knights = Own<S>::knights(b);
        const bool mating = Own<S>::queens(b) || Own<S>::rooks(b) ||
                            (bishops && (knights || (bishops & (bishops - 1))));
        if (!mating) return;
        add<S>(T::at(T::MOPUP_EDGE), EvalMasks::CENTRE_DISTANCE[ek]);
        add<S>(T::at(T::MOPUP_KINGS_CLOSE), 14 - EvalMasks::manhattan(kingSq[S], ek));
        const bool bishopAndKnight = count(bishops) == 1 && count(knights) == 1 &&
                                     !Own<S>::queens(b) && !Own<S>::rooks(b) && !Own<S>::pawns(b);
        if (bishopAndKnight) {
            const bool light = bishops & EvalMasks::LIGHT_SQUARES;
            const int a = light ? Squares::H1 : Squares::A1, c = light ? Squares::A8 : Squares::H8;
            const int da = EvalMasks::manhattan(ek, a), dc = EvalMasks::manhattan(ek, c);
            add<S>(T::at(T::MOPUP_BN_CORNER), 7 - (da < dc ? da : dc));
        }
    }
};

// The men of a side in pawn units, for the endgame scaling only (not weights: it decides which
// endings are drawish, not what men are worth).
[[gnu::always_inline]] inline int pieceUnits(const Board& b, int side) {
    if (side == WHITE)
        return 3 * count(b.whiteKnights | b.whiteBishops) + 5 * count(b.whiteRooks) +
               9 * count(b.whiteQueens);
    return 3 * count(b.blackKnights | b.blackBishops) + 5 * count(b.blackRooks) +
           9 * count(b.blackQueens);
}

// The drawish endings' factor (in 64ths), judged for the side the endgame half favours.
[[gnu::always_inline]] inline int endgameScale(const Board& b, int eg) {
    const int strong = eg >= 0 ? WHITE : BLACK;
    const uint64_t strongPawns = strong == WHITE ? b.whitePawns : b.blackPawns;
    const uint64_t weakPawns = strong == WHITE ? b.blackPawns : b.whitePawns;
    const bool oneBishopEach = b.whiteBishops && !(b.whiteBishops & (b.whiteBishops - 1)) && b.blackBishops &&
                               !(b.blackBishops & (b.blackBishops - 1));
    if (strongPawns && !oneBishopEach) return Evaluator::NORMAL_SCALE;
    const int strongUnits = pieceUnits(b, strong), weakUnits = pieceUnits(b, strong ^ 1);
    if (!strongPawns) {
        // A lone minor, or nothing, cannot mate.
        if (strongUnits <= 3) return 0;
        // Two knights cannot force mate; against pawns they sometimes can.
        const uint64_t strongKnights = strong == WHITE ? b.whiteKnights : b.blackKnights;
        if (strongUnits == 6 && count(strongKnights) == 2) return weakPawns ? 16 : 0;
        // Up by at most a minor without pawns: a rook against a minor, and the like.
        if (strongUnits - weakUnits <= 3) return 16;
    }
    // Bishops of opposite colours, alone with pawns or with other pieces.
    if (oneBishopEach && !(b.whiteBishops & EvalMasks::LIGHT_SQUARES) != !(b.blackBishops & EvalMasks::LIGHT_SQUARES)) {
        if (pieceUnits(b, WHITE) == 3 && pieceUnits(b, BLACK) == 3) return 24;
        return 48;
    }
    return Evaluator::NORMAL_SCALE;
}

[[gnu::always_inline]] inline int phaseOf(const Board& b) {
    const int p = count(b.whiteKnights | b.whiteBishops | b.blackKnights | b.blackBishops) +
                  2 * count(b.whiteRooks | b.blackRooks) + 4 * count(b.whiteQueens | b.blackQueens);
    return p < Evaluator::MAX_PHASE ? p : Evaluator::MAX_PHASE;
}

template <bool Trace>
[[gnu::always_inline]] inline int evaluateWith(PawnCache& pawns, const Board& b, EvalTrace* trace) {
    if constexpr (Trace) std::memset(trace, 0, sizeof(EvalTrace));
    Context<Trace> c(b, trace);

    // Pawn structure first, so that the context's score is the pawn entry's score.
    PawnEntry fresh;
    if constexpr (Trace) {
        c.template pawnStructure<WHITE>(fresh);
        c.template pawnStructure<BLACK>(fresh);
        c.pawns = &fresh;
    } else {
        PawnEntry& e = pawns.at(b.whitePawns, b.blackPawns);
        if (!PawnCache::holds(e, b.whitePawns, b.blackPawns)) {
            c.template pawnStructure<WHITE>(e);
            c.template pawnStructure<BLACK>(e);
            e.pawns[WHITE] = b.whitePawns;
            e.pawns[BLACK] = b.blackPawns;
            e.score = c.score;
            e.coverKing[WHITE] = e.coverKing[BLACK] = PawnEntry::NO_KING;
        }
        c.score = e.score;
        c.pawns = &e;
    }

    c.template prepare<WHITE>();
    c.template prepare<BLACK>();
    c.template pieces<WHITE, Pieces::KNIGHT>();
    c.template pieces<BLACK, Pieces::KNIGHT>();
    c.template pieces<WHITE, Pieces::BISHOP>();
    c.template pieces<BLACK, Pieces::BISHOP>();
    c.template pieces<WHITE, Pieces::ROOK>();
    c.template pieces<BLACK, Pieces::ROOK>();
    c.template pieces<WHITE, Pieces::QUEEN>();
    c.template pieces<BLACK, Pieces::QUEEN>();
    if constexpr (Trace) {
        c.template kingCover<WHITE>();
        c.template kingCover<BLACK>();
    } else {
        c.template cachedKingCover<WHITE>();
        c.template cachedKingCover<BLACK>();
    }
    c.template kingDanger<WHITE>();
    c.template kingDanger<BLACK>();
    c.template threats<WHITE>();
    c.template threats<BLACK>();
    c.template passedPawns<WHITE>();
    c.template passedPawns<BLACK>();
    c.template mopUp<WHITE>();
    c.template mopUp<BLACK>();
    const int side = b.state->side;
    if (side == WHITE)
        c.template add<WHITE>(T::at(T::TEMPO));
    else
        c.template add<BLACK>(T::at(T::TEMPO));

    const int mg = TaperedScore::mg(c.score), eg = TaperedScore::eg(c.score);
    const int ph = phaseOf(b);
    const int scale = endgameScale(b, eg);
    int v = Evaluator::taper(mg, eg, ph, scale);
    if (side == BLACK) v = -v;
    if (v > Evaluator::SCORE_LIMIT - 1) v = Evaluator::SCORE_LIMIT - 1;
    if (v < 1 - Evaluator::SCORE_LIMIT) v = 1 - Evaluator::SCORE_LIMIT;
    if constexpr (Trace) {
        trace->phase = ph;
        trace->scale = scale;
        trace->side = side;
        trace->score = v;
    }
    return v;
}

// Most amd64 processors count bits in one instruction, the others in a dozen; a build for all of
// them (without -mpopcnt) also carries a form that counts with the instruction, and takes it
// where the processor has one.
#if defined(__x86_64__) && !defined(__POPCNT__)
#define ORRENDAL_EVAL_POPCOUNT_AT_RUN_TIME 1
[[gnu::target("popcnt")]] int evaluateHardwarePopcount(PawnCache& pawns, const Board& b) {
    return evaluateWith<false>(pawns, b, nullptr);
}

const bool HAS_POPCOUNT = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("popcnt") != 0;
}();
#endif

}  // namespace

int Evaluator::phase(const Board& b) { return phaseOf(b); }

template <>
int Evaluator::run<false>(const Board& b, EvalTrace*) {
#ifdef ORRENDAL_EVAL_POPCOUNT_AT_RUN_TIME
    if (HAS_POPCOUNT) return evaluateHardwarePopcount(pawns, b);
#endif
    return evaluateWith<false>(pawns, b, nullptr);
}

template <>
int Evaluator::run<true>(const Board& b, EvalTrace* trace) {
    return evaluateWith<true>(pawns, b, trace);
}

int Evaluator::scoreOf(const EvalTrace& t) {
    long long mg = 0, eg = 0;
    for (int i = 0; i < EvalTerms::WEIGHT_COUNT; ++i) {
        if (t.coefficient[i] == 0) continue;
        mg += t.coefficient[i] * EvalWeights::get(i).mg;
        eg += t.coefficient[i] * EvalWeights::get(i).eg;
    }
    for (int king = 0; king < 2; ++king) {
        int unitsMg = 0, unitsEg = 0;
        for (int j = 0; j < EvalTerms::DANGER_COUNT; ++j) {
            unitsMg += t.danger[king][j] * EvalWeights::get(EvalTerms::DANGER_FIRST + j).mg;
            unitsEg += t.danger[king][j] * EvalWeights::get(EvalTerms::DANGER_FIRST + j).eg;
        }
        const int sign = king == WHITE ? -1 : 1;
        mg += sign * dangerPenaltyMg(unitsMg);
        eg += sign * dangerPenaltyEg(unitsEg);
    }
    return taper(int(mg), int(eg), t.phase, t.scale);
}

}  // namespace orrendal
