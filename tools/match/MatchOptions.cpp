/*
 * Reads the command line in one pass from left to right, with a single index that the option
 * handlers move on as they take their values. Engine settings go to the engine named last, so
 * their order matters; options that set a single value overwrite an earlier one. Values are
 * checked as they are read, and what must be present is checked after the last word. Errors are
 * thrown as std::invalid_argument, with a text that names the option or value at fault.
 */
#include "MatchOptions.h"

#include <stdexcept>

namespace orrendal {

namespace {

// Accepts digits only, so a sign, a space or an empty text is refused. The limit of 15 digits
// keeps std::stoll within its range, so it cannot throw an error of its own here.
int64_t number(const std::string& text, const std::string& what, int64_t least) {
    if (text.empty() || text.size() > 15 || text.find_first_not_of("0123456789") != std::string::npos)
        throw std::invalid_argument("invalid " + what + " '" + text + "'");
    const int64_t value = std::stoll(text);
    if (value < least) throw std::invalid_argument("invalid " + what + " '" + text + "'");
    return value;
}

// std::stod throws on text without a number and on a value out of range; both are turned into the
// same message as trailing text. For "0.05x" it uses 4 of 5 characters, so the text is refused.
double decimal(const std::string& text, const std::string& what) {
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw std::invalid_argument("invalid " + what + " '" + text + "'");
    return value;
}

}  // namespace

// The defaults quoted here are typed by hand. Those for the margin come from margin(), those for
// concurrency and the timeouts from the members' initial values, so a change there needs one here.
const char* MatchOptions::usage() {
    return "usage: orrendal-match --engine CMD [--name NAME] [--option NAME=VALUE]...\n"
           "                      --engine CMD [--name NAME] [--option NAME=VALUE]...\n"
           "                      --games N (--tc TC | --movetime MS | --nodes N)\n"
           "                      [--concurrency K] [--cpus LIST] [--openings FILE] [--pgn FILE]\n"
           "                      [--sprt elo0=0 elo1=5 alpha=0.05 beta=0.05]\n"
           "                      [--draw movenumber=N movecount=N score=CP] [--resign movecount=N score=CP]\n"
           "                      [--margin MS] [--timeout MS] [--move-timeout MS] [--event NAME]\n"
           "Plays N games between two UCI engines, each opening of the file twice with the colours\n"
           "swapped, and prints a line per game and the table of the result.\n"
           "  --engine CMD      an engine's command (run by /bin/sh); the options after it are its own:\n"
           "    --name NAME       its name in the table and the PGN (default: its id name)\n"
           "    --option N=V      a UCI option set once the engine has started\n"
           "  --games N         number of games (two for each opening)\n"
           "  --tc TC           a clock: 10+0.1 (seconds + increment), 40/60 (moves in seconds), 40/60+1\n"
           "  --movetime MS     a fixed time for every move; --nodes N a node count for every move\n"
           "  --concurrency K   games played at once (default 1)\n"
           "  --cpus LIST       cores dealt out to the engines, e.g. 0-7 or 0,2,4-6: each engine of\n"
           "                    each game slot is pinned to its own share\n"
           "  --openings FILE   FEN or EPD positions (default tests/data/openings-match.epd)\n"
           "  --pgn FILE        every game in PGN, with the reason of its result, each move's score and time\n"
           "  --sprt ...        stops once the log-likelihood ratio crosses a bound (Elo as logistic Elo)\n"
           "  --draw ...        draw once both scores stay within +/- CP for N moves each, from move number N\n"
           "  --resign ...      a side loses once its score stays at or below -CP and its opponent's at or\n"
           "                    above CP for N moves each\n"
           "  --margin MS       time an answer may come past the clock (default 0; 50 with --movetime)\n"
           "  --timeout MS      wait for uciok and readyok (default 10000)\n"
           "  --move-timeout MS wait for a bestmove under --nodes (default 60000)\n";
}

int64_t MatchOptions::margin() const {
    // A margin given by the user wins even when it is 0, which is why the member is optional:
    // --margin 0 with --movetime gives 0, not 50.
    if (marginMs) return *marginMs;
    return tc && tc->kind == MatchTimeControl::Kind::MoveTime ? 50 : 0;
}

std::vector<int> MatchOptions::parseCpus(const std::string& text) {
    std::vector<int> cpus;
    size_t start = 0;
    // The test includes the size itself, so an empty list or one with a trailing comma still
    // yields an empty part, which number refuses.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        const size_t dash = part.find('-');
        // A part without a dash is a range of one core. In "6" substr(0, npos) takes the whole
        // part and last equals first; "8-9" gives 8 and 9. A leading dash leaves an empty first
        // number, which is refused.
        const int first = int(number(part.substr(0, dash), "core list", 0));
        const int last = dash == std::string::npos ? first : int(number(part.substr(dash + 1), "core list", 0));
        // Checked before the loop below, so a reversed range is refused and a huge one never fills
        // the list. The order given is kept, and a core named twice appears twice.
        if (last < first || last >= 1024) throw std::invalid_argument("invalid core list '" + text + "'");
        for (int cpu = first; cpu <= last; ++cpu) cpus.push_back(cpu);
        start = end + 1;
    }
    return cpus;
}

MatchOptions MatchOptions::parse(const std::vector<std::string>& args) {
    MatchOptions o;
    size_t i = 0;
    // Moves the index on to the next word and takes it whatever it looks like, even when it begins
    // with two dashes. The reference points into args, which must outlive its use.
    auto value = [&](const std::string& option) -> const std::string& {
        if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
        return args[++i];
    };
    // Settings go to the newest engine, so --name and --option have to follow the --engine they
    // belong to.
    auto engine = [&](const std::string& option) -> EngineConfig& {
        if (o.engines.empty()) throw std::invalid_argument(option + " before any --engine");
        return o.engines.back();
    };
    // key=value words after an option, up to the next option.
    auto pairs = [&](auto&& take) {
        // Stops in front of the next option without consuming it, so the main loop sees that word
        // next. No pairs at all is accepted here; the callers check for what they need.
        while (i + 1 < args.size() && args[i + 1].compare(0, 2, "--") != 0) {
            const std::string& word = args[++i];
            // Split at the first equals sign, so a value may contain further ones. An empty name
            // passes here and is refused by the callers as unknown.
            const size_t eq = word.find('=');
            if (eq == std::string::npos) throw std::invalid_argument("expected NAME=VALUE, not '" + word + "'");
            take(word.substr(0, eq), word.substr(eq + 1));
        }
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--engine") {
            // Becomes the target of the engine options that follow. The name starts empty and may
            // be set by --name.
            o.engines.push_back(EngineConfig{value(a), {}, ""});
        } else if (a == "--option") {
            const std::string& v = value(a);
            const size_t eq = v.find('=');
            if (eq == std::string::npos || eq == 0) throw std::invalid_argument("--option needs NAME=VALUE, not '" + v + "'");
            engine(a).options.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--name") {
            engine(a).name = value(a);
        } else if (a == "--games") {
            o.games = int(number(value(a), "game count", 1));
        } else if (a == "--tc") {
            // The three kinds of time control share one member, so the last one on the command
            // line is used.
            o.tc = MatchTimeControl::parseClock(value(a));
        } else if (a == "--movetime") {
            o.tc = MatchTimeControl::moveTime(number(value(a), "move time", 1));
        } else if (a == "--nodes") {
            o.tc = MatchTimeControl::nodeCount(number(value(a), "node count", 1));
        } else if (a == "--concurrency") {
            o.concurrency = int(number(value(a), "concurrency", 1));
        } else if (a == "--cpus") {
            o.cpus = parseCpus(value(a));
        } else if (a == "--openings") {
            o.openings = value(a);
        } else if (a == "--pgn") {
            o.pgn = value(a);
        } else if (a == "--margin") {
            o.marginMs = number(value(a), "margin", 0);
        } else if (a == "--timeout") {
            o.timeoutMs = number(value(a), "timeout", 1);
        } else if (a == "--move-timeout") {
            o.moveTimeoutMs = number(value(a), "move timeout", 1);
        } else if (a == "--event") {
            o.event = value(a);
        } else if (a == "--sprt") {
            Sprt s;
            pairs([&](const std::string& k, const std::string& v) {
                if (k == "elo0") s.elo0 = decimal(v, k);
                else if (k == "elo1") s.elo1 = decimal(v, k);
                else if (k == "alpha") s.alpha = decimal(v, k);
                else if (k == "beta") s.beta = decimal(v, k);
                else throw std::invalid_argument("unknown --sprt value '" + k + "'");
            });
            // Written as the negation of what must hold, so that a NaN, which std::stod accepts as
            // text, fails the comparisons and is refused.
            if (!(s.alpha > 0 && s.alpha < 0.5 && s.beta > 0 && s.beta < 0.5 && s.elo1 > s.elo0))
                throw std::invalid_argument("--sprt needs elo0 < elo1 and alpha, beta between 0 and 0.5");
            o.sprt = s;
        } else if (a == "--draw") {
            pairs([&](const std::string& k, const std::string& v) {
                if (k == "movenumber") o.adjudication.drawAfter = int(number(v, k, 0));
                else if (k == "movecount") o.adjudication.drawCount = int(number(v, k, 1));
                else if (k == "score") o.adjudication.drawScore = int(number(v, k, 0));
                else throw std::invalid_argument("unknown --draw value '" + k + "'");
            });
            // A given movecount is at least 1, so 0 here means that it was left out. A score left
            // out stays 0, and then only scores of exactly 0 count towards the draw.
            if (o.adjudication.drawCount == 0) throw std::invalid_argument("--draw needs movecount");
        } else if (a == "--resign") {
            pairs([&](const std::string& k, const std::string& v) {
                if (k == "movecount") o.adjudication.resignCount = int(number(v, k, 1));
                else if (k == "score") o.adjudication.resignScore = int(number(v, k, 1));
                else throw std::invalid_argument("unknown --resign value '" + k + "'");
            });
            // Neither value can be given as 0, so a zero shows a missing one.
            if (o.adjudication.resignCount == 0 || o.adjudication.resignScore == 0)
                throw std::invalid_argument("--resign needs movecount and score");
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    // Help needs no engines, games or time control, so it returns ahead of those checks. A caller
    // must look at help before using the optional time control. A bad option elsewhere on the line
    // still throws.
    if (o.help) return o;
    if (o.engines.size() != 2) throw std::invalid_argument("two engines are needed (--engine CMD twice)");
    if (o.games == 0) throw std::invalid_argument("--games is needed");
    if (!o.tc) throw std::invalid_argument("a time control is needed: --tc, --movetime or --nodes");
    return o;
}

}  // namespace orrendal
