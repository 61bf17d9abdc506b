/*
 * Turns one typed line into one action on the engine and prints the answer. processCommand trims
 * the line and handles demo mode, then runCommand walks the COMMANDS table and calls the handler
 * of the first row that matches; a line that no row takes is tried as a move. Each handler returns
 * whether commonEnding should follow, and returns false when the prompt is already written, will
 * come later from a notification, or is not wanted. The same table carries the rows of the help
 * screen, which showHelp sorts at compile time. Flags shared with the engine's threads are atomic,
 * and the stored search result has a mutex.
 */
#include <array>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "engine/Engine.h"
#include "game/TimeControl.h"
#include "ui/CommandMatch.h"
#include "ui/NativeTextUI.h"
#include "ui/Orrendal.h"
#include "utils/Output.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

// The wording of the toggles; infoCommand uses trueFalse instead.
std::string onOff(bool value) { return value ? "on" : "off"; }

std::string trueFalse(bool value) { return value ? "true" : "false"; }

using enum Match;

// One row of the help screen: its place there (the screen keeps an order of its own: the three
// signs first, then roughly by word), the syntax and what it does.
struct HelpRow {
    // Counted from 1. The default 0 marks an unused row, which showHelp leaves out.
    int place = 0;
    // Padded to 18 characters on the screen, so a longer syntax would lose its end and one of 18
    // would run into the description.
    const char* syntax = nullptr;
    const char* description = nullptr;
};

// A line that no command takes and that looks like a move is one.
constexpr HelpRow MOVE_HELP{17, "MOVE", "makes the given move MOVE"};

}  // namespace

// The handlers reach both objects through the references held by the base class.
NativeTextUI::NativeTextUI(Engine& engine, Output& out) : TextInterface(engine, out) {}

// The views are read only during the call, so temporaries such as std::to_string(n) in the
// argument list live long enough. The sizes are summed first so that the appends never have to
// reallocate.
std::string NativeTextUI::cat(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    std::string text;
    text.reserve(size);
    for (std::string_view part : parts) text += part;
    return text;
}

// Returns false once quit has been given, which tells the caller to stop reading lines. Every
// other line returns true, including unknown commands and lines refused during a demo.
bool NativeTextUI::processCommand(const std::string& rawLine) {
    // Blanks and control characters go from both ends, so "  go \r" becomes "go". The cast to
    // unsigned char matters: with a signed char, bytes of 128 and above would compare as negative
    // and be trimmed from a name in UTF-8. A line of blanks only becomes empty and runs
    // emptyLineCommand.
    size_t begin = 0;
    size_t end = rawLine.size();
    while (begin < end && static_cast<unsigned char>(rawLine[begin]) <= 32) ++begin;
    while (end > begin && static_cast<unsigned char>(rawLine[end - 1]) <= 32) --end;
    const std::string line = rawLine.substr(begin, end - begin);

    // While a demo runs, the command table is reached by "quit" alone; even an empty line gets the
    // refusal. This also keeps a second "demo" from overwriting ponderBeforeDemo with the value
    // that the first one set.
    if (demo.load()) {
        if (line == "#") {
            // The flag is cleared before the engine is told to move, so a display on the engine's
            // threads that reads it for that move finds the demo over. The user's pondering
            // setting comes back last.
            demo.store(false);
            engine.moveNow();
            engine.setPonder(ponderBeforeDemo.load());
            return true;
        }
        if (line != "quit") {
            out.println("while doing demo only '#' and 'quit' works");
            return true;
        }
    }
    // The ending is written only if the handler asks for it. The quit flag is read afterwards
    // because quitCommand sets it during this call.
    if (runCommand(line)) commonEnding();
    return !quit.load();
}

// Prints a blank line and the prompt, unless the engine is thinking or a user search is running. A
// command such as "ansi" typed during a search therefore prints its own line and no prompt in the
// middle of the output.
void NativeTextUI::commonEnding() {
    if (!engine.isThinking() && !engine.isSearching()) {
        out.println();
        prompt();
    }
}

// The command language, in the order lines are tested against it: the first row whose word
// equals the line (exact) or begins it (prefix) runs. A prefix command's argument starts `gap`
// characters after its word: the separator is skipped unexamined, except in "u " and "r ", whose
// words carry their blank. Each row brings its rows of the help screen, if it has any there.
struct NativeTextUI::Command {
    // Alternative words for one command. Unused places are null and end the walk in runCommand,
    // whereas the empty line's row holds a real word of length 0.
    std::array<const char*, 3> words;
    Match match;
    // 0 for exact rows, whose argument is empty anyway, and for prefix words that end in their own
    // blank.
    size_t gap;
    // The argument is a view into the trimmed line that processCommand holds. It is valid during
    // the call only, so a handler that passes it on to the engine makes a string of it.
    bool (NativeTextUI::*run)(std::string_view argument);
    // Two places, because "tc" is listed both without and with its argument.
    std::array<HelpRow, 2> help;
};

// The order matters where a prefix word begins another command's word. "stats" and "stoponmate"
// must stand before "st", and "tablestats" before "table"; otherwise "tablestats" would run as
// "table" with the argument "tats". The empty word has to be exact, since as a prefix it would
// match every line. A new prefix row belongs after all rows whose words it begins.
constexpr NativeTextUI::Command NativeTextUI::COMMANDS[] = {
    {{"quit"}, EXACT, 0, &NativeTextUI::quitCommand,
     {{{26, "quit", "exits the program"}}}},
    {{"#"}, EXACT, 0, &NativeTextUI::notInDemoCommand,
     {{{3, "#", "stops demo (see demo)"}}}},
    {{""}, EXACT, 0, &NativeTextUI::emptyLineCommand, {}},
    {{"tablestats", "ts"}, EXACT, 0, &NativeTextUI::tableStatsCommand,
     {{{40, "tablestats|ts", "shows information and statistics about the hash table"}}}},
    {{"stats"}, EXACT, 0, &NativeTextUI::statsCommand,
     {{{38, "stats", "shows overall stats about searches done so far"}}}},
    {{"moves"}, EXACT, 0, &NativeTextUI::movesCommand,
     {{{18, "moves", "shows legal moves (captures with SEE score)"}}}},
    {{"demo"}, EXACT, 0, &NativeTextUI::demoCommand,
     {{{7, "demo", "let engine play against itself (stop with #)"}}}},
    {{"board", "bd", "b"}, EXACT, 0, &NativeTextUI::boardCommand,
     {{{5, "b[oard]|bd", "shows the board"}}}},
    {{"ansi"}, EXACT, 0, &NativeTextUI::ansiCommand,
     {{{4, "ansi", "toggles output of ANSI escape sequences"}}}},
    {{"cleartable", "clear"}, EXACT, 0, &NativeTextUI::clearTableCommand,
     {{{6, "clear[table]", "clears the transposition table (force mode)"}}}},
    {{"pgn"}, EXACT, 0, &NativeTextUI::pgnCommand,
     {{{23, "pgn", "outputs current game in PGN notation"}}}},
    {{"help", "h"}, EXACT, 0, &NativeTextUI::helpCommand,
     {{{13, "h[elp]", "shows this help screen"}}}},
    {{"tc"}, PREFIX, 1, &NativeTextUI::timeControlCommand,
     {{{42, "tc", "shows current time control"},
       {43, "tc TC", "sets time control TC (e.g. 300, 40/9000, 300+10, *90, <30, -)"}}}},
    {{"resign"}, PREFIX, 1, &NativeTextUI::resignCommand,
     {{{29, "resign X", "cause engine to resign if its score drops below X"}}}},
    {{"engine"}, PREFIX, 1, &NativeTextUI::engineCommand,
     {{{8, "engine SIDE", "sets engine to play SIDE (white, black or none)"}}}},
    {{"showtime"}, EXACT, 0, &NativeTextUI::showTimeCommand,
     {{{36, "showtime", "toggles showing the user's available thinking time"}}}},
    {{"new"}, EXACT, 0, &NativeTextUI::newCommand,
     {{{20, "new", "play new game"}}}},
    {{"maxdepth", "sd"}, PREFIX, 1, &NativeTextUI::maxDepthCommand,
     {{{15, "maxdepth|sd D", "sets maximum search depth to D"}}}},
    {{"stoponmate"}, EXACT, 0, &NativeTextUI::stopOnMateCommand,
     {{{33, "stoponmate", "toggles whether search is stopped on first mate"}}}},
    {{"maxtime", "st"}, PREFIX, 1, &NativeTextUI::maxTimeCommand,
     {{{16, "maxtime|st T", "sets maximum search time to T (force mode or no time control)"}}}},
    {{"targettime", "tt"}, PREFIX, 1, &NativeTextUI::targetTimeCommand,
     {{{41, "targettime|tt T", "sets target search time to T (force mode or no time control)"}}}},
    {{"info"}, EXACT, 0, &NativeTextUI::infoCommand, {}},
    {{"playother"}, EXACT, 0, &NativeTextUI::playOtherCommand,
     {{{24, "playother", "sets engine to play opponent and start thinking"}}}},
    {{"ponder"}, EXACT, 0, &NativeTextUI::ponderCommand,
     {{{25, "ponder", "toggles whether to ponder"}}}},
    {{"post"}, PREFIX, 1, &NativeTextUI::postCommand,
     {{{22, "post [X]", "toggles posting of search results (upon X seconds)"}}}},
    {{"hint"}, EXACT, 0, &NativeTextUI::hintCommand,
     {{{14, "hint", "give me a hint on what move to do"}}}},
    {{"showalloc"}, EXACT, 0, &NativeTextUI::showAllocCommand,
     {{{35, "showalloc", "toggles showing time allocated for engine moves"}}}},
    {{"showponder"}, EXACT, 0, &NativeTextUI::showPonderCommand,
     {{{37, "showponder", "toggles showing pondering info at prompt"}}}},
    {{"search", "s"}, EXACT, 0, &NativeTextUI::searchCommand,
     {{{32, "s[search]", "does a search (force mode, settings sd, st, tt)"}}}},
    {{"setboard", "fen"}, PREFIX, 1, &NativeTextUI::setBoardCommand,
     {{{31, "setboard|fen FEN", "sets up the board position to that described by FEN"}}}},
    {{"flip"}, EXACT, 0, &NativeTextUI::flipCommand,
     {{{10, "flip", "flips viewpoint onto the board"}}}},
    {{"table"}, PREFIX, 1, &NativeTextUI::tableCommand,
     {{{39, "table SLOTS", "resize table to SLOTS (power of 2) slots (e.g. 128k, 2M)"}}}},
    {{"force"}, EXACT, 0, &NativeTextUI::forceCommand, {}},
    {{"go"}, EXACT, 0, &NativeTextUI::goCommand,
     {{{12, "go", "sets engine to play side to move and start thinking"}}}},
    {{"name"}, PREFIX, 1, &NativeTextUI::nameCommand,
     {{{19, "name NAME", "sets user's player name to NAME"}}}},
    {{"?"}, EXACT, 0, &NativeTextUI::moveNowCommand,
     {{{1, "?", "forces engine to move immediately"}}}},
    {{"!"}, EXACT, 0, &NativeTextUI::stopSearchCommand,
     {{{2, "!", "stop searching (in force mode)"}}}},
    {{"round"}, PREFIX, 1, &NativeTextUI::roundCommand,
     {{{30, "round R", "sets round R in that this game is played (PGN tag)"}}}},
    {{"event"}, PREFIX, 1, &NativeTextUI::eventCommand,
     {{{9, "event E", "sets event E where this game is played (PGN tag)"}}}},
    {{"site"}, PREFIX, 1, &NativeTextUI::siteCommand,
     {{{34, "site S", "sets site S where this game is played (PGN tag)"}}}},
    {{"undo"}, PREFIX, 1, &NativeTextUI::undoCommand,
     {{{44, "u[ndo] [X]", "undoes (X) half move(s)"}}}},
    {{"u "}, PREFIX, 0, &NativeTextUI::undoCommand, {}},
    {{"remove"}, PREFIX, 1, &NativeTextUI::removeCommand,
     {{{28, "remove [X]", "undoes (X) full move(s)"}}}},
    {{"redo"}, PREFIX, 1, &NativeTextUI::redoCommand,
     {{{27, "r[edo] [X]", "redoes (X) half move(s)"}}}},
    {{"r "}, PREFIX, 0, &NativeTextUI::redoCommand, {}},
    {{"null"}, EXACT, 0, &NativeTextUI::nullCommand,
     {{{21, "null", "toggles whether null move pruning is done by search"}}}},
    {{"futile"}, EXACT, 0, &NativeTextUI::futileCommand,
     {{{11, "futile", "toggles whether futility pruning is done by search"}}}},
};

// Runs one command; false when the command has written its own ending (or must have none).
bool NativeTextUI::runCommand(const std::string& line) {
    // The first match ends the search, so a line that a row takes is never tried as a move.
    for (const Command& command : COMMANDS) {
        for (const char* word : command.words) {
            // Must come before the view is built, since a string_view cannot be made from a null
            // pointer.
            if (word == nullptr) break;
            const std::string_view text(word);
            if (!matches(line, text, command.match)) continue;
            // The line is trimmed, so an argument never ends in a blank: empty means none.
            const size_t start = text.size() + command.gap;
            // For "tc 40/9000" the start is 2 + 1 = 3 and the argument "40/9000"; for "u 3" it is
            // 2 + 0 = 2 and the argument "3". For a bare "tc" the start 3 lies past the end, where
            // substr would throw, so the size is compared first. An exact match has its start at
            // the line's end and also gets an empty argument.
            return (this->*command.run)(line.size() > start ? std::string_view(line).substr(start) : "");
        }
    }
    if (Moves::looksLikeAMove(line)) {
        // An accepted move that hands the turn to the engine is answered by the engine's move,
        // whose display brings the prompt back; checking the engine's state instead would race
        // the worker that is about to set it.
        bool accepted = engine.makeUserMove(line);
        // A refused move, or one made in force mode or while the engine does not play, brings no
        // reply from the engine and so needs the common ending.
        return !(accepted && !engine.getForce() && engine.isPlaying());
    }
    out.println(cat({"unknown command: ", line}));
    return true;
}

// Serves the flags that live in the front end and in Text. Settings kept by the engine are changed
// there, and their handlers call reportToggle themselves.
bool NativeTextUI::toggle(std::atomic<bool>& flag, std::string_view label) {
    const bool on = !flag.load();
    flag.store(on);
    return reportToggle(label, on);
}

// Returns true on every call, so a handler can return the report itself and get the common ending.
bool NativeTextUI::reportToggle(std::string_view label, bool on) {
    out.println(cat({label, onOff(on)}));
    return true;
}

// Only sets the flag. processCommand sees it and returns false; closing down is left to the
// caller.
bool NativeTextUI::quitCommand(std::string_view) {
    quit.store(true);
    return false;
}

bool NativeTextUI::notInDemoCommand(std::string_view) {
    out.println("not in demo mode");
    return true;
}

// Gives the prompt at once, without the blank line of the common ending and even while the engine
// is thinking. Returning false keeps a second prompt from following.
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

// legalMovesText takes a board it may change, so it gets a copy and the engine's own position
// stays untouched.
bool NativeTextUI::movesCommand(std::string_view) {
    Board board = engine.copyBoard();
    out.println(legalMovesText(board));
    return true;
}

// The order counts: the pondering setting is saved before it is switched off, and the demo flag is
// set before go(), as the engine's threads may report as soon as it starts. If go() refuses, both
// changes are taken back and the user gets the prompt.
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

// This flag belongs to Text and is not a member here, so the change affects everything that reads
// it.
bool NativeTextUI::ansiCommand(std::string_view) { return toggle(Text::USE_ANSI, "ANSI sequences: "); }

// Refuses outside force mode instead of entering it, unlike searchCommand.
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

// The answer shows the value read back from the engine, not the one typed. maxDepthCommand does
// the same.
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

// The engine is given milliseconds and the message shows whole seconds: 90000 is reported as 90 s.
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

// Each line asks the engine anew, so the values are not one snapshot while its threads are at
// work. The command has no row on the help screen.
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

// Success prints nothing here. Returning true is still right then, because commonEnding holds the
// prompt back while the engine is thinking.
bool NativeTextUI::playOtherCommand(std::string_view) {
    if (!engine.playOther()) out.println("cannot be applied at the moment");
    return true;
}

bool NativeTextUI::ponderCommand(std::string_view) {
    engine.setPonder(!engine.getPonder());
    // What the engine holds afterwards: it may refuse to ponder.
    return reportToggle("pondering: ", engine.getPonder());
}

// Without an argument it flips posting and leaves the delay as it was, so "post 5", "post", "post"
// ends with posting on and 5 seconds again. A number always switches posting on.
bool NativeTextUI::postCommand(std::string_view argument) {
    if (argument.empty()) {
        const bool on = !engine.getPost();
        engine.setPost(on);
        reportToggle("show thinking: ", on);
    } else if (auto seconds = Text::parseInt(argument)) {
        // The delay is stored before posting goes on, so that the engine's threads do not post
        // with the old one.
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

// Force mode comes first, then the traces of the previous search are cleared, and only then does
// the new one start. Clearing after search() could wipe a result that the engine's threads had
// already delivered.
bool NativeTextUI::searchCommand(std::string_view) {
    engine.enterForceMode();
    {
        std::lock_guard<std::mutex> lock(lcsrMutex);
        lcsr.reset();
    }
    causedOutput.store(false);
    out.println();
    engine.search();
    // The search goes on after this returns; the prompt comes when it ends.
    return false;
}

// The board is printed only after setPosition has returned. If it throws, its text is shown as the
// reason and the loop of commands goes on.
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

// The blank line separates the command from the engine's output. The prompt is left to the display
// of the engine's move, so only a refusal takes the common ending.
bool NativeTextUI::goCommand(std::string_view) {
    if (engine.go()) {
        out.println();
        return false;
    }
    out.println("cannot be applied at the moment");
    return true;
}

// The name is taken only on the user's turn; at other times the command changes nothing.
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

// On success the move's display brings the prompt back, as it does after a user's move.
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
        // Thrown into the handler below, so a missing round and one that the engine rejects get
        // the same message.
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
    // "undo" gives 1 and "undo 3" gives 3, while "undo 0" and text that is no number give none,
    // which the callers report in their own words.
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
    // The message uses the number that undoPlies returns, not the one asked for. redoCommand does
    // likewise.
    int n = engine.undoPlies(*count);
    out.println(cat({"undone ", std::to_string(n), " half moves:\n"}));
    out.println(engine.getBoardString());
    return true;
}

// A full move is two half moves, so "remove 3" asks the engine for 6 and the answer is halved
// again for the message.
bool NativeTextUI::removeCommand(std::string_view argument) {
    auto count = moveCount(argument);
    if (!count) {
        out.println("invalid move count");
        return true;
    }
    // The doubling is done in 64 bits: 2000000000 becomes 4000000000, which an int32_t cannot
    // hold, and is cut to 2147483647 before the cast.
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
        // 1024 is the step of the suffixes: 128k means 131072 slots, a power of two, where a step
        // of 1000 would give 128000, which is none.
        size = Text::fromSuffix(argument, 1024);
    } catch (const std::exception&) {
        out.println("invalid table size");
        return;
    }
    // Refused before the table sees it: narrowed, a size beyond the table's int would wrap. What
    // fits goes to the table, which takes 0 and below for its one slot.
    if (!Orrendal::fitsTable(size)) {
        out.println("could not resize table: number of slots must be a power of 2");
        return;
    }
    try {
        // The cast keeps the value because fitsTable has let it through. The table may still
        // refuse, and its reason is then shown.
        engine.resizeTable(static_cast<int32_t>(size));
    } catch (const std::exception& e) {
        out.println(cat({"could not resize table: ", e.what()}));
        return;
    }
    // Asks what the table really holds, since it may differ from the request; the note added below
    // tells the user so.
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
        // The description is made before the object is moved into the engine, as tc must not be
        // used after that. The success message comes last, so a throw from either step prints only
        // the error.
        std::string shown = cat({tc->getName(), " ", tc->toString()});
        engine.setTimeControl(std::move(tc));
        out.println(cat({"set time control: ", shown}));
    } catch (const std::exception& e) {
        out.println(cat({"time control invalid: ", e.what()}));
    }
}

// Only these three lower-case words count; "White" is reported as invalid and leaves the engine as
// it is.
void NativeTextUI::setEngineToPlay(const std::string& side) {
    if (side == "white") {
        engine.play(WHITE, false);
        out.println("engine plays white");
    } else if (side == "black") {
        engine.play(BLACK, false);
        out.println("engine plays black");
    } else if (side == "none") {
        engine.play(NO_SIDE, false);
        out.println("engine plays neither color");
    } else {
        out.println("invalid side for engine");
    }
}

void NativeTextUI::showHelp() {
    // The screen is put together when the program is compiled, which also proves that its
    // places are taken once each, from the first to the last.
    static constexpr auto SCREEN = [] {
        // Counted in a lambda of its own because the size of the array must be a constant. The
        // table's rows that have a place, plus MOVE_HELP, make 44.
        constexpr size_t ROWS = [] {
            size_t n = 1;  // MOVE_HELP
            for (const Command& command : COMMANDS)
                for (const HelpRow& row : command.help) n += row.place > 0 ? 1 : 0;
            return n;
        }();
        // Starts with null pointers, which the check in put relies on to see that a place is still
        // free.
        std::array<const HelpRow*, ROWS> screen{};
        // As many rows as places, each within range and none used twice, leave no place empty, so
        // the loop below can follow every pointer. A throw while a constant is being computed
        // stops the compilation: a new row needs a free number, and the rows after it must be
        // moved up.
        const auto put = [&screen](const HelpRow& row) {
            if (row.place < 1 || size_t(row.place) > ROWS || screen[size_t(row.place) - 1] != nullptr)
                throw std::logic_error("the help screen's places must be 1 to its number of rows, once each");
            screen[size_t(row.place) - 1] = &row;
        };
        put(MOVE_HELP);
        // The rows are taken by reference because their addresses are kept. They point into static
        // constants and stay valid for the whole run.
        for (const Command& command : COMMANDS)
            for (const HelpRow& row : command.help)
                if (row.place > 0) put(row);
        return screen;
    }();

    std::string text = "\n";
    for (size_t i = 0; i < SCREEN.size(); ++i) {
        std::string syntax = SCREEN[i]->syntax;
        syntax.resize(18, ' ');
        text += syntax;
        text += SCREEN[i]->description;
        // No line break after the last row, as println ends that line.
        if (i + 1 < SCREEN.size()) text += "\n";
    }
    out.println(text);
}

}  // namespace orrendal
