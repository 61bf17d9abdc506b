/*
 * Turns move words into SAN or coordinate text and reads typed moves back into words. On the way
 * in, parse splits the text into destination, origin hints and piece, settles the origin square
 * and leaves create to build the word and test it against the board; king safety is tested last.
 * On the way out, toSan and toPvString make moves on the caller's own board and take them back.
 * Input that cannot be played ends in refuse, which throws.
 */
#include <bit>
#include <stdexcept>
#include <string>

#include "core/Board.h"
#include "core/Castling.h"
#include "core/Files.h"
#include "core/Moves.h"
#include "core/Ranks.h"
#include "utils/Output.h"

namespace orrendal {

namespace {

// Both callers come here for any word of zero or below, so every negative word reads as "=/=", not
// just NO_MOVE.
std::string special(int32_t move) { return move == 0 ? "=0=" : "=/="; }

// Two plies share a number: ply 0 and ply 1 give 1, ply 2 gives 2.
std::string moveNumber(const Board& board) { return std::to_string(board.state->ply / 2 + 1); }

// Never returns, so the code after each refused condition may rely on that condition having
// passed.
[[noreturn]] void refuse(const std::string& message) { throw std::invalid_argument(message); }

std::string cannotAttack(int code, int to) {
    return std::string(Pieces::LONG_NAME[code]) + " cannot attack " + Squares::NAME[to];
}

}  // namespace

// The text is built from the position before the move, because disambiguation needs the men where
// they stand; only the check sign needs the move made.
std::string Moves::toSan(int32_t move, Board& board) {
    if (move <= 0) return special(move);
    std::string san;
    const int to = getTo(move);
    const int from = getFrom(move);
    const int code = getPiece(move);
    if (move == CASTLE_WHITE_KING_SIDE || move == CASTLE_BLACK_KING_SIDE) {
        san = "O-O";
    } else if (move == CASTLE_WHITE_QUEEN_SIDE || move == CASTLE_BLACK_QUEEN_SIDE) {
        san = "O-O-O";
    } else if (!Pieces::isPawn(code)) {
        san = Pieces::UPPER_NAME[code];
        const uint64_t candidates = board.getAttackers(to, code);
        if (std::popcount(candidates) > 1) {
            // The file is preferred, then the rank, then the whole square. Rooks on a1 and a5 that
            // both reach a3 share file a, so the first is written R1a3.
            if (std::popcount(candidates & Files::SQUARES[from & 7]) == 1)
                san += char('a' + (from & 7));
            else if (std::popcount(candidates & Ranks::SQUARES[from >> 3]) == 1)
                san += char('1' + (from >> 3));
            else
                san += Squares::NAME[from];
        }
        if (isCapture(move)) san += 'x';
        san += Squares::NAME[to];
    } else {
        // A pawn capture names its origin file even when just one pawn could capture, as in exd5.
        if (isCapture(move)) {
            san += char('a' + (from & 7));
            san += 'x';
        }
        san += Squares::NAME[to];
        if (isPromotion(move)) {
            san += '=';
            san += Pieces::UPPER_NAME[getPromotion(move)];
        }
    }
    // A word that does not fit the position is never made: it could corrupt the board.
    if (!isValid(move, board) || !board.doMove(move)) return san + "$";
    // The opponent is now to move, so this asks whether the move gave check; having no evasion
    // makes it mate.
    if (board.isChecked()) {
        int32_t evasions[MAX_MOVES];
        san += board.generateCheckEvasions(evasions, 0) > 0 ? "+" : "#";
    }
    // Pairs with the successful doMove above; a refused move has already returned and must not be
    // undone.
    board.undoMove();
    return san;
}

std::string Moves::toAn(int32_t move) {
    if (move <= 0) return special(move);
    std::string an = std::string(Squares::NAME[getFrom(move)]) + Squares::NAME[getTo(move)];
    // Written without "=", which parse skips anyway when it reads the letters after the last rank
    // digit.
    if (isPromotion(move)) an += Pieces::UPPER_NAME[getPromotion(move)];
    return an;
}

std::string Moves::toPvString(std::span<const int32_t> moves, Board& board, bool withNumbers) {
    std::string text;
    // With Black to move at ply 5 the line opens with "3... ".
    if (withNumbers) text = moveNumber(board) + "." + (board.state->side == BLACK ? ".. " : " ");
    int made = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        const int32_t move = moves[i];
        const std::string san = toSan(move, board);
        // toSan has put the board back, so the move is tested and made again here. The first one
        // that does not fit ends the line, and the moves before it stay in the text.
        if (!isValid(move, board) || !board.doMove(move)) {
            Output().println("[toPvString] invalid pv move '" + san + "'");
            break;
        }
        ++made;
        text += san;
        text += ' ';
        // White to move means that Black has just replied, so the next number is due; none is
        // added after the last move of the list.
        if (withNumbers && i + 1 < moves.size() && board.state->side == WHITE) text += moveNumber(board) + ". ";
    }
    if (!text.empty()) text.pop_back();
    while (made-- > 0) board.undoMove();
    return text;
}

int32_t Moves::parse(const std::string& text, Board& board) {
    const int side = board.state->side;
    const int cr = board.state->cr;
    if (text.size() < 2) refuse("insufficient information");
    if (text.starts_with("O-O") || text.starts_with("0-0")) {
        // "O-O-O" also starts with "O-O", so the longer form has to be looked for separately.
        const bool queenSide = text.starts_with("O-O-O") || text.starts_with("0-0-0");
        const CastlingRule& r = Castling::rule(side, queenSide ? Castling::QUEEN_SIDE : Castling::KING_SIDE);
        if (!Castling::isOpen(r, cr, board.pieces)) refuse("illegal castling");
        return r.move;
    }

    int promotion = Pieces::EMPTY;
    int i = int(text.size()) - 1;
    // Walks back from the end to the last rank digit, which belongs to the destination. Letters
    // passed on the way name the promotion, while signs such as "=" and "+" are ignored: e8=Q+
    // stops at the 8 with a queen noted.
    for (; i >= 0 && !(text[i] >= '1' && text[i] <= '8'); --i) {
        switch (text[i]) {
        case 'B': case 'b': promotion = Pieces::color(side, Pieces::BISHOP); break;
        case 'N': case 'n': promotion = Pieces::color(side, Pieces::KNIGHT); break;
        case 'Q': case 'q': promotion = Pieces::color(side, Pieces::QUEEN); break;
        case 'R': case 'r': promotion = Pieces::color(side, Pieces::ROOK); break;
        default: break;
        }
    }
    if (i < 0) refuse("destination square missing");
    if (i == 0) refuse("destination file missing");
    if (text[i - 1] == '-') refuse("destination square missing");
    const int to = Squares::parse(text, i - 1);

    int fromFile = -1, fromRank = -1, code = Pieces::EMPTY;
    // What stands before the destination narrows the origin: Nbd2 yields file b and a knight.
    // Other characters, such as "x" and "-", are skipped.
    for (int j = i - 2; j >= 0; --j) {
        const char c = text[j];
        if (c >= '1' && c <= '8') {
            // The file test comes before the piece letters, so a small b is always file b and a
            // bishop needs the capital.
            fromRank = c - '1';
        } else if (c >= 'a' && c <= 'h') {
            fromFile = c - 'a';
        } else {
            switch (c) {
            case 'P': case 'N': case 'K': case 'B': case 'R': case 'Q':
            case 'p': case 'n': case 'k': case 'r': case 'q':
                code = Pieces::parse(c) | (side << 3);
                break;
            default: break;
            }
        }
    }

    int from = NO_SQUARE;
    if (fromFile >= 0 && fromRank >= 0) {
        from = fromFile + 8 * fromRank;
        if (code == Pieces::EMPTY) {
            code = board.piece[from];
            if (code == Pieces::EMPTY) refuse("cannot determine moving piece");
        }
    }
    // Neither a piece letter nor a full origin was given, so the move is taken as a pawn's.
    if (code == Pieces::EMPTY) {
        const int pawn = Pieces::color(side, Pieces::PAWN);
        code = pawn;
        const int behind = side == WHITE ? to - 8 : to + 8;
        if (fromFile >= 0) {
            // The file comes from the text and the rank from the square behind the destination:
            // White's exd5 has behind = 27, whose rank part is 24, and 4 + 24 = 28 is e4.
            if (behind >= 0 && behind < 64) from = fromFile + (behind & 56);
        } else if (fromRank < 0 && behind >= 0 && behind < 64) {
            const int twoBehind = side == WHITE ? to - 16 : to + 16;
            const int rank = to >> 3;
            // The nearer pawn is tried first, since it would block one two squares behind. The
            // rank condition also keeps twoBehind on the board.
            if (board.piece[behind] == pawn)
                from = behind;
            else if ((side == WHITE ? rank > 1 : rank < 6) && board.piece[twoBehind] == pawn)
                from = twoBehind;
        }
    }
    if (from == NO_SQUARE) {
        uint64_t candidates = board.getAttackers(to, code);
        if (fromFile >= 0) candidates &= Files::SQUARES[fromFile];
        if (fromRank >= 0) candidates &= Ranks::SQUARES[fromRank];
        if (candidates == 0) refuse(cannotAttack(code, to));
        // Clearing the lowest bit leaves something only when two or more men qualify.
        if (candidates & (candidates - 1)) refuse("ambiguous move");
        from = Bitboards::first(candidates);
    }

    // Castling typed as the king's move is judged like a king move: its destination must be safe.
    const int32_t move = create(from, to, promotion, board);
    // These tests judge king safety only and take the rest of the move as sound, which create has
    // just established.
    const bool legal = board.isChecked() ? isLegalBeingChecked(move, board) : isLegalNotBeingChecked(move, board);
    if (!legal) refuse("illegal move");
    return move;
}

int32_t Moves::create(int from, int to, int promotion, const Board& board) {
    if (from < 0 || from > 63 || to < 0 || to > 63) refuse("invalid move");
    const int side = board.state->side;
    const int cr = board.state->cr;
    const int p = board.piece[from];
    if ((p >> 3) != side) refuse("cannot move opponent's piece");

    // A king's two-square step from its home square is castling, or nothing.
    const CastlingRule& kingSide = Castling::rule(side, Castling::KING_SIDE);
    const CastlingRule& queenSide = Castling::rule(side, Castling::QUEEN_SIDE);
    if (p == kingSide.king && from == kingSide.kingFrom && (to == kingSide.kingTo || to == queenSide.kingTo)) {
        const CastlingRule& r = to == kingSide.kingTo ? kingSide : queenSide;
        if (!Castling::isOpen(r, cr, board.pieces)) refuse("castling not legal");
        return r.move;
    }

    const int target = board.piece[to];
    // An empty square's code would shift to White's side number, so emptiness is excluded first.
    if (target != Pieces::EMPTY && (target >> 3) == side) refuse("cannot capture own piece");

    // Only a pawn reaching its last rank promotes, to a queen unless told otherwise.
    const bool pawn = Pieces::isPawn(p);
    if (pawn && (to >> 3) == (side == WHITE ? 7 : 0)) {
        // Only the type of the requested man counts; its colour is set from the side to move.
        const int type = promotion & 7;
        if (type == Pieces::KNIGHT || type == Pieces::BISHOP || type == Pieces::ROOK || type == Pieces::QUEEN)
            promotion = Pieces::color(side, type);
        else
            promotion = Pieces::color(side, Pieces::QUEEN);
    } else {
        // Drops a stray promotion letter, which would otherwise mark an ordinary move as a
        // promotion.
        promotion = Pieces::EMPTY;
    }

    int32_t move = to | (from << 6) | (p << 12) | (target << 16) | (promotion << 20);
    // The en-passant square is empty, so the captured field is still clear and the pawn can be
    // merged in.
    if (pawn && to == board.state->epSquare)
        move |= (Pieces::color(side ^ 1, Pieces::PAWN) << 16) | MOVE_EN_PASSANT;
    // Stops a slider whose path is blocked and a double pawn step over a man; the shape of the
    // move is tested below.
    if (!isValidWord(move, board)) refuse("invalid move");

    if (!pawn) {
        if (!(board.getAttackers(to, p) & Bitboards::BIT[from])) refuse(cannotAttack(p, to));
        return move;
    }
    const int d = to - from;
    const bool sameFile = (from & 7) == (to & 7);
    if (sameFile && (side == WHITE ? d < 0 : d > 0)) refuse("pawn cannot move backward");
    // A straight step onto an enemy man also counts as a capture here and is refused for its
    // direction.
    if (isCapture(move)) {
        // The difference alone is not enough: h4 is 31, and 31 + 9 = 40 is a6.
        const bool forward = side == WHITE ? d == 7 || d == 9 : d == -7 || d == -9;
        // A step of 7 or 9 that wraps around the board's edge is no capture either.
        if (!forward || Squares::DISTANCE[(from << 6) | to] != 1) refuse("invalid pawn capture");
        return move;
    }
    if (!sameFile) refuse("invalid pawn move");
    // The square jumped over was already found empty by isValidWord, so just the starting rank is
    // left to test.
    if (d == 16 || d == -16) {
        if ((from >> 3) != (side == WHITE ? 1 : 6)) refuse("this pawn cannot jump anymore");
        return move;
    }
    if (d != 8 && d != -8) refuse("illegal forward pawn move");
    return move;
}

// A loose screen: one matching pair of neighbouring characters anywhere is enough, so a hit does
// not promise that parse will accept the text.
bool Moves::looksLikeAMove(const std::string& text) {
    if (text == "O-O" || text == "O-O-O") return true;
    auto isPieceLetter = [](char c) {
        return c == 'B' || c == 'K' || c == 'N' || c == 'P' || c == 'Q' || c == 'R';
    };
    // Written as i + 1 < size because size() - 1 would wrap around for an empty text.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char a = text[i], b = text[i + 1];
        if (a >= 'a' && a <= 'h' && ((b >= '1' && b <= '8') || b == 'x')) return true;
        if (isPieceLetter(a) && b == 'x') return true;
        if (a == '=' && isPieceLetter(b)) return true;
    }
    return false;
}

}  // namespace orrendal
