#include "core/Position.h"

#include <optional>
#include <stdexcept>

#include "core/Board.h"
#include "core/Castling.h"
#include "core/Pieces.h"
#include "core/Scores.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

bool isWhitespace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Quotes vanish, runs of spaces become one, and every ';' becomes a token of its own.
std::string normalise(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    bool spaceSeen = false;
    for (char c : text) {
        if (c == '"') continue;
        if (c == ' ') {
            spaceSeen = true;
            continue;
        }
        if (spaceSeen && !out.empty()) out += ' ';
        spaceSeen = false;
        if (c == ';') {
            out += " ;";
            spaceSeen = true;
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> tokenise(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isWhitespace(text[i])) ++i;
        if (i == text.size()) break;
        const std::size_t begin = i;
        while (i < text.size() && !isWhitespace(text[i])) ++i;
        tokens.emplace_back(text, begin, i - begin);
    }
    return tokens;
}

// Numbers in FEN and EPD may carry a sign, plus or minus; anything else, overflow included, is
// no number.
bool parseLong(const std::string& text, int64_t& value) {
    const std::optional<int64_t> v = Text::parseLong(text, true);
    if (v) value = *v;
    return v.has_value();
}

bool parseInt(const std::string& text, int& value) {
    const std::optional<int32_t> v = Text::parseInt(text, true);
    if (v) value = *v;
    return v.has_value();
}

int intOperand(const std::string& text, const char* error) {
    int v;
    if (!parseInt(text, v)) throw std::invalid_argument(error);
    return v;
}

// The half-move clock and the ply number stay below 2^30: a game as long as any record can hold,
// and a search on top of it, then count on without overflowing an int.
constexpr int64_t COUNTER_LIMIT = int64_t(1) << 30;

bool clockOf(const std::string& text, int& idle) {
    int v;
    if (!parseInt(text, v) || v >= COUNTER_LIMIT) return false;
    idle = v;
    return true;
}

// side + 2 * move number - 2, or false when the ply would reach the limit. A move number below 1
// is read as the first move, which is also how it is written back.
bool plyOf(int side, int64_t moveNumber, int& ply) {
    if (moveNumber < 1) moveNumber = 1;
    if (moveNumber > COUNTER_LIMIT / 2) return false;
    ply = int(side + 2 * moveNumber - 2);
    return true;
}

// Winning operands count down from 32768 and losing ones up from -32767, two per move; the sign of
// the operand always stays the sign of the score. An operand beyond the score limits is a mate.
constexpr int WINNING_OPERAND_TOP = 32768, LOSING_OPERAND_BOTTOM = -32767;
// A winning mate score and its operand differ by this much, and so do a losing one and its operand.
static_assert(WINNING_OPERAND_TOP - Scores::INFINITY_SCORE == Scores::MATED - LOSING_OPERAND_BOTTOM);

int scoreFromEpd(int value) {
    if (value > Scores::INFINITY_SCORE)
        return Scores::INFINITY_SCORE - 2 * ((WINNING_OPERAND_TOP - value) / 2);
    if (value < -Scores::INFINITY_SCORE) return Scores::MATED + 2 * ((value - LOSING_OPERAND_BOTTOM) / 2);
    return value;
}

// A mate too distant for its operand to pass the score limit would read back as an ordinary
// score: such a score is written as it is, so that reading the text back always gives the text again.
int scoreToEpd(int score) {
    if (score > Scores::MATE_BOUND) {
        const int operand = WINNING_OPERAND_TOP - 2 * ((Scores::INFINITY_SCORE - score) / 2);
        return operand > Scores::INFINITY_SCORE ? operand : score;
    }
    if (score < -Scores::MATE_BOUND) {
        const int operand = LOSING_OPERAND_BOTTOM + 2 * ((score - Scores::MATED) / 2);
        return operand < -Scores::INFINITY_SCORE ? operand : score;
    }
    return score;
}

// The castling field of a FEN: each right must still have its king and rook on their squares.
int castlingRightsOf(const std::string& token, const Position& p) {
    int cr = 0;
    for (char c : token) {
        if (c == '-') {
            cr = 0;
            continue;
        }
        const CastlingRule* rule = nullptr;
        for (const CastlingRule& r : Castling::RULES)
            if (r.letter == c) rule = &r;
        if (rule == nullptr) throw std::invalid_argument(std::string("invalid castling right '") + c + "'");
        cr |= rule->right;
    }
    const auto at = [&p](int sq) { return int(p.piece[std::size_t(sq)]); };
    // The last right in the table's order that lacks its king or rook is the one named.
    const char* failed = nullptr;
    for (const CastlingRule& r : Castling::RULES)
        if ((cr & r.right) && !(at(r.kingFrom) == r.king && at(r.rookFrom) == r.rook)) failed = r.name;
    if (failed != nullptr) throw std::invalid_argument(std::string(failed) + " invalid due to missing king or rook");
    return cr;
}

// The words with one space between each two.
std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ' ';
        text += words[i];
    }
    return text;
}

// The placement field, rank 8 first: a rank or ranks left short stay empty, but every square
// named must lie on the board, and each side needs its one king.
void readPlacement(const std::string& field, Position& p) {
    int rank = 8, file = 0, whiteKings = 0, blackKings = 0;
    for (char c : field) {
        if (c >= '0' && c <= '9') {
            if (file + (c - '0') > 8) throw std::invalid_argument("rank " + std::to_string(rank) + " too long");
            file += c - '0';
        } else if (c == '/') {
            if (rank == 1) throw std::invalid_argument("too many ranks");
            --rank;
            file = 0;
        } else {
            if (file + 1 > 8) throw std::invalid_argument("rank " + std::to_string(rank) + " too long");
            const int code = Pieces::parse(c);
            p.piece[std::size_t((rank - 1) * 8 + file)] = int8_t(code);
            ++file;
            if (code == Pieces::WHITE_KING) ++whiteKings;
            if (code == Pieces::BLACK_KING) ++blackKings;
        }
    }
    if (whiteKings == 0) throw std::invalid_argument("white king missing");
    if (blackKings == 0) throw std::invalid_argument("black king missing");
    if (whiteKings > 1) throw std::invalid_argument("too many white kings");
    if (blackKings > 1) throw std::invalid_argument("too many black kings");
}

int sideOf(const std::string& field) {
    if (field == "w") return WHITE;
    if (field == "b") return BLACK;
    throw std::invalid_argument("invalid side to move '" + field + "'");
}

// The en-passant field: a square behind a pawn of the side that has just moved, on the rank its
// double step passed over.
int enPassantOf(const std::string& field, const Position& p) {
    const auto at = [&p](int sq) { return int(p.piece[std::size_t(sq)]); };
    const int ep = Squares::parse(field, 0);
    if (ep == NO_SQUARE) return ep;
    if (Squares::rank(ep) == 2 && p.side == BLACK) {
        if (at(ep + 8) != Pieces::WHITE_PAWN) throw std::invalid_argument("e.p. pawn missing");
    } else if (Squares::rank(ep) == 5 && p.side == WHITE) {
        if (at(ep - 8) != Pieces::BLACK_PAWN) throw std::invalid_argument("e.p. pawn missing");
    } else {
        throw std::invalid_argument("invalid e.p. square");
    }
    // The capture lands on the square: a man standing there would be overwritten by it.
    if (at(ep) != Pieces::EMPTY) throw std::invalid_argument("invalid e.p. square");
    return ep;
}

// The half-move clock and the move number, fields 5 and 6 of a FEN. A field that is no number is
// no error: the operations begin there, as an EPD line's do at its fifth field. Returns the index
// of the first operation.
std::size_t readCounters(const std::vector<std::string>& tokens, Position& p) {
    if (!clockOf(tokens[4], p.idle)) return 4;
    int64_t moveNumber;
    int ply;
    if (tokens.size() > 5 && parseLong(tokens[5], moveNumber) && plyOf(p.side, moveNumber, ply)) {
        p.ply = ply;
        return 6;
    }
    return 5;
}

// An operation whose operand is one number; false when op is none of them.
bool readNumberOperation(const std::string& op, const std::string& operand, Position& p) {
    if (op == "acd") {
        p.depth = intOperand(operand, "invalid depth");
        p.opcodes |= Position::ACD;
    } else if (op == "acs") {
        const std::optional<int64_t> millis = Text::parseLongSeconds(operand, true);
        if (!millis) throw std::invalid_argument("invalid time");
        p.time = *millis;
        p.opcodes |= Position::ACS;
    } else if (op == "acn") {
        if (!parseLong(operand, p.nodes)) throw std::invalid_argument("invalid node count");
        p.opcodes |= Position::ACN;
    } else if (op == "ce") {
        p.score = scoreFromEpd(intOperand(operand, "invalid score"));
        p.opcodes |= Position::CE;
    } else if (op == "dm") {
        p.mateCount = intOperand(operand, "invalid mate count");
        p.opcodes |= Position::DM;
    } else if (op == "fmvn") {
        int64_t moveNumber;
        if (!parseLong(operand, moveNumber) || !plyOf(p.side, moveNumber, p.ply))
            throw std::invalid_argument("invalid full move number");
    } else if (op == "hmvc") {
        if (!clockOf(operand, p.idle)) throw std::invalid_argument("invalid half move clock");
    } else {
        return false;
    }
    return true;
}

// The tokens from `begin` up to the next ";" go to `operands`; returns the index after the ";".
std::size_t takeOperands(const std::vector<std::string>& tokens, std::size_t begin,
                         std::vector<std::string>& operands) {
    std::size_t i = begin;
    for (; i < tokens.size() && tokens[i] != ";"; ++i) operands.push_back(tokens[i]);
    return i + 1;
}

// The EPD operations from token i on. A number operation takes exactly one operand, so the ";"
// after it is met as an opcode of its own and skipped; an opcode that is the last token has no
// operand and is passed over.
void readOperations(const std::vector<std::string>& tokens, std::size_t i, Position& p) {
    while (i + 1 < tokens.size()) {
        const std::string& op = tokens[i];
        if (readNumberOperation(op, tokens[i + 1], p)) {
            i += 2;
        } else if (op == "bm" || op == "am" || op == "pv") {
            std::vector<std::string>& moves = op == "bm" ? p.bestMoves : op == "am" ? p.avoidMoves : p.pv;
            p.opcodes |= op == "bm" ? Position::BM : op == "am" ? Position::AM : Position::PV;
            i = takeOperands(tokens, i + 1, moves);
        } else if (op == "id") {
            std::vector<std::string> words;
            i = takeOperands(tokens, i + 1, words);
            p.id = joined(words);
            p.opcodes |= Position::ID;
        } else {
            // An opcode nobody knows (or a stray ";") is skipped with all it carries.
            std::vector<std::string> skipped;
            i = takeOperands(tokens, i, skipped);
        }
    }
}

void appendMoves(std::string& s, const char* opcode, const std::vector<std::string>& moves) {
    s += opcode;
    s += joined(moves);
    s += ';';
}

}  // namespace

const Position& Position::initial() {
    // Read before main starts; numbering restarts so that the first position made afterwards is 1.
    static const Position start = [] {
        Position p = fromText(INITIAL_FEN);
        ticker = 0;
        return p;
    }();
    return start;
}

const Position& Position::INITIAL = Position::initial();

Position::Position() : number(++ticker) {}

std::string Position::defaultId() const { return "without id (" + std::to_string(number) + ")"; }

Position Position::fromText(const std::string& text) {
    const std::vector<std::string> tokens = tokenise(normalise(text));
    const std::size_t n = tokens.size();
    if (n < 2) throw std::invalid_argument("insufficient information");

    Position p;
    readPlacement(tokens[0], p);
    p.side = sideOf(tokens[1]);
    p.ply = p.side;
    // A text may end after any field from the side on: what it leaves out keeps its default,
    // the id included, which stays empty.
    if (n == 2) return p;
    p.cr = castlingRightsOf(tokens[2], p);
    if (n == 3) return p;
    p.ep = enPassantOf(tokens[3], p);
    if (n == 4) return p;
    readOperations(tokens, readCounters(tokens, p), p);
    if ((p.opcodes & ID) == 0) p.id = p.defaultId();
    return p;
}

Position Position::fromBoard(const Board& board) {
    Position p;
    for (int sq = 0; sq < 64; ++sq) p.piece[std::size_t(sq)] = board.piece[sq];
    const BoardState& s = *board.state;
    p.side = s.side;
    p.cr = s.cr;
    p.ep = s.epSquare;
    p.idle = s.idle;
    p.ply = s.ply;
    p.id = p.defaultId();
    return p;
}

std::string Position::toString() const {
    std::string s;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int code = piece[std::size_t(rank * 8 + file)];
            if (code == Pieces::EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) s += char('0' + empty);
            empty = 0;
            s += Pieces::NAME[code & 15];
        }
        if (empty > 0) s += char('0' + empty);
        if (rank > 0) s += '/';
    }
    s += side == BLACK ? " b " : " w ";
    for (const CastlingRule& r : Castling::RULES)
        if (cr & r.right) s += r.letter;
    if ((cr & 15) == 0) s += '-';
    s += ' ';
    s += Squares::toString(ep);
    if (opcodes == 0) {
        s += ' ' + std::to_string(idle) + ' ' + std::to_string(ply / 2 + 1);
        return s;
    }
    if (opcodes & ACD) s += " acd " + std::to_string(depth) + ";";
    if (opcodes & ACN) s += " acn " + std::to_string(nodes) + ";";
    if (opcodes & ACS) s += " acs " + std::to_string(time / 1000) + ";";
    if (opcodes & AM) appendMoves(s, " am ", avoidMoves);
    if (opcodes & BM) appendMoves(s, " bm ", bestMoves);
    if (opcodes & CE) s += " ce " + std::to_string(scoreToEpd(score)) + ";";
    if (opcodes & DM) s += " dm " + std::to_string(mateCount) + ";";
    if (opcodes & ID) s += " id \"" + id + "\";";
    if (opcodes & PV) appendMoves(s, " pv ", pv);
    return s;
}

}  // namespace orrendal
