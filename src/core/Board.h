// The one mutable chess position: redundant bitboards, square array and counters, and a record chain.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "core/Bitboards.h"
#include "core/BoardState.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Squares.h"
#include "core/ZobristKeys.h"

namespace orrendal {

class Position;

class Board {
public:
    // The record of the current ply. The board owns the whole chain it belongs to.
    BoardState* state = nullptr;

    uint64_t whitePawns = 0, whiteKnights = 0, whiteBishops = 0, whiteRooks = 0, whiteQueens = 0;
    uint64_t blackPawns = 0, blackKnights = 0, blackBishops = 0, blackRooks = 0, blackQueens = 0;
    // Kings have no bitboard of their own: they are in these two and in the king squares.
    uint64_t whitePieces = 0;
    uint64_t pieces = 0;
    // `pieces` in the rotated layouts of Bitboards.
    uint64_t pieces_45 = 0, pieces_90 = 0, pieces_315 = 0;

    int8_t piece[64] = {};
    int whiteKingSq = NO_SQUARE, blackKingSq = NO_SQUARE;
    // Pawns, and knights + bishops + rooks + queens, of each colour.
    int noWhitePawns = 0, noWhiteNonPawns = 0, noBlackPawns = 0, noBlackNonPawns = 0;

    // The start position.
    Board();
    // A private copy for a search: the record window back to the last capture or pawn move.
    Board(const Board& other);
    Board& operator=(const Board& other);
    ~Board();

    // Throws std::invalid_argument("opponent's king is checked") and leaves the board as it was when
    // the side not to move is attacked.
    void setPosition(const Position& position);

    int getPiece(int square) const { return piece[square]; }
    uint64_t blackPieces() const { return pieces ^ whitePieces; }
    // The bitboard of a piece code other than a king or an unused code.
    uint64_t& bitboardOf(int code);
    uint64_t bitboardOf(int code) const { return const_cast<Board*>(this)->bitboardOf(code); }

    bool canUndoMove() const { return state->previous != nullptr; }

    bool hasAnyNonPawn() const { return (state->side == WHITE ? noWhiteNonPawns : noBlackNonPawns) != 0; }
    int getMaxNonPawns() const { return noWhiteNonPawns > noBlackNonPawns ? noWhiteNonPawns : noBlackNonPawns; }

    // Draw tests of the search and of the game, reading only the record chain.
    bool isDrawn() const {
        const int idle = state->idle;
        if (idle < 4) return false;
        if (idle > 100) return true;
        return countRepetitions(2) >= 2;
    }
    bool drawnBy3xRepetition() const { return countRepetitions(3) >= 3; }
    bool drawnBy50MovesRule() const { return state->idle > 100; }
    // Neither side can ever mate: bare kings, a lone minor piece, or bishops all on one colour.
    bool hasInsufficientMaterial() const {
        if (whitePawns | blackPawns | whiteRooks | blackRooks | whiteQueens | blackQueens) return false;
        constexpr uint64_t LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;
        const uint64_t knights = whiteKnights | blackKnights;
        const uint64_t bishops = whiteBishops | blackBishops;
        if (std::popcount(knights) + std::popcount(bishops) <= 1) return true;
        return knights == 0 && ((bishops & LIGHT_SQUARES) == 0 || (bishops & ~LIGHT_SQUARES) == 0);
    }

    // Sliding attacks on the current occupancy, one table read per line.
    uint64_t rankAttacks(int sq) const {
        return Bitboards::RANK_SLIDES[(sq << 6) | int((pieces >> ((sq & 56) + 1)) & 63)];
    }
    uint64_t fileAttacks(int sq) const {
        return Bitboards::FILE_SLIDES[(sq << 6) | int((pieces_90 >> Bitboards::FILE_SHIFT[sq]) & 63)];
    }
    uint64_t dia315Attacks(int sq) const {
        return Bitboards::DIA_UP_SLIDES[(sq << 6) | int((pieces_315 >> Bitboards::DIA_UP_SHIFT[sq]) & 63)];
    }
    uint64_t dia45Attacks(int sq) const {
        return Bitboards::DIA_DOWN_SLIDES[(sq << 6) | int((pieces_45 >> Bitboards::DIA_DOWN_SHIFT[sq]) & 63)];
    }
    uint64_t rookAttacks(int sq) const { return rankAttacks(sq) | fileAttacks(sq); }
    uint64_t bishopAttacks(int sq) const { return dia315Attacks(sq) | dia45Attacks(sq); }
    uint64_t queenAttacks(int sq) const { return rookAttacks(sq) | bishopAttacks(sq); }

    bool isAttackedByWhite(int sq) const {
        return attackedByWhiteMen(sq) || Squares::DISTANCE[(sq << 6) | whiteKingSq] == 1;
    }
    bool isAttackedByBlack(int sq) const {
        return attackedByBlackMen(sq) || Squares::DISTANCE[(sq << 6) | blackKingSq] == 1;
    }
    // Whether the king of the side to move is attacked; kings never give check.
    bool isChecked() const {
        return state->side == WHITE ? attackedByBlackMen(whiteKingSq) : attackedByWhiteMen(blackKingSq);
    }

    uint64_t getWhiteAttackers(int sq) const {
        return (Bitboards::KING_MOVES[sq] & Bitboards::BIT[whiteKingSq]) |
               (Bitboards::BLACK_PAWN_CAPS[sq] & whitePawns) | getWhiteMinMajAttackers(sq);
    }
    uint64_t getBlackAttackers(int sq) const {
        return (Bitboards::KING_MOVES[sq] & Bitboards::BIT[blackKingSq]) |
               (Bitboards::WHITE_PAWN_CAPS[sq] & blackPawns) | getBlackMinMajAttackers(sq);
    }
    uint64_t getWhiteMinMajAttackers(int sq) const {
        return (Bitboards::KNIGHT_MOVES[sq] & whiteKnights) |
               (bishopAttacks(sq) & (whiteBishops | whiteQueens)) | (rookAttacks(sq) & (whiteRooks | whiteQueens));
    }
    uint64_t getBlackMinMajAttackers(int sq) const {
        return (Bitboards::KNIGHT_MOVES[sq] & blackKnights) |
               (bishopAttacks(sq) & (blackBishops | blackQueens)) | (rookAttacks(sq) & (blackRooks | blackQueens));
    }
    // The men of one piece code that attack a square; 0 for EMPTY and the unused codes.
    uint64_t getAttackers(int sq, int code) const;

    // Called after the man on `from` has been lifted: whether a slider now sees the king through it.
    bool isPinnedToWhiteKing(int from) const {
        return pinnedThrough(from, whiteKingSq, blackRooks | blackQueens, blackBishops | blackQueens);
    }
    bool isPinnedToBlackKing(int from) const {
        return pinnedThrough(from, blackKingSq, whiteRooks | whiteQueens, whiteBishops | whiteQueens);
    }

    // Move generation (BoardGenerate.cpp). Each generator writes from list[start] on and returns
    // the index after the last move written. The capture and quiet generators are pseudo-legal.
    int generateCaptures(int32_t* list, int start) const;
    int generateQuies(int32_t* list, int start) const;
    int generateNonCaptures(int32_t* list, int start) const;
    int generateCheckEvasions(int32_t* list, int start) const;
    int generateLegalMoves(int32_t* list, int start);
    // The length generateLegalMoves would give, found faster where no list is wanted.
    int countLegalMoves();

    // Static exchange evaluation (BoardSee.cpp).
    int getSeeScore(int32_t move) const;
    // What the capture itself wins, the promotion included: no exchange that starts with the move
    // gains more.
    static int getCaptureGain(int32_t move) {
        const int promotion = Moves::getPromotion(move);
        const int gain = Pieces::MATERIAL_VALUE[Moves::getCaptured(move)];
        if (promotion == Pieces::EMPTY) return gain;
        return gain + Pieces::MATERIAL_VALUE[promotion] - Pieces::MATERIAL_VALUE[Pieces::WHITE_PAWN];
    }
    uint64_t getXRayers(int square, int target) const;

    // Making and unmaking (BoardMake.cpp). doMove returns false, with the board unchanged, when the
    // move would leave the mover's king attacked.
    bool doMove(int32_t move);
    // The key the null move gives.
    uint64_t nullKey() const {
        return state->key ^ ZobristKeys::SIDE ^ ZobristKeys::epKey(state->epSquare);
    }
    // The key the position gets from an ordinary move, without its change of castling rights: good
    // enough to start loading a table slot before the move is made, never a key to store.
    uint64_t keyAfter(int32_t move) const {
        const int to = move & 63, from = (move >> 6) & 63, code = (move >> 12) & 15;
        const int captured = (move >> 16) & 15, promotion = (move >> 20) & 15;
        uint64_t key = state->key ^ ZobristKeys::SIDE ^ ZobristKeys::PIECE[code][from] ^
                       ZobristKeys::PIECE[promotion != 0 ? promotion : code][to] ^ ZobristKeys::PIECE[captured][to];
        key ^= ZobristKeys::epKey(state->epSquare);
        if ((code & 7) == Pieces::PAWN && (to - from == 16 || from - to == 16))
            key ^= ZobristKeys::EP_SQUARE[(from + to) >> 1];
        return key;
    }
    void undoMove();
    // A man appears on or leaves the square in the occupancy and its three rotations.
    void toggleOccupancy(int sq) {
        pieces ^= Bitboards::BIT[sq];
        pieces_90 ^= Bitboards::BIT_90[sq];
        pieces_45 ^= Bitboards::BIT_45[sq];
        pieces_315 ^= Bitboards::BIT_315[sq];
    }
    int doNullMove();
    void undoNullMove();

    // The moves of the record chain from its first record, numbered (BoardMake.cpp).
    std::string getMoveString();

    // Grows the record chain by `count` records beyond the current one, so that a search reaching
    // that depth does not allocate.
    void reserveStates(int count);

    // Compact diagram, and the framed one with rank 1 on top when flipped.
    std::string toString() const;
    std::string getNiceBoardString(bool flipped = false) const;

private:
    struct NoChain {};
    explicit Board(NoChain) {}

    int countRepetitions(int enough) const {
        const BoardState* s = state;
        const uint64_t key = s->key;
        int count = 1;
        for (int i = s->idle; i > 0 && s->previous != nullptr; --i) {
            s = s->previous;
            if (s->key == key && ++count >= enough) break;
        }
        return count;
    }

    bool attackedByWhiteMen(int sq) const {
        return (Bitboards::KNIGHT_MOVES[sq] & whiteKnights) || (Bitboards::BLACK_PAWN_CAPS[sq] & whitePawns) ||
               (bishopAttacks(sq) & (whiteBishops | whiteQueens)) || (rookAttacks(sq) & (whiteRooks | whiteQueens));
    }
    bool attackedByBlackMen(int sq) const {
        return (Bitboards::KNIGHT_MOVES[sq] & blackKnights) || (Bitboards::WHITE_PAWN_CAPS[sq] & blackPawns) ||
               (bishopAttacks(sq) & (blackBishops | blackQueens)) || (rookAttacks(sq) & (blackRooks | blackQueens));
    }

    bool pinnedThrough(int from, int kingSq, uint64_t straight, uint64_t diagonal) const {
        const uint64_t king = Bitboards::BIT[kingSq];
        switch (Squares::DIR_4[(kingSq << 6) | from]) {
        case 1: { uint64_t a = rankAttacks(from); return (a & king) && (a & straight); }
        case 2: { uint64_t a = fileAttacks(from); return (a & king) && (a & straight); }
        case 3: { uint64_t a = dia315Attacks(from); return (a & king) && (a & diagonal); }
        case 4: { uint64_t a = dia45Attacks(from); return (a & king) && (a & diagonal); }
        default: return false;
        }
    }

    // Places the men of a position on an empty board and returns the white-minus-black score.
    int placeMen(const Position& position);
    void copyMenFrom(const Board& other);
};

}  // namespace orrendal
