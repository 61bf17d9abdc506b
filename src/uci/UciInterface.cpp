/*
 * Turns UCI command lines into calls on the controller and writes each answer as a line to the
 * output. Lines read by run go through execute, which guards against running out of memory, to
 * dispatch, which picks a handler by the first word; the handlers check their words and report
 * what they cannot use in an info string. Searches take another path: go hands a GoRequest to the
 * controller, which answers through searchStarts, searchInfo, currentMove and bestMove.
 * searchStarts has to come before the reports of its search, because it resets the text and the
 * start time that searchInfo works with.
 */
#include "uci/UciInterface.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "core/Castling.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Perft.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/BenchPositions.h"
#include "search/BenchRun.h"
#include "search/SearchLimits.h"
#include "uci/UciOptions.h"
#include "utils/InputLines.h"
#include "utils/Millis.h"
#include "utils/Output.h"
#include "utils/SaturatingMillis.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// Runs of whitespace count as one break, so no word is ever empty and a blank line gives an empty
// list. The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // word is gathered in it.
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Joins words[from, to) with single spaces, whatever spacing the line had. Both ends are held to
// the list, so a start past its end gives an empty text; setOption counts on that when no value
// was given.
std::string join(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// An offending input as an info string shows it: its first characters only, so that a line of
// megabytes does not come back whole.
std::string quote(const std::string& text) {
    // A text of 80 characters comes back as it is; one of 81 comes back as its first 80 and three
    // dots, 83 in all.
    if (text.size() <= UciInterface::QUOTE_LIMIT) return text;
    std::string shown;
    shown.reserve(UciInterface::QUOTE_LIMIT + 3);
    shown.append(text.data(), UciInterface::QUOTE_LIMIT);
    shown.append("...", 3);
    return shown;
}

// Adds a word to a list that is going to be quoted, as far as the quote shows it.
void appendQuoted(std::string& list, const std::string& word) {
    // Beyond the limit quote cuts the list anyway, so further words would cost memory and never be
    // seen.
    if (list.size() > UciInterface::QUOTE_LIMIT) return;
    if (!list.empty()) list += ' ';
    // One character more than the limit is taken, so that quote can tell that something was cut. A
    // word of 200 characters on an empty list leaves 81, which quote shows as 80 and the dots.
    list.append(word, 0, UciInterface::QUOTE_LIMIT + 1);
}

// The words quoted as one text, joined only as far as the quote shows them.
std::string quoted(const std::vector<std::string>& words, size_t from, size_t to = SIZE_MAX) {
    std::string list;
    for (size_t i = from; i < to && i < words.size(); ++i) appendQuoted(list, words[i]);
    return quote(list);
}

// Works on its own copy and leaves the caller's text alone. The cast keeps tolower defined for
// bytes above 127.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words after which go expects a number.
bool isGoNumber(const std::string& word) {
    static const char* const NAMES[] = {"wtime", "btime", "winc", "binc", "movestogo",
                                        "depth", "nodes", "mate", "movetime"};
    return std::find_if(std::begin(NAMES), std::end(NAMES), [&](const char* n) { return word == n; }) !=
           std::end(NAMES);
}

// These words end a searchmoves list and cannot stand as the value of a number word, so a new go
// keyword has to be added here or to isGoNumber as well as to readGo.
bool isGoWord(const std::string& word) {
    return isGoNumber(word) || word == "searchmoves" || word == "ponder" || word == "infinite";
}

}  // namespace

// The controller gets this object to answer through. It is declared last among the members, so it
// is built after the output, the name and the report state that its answers use, and destroyed
// before them.
UciInterface::UciInterface(Output& out, std::string name, int hashMegabytes)
    : out(out), name(std::move(name)), controller(*this, hashMegabytes) {}

// The controller's threads end while everything they answer through is still there.
UciInterface::~UciInterface() { controller.quit(); }

int UciInterface::slotsFor(int megabytes) { return UciController::slotsFor(megabytes); }

// Moves::toAn may write the promotion piece as a capital; UCI wants it small, as in e7e8q.
// findMove compares against this same form.
std::string UciInterface::moveText(int32_t move) { return lower(Moves::toAn(move)); }

void UciInterface::info(const std::string& text) { out.println("info string " + text); }

void UciInterface::run(int fd) {
    InputLines input(fd);
    for (;;) {
        input.wait(-1);
        // All lines that are ready are run before the next wait, and the end of input is looked at
        // only after them, so commands that arrived together with the end are still carried out.
        while (const std::optional<std::string> line = input.next())
            if (!execute(*line)) return;
        if (input.ended()) break;
    }
    // Input may end without a final line break; what is left then is run as a command too.
    if (const std::optional<std::string> last = input.takePartial())
        if (!execute(*last)) return;
    // The end of input counts as quit, so the controller is shut down the same way on both paths.
    execute("quit");
}

// Only bad_alloc is caught here; any other exception goes on to the caller. A command given up
// halfway keeps what it had done: a position command that ran out of memory has already cleared
// the old position.
bool UciInterface::execute(const std::string& line) {
    try {
        return dispatch(line);
    } catch (const std::bad_alloc&) {
        // Out of memory the command is given up and the engine goes on with what it has; the
        // note itself may fail too.
        try {
            info("out of memory: the command was not carried out");
        } catch (const std::bad_alloc&) {
        }
        return true;
    }
}

// Commands are matched exactly, capitals included. The result says whether to go on reading: only
// quit gives false, while an unknown or refused command is reported and gives true.
bool UciInterface::dispatch(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "uci") {
        uci();
    } else if (command == "isready") {
        out.println("readyok");
    } else if (command == "debug") {
        if (words.size() == 2 && (words[1] == "on" || words[1] == "off"))
            controller.setDebug(words[1] == "on");
        else
            info("invalid debug mode: " + quoted(words, 1));
    } else if (command == "register") {
    } else if (command == "ucinewgame") {
        // refuseWhileSearching returns true when the command must not go on, so the table is
        // cleared only when it returned false.
        if (!controller.refuseWhileSearching("the table cannot be cleared while searching")) controller.clearHash();
    } else if (command == "setoption") {
        setOption(words);
    } else if (command == "position") {
        position(words);
    } else if (command == "go") {
        go(words);
    } else if (command == "stop") {
        controller.stop();
    } else if (command == "ponderhit") {
        controller.ponderHit();
    } else if (command == "quit") {
        controller.quit();
        return false;
    } else if (command == "d" && words.size() == 1) {
        display();
    } else if (command == "bench" && words.size() <= 3) {
        // The benchmark runs inside this call, on the thread that reads the commands: the next
        // line is not looked at until the totals are printed.
        if (controller.refuseWhileSearching("already searching")) return true;
        // Both numbers may be left out: bench alone takes the default depth and one thread, bench
        // 8 takes depth 8 and one thread, bench 8 2 takes two. A word that is no number leaves its
        // optional empty and is refused below.
        const std::optional<int64_t> depth =
            words.size() >= 2 ? Text::parseLong(words[1]) : std::optional<int64_t>(BenchPositions::DEPTH);
        const std::optional<int64_t> threads = words.size() == 3 ? Text::parseLong(words[2]) : std::optional<int64_t>(1);
        // The range is checked on the 64-bit value, before the casts to int, so a huge number is
        // refused rather than cut down to one that looks valid.
        if (!depth || *depth < 1 || *depth > SearchLimits::MAX_DEPTH)
            info("invalid bench depth: " + quote(words[1]));
        else if (!threads || *threads < 1 || *threads > SearchPool::MAX_THREADS)
            info("invalid bench threads: " + quote(words[2]));
        else
            bench(out, static_cast<int>(*depth), static_cast<int>(*threads), controller.getStyle());
    } else {
        info("unknown command: " + quoted(words, 0));
    }
    return true;
}

// The options go between the id lines and uciok, which tells the GUI that the list is complete.
void UciInterface::uci() {
    out.println("id name " + name);
    out.println("id author the Orrendal developers");
    for (const UciOptions::Option& option : UciOptions::all()) out.println(option.uciLine());
    out.println("uciok");
}

// The name may have several words and runs up to the first word "value"; the rest is the value.
// For "setoption name Move Overhead value 50", v stops at 4, the option is "Move Overhead" and the
// value "50".
void UciInterface::setOption(const std::vector<std::string>& words) {
    if (words.size() < 3 || words[1] != "name" || words[2] == "value") {
        info("invalid setoption: " + quoted(words, 0));
        return;
    }
    // The scan can start at 3, because words[2] has just been found to be there and not to be
    // "value".
    size_t v = 3;
    while (v < words.size() && words[v] != "value") ++v;
    const std::string option = join(words, 2, v);
    // Tells a missing value from an empty one: "value" with nothing after it gives an empty text,
    // and no "value" at all gives read a null pointer below.
    const bool hasValue = v < words.size();
    const std::string value = join(words, v + 1, words.size());

    const std::optional<UciOptions::Option> found = UciOptions::find(option);
    if (!found) {
        info("unknown option: " + quote(option));
        return;
    }
    UciOptions::Value read;
    if (!found->read(hasValue ? &value : nullptr, read)) {
        info(hasValue ? "invalid value for " + quote(option) + ": " + quote(value)
                      : "missing value for " + quote(option));
        return;
    }
    // The value has been checked by now, so a bad one is reported as such even during a search. An
    // option whose busy text is null may be changed while searching.
    if (found->busy != nullptr && controller.refuseWhileSearching(found->busy)) return;
    // The option itself is passed along because apply is a plain function pointer and can carry no
    // state; the margins find their variable through it.
    found->apply(controller, *found, read);
}

// Compares the text with each legal move as UCI writes it, so a move that is found is always legal
// in b. Capitals do not matter: E7E8Q finds e7e8q.
std::optional<int32_t> UciInterface::findMove(const std::string& text, Board& b) const {
    const std::string wanted = lower(text);
    for (const int32_t move : LegalMoves(b))
        if (moveText(move) == wanted) return move;
    return std::nullopt;
}

// Builds the new board on the side and hands it over only at the end. Each early return therefore
// leaves the controller without a position, not with a half-made one.
void UciInterface::position(const std::vector<std::string>& words) {
    // Whatever this command fails to give, the next go must not answer for the position before it.
    controller.setPosition(nullptr);
    // The index of the word "moves", or the number of words when there is none; the loop over the
    // moves then starts past the end and does nothing.
    size_t movesAt = 2;
    while (movesAt < words.size() && words[movesAt] != "moves") ++movesAt;
    std::unique_ptr<Board> next;
    if (words.size() >= 2 && words[1] == "startpos") {
        next = std::make_unique<Board>();
        if (movesAt > 2) info("ignored after startpos: " + quoted(words, 2, movesAt));
    } else if (words.size() >= 2 && words[1] == "fen") {
        next = readFen(words, movesAt);
        if (!next) return;
    } else {
        info("invalid position command: " + quoted(words, 0));
        return;
    }
    for (size_t i = movesAt + 1; i < words.size(); ++i) {
        const std::optional<int32_t> move = findMove(words[i], *next);
        if (!move) {
            // The moves before it stand: a GUI that sent them expects that position.
            info("illegal move: " + quote(words[i]));
            // Later moves were meant for the position after the illegal one, so none of them is
            // tried.
            break;
        }
        // The move is played before the next word is looked up, because each move has to be legal
        // in the position that the ones before it lead to.
        next->doMove(*move);
    }
    controller.setPosition(std::move(next));
}

std::unique_ptr<Board> UciInterface::readFen(const std::vector<std::string>& words, size_t end) {
    // The fields: men, side, castling, en passant, and the two counters where they are numbers.
    size_t last = std::min<size_t>(end, 6);
    while (last >= 6 && last < end && last < 8 && Text::parseLong(words[last], true)) ++last;
    if (last < end) info("ignored after the FEN: " + quoted(words, last, end));
    // Field k of the FEN is words[2 + k], after "position" and "fen"; a field that was not given
    // reads as empty. A full FEN has its counters in words 6 and 7, so last is 8 and field(4) is
    // words[6].
    auto field = [&](size_t k) { return 2 + k < last ? words[2 + k] : std::string(); };
    try {
        // Men and side are parsed alone first: the castling rights can only be judged against a
        // board, and if these two fields are bad there is nothing to mend.
        const std::string menAndSide = field(0) + " " + field(1);
        const Position men = Position::fromText(menAndSide);
        // A right whose king or rook has left its square is a common slip in a FEN edited by hand:
        // the GUI's intent is plain, so the right goes and the rest of the position stands.
        std::string kept;
        std::string dropped;
        for (const char c : field(2)) {
            const auto rule = std::find_if(Castling::RULES.begin(), Castling::RULES.end(),
                                           [c](const CastlingRule& r) { return r.letter == c; });
            // Only a letter that stands for a known right can be unfounded. Any other character,
            // "-" included, is kept and left for Position::fromText to judge. With White's
            // king-side rook off its square, KQkq becomes Qkq.
            const bool unfounded = rule != Castling::RULES.end() &&
                                   !(men.piece[static_cast<size_t>(rule->kingFrom)] == rule->king &&
                                     men.piece[static_cast<size_t>(rule->rookFrom)] == rule->rook);
            (unfounded ? dropped : kept) += c;
        }
        if (!dropped.empty()) info("castling rights dropped, their king or rook is missing: " + quote(dropped));
        std::string text = menAndSide + " " + (kept.empty() ? "-" : kept);
        // The result is not needed, only the check. Any fault in the first three fields throws
        // here to the outer handler, so a failure in the trial below can only come from the
        // en-passant square.
        Position::fromText(text);
        // So is an en-passant square that no pawn can take on.
        std::string ep = field(3);
        if (!ep.empty() && ep != "-") {
            // Anything not shaped like a square from a1 to h8 is dropped without a trial.
            const bool square = ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && ep[1] >= '1' && ep[1] <= '8';
            bool takeable = square;
            try {
                // Parsed only to see whether the square is accepted; a refusal costs the square
                // and not the whole position.
                if (square) Position::fromText(text + " " + ep);
            } catch (const std::invalid_argument&) {
                takeable = false;
            }
            if (!takeable) {
                info("en-passant square dropped, no pawn can take on it: " + quote(ep));
                ep = "-";
            }
        }
        text += " " + (ep.empty() ? "-" : ep);
        // The counters are not mended: one that Position::fromText refuses makes the whole FEN
        // invalid.
        for (size_t k = 4; k < 6; ++k)
            if (!field(k).empty()) text += " " + field(k);
        auto next = std::make_unique<Board>();
        next->setPosition(Position::fromText(text));
        return next;
    } catch (const std::invalid_argument& e) {
        // The null result makes position return at once, so no position is set.
        info("invalid position: " + quote(e.what()));
        return nullptr;
    }
}

// Reads the words from left to right. A bad or missing value is reported and skipped while the
// rest still counts, and a word given twice keeps its last valid value.
GoRequest UciInterface::readGo(const std::vector<std::string>& words) {
    Board* board = controller.getPosition();
    GoRequest limits;
    // Without a position the side still needs a value, so White is taken.
    limits.side = board ? board->state->side : WHITE;
    std::string unknown;
    std::string illegal;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "searchmoves") {
            // The list runs to the next go word. In "go searchmoves e2e4 d2d4 depth 6" it stops
            // before depth, which the outer loop then reads; a misspelt keyword is taken for a
            // move and told as illegal.
            while (i + 1 < words.size() && !isGoWord(words[i + 1])) {
                const std::string& text = words[++i];
                // Set even when no move turns out to be legal, so that a list with nothing usable
                // in it can be told from no list at all.
                limits.searchMovesListed = true;
                // Without a board no move can be looked up, but the words are still consumed as
                // part of the list.
                if (!board) continue;
                if (const std::optional<int32_t> move = findMove(text, *board))
                    limits.searchMoves.push_back(*move);
                else
                    appendQuoted(illegal, text);
            }
        } else if (word == "ponder") {
            limits.ponder = true;
        } else if (word == "infinite") {
            limits.infinite = true;
        } else if (isGoNumber(word)) {
            // A word that cannot be its value is left to be read for itself.
            if (i + 1 >= words.size() || isGoWord(words[i + 1])) {
                // The next word is not consumed: "go wtime depth 6" reports wtime and still reads
                // depth 6.
                info("missing value for go " + word);
                continue;
            }
            // The value is consumed before it is checked, so a bad one is reported once and not
            // again as an unknown word.
            const std::string& text = words[++i];
            const std::optional<int64_t> n = Text::parseLong(text);
            // Clock times and increments may be negative, movestogo starts at 0, and depth, nodes
            // and mate at 1.
            const bool clockWord = word == "wtime" || word == "btime" || word == "winc" || word == "binc";
            // A movetime of 0 or less asks for the quickest answer: the first iteration's.
            const int64_t least = clockWord || word == "movetime" ? INT64_MIN : word == "movestogo" ? 0 : 1;
            if (!n || *n < least) {
                info("invalid value for go " + word + ": " + quote(text));
                continue;
            }
            // Times beyond a day are a day: no sum with them can overflow.
            const int64_t millis = SaturatingMillis::withinADay(*n);
            // One valid clock word is enough to put the search on a clock, an increment alone
            // included.
            limits.clock = limits.clock || clockWord;
            if (word == "wtime") limits.time[WHITE] = millis;
            if (word == "btime") limits.time[BLACK] = millis;
            if (word == "winc") limits.inc[WHITE] = millis;
            if (word == "binc") limits.inc[BLACK] = millis;
            // Counts are taken from n itself; the limit of a day is for times only.
            if (word == "movestogo") limits.movesToGo = *n;
            if (word == "depth") limits.depth = *n;
            if (word == "nodes") limits.nodes = *n;
            if (word == "mate") limits.mate = *n;
            if (word == "movetime") limits.moveTime = std::max<int64_t>(millis, 0);
        } else {
            appendQuoted(unknown, word);
        }
    }
    // Told once after the loop, so a long list of bad words makes one line and not one for each.
    if (!illegal.empty()) info("illegal moves left out of searchmoves: " + quote(illegal));
    if (!unknown.empty()) info("ignored in go: " + quote(unknown));
    return limits;
}

// go perft counts moves and starts no search, so it branches off before a request is read. A go
// during a search is turned away before joinSearch and readGo.
void UciInterface::go(const std::vector<std::string>& words) {
    if (words.size() >= 2 && words[1] == "perft") {
        perft(words);
        return;
    }
    if (controller.refuseWhileSearching("already searching")) return;
    controller.joinSearch();
    controller.go(readGo(words));
}

// Without the clearing, a search whose first report equals the last one of the search before would
// have it dropped as a repeat.
void UciInterface::searchStarts() {
    lastInfo.clear();
    searchStartMicros = Millis::nowMicros();
}

// A search without a move answers 0000, the null move of UCI, because the GUI waits for a bestmove
// either way. The ponder part is left out when there is no move to ponder on.
void UciInterface::bestMove(int move, int ponder) {
    std::string text = "bestmove " + (move == NO_MOVE ? std::string("0000") : moveText(move));
    if (ponder != NO_MOVE) text += " ponder " + moveText(ponder);
    out.println(text);
}

void UciInterface::currentMove(int depth, int move, int number) {
    out.println("info depth " + std::to_string(depth) + " currmove " + moveText(move) + " currmovenumber " +
                std::to_string(number));
}

// Builds the part of the line that says something new, compares it with the last report, and only
// then adds nodes, speed, time and table use. Those change from report to report, and in the
// comparison they would make each one look new.
void UciInterface::searchInfo(const SearchResults& results, bool completed, int hashfull) {
    const int score = results.getScore();
    std::string line = "info depth " + std::to_string(results.getDepth()) + " seldepth " +
                       std::to_string(results.getSelDepth()) + " multipv " + std::to_string(results.getLine()) +
                       " score ";
    line += Scores::isMateScore(score) ? "mate " + std::to_string(Scores::getMateCount(score))
                                       : "cp " + std::to_string(score);
    // A searcher with a narrow root window says when a score is only a bound (the classic one
    // searches the root with the full window: its scores are exact).
    if (results.getBound() == SearchResults::Bound::LOWER) line += " lowerbound";
    if (results.getBound() == SearchResults::Bound::UPPER) line += " upperbound";
    std::string pv;
    // Each move brings its own leading space, so the text can follow " pv" directly.
    for (int i = 0; i < results.getPvLength(); ++i) pv += " " + moveText(results.getPvMove(i));
    // A completed iteration whose last move became best reports it twice.
    const std::string key = line + (completed ? " done" : "") + pv;
    // Only the report printed just before is compared. The completed flag is part of the key, so a
    // line shown during an iteration is printed once more when the iteration completes.
    if (key == lastInfo) return;
    lastInfo = key;
    // At least one microsecond, because the speed divides by it. 5000 nodes in 400 microseconds
    // give 12500000 a second.
    const int64_t micros = std::max<int64_t>(Millis::nowMicros() - searchStartMicros, 1);
    const int64_t nps = results.getNodes() * 1000000 / micros;
    line += " nodes " + std::to_string(results.getNodes()) + " nps " + std::to_string(nps) +
            " time " + std::to_string(results.getTime()) + " hashfull " + std::to_string(hashfull);
    if (!pv.empty()) line += " pv" + pv;
    out.println(line);
}

// Counts on the calling thread, so the next command waits until the total is printed. It takes
// exactly one number after "go perft".
void UciInterface::perft(const std::vector<std::string>& words) {
    if (controller.refuseWhileSearching("already searching")) return;
    const Board* board = controller.getPosition();
    const std::optional<int64_t> depth = words.size() == 3 ? Text::parseLong(words[2]) : std::nullopt;
    if (!depth || *depth < 1 || *depth >= Perft::MAX_DEPTH) {
        info("invalid perft depth: " + quoted(words, 2));
        return;
    }
    if (!board) {
        info("no position");
        return;
    }
    // The count works on a copy, so the controller's position stays as it was.
    Board copy(*board);
    Perft counter;
    int64_t total = 0;
    // Prints the count under each root move and adds them up, so the total is the sum of the lines
    // above it.
    for (const auto& [move, count] : counter.divide(copy, static_cast<int>(*depth))) {
        out.println(moveText(move) + ": " + std::to_string(count));
        total += count;
    }
    out.println();
    out.println("Nodes searched: " + std::to_string(total));
}

void UciInterface::display() {
    const Board* board = controller.getPosition();
    if (!board) {
        info("no position");
        return;
    }
    std::string diagram = board->getNiceBoardString();
    // println ends the line itself; the diagram's own line break would leave an empty line before
    // the FEN.
    if (!diagram.empty() && diagram.back() == '\n') diagram.pop_back();
    out.println(diagram);
    out.println("Fen: " + Position::fromBoard(*board).toString());
}

std::string UciInterface::threadsRefused(int got, int wanted) { return UciController::threadsRefused(got, wanted); }

// Static, so the benchmark runs without an interface or its controller. Refused threads are told
// before the run starts, and the run goes on with those it got.
int64_t UciInterface::bench(Output& out, int depth, int threads, const SearchStyle& style) {
    BenchRun run(style, threads);
    if (run.getThreads() < threads) out.println(threadsRefused(run.getThreads(), threads));
    const BenchRun::Totals totals = run.run(BenchRun::benchPositions(), depth);
    out.println("Total time (ms): " + std::to_string(totals.millis));
    out.println("Nodes searched: " + std::to_string(totals.nodes));
    out.println("Nodes/second: " + std::to_string(totals.nodesPerSecond()));
    return totals.nodes;
}

}  // namespace orrendal
