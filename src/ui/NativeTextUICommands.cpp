#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Moves.h"
#include "game/TimeControl.h"
#include "ui/Engine.h"
#include "ui/NativeTextUI.h"
#include "utils/Output.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

std::string onOff(bool value) { return value ? "on" : "off"; }

std::string trueFalse(bool value) { return value ? "true" : "false"; }

bool startsWith(const std::string& line, std::string_view word) {
    return line.size() >= word.size() && line.compare(0, word.size(), word) == 0;
}

// The argument of a prefix command starts at a fixed index; a line that ends before it has none.
std::optional<int32_t> intArgument(const std::string& line, size_t index) {
    if (line.size() <= index) return std::nullopt;
    return Text::parseInt(std::string_view(line).substr(index));
}

// Seconds typed by the user become milliseconds; a product beyond the int range is no time.
std::optional<int32_t> secondsArgument(const std::string& line, size_t index) {
    auto seconds = intArgument(line, index);
    if (!seconds) return std::nullopt;
    int64_t millis = int64_t{*seconds} * 1000;
    if (millis > std::numeric_limits<int32_t>::max() || millis < std::numeric_limits<int32_t>::min()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(millis);
}

struct HelpRow {
    const char* syntax;
    const char* description;
};

constexpr std::array<HelpRow, 44> HELP_ROWS{{
    {"?", "forces engine to move immediately"},
    {"!", "stop searching (in force mode)"},
    {"#", "stops demo (see demo)"},
    {"ansi", "toggles output of ANSI escape sequences"},
    {"b[oard]|bd", "shows the board"},
    {"clear[table]", "clears the transposition table (force mode)"},
    {"demo", "let engine play against itself (stop with #)"},
    {"engine SIDE", "sets engine to play SIDE (white, black or none)"},
    {"event E", "sets event E where this game is played (PGN tag)"},
    {"flip", "flips viewpoint onto the board"},
    {"futile", "toggles whether futility pruning is done by search"},
    {"go", "sets engine to play side to move and start thinking"},
    {"h[elp]", "shows this help screen"},
    {"hint", "give me a hint on what move to do"},
    {"maxdepth|sd D", "sets maximum search depth to D"},
    {"maxtime|st T", "sets maximum search time to T (force mode or no time control)"},
    {"MOVE", "makes the given move MOVE"},
    {"moves", "shows legal moves (captures with SEE score)"},
    {"name NAME", "sets user's player name to NAME"},
    {"new", "play new game"},
    {"null", "toggles whether null move pruning is done by search"},
    {"post [X]", "toggles posting of search results (upon X seconds)"},
    {"pgn", "outputs current game in PGN notation"},
    {"playother", "sets engine to play opponent and start thinking"},
    {"ponder", "toggles whether to ponder"},
    {"quit", "exits the program"},
    {"r[edo] [X]", "redoes (X) half move(s)"},
    {"remove [X]", "undoes (X) full move(s)"},
    {"resign X", "cause engine to resign if its score drops below X"},
    {"round R", "sets round R in that this game is played (PGN tag)"},
    {"setboard|fen FEN", "sets up the board position to that described by FEN"},
    {"s[search]", "does a search (force mode, settings sd, st, tt)"},
    {"stoponmate", "toggles whether search is stopped on first mate"},
    {"site S", "sets site S where this game is played (PGN tag)"},
    {"showalloc", "toggles showing time allocated for engine moves"},
    {"showtime", "toggles showing the user's available thinking time"},
    {"showponder", "toggles showing pondering info at prompt"},
    {"stats", "shows overall stats about searches done so far"},
    {"table SLOTS", "resize table to SLOTS (power of 2) slots (e.g. 128k, 2M)"},
    {"tablestats|ts", "shows information and statistics about the hash table"},
    {"targettime|tt T", "sets target search time to T (force mode or no time control)"},
    {"tc", "shows current time control"},
    {"tc TC", "sets time control TC (e.g. 300, 40/9000, 300+10, *90, <30, -)"},
    {"u[ndo] [X]", "undoes (X) half move(s)"},
}};

}  // namespace

NativeTextUI::NativeTextUI(Engine& engine, Output& out) : TextInterface(engine, out) {}

std::string NativeTextUI::cat(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

bool NativeTextUI::processCommand(const std::string& rawLine) {
    size_t begin = 0;
    size_t end = rawLine.size();
    while (begin < end && static_cast<unsigned char>(rawLine[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(rawLine[end - 1]) <= 32) --end;
    const std::string line = rawLine.substr(begin, end - begin);

    if (demo.load()) {
        if (line == "#") {
            demo.store(false);
            engine.moveNow();
            engine.setPonder(ponderBeforeDemo.load());
            return true;
        }
        if (line == "quit") {
            quit.store(true);
            return false;
        }
        out.println("while doing demo only '#' and 'quit' works");
        return true;
    }
    if (line == "quit") {
        quit.store(true);
        return false;
    }
    if (runCommand(line)) commonEnding();
    return true;
}

void NativeTextUI::commonEnding() {
    if (!engine.isThinking() && !engine.isSearching()) {
        out.println();
        prompt();
    }
}

// Runs one command; false when the command has written its own ending (or must have none).
bool NativeTextUI::runCommand(const std::string& line) {
    if (line == "#") {
        out.println("not in demo mode");
    } else if (line.empty()) {
        prompt();
        return false;
    } else if (line == "tablestats" || line == "ts") {
        out.println(engine.getTableString());
    } else if (line == "stats") {
        out.println(engine.getSeekerString());
    } else if (line == "moves") {
        out.println(engine.getLegalMovesString());
    } else if (line == "demo") {
        ponderBeforeDemo.store(engine.getPonder());
        engine.setPonder(false);
        demo.store(true);
        if (engine.go()) return false;
        demo.store(false);
        engine.setPonder(ponderBeforeDemo.load());
        out.println("game has already ended");
    } else if (line == "board" || line == "bd" || line == "b") {
        out.print(cat({"\n", engine.getBoardString()}));
    } else if (line == "ansi") {
        bool on = !Text::USE_ANSI.load();
        Text::USE_ANSI.store(on);
        out.println(cat({"ANSI sequences: ", onOff(on)}));
    } else if (line == "cleartable" || line == "clear") {
        if (engine.getForce()) {
            engine.clearTable();
            out.println("table cleared");
        } else {
            out.println("only allowed in force mode");
        }
    } else if (line == "pgn") {
        out.println(cat({"\n", engine.getGameDesc()}));
    } else if (line == "help" || line == "h") {
        showHelp();
    } else if (startsWith(line, "tc")) {
        if (line.size() < 4) {
            showTimeControl();
        } else {
            setTimeControl(line.substr(3));
        }
    } else if (startsWith(line, "resign")) {
        auto value = intArgument(line, 7);
        if (value) {
            engine.setResigns(*value);
            out.println(cat({"set resign to ", std::to_string(engine.getResigns())}));
        } else {
            out.println("invalid resign value given");
        }
    } else if (startsWith(line, "engine")) {
        if (line.size() < 8) {
            out.println("you must specify a side for the engine");
        } else {
            setEngineToPlay(line.substr(7));
        }
    } else if (line == "showtime") {
        bool on = !showTime.load();
        showTime.store(on);
        out.println(cat({"showing time:", onOff(on)}));
    } else if (line == "new") {
        engine.newGame();
        out.print(cat({"\n", engine.getBoardString()}));
    } else if (startsWith(line, "maxdepth") || startsWith(line, "sd")) {
        auto depth = intArgument(line, line[0] == 's' ? 3 : 9);
        if (depth) {
            engine.setMaxDepth(*depth);
            out.println(cat({"maximum depth set to ", std::to_string(engine.getMaxDepth())}));
        } else {
            out.println("invalid depth given");
        }
    } else if (line == "stoponmate") {
        bool on = !engine.getStopOnMate();
        engine.setStopOnMate(on);
        out.println(cat({"stop on mate: ", onOff(on)}));
    } else if (startsWith(line, "maxtime") || startsWith(line, "st")) {
        size_t index = line[0] == 's' ? 3 : 8;
        auto millis = secondsArgument(line, index);
        if (millis) {
            engine.setMaxTime(*millis);
            out.println(cat({"maximum time set to ", std::to_string(*millis / 1000), " s"}));
        } else {
            out.println("invalid time given");
        }
    } else if (startsWith(line, "targettime") || startsWith(line, "tt")) {
        size_t index = line[1] == 't' ? 3 : 11;
        auto millis = secondsArgument(line, index);
        if (millis) {
            engine.setTargetTime(*millis);
            out.println(cat({"target time set to ", std::to_string(*millis / 1000), " s"}));
        } else {
            out.println("invalid time given");
        }
    } else if (line == "info") {
        out.println(cat({"force mode:   ", trueFalse(engine.getForce())}));
        out.println(cat({"idle:         ", trueFalse(engine.isIdle())}));
        out.println(cat({"playing:      ", trueFalse(engine.isPlaying())}));
        out.println(cat({"pondering:    ", trueFalse(engine.isPondering())}));
        out.println(cat({"searching:    ", trueFalse(engine.isSearching())}));
        out.println(cat({"thinking:     ", trueFalse(engine.isThinking())}));
        out.println(cat({"user's turn:  ", trueFalse(engine.isUsersTurn())}));
    } else if (line == "playother") {
        if (!engine.playOther()) out.println("cannot be applied at the moment");
    } else if (line == "ponder") {
        engine.setPonder(!engine.getPonder());
        out.println(cat({"pondering: ", onOff(engine.getPonder())}));
    } else if (startsWith(line, "post")) {
        if (line.size() < 6) {
            bool on = !engine.getPost();
            engine.setPost(on);
            out.println(cat({"show thinking: ", onOff(on)}));
        } else {
            auto seconds = intArgument(line, 5);
            if (seconds) {
                postSeconds.store(*seconds);
                engine.setPost(true);
                out.println(cat({"show thinking: on (delayed ", std::to_string(*seconds), "s)"}));
            } else {
                out.println("invalid number of seconds");
            }
        }
    } else if (line == "hint") {
        auto hint = engine.getHint();
        if (hint) {
            out.println(cat({"my hint is ", Text::toBold(*hint)}));
        } else {
            out.println("no hint available");
        }
    } else if (line == "showalloc") {
        bool on = !showAlloc.load();
        showAlloc.store(on);
        out.println(cat({"show allocated time: ", onOff(on)}));
    } else if (line == "showponder") {
        bool on = !showPonder.load();
        showPonder.store(on);
        out.println(cat({"show pondering info: ", onOff(on)}));
    } else if (line == "search" || line == "s") {
        engine.enterForceMode();
        {
            std::lock_guard<std::mutex> lock(lcsrMutex);
            lcsr.reset();
        }
        causedOutput.store(false);
        out.println();
        engine.search();
        return false;
    } else if (startsWith(line, "setboard") || startsWith(line, "fen")) {
        size_t index = line[0] == 'f' ? 4 : 9;
        try {
            // A missing position is handed on as empty text, so the reader names the fault.
            engine.setPosition(line.size() > index ? line.substr(index) : std::string());
            out.print(cat({"\n", engine.getBoardString()}));
        } catch (const std::exception& e) {
            out.println(cat({"cannot setup position: ", e.what()}));
        }
    } else if (line == "flip") {
        engine.flipBoard();
        out.print(cat({"\n", engine.getBoardString()}));
    } else if (startsWith(line, "table")) {
        if (line.size() < 7) {
            out.println("you must specify a table size in slots");
        } else {
            resizeTable(line.substr(6));
        }
    } else if (line == "force") {
        engine.enterForceMode();
        out.println("entered force mode");
    } else if (line == "go") {
        if (engine.go()) {
            out.println();
            return false;
        }
        out.println("cannot be applied at the moment");
    } else if (startsWith(line, "name")) {
        if (line.size() < 6) {
            out.println("you have not given the user any name");
        } else if (engine.isUsersTurn()) {
            engine.setUserName(line.substr(5));
            out.println(cat({"\n", engine.getGameDesc()}));
        } else {
            out.println("you may not set name of the engine");
        }
    } else if (line == "?") {
        if (engine.moveNow()) return false;
        out.println("engine is not thinking ?!");
    } else if (line == "!") {
        // A user search that ends on its own meanwhile still brings its own prompt.
        if (engine.isSearching()) {
            engine.stopSearching();
            return false;
        }
        out.println("engine is not doing a user search ?!");
    } else if (startsWith(line, "round")) {
        try {
            if (line.size() <= 6) throw std::invalid_argument("no round given");
            engine.setRound(line.substr(6));
            out.println(cat({"\n", engine.getGameDesc()}));
        } catch (const std::exception&) {
            out.println("no round given/round invalid");
        }
    } else if (startsWith(line, "event")) {
        if (line.size() <= 6) {
            out.println("no event given");
        } else {
            engine.setEvent(line.substr(6));
            out.println(cat({"\n", engine.getGameDesc()}));
        }
    } else if (startsWith(line, "site")) {
        if (line.size() <= 5) {
            out.println("no site given");
        } else {
            engine.setSite(line.substr(5));
            out.println(cat({"\n", engine.getGameDesc()}));
        }
    } else if (startsWith(line, "undo") || startsWith(line, "u ")) {
        undoCommand(line, line[1] == ' ' ? 2 : 5, false);
    } else if (startsWith(line, "remove")) {
        undoCommand(line, 7, true);
    } else if (startsWith(line, "redo") || startsWith(line, "r ")) {
        redoCommand(line, line[1] == ' ' ? 2 : 5);
    } else if (line == "null") {
        bool on = !engine.getDoNull();
        engine.setDoNull(on);
        out.println(cat({"null move pruning: ", onOff(on)}));
    } else if (line == "futile") {
        bool on = !engine.getDoFutile();
        engine.setDoFutile(on);
        out.println(cat({"futiliy pruning: ", onOff(on)}));
    } else if (Moves::looksLikeAMove(line)) {
        // An accepted move that hands the turn to the engine is answered by the engine's move,
        // whose display brings the prompt back; checking the engine's state instead would race
        // the worker that is about to set it.
        bool accepted = engine.makeUserMove(line);
        if (accepted && !engine.getForce() && engine.isPlaying()) return false;
    } else {
        out.println(cat({"unknown command: ", line}));
    }
    return true;
}

void NativeTextUI::undoCommand(const std::string& line, int index, bool fullMoves) {
    std::optional<int32_t> count = 1;
    bool shortForm = index == 2;
    if (shortForm || static_cast<int>(line.size()) > index) count = intArgument(line, index);
    if (!count || *count < 1) {
        out.println(fullMoves ? "invalid move count" : "invalid half move count");
        return;
    }
    if (fullMoves) {
        int64_t plies = std::min<int64_t>(int64_t{*count} * 2, std::numeric_limits<int32_t>::max());
        int n = engine.undoPlies(static_cast<int32_t>(plies));
        out.println(cat({"undone ", std::to_string(n / 2), " full moves:\n"}));
    } else {
        int n = engine.undoPlies(*count);
        out.println(cat({"undone ", std::to_string(n), " half moves:\n"}));
    }
    out.println(engine.getBoardString());
}

void NativeTextUI::redoCommand(const std::string& line, int index) {
    std::optional<int32_t> count = 1;
    if (index == 2 || static_cast<int>(line.size()) > index) count = intArgument(line, index);
    if (!count || *count < 1) {
        out.println("invalid half move count");
        return;
    }
    int n = engine.redoPlies(*count);
    out.println(cat({"redone ", std::to_string(n), " half moves:\n"}));
    out.println(engine.getBoardString());
}

void NativeTextUI::resizeTable(const std::string& argument) {
    int64_t size = -1;
    try {
        size = Text::fromSuffix(argument, 1024);
    } catch (const std::exception&) {
        out.println("invalid table size");
        return;
    }
    if (size > std::numeric_limits<int32_t>::max() || size < std::numeric_limits<int32_t>::min()) {
        out.println("could not resize table: number of slots must be a power of 2");
        return;
    }
    try {
        engine.resizeTable(static_cast<int32_t>(size));
    } catch (const std::exception& e) {
        out.println(cat({"could not resize table: ", e.what()}));
        return;
    }
    int64_t slots = engine.getTableSizeInSlots();
    std::string text = cat({"resized table to ", Text::chunk(slots), " slots (",
                            Text::toSuffix2(engine.getTableSizeInBytes()), "B) "});
    if (slots != size) text += "[resized to fit into memory]";
    out.print(text);
    out.println();
}

void NativeTextUI::setTimeControl(const std::string& text) {
    try {
        auto tc = TimeControl::createInstance(text);
        std::string shown = cat({tc->getName(), " ", tc->toString()});
        engine.setTimeControl(std::move(tc));
        out.println(cat({"set time control: ", shown}));
    } catch (const std::exception& e) {
        out.println(cat({"time control invalid: ", e.what()}));
    }
}

void NativeTextUI::setEngineToPlay(const std::string& side) {
    if (side == "white") {
        engine.play(0, false);
        out.println("engine plays white");
    } else if (side == "black") {
        engine.play(1, false);
        out.println("engine plays black");
    } else if (side == "none") {
        engine.play(-1, false);
        out.println("engine plays neither color");
    } else {
        out.println("invalid side for engine");
    }
}

void NativeTextUI::showHelp() {
    std::string text = "\n";
    for (size_t i = 0; i < HELP_ROWS.size(); ++i) {
        std::string syntax = HELP_ROWS[i].syntax;
        syntax.resize(18, ' ');
        text += syntax;
        text += HELP_ROWS[i].description;
        if (i + 1 < HELP_ROWS.size()) text += "\n";
    }
    out.println(text);
}

}  // namespace orrendal
