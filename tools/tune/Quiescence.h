// A search of captures and promotions alone over an evaluation: it tells a quiet position, whose
// static score no exchange would change, from one where material is still hanging.
#pragma once

#include <cstdint>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Pieces.h"

namespace orrendal {

// Eval is any evaluator with int evaluate(const Board&), scoring from the side to move's view.
// The search stands pat at every node, tries captures and queen promotions in order of victim
// then attacker, and leaves out those that lose material by exchange: a losing capture cannot lift
// the stand-pat score, so it never tells a quiet position from a noisy one. A node in check has no
// stand-pat score: every evasion is searched (the board refuses an illegal move only out of check).
template <class Eval>
class Quiescence {
public:
    explicit Quiescence(Eval& eval) : eval(eval) {}

    // The score from the side to move's view; the board is left as it was.
    int search(Board& board) { return search(board, -INFINITE, INFINITE, 0); }

    // Whether the static score is the quiescence score.
    bool isQuiet(Board& board) { return search(board) == eval.evaluate(board); }

private:
    static constexpr int INFINITE = 32000;
    // Exchanges longer than this are cut short at their stand-pat score: no board holds one.
    static constexpr int MAX_PLY = 40;

    // What decides the order: the victim first, the cheaper attacker among equal victims.
    static int orderKey(int32_t move) {
        const int victim = Pieces::MATERIAL_VALUE[Moves::getCaptured(move)] +
                           Pieces::MATERIAL_VALUE[Moves::getPromotion(move)];
        const int mover = Moves::getPiece(move) & 7;
        return victim * 8 - mover;
    }

    int search(Board& board, int alpha, int beta, int ply) {
        if (board.isChecked() && ply < MAX_PLY) return evade(board, alpha, beta, ply);
        const int standPat = eval.evaluate(board);
        if (standPat >= beta || ply >= MAX_PLY) return standPat;
        int best = standPat;
        if (standPat > alpha) alpha = standPat;

        int32_t moves[Moves::MAX_MOVES];
        int n = board.generateQuies(moves, 0);
        // Promotions by a push: the generator of quiet moves has them; only the queen is tried.
        const int end = board.generateNonCaptures(moves, n);
        for (int i = n; i < end; ++i)
            if ((Moves::getPromotion(moves[i]) & 7) == Pieces::QUEEN) moves[n++] = moves[i];
        // Insertion sort: a handful of moves.
        for (int i = 1; i < n; ++i) {
            const int32_t m = moves[i];
            const int key = orderKey(m);
            int j = i;
            for (; j > 0 && orderKey(moves[j - 1]) < key; --j) moves[j] = moves[j - 1];
            moves[j] = m;
        }
        for (int i = 0; i < n; ++i) {
            const int32_t move = moves[i];
            if (board.getSeeScore(move) < 0) continue;
            if (!board.doMove(move)) continue;
            const int score = -search(board, -beta, -alpha, ply + 1);
            board.undoMove();
            if (score > best) {
                best = score;
                if (score > alpha) alpha = score;
                if (score >= beta) break;
            }
        }
        return best;
    }

    int evade(Board& board, int alpha, int beta, int ply) {
        int32_t moves[Moves::MAX_MOVES];
        const int n = board.generateCheckEvasions(moves, 0);
        int best = -INFINITE;
        for (int i = 0; i < n; ++i) {
            if (!board.doMove(moves[i])) continue;
            const int score = -search(board, -beta, -alpha, ply + 1);
            board.undoMove();
            if (score > best) {
                best = score;
                if (score > alpha) alpha = score;
                if (score >= beta) break;
            }
        }
        // Mated: as bad as a score gets, nearer mates worse.
        return best == -INFINITE ? -INFINITE + ply : best;
    }

    Eval& eval;
};

}  // namespace orrendal
