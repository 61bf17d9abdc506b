/*
 * Plays games of the engine against itself and writes their quiet positions as training lines with
 * result and score. Worker threads draw game numbers from a shared counter, play each game with a
 * player of their own and put it into a map under a mutex. The calling thread takes games from the
 * map in number order, writes them and shows progress. The opening and the random moves of a game
 * are derived from the run's seed and the game's number, not from the thread that plays it.
 */
#include "SelfPlay.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Quiescence.h"
#include "SplitMix.h"
#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "eval/Evaluator.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchPool.h"
#include "search/SearchResults.h"
#include "search/Table.h"
#include "styles/Styles.h"
#include "utils/Millis.h"

namespace orrendal {

namespace {

// A table of 1.5 MB a game: a search of some thousands of nodes fills a small part of it.
constexpr int TABLE_SLOTS = 1 << 16;

// The best move and the score of the last report of a search.
class LastReport : public SearchObserver {
public:
    // Reports without a move are passed over, so they cannot erase the move and score of an
    // earlier one.
    void update(const SearchResults& results) override {
        if (results.getMove() != NO_MOVE) {
            move = results.getMove();
            score = results.getScore();
        }
    }
    void finished() override {}

    int32_t move = NO_MOVE;
    int score = 0;
};

// One thread's player: both sides of its games, with a table, a searcher and an evaluator of its
// own, so that a game depends on nothing but its own moves.
struct Player {
    Table table{TABLE_SLOTS};
    LastReport report;
    // Built from report and table, which are therefore declared above it.
    SearchPool pool;
    Evaluator evaluator;
    Quiescence<Evaluator> quiescence{evaluator};

    explicit Player(const SearchStyle& style) : pool(report, table, style) { pool.setStopOnMate(true); }
};

// The side to move's score turned into white's.
int whiteView(const Board& board, int score) { return board.state->side == WHITE ? score : -score; }

// Random plies are not added to game.plies, so maxPlies and drawAfter count from the first
// searched move. Every searched position is judged for the data before its move is made.
SelfPlayGame play(const SelfPlayOptions& o, const Position& opening, uint64_t seed, int number, Player& player) {
    SelfPlayGame game;
    SplitMix random(seed);
    Board board;
    board.setPosition(opening);
    // The random plies: moves that lose nothing by exchange, so that the game stays a game.
    for (int i = 0; i < o.randomPlies; ++i) {
        LegalMoves legal(board);
        int32_t safe[Moves::MAX_MOVES];
        int n = 0;
        for (int32_t m : legal)
            if (board.getSeeScore(m) >= 0) safe[n++] = m;
        // No such move, or no legal move at all: the random phase ends early and the loop below
        // goes on from this position.
        if (n == 0) break;
        board.doMove(safe[random.below(uint64_t(n))]);
    }

    // The player is reused from game to game; what the last game left in the table or evaluator
    // could change this one's moves.
    player.table.clear();
    player.evaluator.clear();
    SearchLimits limits;
    limits.nodes = o.nodes;
    // Positions wait here with white's score, because the result each line carries is known only
    // at the end.
    std::vector<std::pair<std::string, int>> quiet;
    int drawRun = 0;
    int winRun[2] = {0, 0};  // plies in a row with white, black far ahead
    for (;;) {
        const int side = board.state->side;
        {
            LegalMoves legal(board);
            // Tested before the draw rules, so a mate on the hundredth idle ply still counts as a
            // mate. Results are white's half points: white to move and mated gives 0, black mated
            // gives 2, stalemate 1.
            if (legal.empty()) {
                game.result = board.isChecked() ? (side == WHITE ? 0 : 2) : 1;
                game.reason = board.isChecked() ? "mate" : "stalemate";
                break;
            }
        }
        // This ending and the next three set just the reason and leave game.result at its initial
        // value.
        if (board.drawnBy3xRepetition()) {
            game.reason = "repetition";
            break;
        }
        if (board.state->idle >= 100) {
            game.reason = "fifty moves";
            break;
        }
        if (board.hasInsufficientMaterial()) {
            game.reason = "insufficient material";
            break;
        }
        if (game.plies >= o.maxPlies) {
            game.reason = "length";
            break;
        }

        // Reset so that a search that reports nothing is caught below instead of replaying the
        // previous move.
        player.report.move = NO_MOVE;
        player.pool.search(board, limits);
        const int32_t move = player.report.move;
        if (move == NO_MOVE) throw std::logic_error("a search without a move in a position with moves");
        const int score = player.report.score;
        const int white = whiteView(board, score);

        const bool mate = score >= Scores::MATE_BOUND || score <= -Scores::MATE_BOUND;
        // The cheap tests come first, so the quiescence search runs only for positions that pass
        // them. Mate scores are kept out because they measure a distance to mate, not the
        // position's worth.
        if (!mate && !board.isChecked() && !Moves::isCapture(move) && !Moves::isPromotion(move) &&
            player.quiescence.isQuiet(board))
            quiet.emplace_back(Position::fromBoard(board).toString(), white);

        const bool far = mate || std::abs(score) >= o.resignScore;
        // Example with resignScore 800: black to move at -900 is +900 for white, so white's run
        // grows and black's returns to 0. Plies alternate, so a run of two or more needs the
        // searches of both sides to agree.
        winRun[WHITE] = far && white > 0 ? winRun[WHITE] + 1 : 0;
        winRun[BLACK] = far && white < 0 ? winRun[BLACK] + 1 : 0;
        // With drawAfter 40 and drawPlies 8 the run counts from 40 to 47 plies played, so the
        // earliest such draw comes after ply 48.
        drawRun = std::abs(score) <= o.drawScore && game.plies >= o.drawAfter ? drawRun + 1 : 0;

        board.doMove(move);
        ++game.plies;
        // A resignPlies of 0 turns this adjudication off; without that test a run of 0 would end
        // the game at once.
        if (o.resignPlies > 0 && winRun[WHITE] >= o.resignPlies) {
            game.result = 2;
            game.reason = "adjudicated win";
            break;
        }
        if (o.resignPlies > 0 && winRun[BLACK] >= o.resignPlies) {
            game.result = 0;
            game.reason = "adjudicated win";
            break;
        }
        if (o.drawPlies > 0 && drawRun >= o.drawPlies) {
            game.reason = "adjudicated draw";
            break;
        }
    }
    for (const auto& [fen, score] : quiet) game.lines.push_back(SelfPlay::dataLine(fen, game.result, score, number));
    return game;
}

std::string minutesText(int64_t millis) {
    // Whole seconds, cut and not rounded: 125999 ms gives "2:05".
    const int64_t s = millis / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
    return text;
}

}  // namespace

const char* SelfPlay::resultText(int result) {
    static const char* const TEXT[3] = {"0-1", "1/2-1/2", "1-0"};
    // The result is the index, so it must be 0, 1 or 2.
    return TEXT[result];
}

std::string SelfPlay::dataLine(const std::string& fen, int result, int whiteScore, int game) {
    return fen + ";" + resultText(result) + ";" + std::to_string(whiteScore) + ";" + std::to_string(game);
}

// Builds a player for this one game. An unknown style throws here, while run reports it and
// returns false.
SelfPlayGame SelfPlay::playGame(const SelfPlayOptions& options, const Position& opening, uint64_t seed, int number) {
    const SearchStyle* style = Styles::find(options.style);
    if (style == nullptr) throw std::invalid_argument("no style " + options.style);
    Player player(*style);
    return play(options, opening, seed, number, player);
}

SelfPlay::SelfPlay(SelfPlayOptions options) : options(std::move(options)) {}

std::string SelfPlay::header() const {
    return "# orrendal-bench selfplay: style " + options.style + ", " + std::to_string(options.nodes) +
           " nodes a move, seed " + std::to_string(options.seed) + ", " + std::to_string(options.randomPlies) +
           " random plies\n# FEN;result;white's score;game\n";
}

// Returns false for an unknown style, for no usable opening or when a game threw. A null progress
// silences all messages.
bool SelfPlay::run(std::ostream& out, std::FILE* progress) {
    const SearchStyle* style = Styles::find(options.style);
    if (style == nullptr) {
        if (progress)
            std::fprintf(progress, "selfplay: no style %s (styles: %s)\n", options.style.c_str(),
                         Styles::names(", ").c_str());
        return false;
    }
    std::vector<Position> openings;
    // Lines that do not parse are dropped without a message; only an empty list stops the run.
    for (const std::string& line : options.openings) {
        try {
            Position p = Position::fromText(line);
            p.opcodes = 0;
            openings.push_back(p);
        } catch (const std::invalid_argument&) {
        }
    }
    if (openings.empty()) {
        if (progress) std::fprintf(progress, "selfplay: no opening to start from\n");
        return false;
    }

    const int64_t start = Millis::now();
    const int64_t stopAt = options.seconds > 0 ? start + int64_t(options.seconds * 1000) : INT64_MAX;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;  // finished, running
    std::condition_variable changed;
    std::map<int, SelfPlayGame> finished;
    // Set to the full count before any thread starts, so the writer cannot see 0 while workers are
    // still being launched.
    int running = options.threads;

    auto work = [&] {
        Player player(*style);
        for (;;) {
            // Checked before a number is taken: once taken, a game is played to its end, so the
            // time limit leaves no gap in the numbering.
            if (Millis::now() >= stopAt || failed.load()) break;
            const int g = next.fetch_add(1);
            if (g >= options.games) break;
            // Mixing in g + 1 gives each game a generator of its own. Its first draw picks the
            // opening and a later one seeds the random plies.
            SplitMix pick(SplitMix::mix(options.seed ^ SplitMix::mix(uint64_t(g) + 1)));
            const Position& opening = openings[pick.below(openings.size())];
            SelfPlayGame game;
            try {
                game = play(options, opening, pick.next(), g + 1, player);
            } catch (const std::exception& e) {
                if (progress) std::fprintf(progress, "\nselfplay: game %d: %s\n", g + 1, e.what());
                // The other workers finish their current game and then stop. This number never
                // reaches the map, so the writer halts before it and later games stay unwritten.
                failed.store(true);
                break;
            }
            std::lock_guard lock(mutex);
            finished.emplace(g, std::move(game));
            changed.notify_all();
        }
        // Reached from every break above, also after a failure; the writer waits for running to
        // fall to 0.
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < options.threads; ++t) threads.emplace_back(work);

    const bool terminal = progress != nullptr && isatty(fileno(progress));
    int64_t lastShown = start;
    auto show = [&](bool last) {
        const int64_t now = Millis::now();
        if (progress == nullptr) return;
        // Twice a second at most on a terminal, every ten seconds in a log; the last call gets
        // through regardless.
        if (!last && now - lastShown < (terminal ? 500 : 10000)) return;
        lastShown = now;
        // At least 1, since it is a divisor below.
        const int64_t millis = std::max<int64_t>(1, now - start);
        const int64_t perMinute = positions * 60000 / millis;
        std::string eta;
        // 100 of 400 games in 60 s leave 60000 * 300 / 100 = 180000 ms, shown as "3:00". With a
        // time limit no estimate is given.
        if (played > 0 && options.games > played && options.seconds <= 0)
            eta = ", " + minutesText(millis * (options.games - played) / played) + " left";
        const std::string games = options.seconds > 0 ? std::to_string(played)
                                                      : std::to_string(played) + " of " + std::to_string(options.games);
        // On a terminal the line overwrites itself, and the trailing blanks cover the end of a
        // slightly longer one before it.
        std::fprintf(progress, "%sselfplay: %s games (+%d =%d -%d), %lld positions, %lld a minute, %s%s%s",
                     terminal ? "\r" : "", games.c_str(), outcomes[2], outcomes[1], outcomes[0],
                     static_cast<long long>(positions), static_cast<long long>(perMinute), minutesText(millis).c_str(),
                     eta.c_str(), terminal && !last ? "   " : "\n");
        std::fflush(progress);
    };

    {
        std::unique_lock lock(mutex);
        for (;;) {
            // Games are written in their order, so that the file is the same whatever the threads.
            for (auto it = finished.find(played); it != finished.end(); it = finished.find(played)) {
                for (const std::string& line : it->second.lines) out << line << '\n';
                positions += int64_t(it->second.lines.size());
                ++outcomes[it->second.result];
                ++played;
                finished.erase(it);
            }
            out.flush();
            // Tested after the writing and under the same lock. A worker stores its last game
            // before it lowers the count, so at 0 nothing more can arrive.
            if (running == 0) break;
            // Released while printing so that workers can hand in games. The counters show reads
            // are changed by this thread alone.
            lock.unlock();
            show(false);
            lock.lock();
            // The time limit keeps the progress moving during long games, and a notification that
            // came while the lock was released costs at most this wait.
            changed.wait_for(lock, std::chrono::milliseconds(250));
        }
    }
    for (std::thread& t : threads) t.join();
    if (terminal) std::fprintf(progress, "\r");
    show(true);
    return !failed.load();
}

}  // namespace orrendal
