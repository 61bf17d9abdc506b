#include "uci/UciInterface.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <stdexcept>

#include "core/Castling.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Perft.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "search/BenchPositions.h"
#include "search/SearchLimits.h"
#include "search/TimeBudget.h"
#include "utils/InputLines.h"
#include "utils/Millis.h"
#include "utils/Output.h"
#include "utils/SaturatingMillis.h"
#include "utils/Text.h"
#include "utils/ThreadStarter.h"

namespace orrendal {

namespace {

constexpr int MAX_SLOTS = 1 << 30;

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : line) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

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
    if (text.size() <= UciInterface::QUOTE_LIMIT) return text;
    std::string shown;
    shown.reserve(UciInterface::QUOTE_LIMIT + 3);
    shown.append(text.data(), UciInterface::QUOTE_LIMIT);
    shown.append("...", 3);
    return shown;
}

// Adds a word to a list that is going to be quoted, as far as the quote shows it.
void appendQuoted(std::string& list, const std::string& word) {
    if (list.size() > UciInterface::QUOTE_LIMIT) return;
    if (!list.empty()) list += ' ';
    list.append(word, 0, UciInterface::QUOTE_LIMIT + 1);
}

// The words quoted as one text, joined only as far as the quote shows them.
std::string quoted(const std::vector<std::string>& words, size_t from, size_t to = SIZE_MAX) {
    std::string list;
    for (size_t i = from; i < to && i < words.size(); ++i) appendQuoted(list, words[i]);
    return quote(list);
}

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

bool isGoWord(const std::string& word) {
    return isGoNumber(word) || word == "searchmoves" || word == "ponder" || word == "infinite";
}

class Silent : public SearchObserver {
public:
    void update(const SearchResults&) override {}
    void finished() override {}
};

}  // namespace

UciInterface::UciInterface(Output& out, std::string name, int hashMegabytes)
    : out(out), name(std::move(name)), table(slotsFor(hashMegabytes)), pool(*this, table),
      board(std::make_unique<Board>()) {}

UciInterface::~UciInterface() {
    stop();
    joinSearch();
}

int UciInterface::slotsFor(int megabytes) {
    const int64_t slots = (int64_t{megabytes} << 20) / static_cast<int64_t>(sizeof(Table::Slot));
    if (slots < 1) return 1;
    return static_cast<int>(std::bit_floor(static_cast<uint64_t>(std::min<int64_t>(slots, MAX_SLOTS))));
}

std::string UciInterface::moveText(int32_t move) { return lower(Moves::toAn(move)); }

void UciInterface::info(const std::string& text) { out.println("info string " + text); }

void UciInterface::run(int fd) {
    InputLines input(fd);
    for (;;) {
        input.wait(-1);
        while (const std::optional<std::string> line = input.next())
            if (!execute(*line)) return;
        if (input.ended()) break;
    }
    if (const std::optional<std::string> last = input.takePartial())
        if (!execute(*last)) return;
    execute("quit");
}

bool UciInterface::execute(const std::string& line) {
    const std::vector<std::string> words = splitWords(line);
    if (words.empty()) return true;
    const std::string& command = words[0];
    if (command == "uci") {
        uci();
    } else if (command == "isready") {
        out.println("readyok");
    } else if (command == "debug") {
        if (words.size() == 2 && (words[1] == "on" || words[1] == "off"))
            debug = words[1] == "on";
        else
            info("invalid debug mode: " + quoted(words, 1));
    } else if (command == "register") {
    } else if (command == "ucinewgame") {
        if (!refuseWhileSearching("the table cannot be cleared while searching")) table.clear();
    } else if (command == "setoption") {
        setOption(words);
    } else if (command == "position") {
        position(words);
    } else if (command == "go") {
        go(words);
    } else if (command == "stop") {
        stop();
    } else if (command == "ponderhit") {
        ponderHit();
    } else if (command == "quit") {
        stop();
        joinSearch();
        return false;
    } else if (command == "d" && words.size() == 1) {
        display();
    } else if (command == "bench" && words.size() <= 3) {
        if (refuseWhileSearching("already searching")) return true;
        const std::optional<int64_t> depth =
            words.size() >= 2 ? Text::parseLong(words[1]) : std::optional<int64_t>(BenchPositions::DEPTH);
        const std::optional<int64_t> threads = words.size() == 3 ? Text::parseLong(words[2]) : std::optional<int64_t>(1);
        if (!depth || *depth < 1 || *depth > SearchLimits::MAX_DEPTH)
            info("invalid bench depth: " + quote(words[1]));
        else if (!threads || *threads < 1 || *threads > SearchPool::MAX_THREADS)
            info("invalid bench threads: " + quote(words[2]));
        else
            bench(out, static_cast<int>(*depth), static_cast<int>(*threads));
    } else {
        info("unknown command: " + quoted(words, 0));
    }
    return true;
}

void UciInterface::uci() {
    out.println("id name " + name);
    out.println("id author the Orrendal developers");
    out.println("option name Hash type spin default " + std::to_string(DEFAULT_HASH_MB) + " min 1 max " +
                std::to_string(MAX_HASH_MB));
    out.println("option name Clear Hash type button");
    out.println("option name Threads type spin default 1 min 1 max " + std::to_string(SearchPool::MAX_THREADS));
    out.println("option name Ponder type check default false");
    out.println("option name MultiPV type spin default 1 min 1 max " + std::to_string(SearchLimits::MAX_LINES));
    out.println("option name Move Overhead type spin default " + std::to_string(DEFAULT_MOVE_OVERHEAD) +
                " min 0 max " + std::to_string(MAX_MOVE_OVERHEAD));
    out.println("option name Null Move Pruning type check default true");
    out.println("option name Futility Pruning type check default true");
    out.println("option name Stop On Mate type check default true");
    out.println("option name UCI_AnalyseMode type check default false");
    out.println("uciok");
}

bool UciInterface::refuseWhileSearching(const char* reason) {
    if (!searching) return false;
    bool stopping;
    {
        std::lock_guard lock(mutex);
        stopping = stopRequested;
    }
    // A search already told to stop is as good as over: GUIs send the next go right after
    // stop, without waiting for the answer they are going to ignore.
    if (stopping) {
        joinSearch();
        return false;
    }
    info(reason);
    return true;
}

void UciInterface::setOption(const std::vector<std::string>& words) {
    if (words.size() < 3 || words[1] != "name" || words[2] == "value") {
        info("invalid setoption: " + quoted(words, 0));
        return;
    }
    size_t v = 3;
    while (v < words.size() && words[v] != "value") ++v;
    const std::string option = join(words, 2, v);
    const bool hasValue = v < words.size();
    const std::string value = join(words, v + 1, words.size());
    const std::string key = lower(option);

    auto badValue = [&] {
        info(hasValue ? "invalid value for " + quote(option) + ": " + quote(value)
                      : "missing value for " + quote(option));
    };
    auto spin = [&](int min, int max) -> std::optional<int> {
        const std::optional<int64_t> n = hasValue ? Text::parseLong(value) : std::nullopt;
        if (!n || *n < min || *n > max) {
            badValue();
            return std::nullopt;
        }
        return static_cast<int>(*n);
    };
    auto check = [&]() -> std::optional<bool> {
        const std::string v = lower(value);
        if (hasValue && (v == "true" || v == "false")) return v == "true";
        badValue();
        return std::nullopt;
    };

    if (key == "hash") {
        const std::optional<int> mb = spin(1, MAX_HASH_MB);
        if (!mb || refuseWhileSearching("the table cannot be resized while searching")) return;
        const int slots = slotsFor(*mb);
        table.resize(slots);
        if (table.getSlots() < slots)
            info("table reduced to fit into memory: " + std::to_string(table.getSize() >> 20) + " MB");
    } else if (key == "clear hash") {
        if (!refuseWhileSearching("the table cannot be cleared while searching")) table.clear();
    } else if (key == "threads") {
        const std::optional<int> n = spin(1, SearchPool::MAX_THREADS);
        if (!n || refuseWhileSearching("the threads cannot be changed while searching")) return;
        // A thread the system refuses is left out: the search goes on with those it has.
        if (const int got = pool.resize(*n); got < *n) info(threadsRefused(got, *n));
    } else if (key == "multipv") {
        if (const auto n = spin(1, SearchLimits::MAX_LINES)) multiPv = *n;
    } else if (key == "ponder" || key == "uci_analysemode") {
        // Pondering is the GUI's to start with go ponder, and analysis searches as a game does:
        // both options are only checked.
        check();
    } else if (key == "move overhead") {
        if (const auto ms = spin(0, MAX_MOVE_OVERHEAD)) moveOverhead = *ms;
    } else if (key == "null move pruning") {
        if (const auto on = check()) pool.setDoNull(*on);
    } else if (key == "futility pruning") {
        if (const auto on = check()) pool.setDoFutile(*on);
    } else if (key == "stop on mate") {
        // Taken by the next search: the running one keeps what it started with.
        if (const auto on = check()) stopOnMate = *on;
    } else {
        info("unknown option: " + quote(option));
    }
}

std::optional<int32_t> UciInterface::findMove(const std::string& text, Board& b) const {
    const std::string wanted = lower(text);
    for (const int32_t move : LegalMoves(b))
        if (moveText(move) == wanted) return move;
    return std::nullopt;
}

void UciInterface::position(const std::vector<std::string>& words) {
    // Whatever this command fails to give, the next go must not answer for the position before it.
    board.reset();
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
            break;
        }
        next->doMove(*move);
    }
    board = std::move(next);
}

std::unique_ptr<Board> UciInterface::readFen(const std::vector<std::string>& words, size_t end) {
    // The fields: men, side, castling, en passant, and the two counters where they are numbers.
    size_t last = std::min<size_t>(end, 6);
    while (last >= 6 && last < end && last < 8 && Text::parseLong(words[last], true)) ++last;
    if (last < end) info("ignored after the FEN: " + quoted(words, last, end));
    auto field = [&](size_t k) { return 2 + k < last ? words[2 + k] : std::string(); };
    try {
        const std::string menAndSide = field(0) + " " + field(1);
        const Position men = Position::fromText(menAndSide);
        // A right whose king or rook has left its square is a common slip in a FEN edited by hand:
        // the GUI's intent is plain, so the right goes and the rest of the position stands.
        std::string kept;
        std::string dropped;
        for (const char c : field(2)) {
            const auto rule = std::find_if(Castling::RULES.begin(), Castling::RULES.end(),
                                           [c](const CastlingRule& r) { return r.letter == c; });
            const bool unfounded = rule != Castling::RULES.end() &&
                                   !(men.piece[static_cast<size_t>(rule->kingFrom)] == rule->king &&
                                     men.piece[static_cast<size_t>(rule->rookFrom)] == rule->rook);
            (unfounded ? dropped : kept) += c;
        }
        if (!dropped.empty()) info("castling rights dropped, their king or rook is missing: " + quote(dropped));
        std::string text = menAndSide + " " + (kept.empty() ? "-" : kept);
        Position::fromText(text);
        // So is an en-passant square that no pawn can take on.
        std::string ep = field(3);
        if (!ep.empty() && ep != "-") {
            const bool square = ep.size() == 2 && ep[0] >= 'a' && ep[0] <= 'h' && ep[1] >= '1' && ep[1] <= '8';
            bool takeable = square;
            try {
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
        for (size_t k = 4; k < 6; ++k)
            if (!field(k).empty()) text += " " + field(k);
        auto next = std::make_unique<Board>();
        next->setPosition(Position::fromText(text));
        return next;
    } catch (const std::invalid_argument& e) {
        info("invalid position: " + quote(e.what()));
        return nullptr;
    }
}

UciInterface::Limits UciInterface::readLimits(const std::vector<std::string>& words) {
    Limits limits;
    limits.side = board ? board->state->side : WHITE;
    std::string unknown;
    std::string illegal;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "searchmoves") {
            while (i + 1 < words.size() && !isGoWord(words[i + 1])) {
                const std::string& text = words[++i];
                limits.searchMovesListed = true;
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
                info("missing value for go " + word);
                continue;
            }
            const std::string& text = words[++i];
            const std::optional<int64_t> n = Text::parseLong(text);
            const bool clockWord = word == "wtime" || word == "btime" || word == "winc" || word == "binc";
            const int64_t least = clockWord ? INT64_MIN : word == "movestogo" || word == "movetime" ? 0 : 1;
            if (!n || *n < least) {
                info("invalid value for go " + word + ": " + quote(text));
                continue;
            }
            // Times beyond a day are a day: no sum with them can overflow.
            const int64_t millis = SaturatingMillis::withinADay(*n);
            limits.clock = limits.clock || clockWord;
            if (word == "wtime") limits.time[WHITE] = millis;
            if (word == "btime") limits.time[BLACK] = millis;
            if (word == "winc") limits.inc[WHITE] = millis;
            if (word == "binc") limits.inc[BLACK] = millis;
            if (word == "movestogo") limits.movesToGo = *n;
            if (word == "depth") limits.depth = *n;
            if (word == "nodes") limits.nodes = *n;
            if (word == "mate") limits.mate = *n;
            if (word == "movetime") limits.moveTime = millis;
        } else {
            appendQuoted(unknown, word);
        }
    }
    if (!illegal.empty()) info("illegal moves left out of searchmoves: " + quote(illegal));
    if (!unknown.empty()) info("ignored in go: " + quote(unknown));
    return limits;
}

void UciInterface::go(const std::vector<std::string>& words) {
    if (words.size() >= 2 && words[1] == "perft") {
        perft(words);
        return;
    }
    if (refuseWhileSearching("already searching")) return;
    joinSearch();
    const Limits limits = readLimits(words);
    const std::optional<std::vector<int32_t>> legal = movesToSearch(limits);
    beginGo(limits);
    if (!legal) {
        answerWithoutSearch("0000");
        return;
    }
    SearchLimits search = prepareSearch(limits);
    search.maxTime = startWatcher(limits);
    startSearch(std::move(search), *legal);
}

std::optional<std::vector<int32_t>> UciInterface::movesToSearch(const Limits& limits) {
    if (!board) {
        info("no position");
        return std::nullopt;
    }
    if (limits.searchMovesListed) {
        if (limits.searchMoves.empty()) return std::nullopt;
        return limits.searchMoves;
    }
    const LegalMoves all(*board);
    return std::vector<int32_t>(all.begin(), all.end());
}

void UciInterface::beginGo(const Limits& limits) {
    {
        std::lock_guard lock(mutex);
        pondering = limits.ponder;
        infinite = limits.infinite;
        stopRequested = false;
        searchOver = false;
        heldAnswer.reset();
        current = limits;
        softDeadline = NO_DEADLINE;
        hardDeadline = NO_DEADLINE;
        if (!pondering) startClock(current);
    }
    searching = true;
    watching = false;
}

SearchLimits UciInterface::prepareSearch(const Limits& limits) {
    SearchLimits search;
    search.depth = static_cast<int>(std::min<int64_t>(limits.depth, SearchLimits::MAX_DEPTH));
    search.nodes = limits.nodes;
    search.rootMoves = limits.searchMoves;
    // A mate in n moves is found within 2n plies and a margin, which the searcher keeps to.
    search.mate = static_cast<int>(std::min<int64_t>(limits.mate, SearchLimits::MAX_DEPTH));
    search.lines = multiPv;
    searchStarted = Millis::now();
    // Analysis looks on for shorter mates until the GUI stops it; only a search whose answer
    // comes by itself may end at the first mate.
    pool.setStopOnMate(stopOnMate && !limits.infinite && !limits.ponder);
    mateLimit = search.mate;
    bestIsMate = false;
    // Cleared before the worker exists, so that a stop right after this go is never lost.
    pool.armStop();
    return search;
}

int64_t UciInterface::startWatcher(const Limits& limits) {
    // Only a search that has or may get a deadline needs a watcher; the answer never waits for
    // it to wake. Without one, the searcher's own clock keeps the deadline (it looks at it less
    // often), and a ponder search, whose deadline comes only with ponderhit, ends there.
    if (!limits.ponder && !limits.moveTime && !limits.clock) return -1;
    std::optional<std::thread> watcher = ThreadStarter::start("UciDeadline", [this] { watchDeadline(); });
    if (watcher) {
        watcherThread = std::move(*watcher);
        watching = true;
        return -1;
    }
    info(limits.ponder ? "no thread for the deadline: the search ends at ponderhit"
                       : "no thread for the deadline: the search keeps its own clock");
    const int64_t hard = hardDeadline;
    return hard == NO_DEADLINE ? -1 : std::max<int64_t>(SaturatingMillis::sub(hard, Millis::now()), 1);
}

void UciInterface::startSearch(SearchLimits search, const std::vector<int32_t>& legal) {
    std::optional<std::thread> worker =
        ThreadStarter::start("UciSearch", [this, root = std::make_unique<Board>(*board), search, legal]() mutable {
            searchWorker(std::move(root), std::move(search), std::move(legal));
        });
    if (worker) {
        searchThread = std::move(*worker);
        return;
    }
    info("no thread for the search: it is skipped");
    {
        std::lock_guard lock(mutex);
        searchOver = true;
    }
    changed.notify_all();
    if (watcherThread.joinable()) watcherThread.join();
    watching = false;
    answerWithoutSearch(legal.empty() ? "0000" : moveText(legal[0]));
}

void UciInterface::answerWithoutSearch(const std::string& move) {
    const std::string answer = "bestmove " + move;
    {
        std::lock_guard lock(mutex);
        if (infinite || pondering) {
            heldAnswer = answer;
            return;
        }
    }
    searching = false;
    out.println(answer);
}

void UciInterface::startClock(const Limits& limits) {
    const int side = limits.side;
    const int64_t now = Millis::now();
    int64_t soft = NO_DEADLINE;
    int64_t hard = NO_DEADLINE;
    if (limits.clock) {
        // The overhead is the margin: the time the move spends on its way to the GUI's clock.
        const TimeBudget b = TimeBudget::plan(limits.time[side], limits.inc[side], limits.movesToGo, moveOverhead);
        // The searcher's own rule for starting another iteration, on the clock the GUI gave.
        soft = SaturatingMillis::add(now, b.target / Seeker::ITERATION_TIME_SHARE);
        hard = SaturatingMillis::add(now, b.max);
    }
    if (limits.moveTime)
        hard = std::min(hard, SaturatingMillis::add(now, std::max<int64_t>(*limits.moveTime - MOVETIME_REACTION, 0)));
    softDeadline = soft;
    hardDeadline = hard;
    changed.notify_all();
}

void UciInterface::stop() {
    if (!searching) return;
    std::optional<std::string> answer;
    {
        std::lock_guard lock(mutex);
        stopRequested = true;
        answer.swap(heldAnswer);
    }
    pool.stop();
    changed.notify_all();
    if (answer) {
        searching = false;
        out.println(*answer);
    }
}

void UciInterface::ponderHit() {
    std::optional<std::string> answer;
    {
        std::lock_guard lock(mutex);
        if (!searching || !pondering) return;
        pondering = false;
        if (heldAnswer && !infinite) {
            answer.swap(heldAnswer);
        } else if (!watching && !infinite) {
            pool.stop();
        } else if (!infinite) {
            // Now the search plays a move on the clock: a mate it has found is good enough.
            pool.setStopOnMate(stopOnMate);
            if (stopOnMate && bestIsMate) pool.stop();
            startClock(current);
        }
        changed.notify_all();
    }
    if (answer) {
        searching = false;
        out.println(*answer);
    }
}

void UciInterface::joinSearch() {
    if (searchThread.joinable()) searchThread.join();
    if (watcherThread.joinable()) watcherThread.join();
}

void UciInterface::watchDeadline() {
    std::unique_lock lock(mutex);
    while (!searchOver) {
        const int64_t deadline = hardDeadline;
        if (deadline == NO_DEADLINE) {
            changed.wait(lock);
            continue;
        }
        const int64_t now = Millis::now();
        if (now >= deadline) {
            pool.stop();
            return;
        }
        // At most a day: every deadline is set within one of now.
        changed.wait_for(lock, std::chrono::milliseconds(SaturatingMillis::sub(deadline, now)));
    }
}

void UciInterface::searchWorker(std::unique_ptr<Board> root, SearchLimits limits, std::vector<int32_t> legal) {
    haveBest = false;
    lastInfo.clear();
    try {
        pool.search(*root, limits);
    } catch (const std::exception& e) {
        info(std::string("search failed: ") + e.what());
    }
    {
        // Under go infinite and go ponder the answer waits for stop (or for ponderhit).
        std::unique_lock lock(mutex);
        searchOver = true;
        changed.notify_all();
        changed.wait(lock, [this] { return stopRequested || (!infinite && !pondering); });
    }
    std::string text = "bestmove ";
    if (haveBest) {
        text += moveText(best.getMove());
        if (best.getPvLength() >= 2 && best.getPvMove(0) == best.getMove())
            text += " ponder " + moveText(best.getPvMove(1));
    } else {
        // Stopped before the first move was searched: any legal move beats none.
        text += legal.empty() ? "0000" : moveText(legal[0]);
    }
    if (debug) {
        info(pool.getMain().toString());
        info(table.toString());
    }
    // Cleared before the answer, so that a go sent as soon as it arrives is not refused.
    searching = false;
    out.println(text);
}

void UciInterface::update(const SearchResults& results) {
    const int score = results.getScore();
    if (results.getMove() == NO_MOVE && score == -Scores::INFINITY_SCORE) return;
    // The first line is the best: bestmove plays it. The others are shown, nothing more.
    const bool first = results.getLine() == 1;
    if (results.getMove() != NO_MOVE && first) {
        best = results;
        haveBest = true;
        bestIsMate = Scores::isMateWithin(score, results.getDepth());
    }
    const bool completed = results.isPlyCompleted();
    const int64_t now = Millis::now();
    if (completed && now >= softDeadline) pool.stop();
    const int mate = mateLimit;
    const bool mateReached =
        first && mate > 0 && Scores::isMateWithin(score, results.getDepth()) && Scores::getMateCount(score) <= mate;
    // Without Stop On Mate the searcher goes on past the mate, so the report that finds it is an
    // interrupted iteration's only once this stop has come: it is shown first.
    const bool stopAfterReport = mateReached && !pool.getStopOnMate();
    if (mateReached && !stopAfterReport) pool.stop();

    // The closing report of an interrupted iteration repeats the last new best move.
    if (!completed && pool.isStopped()) return;
    showInfo(results, completed);
    if (stopAfterReport) pool.stop();
}

void UciInterface::showInfo(const SearchResults& results, bool completed) {
    const int score = results.getScore();
    // Every score is exact: the root is searched with the full window, so no report comes from a
    // search that failed high or low, and none carries a bound.
    std::string line = "info depth " + std::to_string(results.getDepth()) + " seldepth " +
                       std::to_string(results.getSelDepth()) + " multipv " + std::to_string(results.getLine()) +
                       " score ";
    line += Scores::isMateScore(score) ? "mate " + std::to_string(Scores::getMateCount(score))
                                       : "cp " + std::to_string(score);
    std::string pv;
    for (int i = 0; i < results.getPvLength(); ++i) pv += " " + moveText(results.getPvMove(i));
    // A completed iteration whose last move became best reports it twice.
    const std::string key = line + (completed ? " done" : "") + pv;
    if (key == lastInfo) return;
    lastInfo = key;
    line += " nodes " + std::to_string(results.getNodes()) + " nps " + std::to_string(results.getSpeed()) +
            " time " + std::to_string(results.getTime()) + " hashfull " + std::to_string(table.hashfull());
    if (!pv.empty()) line += " pv" + pv;
    out.println(line);
}

void UciInterface::rootMove(int depth, int move, int number) {
    if (Millis::now() - searchStarted < CURRMOVE_DELAY) return;
    out.println("info depth " + std::to_string(depth) + " currmove " + moveText(move) + " currmovenumber " +
                std::to_string(number));
}

void UciInterface::perft(const std::vector<std::string>& words) {
    if (refuseWhileSearching("already searching")) return;
    const std::optional<int64_t> depth = words.size() == 3 ? Text::parseLong(words[2]) : std::nullopt;
    if (!depth || *depth < 1 || *depth >= Perft::MAX_DEPTH) {
        info("invalid perft depth: " + quoted(words, 2));
        return;
    }
    if (!board) {
        info("no position");
        return;
    }
    Board copy(*board);
    Perft counter;
    int64_t total = 0;
    for (const auto& [move, count] : counter.divide(copy, static_cast<int>(*depth))) {
        out.println(moveText(move) + ": " + std::to_string(count));
        total += count;
    }
    out.println();
    out.println("Nodes searched: " + std::to_string(total));
}

void UciInterface::display() {
    if (!board) {
        info("no position");
        return;
    }
    std::string diagram = board->getNiceBoardString();
    if (!diagram.empty() && diagram.back() == '\n') diagram.pop_back();
    out.println(diagram);
    out.println("Fen: " + Position::fromBoard(*board).toString());
}

std::string UciInterface::threadsRefused(int got, int wanted) {
    return "threads: " + std::to_string(got) + " of " + std::to_string(wanted) + " started, the system refused the others";
}

int64_t UciInterface::bench(Output& out, int depth, int threads) {
    Table benchTable(BenchPositions::TABLE_SLOTS);
    Silent silent;
    SearchPool benchPool(silent, benchTable);
    if (const int got = benchPool.resize(threads); got < threads) out.println(threadsRefused(got, threads));
    benchPool.setStopOnMate(true);
    SearchLimits limits;
    limits.depth = depth;
    int64_t nodes = 0;
    int64_t millis = 0;
    for (const char* fen : BenchPositions::FENS) {
        Board b;
        b.setPosition(Position::fromText(fen));
        benchTable.clear();
        const int64_t start = Millis::now();
        benchPool.search(b, limits);
        millis += Millis::now() - start;
        nodes += benchPool.getNodes();
    }
    out.println("Total time (ms): " + std::to_string(millis));
    out.println("Nodes searched: " + std::to_string(nodes));
    out.println("Nodes/second: " + std::to_string(millis == 0 ? 0 : nodes * 1000 / millis));
    return nodes;
}

}  // namespace orrendal
