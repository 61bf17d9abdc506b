/*
 * Sets up, copies and prints the board. A new position is first built and tested on a scratch
 * board and copied over only once it is accepted, so a rejected one changes nothing. The men are
 * plain values that copyMenFrom transfers, while the record chain is owned through a raw pointer:
 * each board needs a chain of its own, and replacing it means deleting the old one.
 */
#include "core/Board.h"

#include <stdexcept>
#include <utility>

#include "core/Evaluation.h"
#include "core/Position.h"
#include "core/ZobristKeys.h"
#include "utils/Text.h"

namespace orrendal {

Board::Board() { setPosition(Position::initial()); }

// The chain is copied rather than shared, since both destructors delete the chain they hold.
Board::Board(const Board& other) {
    copyMenFrom(other);
    state = other.state->getCopyOfStates();
}

Board& Board::operator=(const Board& other) {
    if (this != &other) {
        // The copy is made before anything changes, so a failed allocation leaves this board
        // intact with its old chain.
        BoardState* copy = other.state->getCopyOfStates();
        copyMenFrom(other);
        BoardState::deleteChain(state);
        state = copy;
    }
    return *this;
}

Board::~Board() { BoardState::deleteChain(state); }

// Transfers everything except the record chain, which the callers handle. A new field describing
// the men must be added here too, or copies and setPosition would lose it.
void Board::copyMenFrom(const Board& o) {
    whitePawns = o.whitePawns;
    whiteKnights = o.whiteKnights;
    whiteBishops = o.whiteBishops;
    whiteRooks = o.whiteRooks;
    whiteQueens = o.whiteQueens;
    blackPawns = o.blackPawns;
    blackKnights = o.blackKnights;
    blackBishops = o.blackBishops;
    blackRooks = o.blackRooks;
    blackQueens = o.blackQueens;
    whitePieces = o.whitePieces;
    pieces = o.pieces;
    pieces_45 = o.pieces_45;
    pieces_90 = o.pieces_90;
    pieces_315 = o.pieces_315;
    for (int sq = 0; sq < 64; ++sq) piece[sq] = o.piece[sq];
    whiteKingSq = o.whiteKingSq;
    blackKingSq = o.blackKingSq;
    noWhitePawns = o.noWhitePawns;
    noWhiteNonPawns = o.noWhiteNonPawns;
    noBlackPawns = o.noBlackPawns;
    noBlackNonPawns = o.noBlackNonPawns;
}

// Returns a reference so that callers can change the set in place, as placeMen does with |=. Codes
// without a set of their own, the kings among them, throw.
uint64_t& Board::bitboardOf(int code) {
    switch (code) {
    case Pieces::WHITE_PAWN: return whitePawns;
    case Pieces::WHITE_KNIGHT: return whiteKnights;
    case Pieces::WHITE_BISHOP: return whiteBishops;
    case Pieces::WHITE_ROOK: return whiteRooks;
    case Pieces::WHITE_QUEEN: return whiteQueens;
    case Pieces::BLACK_PAWN: return blackPawns;
    case Pieces::BLACK_KNIGHT: return blackKnights;
    case Pieces::BLACK_BISHOP: return blackBishops;
    case Pieces::BLACK_ROOK: return blackRooks;
    case Pieces::BLACK_QUEEN: return blackQueens;
    default: throw std::logic_error("no bitboard for piece code " + std::to_string(code));
    }
}

// Sets and counters are only added to, never cleared, so the board must start out empty.
int Board::placeMen(const Position& position) {
    int score = 0;
    for (int sq = 0; sq < 64; ++sq) {
        int code = position.piece[sq];
        // Codes outside 1 to 15, and 4, 8 and 12 within it, count as empty squares, so they never
        // reach bitboardOf.
        if (code <= 0 || code > 15 || (code & 7) == 4 || code == 8) code = Pieces::EMPTY;
        piece[sq] = int8_t(code);
        if (code == Pieces::EMPTY) continue;
        const uint64_t bit = Bitboards::BIT[sq];
        const bool white = Pieces::getColor(code) == WHITE;
        // A king sets only its square and adds nothing to the score or the counters, but it still
        // enters the occupancy below.
        if (code == Pieces::WHITE_KING) {
            whiteKingSq = sq;
        } else if (code == Pieces::BLACK_KING) {
            blackKingSq = sq;
        } else {
            bitboardOf(code) |= bit;
            if (Pieces::isPawn(code))
                ++(white ? noWhitePawns : noBlackPawns);
            else
                ++(white ? noWhiteNonPawns : noBlackNonPawns);
            score += white ? Evaluation::MAN_VALUE[code][sq] : -Evaluation::MAN_VALUE[code][sq];
        }
        // Black men need no set here: blackPieces() derives it from the other two.
        if (white) whitePieces |= bit;
        pieces |= bit;
        pieces_45 |= Bitboards::BIT_45[sq];
        pieces_90 |= Bitboards::BIT_90[sq];
        pieces_315 |= Bitboards::BIT_315[sq];
    }
    return score;
}

void Board::setPosition(const Position& position) {
    // The scratch board has no state, so only tests that read nothing but the men may be called on
    // it.
    Board scratch{NoChain{}};
    const int whiteScore = scratch.placeMen(position);

    // Only the side that is not to move is tested; a missing king is the reader's concern.
    bool opponentChecked = false;
    if (position.side == BLACK && scratch.whiteKingSq != NO_SQUARE) {
        const int k = scratch.whiteKingSq;
        // The men-only test leaves out the enemy king, so adjacent kings are tested by distance,
        // and only if that king exists: NO_SQUARE must not become a table index.
        opponentChecked = scratch.attackedByBlackMen(k) ||
                          (scratch.blackKingSq != NO_SQUARE && Squares::DISTANCE[(k << 6) | scratch.blackKingSq] == 1);
    } else if (position.side == WHITE && scratch.blackKingSq != NO_SQUARE) {
        const int k = scratch.blackKingSq;
        opponentChecked = scratch.attackedByWhiteMen(k) ||
                          (scratch.whiteKingSq != NO_SQUARE && Squares::DISTANCE[(k << 6) | scratch.whiteKingSq] == 1);
    }
    if (opponentChecked) throw std::invalid_argument("opponent's king is checked");

    // Allocated while the board is still untouched, so a failure here changes nothing either.
    auto* first = new BoardState();
    first->side = position.side == BLACK ? BLACK : WHITE;
    first->ply = position.ply;
    first->cr = position.cr & 15;
    first->epSquare = position.ep >= 0 && position.ep < 64 ? position.ep : NO_SQUARE;
    first->idle = position.idle;
    first->move = NO_MOVE;
    // The record keeps the score from the mover's side: a white lead of 120 is stored as -120 with
    // Black to move.
    first->score = first->side == BLACK ? -whiteScore : whiteScore;

    copyMenFrom(scratch);
    // The whole old chain goes, so moves made before the new position can no longer be undone.
    BoardState::deleteChain(state);
    state = first;
    // The key comes last because createKey is given this board, whose men and record must already
    // be the new ones.
    state->key = ZobristKeys::createKey(*this);
}

void Board::reserveStates(int count) {
    BoardState* s = state;
    // Only the local pointer walks along the chain; state stays on the current ply.
    for (int i = 0; i < count; ++i) s = s->getNext();
}

namespace {

std::string letter(int code) {
    std::string name = Pieces::NAME[code];
    return Pieces::getColor(code) == WHITE ? Text::toBold(name) : name;
}

}  // namespace

std::string Board::toString() const {
    static const std::string files = "  a b c d e f g h\n";
    std::string s = files;
    for (int rank = 7; rank >= 0; --rank) {
        const char digit = char('1' + rank);
        s += digit;
        s += ' ';
        for (int file = 0; file < 8; ++file) {
            const int code = piece[rank * 8 + file];
            s += code == Pieces::EMPTY ? std::string("-") : letter(code);
            s += ' ';
        }
        s += digit;
        // The star marks the side to move at its own edge: after rank 8 for Black, after rank 1
        // for White.
        if ((rank == 7 && state->side == BLACK) || (rank == 0 && state->side == WHITE)) s += " *";
        s += '\n';
    }
    return s + files;
}

std::string Board::getNiceBoardString(bool flipped) const {
    static const std::string files = "    a   b   c   d   e   f   g   h\n";
    static const std::string frame = "  +---+---+---+---+---+---+---+---+\n";
    std::string s = files + frame;
    for (int row = 0; row < 8; ++row) {
        // Flipping reverses only the ranks; the files still run from a to h, so the same file
        // header fits both views.
        const int rank = flipped ? row : 7 - row;
        const char digit = char('1' + rank);
        s += digit;
        s += " |";
        for (int file = 0; file < 8; ++file) {
            const int code = piece[rank * 8 + file];
            if (code == Pieces::EMPTY) {
                s += "   ";
            } else {
                const bool black = Pieces::getColor(code) == BLACK;
                // Stars around the letter tell black men apart even where bold type does not show.
                s += black ? '*' : ' ';
                s += letter(code);
                s += black ? '*' : ' ';
            }
            s += '|';
        }
        s += ' ';
        s += digit;
        // Tests the rank, not the row, so the note stays beside the mover's own edge when the
        // board is flipped.
        if (rank == 7 && state->side == BLACK) s += "    (black to move)";
        if (rank == 0 && state->side == WHITE) s += "    (white to move)";
        s += '\n';
        s += frame;
    }
    return s + files;
}

}  // namespace orrendal
