/*
 * Runs a match on several threads, each a slot with its own pair of engines. run probes the
 * engines, settles their names, opens the PGN file, starts the slots and joins them before
 * printing the table. Each slot draws opening pairs from a shared counter, plays both games and
 * reports them under the mutex, which guards the counter, statistics, faults, decision and output.
 * Names, options and openings are read without the lock, so they must not change once the slots
 * run. A decided SPRT sets the atomic stopping flag, which slots test between pairs.
 */
#include "MatchRunner.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>

#include "MatchGame.h"
#include "core/Pieces.h"
#include "UciEngine.h"

namespace orrendal {

namespace {

const char* failureText(UciEngine::Failure f) {
    return f == UciEngine::Failure::Crash ? "exits or cannot be run" : "does not answer in time";
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string signedElo(double elo) {
    if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
    char buffer[64];
    // Adding 0.0 turns a negative zero into a positive one, so an even score prints as +0.0.
    std::snprintf(buffer, sizeof buffer, "%+.1f", elo + 0.0);
    return buffer;
}

// Scores move in halves, so one decimal is enough: 12 prints as 12 and 12.5 as 12.5.
std::string points(double value) {
    return std::fmod(value, 1.0) == 0 ? fixed(value, 0) : fixed(value, 1);
}

}  // namespace

MatchRunner::MatchRunner(MatchOptions options, std::vector<Position> openings, std::string openingsName,
                         std::ostream& out, bool terminal)
    : options(std::move(options)), openings(std::move(openings)), openingsName(std::move(openingsName)), out(out),
      terminal(terminal) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y.%m.%d", &utc);
    date = buffer;
    // Zeroed and filled to one short of its size, so the name ends in a null even when it is cut.
    char host[256] = {};
    site = gethostname(host, sizeof host - 1) == 0 && host[0] ? host : "?";
}

std::vector<int> MatchRunner::coresOf(int slotIndex, int engine) const {
    const std::vector<int>& cpus = options.cpus;
    if (cpus.empty()) return {};
    const size_t players = size_t(options.concurrency) * 2;
    const size_t index = size_t(slotIndex) * 2 + size_t(engine);
    // Each engine gets an equal share; with fewer cores than engines they take turns on them.
    const size_t share = cpus.size() / players;
    // Fewer cores than engines: with 2 cores and 4 engines, index 3 gets entry 1.
    if (share == 0) return {cpus[index % cpus.size()]};
    return std::vector<int>(cpus.begin() + long(index * share), cpus.begin() + long((index + 1) * share));
}

std::string MatchRunner::eloText(const MatchStats::Elo& elo) const {
    // With an infinite bound half the width of the interval is no usable number, so only the
    // bounds are shown.
    if (std::isinf(elo.low) || std::isinf(elo.high)) return signedElo(elo.elo) + " (95 %: " + signedElo(elo.low) + " to " + signedElo(elo.high) + ")";
    return signedElo(elo.elo) + " +/- " + fixed((elo.high - elo.low) / 2, 1) + " (95 %: " + signedElo(elo.low) + " to " +
           signedElo(elo.high) + ")";
}

std::string MatchRunner::progress() const {
    std::string text = "games " + std::to_string(done) + " of " + std::to_string(options.games) + ", score " +
                       points(stats.points()) + "/" + std::to_string(stats.games()) + ", Elo " + signedElo(stats.elo().elo);
    if (options.sprt)
        text += ", LLR " + fixed(MatchStats::llr(stats.pairs, options.sprt->elo0, options.sprt->elo1), 2);
    return text;
}

// Must be called with the mutex held, as slot does: it changes the counters and writes to the
// shared streams, and progress reads the statistics without locking.
void MatchRunner::finished(const GameRecord& record, int game, int firstColour) {
    ++done;
    // The game is scored for the first engine, whichever colour it had: result 2 with firstColour
    // BLACK gives 1. Any result other than 1 or 2 counts as half a point.
    double first = 0.5;
    if (record.result == 1) first = firstColour == WHITE ? 1 : 0;
    if (record.result == 2) first = firstColour == BLACK ? 1 : 0;
    stats.addGame(first);
    if (record.loss != GameRecord::Loss::None) {
        Faults& f = faults[record.loser == firstColour ? 0 : 1];
        switch (record.loss) {
        case GameRecord::Loss::Time: ++f.time; break;
        case GameRecord::Loss::Illegal: ++f.illegal; break;
        case GameRecord::Loss::Crash: ++f.crash; break;
        case GameRecord::Loss::Timeout: ++f.timeout; break;
        case GameRecord::Loss::None: break;
        }
    }
    if (pgn.is_open()) {
        pgn << record.toPgn();
        // Flushed after each game, so finished games do not wait in the stream's buffer. A write
        // error is remembered and the match goes on; run returns 1 for it at the end.
        pgn.flush();
        if (!pgn) pgnFailed = true;
    }
    // Clears the progress line, which was printed without a line end, so that the game's line
    // takes its place.
    if (terminal) out << "\r\033[K";
    out << "game " << game + 1 << " of " << options.games << ": " << record.white << " - " << record.black << " "
        << record.resultText() << " (" << record.reason << "), " << record.moves.size() << " plies; score "
        << points(stats.points()) << "/" << stats.games() << " +" << stats.wins << " =" << stats.draws << " -"
        << stats.losses << "\n";
    if (terminal) out << progress();
    out.flush();
}

void MatchRunner::slot(int index) {
    const MatchGame arbiter(*options.tc, options.adjudication, options.margin(), options.moveTimeoutMs);
    UciEngine engines[2] = {UciEngine(options.engines[0], coresOf(index, 0), options.timeoutMs),
                            UciEngine(options.engines[1], coresOf(index, 1), options.timeoutMs)};
    // Tested only between pairs, so a pair once begun is played to its end and counts with both
    // its games.
    while (!stopping.load()) {
        int pair;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Pairs are handed out by number: 5 games make pairs 0, 1 and 2, the last holding game
            // 4 alone.
            if (nextPair * 2 >= options.games) break;
            pair = nextPair++;
        }
        int halfPoints = 0;
        for (int g = 2 * pair; g < 2 * pair + 2 && g < options.games; ++g) {
            // The first engine has white in the pair's first game, black in its second.
            const int firstColour = g % 2 == 0 ? WHITE : BLACK;
            GameRecord record;
            record.event = options.event;
            record.site = site;
            record.date = date;
            record.round = g + 1;
            record.white = names[firstColour == WHITE ? 0 : 1];
            record.black = names[firstColour == WHITE ? 1 : 0];
            UciEngine& white = engines[firstColour == WHITE ? 0 : 1];
            UciEngine& black = engines[firstColour == WHITE ? 1 : 0];
            // Both games of a pair use the same opening, and the list starts again when it runs
            // out. It must hold at least one position, since its size is the divisor.
            arbiter.play(white, black, openings[size_t(pair) % openings.size()], record);
            // Half points of the first engine over the pair, from 0 to 4: a win and a draw give 3.
            if (record.result == 1) halfPoints += firstColour == WHITE ? 2 : 0;
            else if (record.result == 2) halfPoints += firstColour == BLACK ? 2 : 0;
            else halfPoints += 1;
            // Taken after the game, so slots play in parallel, and held to the end of this turn of
            // the loop, covering the pair and the decision as well.
            std::lock_guard<std::mutex> lock(mutex);
            finished(record, g, firstColour);
            // Reached only after a pair's second game. An unpaired last game counts in the score
            // but not in the pairs.
            if (g == 2 * pair + 1) {
                stats.addPair(halfPoints);
                // The first decision stands. Pairs that other slots still finish enter the
                // statistics but cannot change it.
                if (options.sprt && decision == 0) {
                    const double llr = MatchStats::llr(stats.pairs, options.sprt->elo0, options.sprt->elo1);
                    if (llr >= options.sprt->upperBound()) decision = 1;
                    if (llr <= options.sprt->lowerBound()) decision = -1;
                    if (decision != 0) stopping.store(true);
                }
            }
        }
    }
    for (UciEngine& e : engines) e.quit();
}

int MatchRunner::run() {
    // Each engine is started once before the match: a command that does not run stops the match
    // here rather than losing every game, and the table gets the engines' names.
    for (int i = 0; i < 2; ++i) {
        // The probe runs without pinning and goes out of scope before the next one starts.
        UciEngine probe(options.engines[size_t(i)], {}, options.timeoutMs);
        const UciEngine::Failure f = probe.newGame();
        if (f != UciEngine::Failure::None) {
            out << "engine " << i + 1 << " (" << options.engines[size_t(i)].command << ") " << failureText(f) << "\n";
            return 1;
        }
        names[i] = probe.name();
    }
    // Two engines with the same name would be indistinguishable in the PGN and the table.
    if (names[0] == names[1]) {
        names[0] += " #1";
        names[1] += " #2";
    }
    // Written back before the threads start, since every slot builds its engines from these
    // settings.
    for (int i = 0; i < 2; ++i) options.engines[size_t(i)].name = names[i];
    if (!options.pgn.empty()) {
        // An existing file is emptied, but only after both engines have answered.
        pgn.open(options.pgn, std::ios::out | std::ios::trunc);
        if (!pgn) {
            out << "cannot write " << options.pgn << "\n";
            return 1;
        }
    }
    out << names[0] << " against " << names[1] << ": " << options.games << " games at " << options.tc->describe()
        << ", " << options.concurrency << " at once, openings " << openingsName << " (" << openings.size() << ")\n";
    out.flush();

    std::vector<std::thread> slots;
    // The number is captured by value, because the loop changes i while the threads run.
    for (int i = 0; i < options.concurrency; ++i) slots.emplace_back([this, i] { slot(i); });
    for (std::thread& t : slots) t.join();

    if (terminal) out << "\r\033[K";
    out << table();
    out.flush();
    return pgnFailed ? 1 : 0;
}

std::string MatchRunner::table() const {
    // The mutex is not recursive, so this must not be called while it is held, as in finished.
    std::lock_guard<std::mutex> lock(mutex);
    std::string text;
    auto row = [&](const std::string& name, double score, int w, int d, int l, const Faults& f) {
        char buffer[256];
        // Names are padded and cut to 28 characters to keep the columns in line.
        std::snprintf(buffer, sizeof buffer, "%-28.28s %9s %5d %5d %5d %6d %8d %6d %8d\n", name.c_str(),
                      (points(score) + "/" + std::to_string(stats.games())).c_str(), w, d, l, f.time, f.illegal,
                      f.crash, f.timeout);
        text += buffer;
    };
    char head[256];
    std::snprintf(head, sizeof head, "%-28s %9s %5s %5s %5s %6s %8s %6s %8s\n", "engine", "score", "won", "drawn",
                  "lost", "time", "illegal", "crash", "timeout");
    text += head;
    row(names[0], stats.points(), stats.wins, stats.draws, stats.losses, faults[0]);
    // The second engine's row mirrors the first's: the remaining points, with wins and losses
    // exchanged.
    row(names[1], stats.games() - stats.points(), stats.losses, stats.draws, stats.wins, faults[1]);
    text += "games " + std::to_string(stats.games()) + ", " + names[0] + " scores " +
            fixed(100.0 * stats.score(), 1) + " %\n";
    text += "Elo of " + names[0] + ": " + eloText(stats.elo()) + "\n";
    text += "pairs " + std::to_string(stats.pairCount()) + " by " + names[0] + "'s points (0, 1/2, 1, 3/2, 2): " +
            std::to_string(stats.pairs[0]) + " " + std::to_string(stats.pairs[1]) + " " +
            std::to_string(stats.pairs[2]) + " " + std::to_string(stats.pairs[3]) + " " +
            std::to_string(stats.pairs[4]) + "\n";
    if (options.sprt) {
        const Sprt& s = *options.sprt;
        // Computed from all pairs, including those finished after the decision, so the ratio shown
        // may differ from the one that decided. The verdict comes from the stored decision.
        const double llr = MatchStats::llr(stats.pairs, s.elo0, s.elo1);
        text += "SPRT elo0 " + fixed(s.elo0, 1) + " elo1 " + fixed(s.elo1, 1) + " alpha " + fixed(s.alpha, 3) +
                " beta " + fixed(s.beta, 3) + ": LLR " + fixed(llr, 2) + " (bounds " + fixed(s.lowerBound(), 2) +
                ", " + fixed(s.upperBound(), 2) + "): " +
                (decision > 0 ? "H1 accepted" : decision < 0 ? "H0 accepted" : "no decision") + "\n";
    }
    return text;
}

}  // namespace orrendal
