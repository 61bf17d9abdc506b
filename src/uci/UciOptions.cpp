/*
 * Describes the engine's UCI options in one table and serves what is done with them from it: the
 * lines that uci prints, the lookup and checking of setoption values, and the help text. A change
 * runs through find, read and apply in that order: find gives a copy of the option, read checks
 * the text and fills a Value, and apply passes that to the controller or, for a search margin,
 * writes it through the option's pointer. apply does no checks of its own and relies on read
 * having succeeded.
 */
#include "uci/UciOptions.h"

#include <algorithm>
#include <cctype>

#include "search/SearchLimits.h"
#include "search/SearchParams.h"
#include "search/SearchPool.h"
#include "styles/Styles.h"
#include "uci/UciController.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// Names and values are compared in this form, which makes setoption blind to capitals. The cast
// keeps tolower defined for bytes above 127.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using Type = UciOptions::Type;
using Value = UciOptions::Value;
using Option = UciOptions::Option;

// The default is kept as text, so that each type of option can be printed the same way. A null
// busy text means that the option may be changed during a search; otherwise it is the refusal that
// the user sees.
Option spin(std::string name, int64_t byDefault, int64_t min, int64_t max, const char* busy, std::string help,
            void (*apply)(UciController&, const Option&, const Value&)) {
    return Option{std::move(name), Type::SPIN, std::to_string(byDefault), min, max, {}, busy, std::move(help), apply};
}

// Takes no busy text: each option made here can be switched while a search runs. The range of 0 to
// 0 has no meaning for this type.
Option check(std::string name, bool byDefault, std::string help, void (*apply)(UciController&, const Option&, const Value&)) {
    return Option{std::move(name), Type::CHECK, byDefault ? "true" : "false", 0, 0, {}, nullptr, std::move(help), apply};
}

std::vector<Option> makeOptions() {
    std::vector<std::string> styles;
    // The combo offers the names of the styles as they stand in Styles::all, so a new style shows
    // up without a change here.
    for (const SearchStyle& s : Styles::all()) styles.emplace_back(s.name);
    // The order here is the order in the uci answer and in the help. The casts to int in the
    // functions act on numbers that read has already held between min and max, and Style may look
    // up its choice unchecked because read only lets a listed name through.
    return {
        spin("Hash", UciController::DEFAULT_HASH_MB, 1, UciController::MAX_HASH_MB,
             "the table cannot be resized while searching",
             "table size in MB, the largest power of two of 24-byte slots that fits",
             [](UciController& c, const Option&, const Value& v) { c.setHash(static_cast<int>(v.number)); }),
        Option{"Clear Hash", Type::BUTTON, "", 0, 0, {}, "the table cannot be cleared while searching",
               "empties the table", [](UciController& c, const Option&, const Value&) { c.clearHash(); }},
        spin("Threads", 1, 1, SearchPool::MAX_THREADS, "the threads cannot be changed while searching",
             "search threads, at most the physical cores you can spare: more threads than cores cost "
             "strength",
             // A thread the system refuses is left out: the search goes on with those it has.
             [](UciController& c, const Option&, const Value& v) { c.setThreads(static_cast<int>(v.number)); }),
        // Pondering is the GUI's to start with go ponder: the option is only checked.
        check("Ponder", false, "whether the GUI lets the engine ponder", [](UciController&, const Option&, const Value&) {}),
        spin("MultiPV", 1, 1, SearchLimits::MAX_LINES, nullptr, "lines shown, best first; bestmove is the first line's",
             [](UciController& c, const Option&, const Value& v) { c.setMultiPv(static_cast<int>(v.number)); }),
        spin("Move Overhead", UciController::DEFAULT_MOVE_OVERHEAD, 0, UciController::MAX_MOVE_OVERHEAD, nullptr,
             "milliseconds kept back on every move on a clock for the way to it; movetime keeps back only 5 ms",
             [](UciController& c, const Option&, const Value& v) { c.setMoveOverhead(static_cast<int>(v.number)); }),
        check("Null Move Pruning", true, "the search's null-move pruning",
              [](UciController& c, const Option&, const Value& v) { c.setDoNull(v.on); }),
        check("Futility Pruning", true, "the search's futility pruning",
              [](UciController& c, const Option&, const Value& v) { c.setDoFutile(v.on); }),
        check("Stop On Mate", true,
              "ends a search that answers by itself as soon as a mate is found; go infinite and go ponder look on",
              [](UciController& c, const Option&, const Value& v) { c.setStopOnMate(v.on); }),
        // Analysis searches as a game does: the option is only checked.
        check("UCI_AnalyseMode", false, "accepted; analysis searches as a game does",
              [](UciController&, const Option&, const Value&) {}),
        Option{"Style", Type::COMBO, Styles::forUci().name, 0, 0, styles,
               "the style cannot be changed while searching",
               "the searcher; classic is orrendal's, node for node; strong has its own search, pruning and time",
               [](UciController& c, const Option&, const Value& v) { c.setStyle(*Styles::find(v.choice)); }},
    };
}

}  // namespace

// The fixed options are built once, on the first call, and copied for each caller; the margins are
// added anew each time. The result belongs to the caller, but the margin pointers in it lead to
// the shared variables.
std::vector<Option> UciOptions::all() {
    static const std::vector<Option> fixed = makeOptions();
    std::vector<Option> options = fixed;
    // The searchers' margins, in a tuning build only: each is set between searches.
    for (const SearchParams::Param& p : SearchParams::all()) {
        // The function cannot capture p and still be a plain function pointer, so it reaches the
        // variable through the option it is given.
        Option o = spin(std::string(p.name), p.defaultValue, p.min, p.max,
                        "the search's margins cannot be changed while searching", "a margin of the search",
                        [](UciController&, const Option& option, const Value& v) {
                            *option.margin = static_cast<int>(v.number);
                        });
        // Without this the function above would have no variable to write to. A copy of the
        // option, such as find returns, holds the same pointer and so sets the same margin.
        o.margin = p.value;
        options.push_back(std::move(o));
    }
    return options;
}

// The name has to match as a whole, but capitals do not matter: "multipv" finds MultiPV. The
// option is returned as a copy, because the list it comes from ends with the loop.
std::optional<Option> UciOptions::find(const std::string& name) {
    const std::string key = lower(name);
    for (const Option& o : all())
        if (lower(o.name) == key) return o;
    return std::nullopt;
}

// Writes the type's own fields after the name, such as "option name Ponder type check default
// false". A button has no value and so no default.
std::string Option::uciLine() const {
    std::string line = "option name " + name + " type ";
    switch (type) {
    case Type::SPIN:
        line += "spin default " + defaultValue + " min " + std::to_string(min) + " max " + std::to_string(max);
        break;
    case Type::CHECK:
        line += "check default " + defaultValue;
        break;
    case Type::BUTTON:
        line += "button";
        break;
    case Type::COMBO:
        line += "combo default " + defaultValue;
        // Each choice gets its own var, the default among them if it is listed.
        for (const std::string& c : choices) line += " var " + c;
        break;
    }
    return line;
}

// Checks the text against the type and fills the one field of value that belongs to it: number, on
// or choice. On false, value is left as it was. A null text means that no value was given, which
// only a button accepts.
bool Option::read(const std::string* text, Value& value) const {
    switch (type) {
    case Type::BUTTON:
        // A button needs no value, and one that is given is ignored.
        return true;
    case Type::SPIN: {
        const std::optional<int64_t> n = text ? Text::parseLong(*text) : std::nullopt;
        // The bounds themselves are allowed. A missing value and a word that is no number both
        // arrive here as an empty optional.
        if (!n || *n < min || *n > max) return false;
        value.number = *n;
        return true;
    }
    case Type::CHECK: {
        if (!text) return false;
        const std::string v = lower(*text);
        // Only these two words count, in any capitals; 1, on or yes are refused.
        if (v != "true" && v != "false") return false;
        value.on = v == "true";
        return true;
    }
    case Type::COMBO: {
        if (!text) return false;
        const std::string v = lower(*text);
        for (const std::string& c : choices)
            if (lower(c) == v) {
                // The listed spelling is stored and not the one typed, so apply can look the name
                // up as it stands in the list.
                value.choice = c;
                return true;
            }
        return false;
    }
    }
    // Reached only if type holds none of the listed values; nothing is accepted then.
    return false;
}

// Puts each option's name in a left column and its range, default and help beside it, wrapped to
// width. Words start at column 25 as long as the indent of 4 and the name leave room for a space,
// which holds for names of up to 20 characters.
std::string UciOptions::help(std::size_t width) {
    constexpr std::size_t INDENT = 4;
    constexpr std::size_t COLUMN = 25;
    std::string text;
    for (const Option& o : all()) {
        std::string what;
        switch (o.type) {
        case Type::SPIN:
            what = std::to_string(o.min) + " to " + std::to_string(o.max) + " (default " + o.defaultValue + "): ";
            break;
        case Type::CHECK:
            what = "true or false (default " + o.defaultValue + "): ";
            break;
        case Type::BUTTON:
            what = "a button: ";
            break;
        case Type::COMBO: {
            what = "one of";
            // The comparison is true only before the first choice, which follows a space; the
            // others follow a comma. Choices A and B give "one of A, B".
            for (const std::string& c : o.choices) what += (what == "one of" ? " " : ", ") + c;
            what += " (default " + o.defaultValue + "): ";
            break;
        }
        }
        what += o.help;
        // The name in its column, then the words, wrapped under the column.
        std::string line = std::string(INDENT, ' ') + o.name;
        // Pads to the column but always by at least one space: a name of 21 characters fills 25,
        // so its words start at 26 and not right against it.
        line.resize(std::max(line.size() + 1, COLUMN), ' ');
        std::size_t start = 0;
        bool first = true;
        while (start < what.size()) {
            std::size_t end = what.find(' ', start);
            if (end == std::string::npos) end = what.size();
            const std::string word = what.substr(start, end - start);
            // The first word always stays beside the name, however narrow the width, so no line
            // holds a name alone. With a width of 80, a line of 70 still takes a word of 9
            // characters, and one of 10 goes to the next line. A word is never split, so a long
            // one may stick out.
            if (!first && line.size() + 1 + word.size() > width) {
                text += line + "\n";
                line = std::string(COLUMN, ' ') + word;
            } else {
                if (!first) line += ' ';
                line += word;
            }
            first = false;
            // Steps over the space. After the last word, end is the size of the text, so start
            // lies past it and the loop ends.
            start = end + 1;
        }
        // The loop writes a line out only when the next word does not fit, so the last one is
        // still waiting here.
        text += line + "\n";
    }
    return text;
}

}  // namespace orrendal
