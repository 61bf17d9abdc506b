// The names of the tapered evaluation's terms: one list gives the weights, the trace and the file.
#pragma once

#include <array>
#include <string_view>

namespace orrendal {

// Each entry: the term's name, how many weights it has (1 for a single weight, more for an indexed
// family such as a square table or a mobility table) and whether it counts into the king's danger
// (a nonlinear sum, see Evaluator) instead of straight into the score.
//
// Families are indexed from white's point of view: squares a1 = 0 ... h8 = 63 (a black man on s
// takes the entry of s ^ 56), ranks 0 (first) to 7 (eighth) counted from the side's own side,
// victims by kind pawn 0, knight 1, bishop 2, rook 3, queen 4, attackers knight 0, bishop 1,
// rook 2, queen 3.
// clang-format off
#define ORRENDAL_EVAL_TERMS(X)                                                                     \
    /* material, and where each kind of man stands */                                               \
    X(PAWN_VALUE, 1, false)                                                                         \
    X(KNIGHT_VALUE, 1, false)                                                                       \
    X(BISHOP_VALUE, 1, false)                                                                       \
    X(ROOK_VALUE, 1, false)                                                                         \
    X(QUEEN_VALUE, 1, false)                                                                        \
    X(PAWN_SQUARES, 64, false)                                                                      \
    X(KNIGHT_SQUARES, 64, false)                                                                    \
    X(BISHOP_SQUARES, 64, false)                                                                    \
    X(ROOK_SQUARES, 64, false)                                                                      \
    X(QUEEN_SQUARES, 64, false)                                                                     \
    X(KING_SQUARES, 64, false)                                                                      \
    /* squares a man reaches that no enemy pawn guards and no own pawn or king holds */             \
    X(KNIGHT_MOBILITY, 9, false)                                                                    \
    X(BISHOP_MOBILITY, 14, false)                                                                   \
    X(ROOK_MOBILITY, 15, false)                                                                     \
    X(QUEEN_MOBILITY, 28, false)                                                                    \
    /* pawn structure, kept in the pawn cache */                                                    \
    X(PAWN_DOUBLED, 1, false)                                                                       \
    X(PAWN_ISOLATED, 1, false)                                                                      \
    X(PAWN_BACKWARD, 1, false)                                                                      \
    X(PAWN_SUPPORTED, 8, false)                                                                     \
    X(PAWN_PHALANX, 8, false)                                                                       \
    X(PASSED_PAWN, 8, false)                                                                        \
    /* passed pawns against the men in front of them and the kings, by rank */                      \
    X(PASSED_BLOCKED, 8, false)                                                                     \
    X(PASSED_FREE, 8, false)                                                                        \
    X(PASSED_OWN_KING, 8, false)                                                                    \
    X(PASSED_ENEMY_KING, 8, false)                                                                  \
    /* the king's cover: the own pawn nearest in front of it on its file and the two beside, by   */ \
    /* distance 1, 2, 3 or more, or none; the enemy pawn nearest in front, by distance 1 to 4+   */ \
    X(KING_SHIELD, 4, false)                                                                        \
    X(KING_STORM, 4, false)                                                                         \
    X(KING_STORM_BLOCKED, 1, false)                                                                 \
    X(KING_OPEN_FILE, 1, false)                                                                     \
    X(KING_HALF_OPEN_FILE, 1, false)                                                                \
    /* the king's danger: units summed per king, then turned into a penalty that grows faster  */  \
    X(DANGER_ATTACKER, 4, true)                                                                     \
    X(DANGER_ZONE_ATTACKS, 1, true)                                                                 \
    X(DANGER_WEAK_SQUARES, 1, true)                                                                 \
    X(DANGER_SAFE_CHECK, 4, true)                                                                   \
    X(DANGER_NO_QUEEN, 1, true)                                                                     \
    X(DANGER_BASE, 1, true)                                                                         \
    /* the pieces */                                                                                \
    X(BISHOP_PAIR, 1, false)                                                                        \
    X(BISHOP_PAWNS_SAME_COLOUR, 1, false)                                                           \
    X(KNIGHT_OUTPOST, 1, false)                                                                     \
    X(BISHOP_OUTPOST, 1, false)                                                                     \
    X(ROOK_OPEN_FILE, 1, false)                                                                     \
    X(ROOK_HALF_OPEN_FILE, 1, false)                                                                \
    X(ROOK_SEVENTH, 1, false)                                                                       \
    /* threats against enemy men, by the kind of the victim; men nobody defends */                  \
    X(THREAT_BY_PAWN, 5, false)                                                                     \
    X(THREAT_BY_MINOR, 5, false)                                                                    \
    X(THREAT_BY_ROOK, 5, false)                                                                     \
    X(THREAT_BY_KING, 1, false)                                                                     \
    X(HANGING, 1, false)                                                                            \
    /* a lone king driven to the edge, the kings brought together, KBNK's corner */                \
    X(MOPUP_EDGE, 1, false)                                                                         \
    X(MOPUP_KINGS_CLOSE, 1, false)                                                                  \
    X(MOPUP_BN_CORNER, 1, false)                                                                    \
    /* the side to move */                                                                          \
    X(TEMPO, 1, false)
// clang-format on

class EvalTerms {
public:
    enum Term : int {
#define ORRENDAL_EVAL_TERM_ENUM(name, size, danger) name,
        ORRENDAL_EVAL_TERMS(ORRENDAL_EVAL_TERM_ENUM)
#undef ORRENDAL_EVAL_TERM_ENUM
        TERM_COUNT
    };

    struct Info {
        std::string_view name;
        int size;
        bool danger;
        int offset;  // index of the term's first weight in the table
    };

    static constexpr std::array<Info, TERM_COUNT> INFO = [] {
        std::array<Info, TERM_COUNT> info{{
#define ORRENDAL_EVAL_TERM_INFO(name, size, danger) {#name, size, danger, 0},
            ORRENDAL_EVAL_TERMS(ORRENDAL_EVAL_TERM_INFO)
#undef ORRENDAL_EVAL_TERM_INFO
        }};
        int offset = 0;
        for (Info& i : info) {
            i.offset = offset;
            offset += i.size;
        }
        return info;
    }();

    // Number of weights in the whole table.
    static constexpr int WEIGHT_COUNT = INFO[TERM_COUNT - 1].offset + INFO[TERM_COUNT - 1].size;

    // Index in the table of the weight `index` of a term.
    static constexpr int at(Term term, int index = 0) { return INFO[term].offset + index; }

    // The danger terms lie together, so the trace keeps their per-side counts in one short array.
    static constexpr int DANGER_FIRST = INFO[DANGER_ATTACKER].offset;
    static constexpr int DANGER_COUNT = INFO[DANGER_BASE].offset + INFO[DANGER_BASE].size - DANGER_FIRST;
    static constexpr bool dangerLiesTogether() {
        for (int t = 0; t < TERM_COUNT; ++t) {
            const bool inside = INFO[t].offset >= DANGER_FIRST && INFO[t].offset < DANGER_FIRST + DANGER_COUNT;
            if (inside != INFO[t].danger) return false;
        }
        return true;
    }
};

static_assert(EvalTerms::dangerLiesTogether(), "the danger terms must be listed together");

}  // namespace orrendal
