#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Board.h"
#include "core/Moves.h"
#include "engine/Engine.h"
#include "game/TimeControl.h"
#include "ui/NativeTextUI.h"
#include "ui/Orrendal.h"
#include "utils/Output.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

std::string onOff(bool value) { return value ? "on" : "off"; }

std::string trueFalse(bool value) { return value ? "true" : "false"; }

// A word of the command language must equal the whole line, or only begin it.
enum Match { EXACT, PREFIX };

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

// The command language, in the order lines are tested against it ("quit" comes first, in
// processCommand, since demo mode takes it too): the first row whose word equals the line
// (exact) or begins it (prefix) runs. A prefix command's argument starts `gap` characters after
// its word: the separator is skipped unexamined, except in "u " and "r ", whose words carry
// their blank.
struct NativeTextUI::Command {
    std::array<const char*, 3> words;
    Match match;
    size_t gap;
    bool (NativeTextUI::*run)(std::string_view argument);
};

const NativeTextUI::Command NativeTextUI::COMMANDS[] = {
    {{"#"}, EXACT, 0, &NativeTextUI::notInDemoCommand},
    {{""}, EXACT, 0, &NativeTextUI::emptyLineCommand},
    {{"tablestats", "ts"}, EXACT, 0, &NativeTextUI::tableStatsCommand},
    {{"stats"}, EXACT, 0, &NativeTextUI::statsCommand},
    {{"moves"}, EXACT, 0, &NativeTextUI::movesCommand},
    {{"demo"}, EXACT, 0, &NativeTextUI::demoCommand},
    {{"board", "bd", "b"}, EXACT, 0, &NativeTextUI::boardCommand},
    {{"ansi"}, EXACT, 0, &NativeTextUI::ansiCommand},
    {{"cleartable", "clear"}, EXACT, 0, &NativeTextUI::clearTableCommand},
    {{"pgn"}, EXACT, 0, &NativeTextUI::pgnCommand},
    {{"help", "h"}, EXACT, 0, &NativeTextUI::helpCommand},
    {{"tc"}, PREFIX, 1, &NativeTextUI::timeControlCommand},
    {{"resign"}, PREFIX, 1, &NativeTextUI::resignCommand},
    {{"engine"}, PREFIX, 1, &NativeTextUI::engineCommand},
    {{"showtime"}, EXACT, 0, &NativeTextUI::showTimeCommand},
    {{"new"}, EXACT, 0, &NativeTextUI::newCommand},
    {{"maxdepth", "sd"}, PREFIX, 1, &NativeTextUI::maxDepthCommand},
    {{"stoponmate"}, EXACT, 0, &NativeTextUI::stopOnMateCommand},
    {{"maxtime", "st"}, PREFIX, 1, &NativeTextUI::maxTimeCommand},
    {{"targettime", "tt"}, PREFIX, 1, &NativeTextUI::targetTimeCommand},
    {{"info"}, EXACT, 0, &NativeTextUI::infoCommand},
    {{"playother"}, EXACT, 0, &NativeTextUI::playOtherCommand},
    {{"ponder"}, EXACT, 0, &NativeTextUI::ponderCommand},
    {{"post"}, PREFIX, 1, &NativeTextUI::postCommand},
    {{"hint"}, EXACT, 0, &NativeTextUI::hintCommand},
    {{"showalloc"}, EXACT, 0, &NativeTextUI::showAllocCommand},
    {{"showponder"}, EXACT, 0, &NativeTextUI::showPonderCommand},
    {{"search", "s"}, EXACT, 0, &NativeTextUI::searchCommand},
    {{"setboard", "fen"}, PREFIX, 1, &NativeTextUI::setBoardCommand},
    {{"flip"}, EXACT, 0, &NativeTextUI::flipCommand},
    {{"table"}, PREFIX, 1, &NativeTextUI::tableCommand},
    {{"force"}, EXACT, 0, &NativeTextUI::forceCommand},
    {{"go"}, EXACT, 0, &NativeTextUI::goCommand},
    {{"name"}, PREFIX, 1, &NativeTextUI::nameCommand},
    {{"?"}, EXACT, 0, &NativeTextUI::moveNowCommand},
    {{"!"}, EXACT, 0, &NativeTextUI::stopSearchCommand},
    {{"round"}, PREFIX, 1, &NativeTextUI::roundCommand},
    {{"event"}, PREFIX, 1, &NativeTextUI::eventCommand},
    {{"site"}, PREFIX, 1, &NativeTextUI::siteCommand},
    {{"undo"}, PREFIX, 1, &NativeTextUI::undoCommand},
    {{"u "}, PREFIX, 0, &NativeTextUI::undoCommand},
    {{"remove"}, PREFIX, 1, &NativeTextUI::removeCommand},
    {{"redo"}, PREFIX, 1, &NativeTextUI::redoCommand},
    {{"r "}, PREFIX, 0, &NativeTextUI::redoCommand},
    {{"null"}, EXACT, 0, &NativeTextUI::nullCommand},
    {{"futile"}, EXACT, 0, &NativeTextUI::futileCommand},
};

// Runs one command; false when the command has written its own ending (or must have none).
bool NativeTextUI::runCommand(const std::string& line) {
    for (const Command& command : COMMANDS) {
        for (const char* word : command.words) {
            if (word == nullptr) break;
            const std::string_view text(word);
            if (command.match == EXACT ? line != text : !line.starts_with(text)) continue;
            // The line is trimmed, so an argument never ends in a blank: empty means none.
            const size_t start = text.size() + command.gap;
            return (this->*command.run)(line.size() > start ? std::string_view(line).substr(start) : "");
        }
    }
    if (Moves::looksLikeAMove(line)) {
        // An accepted move that hands the turn to the engine is answered by the engine's move,
        // whose display brings the prompt back; checking the engine's state instead would race
        // the worker that is about to set it.
        bool accepted = engine.makeUserMove(line);
        return !(accepted && !engine.getForce() && engine.isPlaying());
    }
    out.println(cat({"unknown command: ", line}));
    return true;
}

bool NativeTextUI::toggle(std::atomic<bool>& flag, std::string_view label) {
    const bool on = !flag.load();
    flag.store(on);
    return reportToggle(label, on);
}

bool NativeTextUI::reportToggle(std::string_view label, bool on) {
    out.println(cat({label, onOff(on)}));
    return true;
}

bool NativeTextUI::notInDemoCommand(std::string_view) {
    out.println("not in demo mode");
    return true;
}

bool NativeTextUI::emptyLineCommand(std::string_view) {
    prompt();
    return false;
}

bool NativeTextUI::tableStatsCommand(std::string_view) {
    out.println(engine.getTableString());
    return true;
}

bool NativeTextUI::statsCommand(std::string_view) {
    out.println(engine.getSeekerString());
    return true;
}

bool NativeTextUI::movesCommand(std::string_view) {
    Board board = engine.copyBoard();
    out.println(legalMovesText(board));
    return true;
}

bool NativeTextUI::demoCommand(std::string_view) {
    ponderBeforeDemo.store(engine.getPonder());
    engine.setPonder(false);
    demo.store(true);
    if (engine.go()) return false;
    demo.store(false);
    engine.setPonder(ponderBeforeDemo.load());
    out.println("game has already ended");
    return true;
}

bool NativeTextUI::boardCommand(std::string_view) {
    out.print(cat({"\n", engine.getBoardString()}));
    return true;
}

bool NativeTextUI::ansiCommand(std::string_view) { return toggle(Text::USE_ANSI, "ANSI sequences: "); }

bool NativeTextUI::clearTableCommand(std::string_view) {
    if (engine.getForce()) {
        engine.clearTable();
        out.println("table cleared");
    } else {
        out.println("only allowed in force mode");
    }
    return true;
}

bool NativeTextUI::pgnCommand(std::string_view) {
    out.println(cat({"\n", engine.getGameDesc()}));
    return true;
}

bool NativeTextUI::helpCommand(std::string_view) {
    showHelp();
    return true;
}

bool NativeTextUI::timeControlCommand(std::string_view argument) {
    if (argument.empty()) {
        showTimeControl();
    } else {
        setTimeControl(std::string(argument));
    }
    return true;
}

bool NativeTextUI::resignCommand(std::string_view argument) {
    if (auto value = Text::parseInt(argument)) {
        engine.setResigns(*value);
        out.println(cat({"set resign to ", std::to_string(engine.getResigns())}));
    } else {
        out.println("invalid resign value given");
    }
    return true;
}

bool NativeTextUI::engineCommand(std::string_view argument) {
    if (argument.empty()) {
        out.println("you must specify a side for the engine");
    } else {
        setEngineToPlay(std::string(argument));
    }
    return true;
}

bool NativeTextUI::showTimeCommand(std::string_view) { return toggle(showTime, "showing time:"); }

bool NativeTextUI::newCommand(std::string_view) {
    engine.newGame();
    out.print(cat({"\n", engine.getBoardString()}));
    return true;
}

bool NativeTextUI::maxDepthCommand(std::string_view argument) {
    if (auto depth = Text::parseInt(argument)) {
        engine.setMaxDepth(*depth);
        out.println(cat({"maximum depth set to ", std::to_string(engine.getMaxDepth())}));
    } else {
        out.println("invalid depth given");
    }
    return true;
}

bool NativeTextUI::stopOnMateCommand(std::string_view) {
    engine.setStopOnMate(!engine.getStopOnMate());
    return reportToggle("stop on mate: ", engine.getStopOnMate());
}

bool NativeTextUI::maxTimeCommand(std::string_view argument) {
    if (auto millis = Text::parseSeconds(argument)) {
        engine.setMaxTime(*millis);
        out.println(cat({"maximum time set to ", std::to_string(*millis / 1000), " s"}));
    } else {
        out.println("invalid time given");
    }
    return true;
}

bool NativeTextUI::targetTimeCommand(std::string_view argument) {
    if (auto millis = Text::parseSeconds(argument)) {
        engine.setTargetTime(*millis);
        out.println(cat({"target time set to ", std::to_string(*millis / 1000), " s"}));
    } else {
        out.println("invalid time given");
    }
    return true;
}

bool NativeTextUI::infoCommand(std::string_view) {
    out.println(cat({"force mode:   ", trueFalse(engine.getForce())}));
    out.println(cat({"idle:         ", trueFalse(engine.isIdle())}));
    out.println(cat({"playing:      ", trueFalse(engine.isPlaying())}));
    out.println(cat({"pondering:    ", trueFalse(engine.isPondering())}));
    out.println(cat({"searching:    ", trueFalse(engine.isSearching())}));
    out.println(cat({"thinking:     ", trueFalse(engine.isThinking())}));
    out.println(cat({"user's turn:  ", trueFalse(engine.isUsersTurn())}));
    return true;
}

bool NativeTextUI::playOtherCommand(std::string_view) {
    if (!engine.playOther()) out.println("cannot be applied at the moment");
    return true;
}

bool NativeTextUI::ponderCommand(std::string_view) {
    engine.setPonder(!engine.getPonder());
    // What the engine holds afterwards: it may refuse to ponder.
    return reportToggle("pondering: ", engine.getPonder());
}

bool NativeTextUI::postCommand(std::string_view argument) {
    if (argument.empty()) {
        const bool on = !engine.getPost();
        engine.setPost(on);
        reportToggle("show thinking: ", on);
    } else if (auto seconds = Text::parseInt(argument)) {
        postSeconds.store(*seconds);
        engine.setPost(true);
        out.println(cat({"show thinking: on (delayed ", std::to_string(*seconds), "s)"}));
    } else {
        out.println("invalid number of seconds");
    }
    return true;
}

bool NativeTextUI::hintCommand(std::string_view) {
    if (auto hint = engine.getHint()) {
        out.println(cat({"my hint is ", Text::toBold(*hint)}));
    } else {
        out.println("no hint available");
    }
    return true;
}

bool NativeTextUI::showAllocCommand(std::string_view) { return toggle(showAlloc, "show allocated time: "); }

bool NativeTextUI::showPonderCommand(std::string_view) { return toggle(showPonder, "show pondering info: "); }

bool NativeTextUI::searchCommand(std::string_view) {
    engine.enterForceMode();
    {
        std::lock_guard<std::mutex> lock(lcsrMutex);
        lcsr.reset();
    }
    causedOutput.store(false);
    out.println();
    engine.search();
    return false;
}

bool NativeTextUI::setBoardCommand(std::string_view argument) {
    try {
        // A missing position is handed on as empty text, so the reader names the fault.
        engine.setPosition(std::string(argument));
        out.print(cat({"\n", engine.getBoardString()}));
    } catch (const std::exception& e) {
        out.println(cat({"cannot setup position: ", e.what()}));
    }
    return true;
}

bool NativeTextUI::flipCommand(std::string_view) {
    engine.flipBoard();
    out.print(cat({"\n", engine.getBoardString()}));
    return true;
}

bool NativeTextUI::tableCommand(std::string_view argument) {
    if (argument.empty()) {
        out.println("you must specify a table size in slots");
    } else {
        resizeTable(std::string(argument));
    }
    return true;
}

bool NativeTextUI::forceCommand(std::string_view) {
    engine.enterForceMode();
    out.println("entered force mode");
    return true;
}

bool NativeTextUI::goCommand(std::string_view) {
    if (engine.go()) {
        out.println();
        return false;
    }
    out.println("cannot be applied at the moment");
    return true;
}

bool NativeTextUI::nameCommand(std::string_view argument) {
    if (argument.empty()) {
        out.println("you have not given the user any name");
    } else if (engine.isUsersTurn()) {
        engine.setUserName(std::string(argument));
        out.println(cat({"\n", engine.getGameDesc()}));
    } else {
        out.println("you may not set name of the engine");
    }
    return true;
}

bool NativeTextUI::moveNowCommand(std::string_view) {
    if (engine.moveNow()) return false;
    out.println("engine is not thinking ?!");
    return true;
}

bool NativeTextUI::stopSearchCommand(std::string_view) {
    // A user search that ends on its own meanwhile still brings its own prompt.
    if (engine.isSearching()) {
        engine.stopSearching();
        return false;
    }
    out.println("engine is not doing a user search ?!");
    return true;
}

bool NativeTextUI::roundCommand(std::string_view argument) {
    try {
        if (argument.empty()) throw std::invalid_argument("no round given");
        engine.setRound(std::string(argument));
        out.println(cat({"\n", engine.getGameDesc()}));
    } catch (const std::exception&) {
        out.println("no round given/round invalid");
    }
    return true;
}

bool NativeTextUI::eventCommand(std::string_view argument) {
    if (argument.empty()) {
        out.println("no event given");
    } else {
        engine.setEvent(std::string(argument));
        out.println(cat({"\n", engine.getGameDesc()}));
    }
    return true;
}

bool NativeTextUI::siteCommand(std::string_view argument) {
    if (argument.empty()) {
        out.println("no site given");
    } else {
        engine.setSite(std::string(argument));
        out.println(cat({"\n", engine.getGameDesc()}));
    }
    return true;
}

bool NativeTextUI::nullCommand(std::string_view) {
    engine.setDoNull(!engine.getDoNull());
    return reportToggle("null move pruning: ", engine.getDoNull());
}

bool NativeTextUI::futileCommand(std::string_view) {
    engine.setDoFutile(!engine.getDoFutile());
    return reportToggle("futiliy pruning: ", engine.getDoFutile());
}

// A count of moves to take back or forward: one when none is given.
std::optional<int32_t> NativeTextUI::moveCount(std::string_view argument) {
    if (argument.empty()) return 1;
    auto count = Text::parseInt(argument);
    if (!count || *count < 1) return std::nullopt;
    return count;
}

bool NativeTextUI::undoCommand(std::string_view argument) {
    auto count = moveCount(argument);
    if (!count) {
        out.println("invalid half move count");
        return true;
    }
    int n = engine.undoPlies(*count);
    out.println(cat({"undone ", std::to_string(n), " half moves:\n"}));
    out.println(engine.getBoardString());
    return true;
}

bool NativeTextUI::removeCommand(std::string_view argument) {
    auto count = moveCount(argument);
    if (!count) {
        out.println("invalid move count");
        return true;
    }
    int64_t plies = std::min<int64_t>(int64_t{*count} * 2, std::numeric_limits<int32_t>::max());
    int n = engine.undoPlies(static_cast<int32_t>(plies));
    out.println(cat({"undone ", std::to_string(n / 2), " full moves:\n"}));
    out.println(engine.getBoardString());
    return true;
}

bool NativeTextUI::redoCommand(std::string_view argument) {
    auto count = moveCount(argument);
    if (!count) {
        out.println("invalid half move count");
        return true;
    }
    int n = engine.redoPlies(*count);
    out.println(cat({"redone ", std::to_string(n), " half moves:\n"}));
    out.println(engine.getBoardString());
    return true;
}

void NativeTextUI::resizeTable(const std::string& argument) {
    int64_t size = -1;
    try {
        size = Text::fromSuffix(argument, 1024);
    } catch (const std::exception&) {
        out.println("invalid table size");
        return;
    }
    // Refused before the table sees it: narrowed, a large size would wrap, and the table would
    // take 0 or less for its smallest size of one slot.
    if (size <= 0 || size > Orrendal::MAX_TABLE_SLOTS) {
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
