#include "ui/XBoardInterface.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Scores.h"
#include "engine/Engine.h"
#include "game/NoTimeControl.h"
#include "game/Player.h"
#include "game/Result.h"
#include "search/SearchResults.h"
#include "search/TimeBudget.h"
#include "ui/CommandMatch.h"
#include "utils/Output.h"
#include "utils/Text.h"
#include "utils/Version.h"

namespace orrendal {

namespace {

// Numbers from the GUI: a sign (plus or minus) and digits, within 32 bits.
std::optional<int32_t> readNumber(const std::string& text) { return Text::parseInt(text, true); }

const std::string FEATURES[] = {
    "feature done=0",
    "feature ping=1",
    std::string("feature myname=\"") + NAME_AND_VERSION + "\"",
    "feature variants=\"normal\"",
    "feature pause=0",
    "feature sigint=0",
    "feature sigterm=0",
    "feature setboard=1",
    "feature playother=1",
    "feature analyze=0",
    "feature name=1",
    "feature san=0",
    "feature done=1",
};

constexpr int64_t INT_MAX32 = std::numeric_limits<int32_t>::max();

// What a line gives its command: the text after the word and the one character that separates
// them, whatever that is; none when the line ends before.
std::optional<std::string> argument(const std::string& line, std::string_view word) {
    if (line.size() < word.size() + 1) return std::nullopt;
    return line.substr(word.size() + 1);
}

using enum Match;

// Split at every single whitespace character: runs give empty pieces, trailing ones are dropped.
std::vector<std::string> splitAtWhitespace(const std::string& text) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            pieces.emplace_back();
        else
            pieces.back().push_back(c);
    }
    while (pieces.size() > 1 && pieces.back().empty()) pieces.pop_back();
    return pieces;
}

// Seconds as xboard writes an increment: a 32-bit whole number as everywhere else, optionally
// followed by a point and decimals ("0.1", "1.25"); milliseconds, finer decimals dropped.
std::optional<int64_t> readSecondsAsMillis(const std::string& text) {
    const size_t point = text.find('.');
    std::optional<int32_t> whole = readNumber(text.substr(0, point));
    if (!whole) return std::nullopt;
    int64_t millis = int64_t{*whole} * 1000;
    if (point == std::string::npos) return millis;
    const std::string decimals = text.substr(point + 1);
    if (decimals.empty() || !std::all_of(decimals.begin(), decimals.end(),
                                         [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int64_t fraction = 0;
    for (size_t i = 0; i < 3; ++i)
        fraction = fraction * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    // The sign of the whole part holds for the decimals too: "-0.5" is half a second less.
    const bool negative = text[0] == '-';
    return negative ? millis - fraction : millis + fraction;
}

}  // namespace

XBoardInterface::XBoardInterface(Engine& engine, Output& out, int inputFd)
    : TextInterface(engine, out, inputFd) {
    engine.setPost(true);
    engine.setPonder(true);
}

void XBoardInterface::intro() {
    engine.setTimeControl(std::make_shared<NoTimeControl>());
}

void XBoardInterface::outro() {}

// The protocol's commands, in the order a line is tested against them: the first row whose word
// equals the line (exact) or begins it (prefix) runs. A line no row takes is a move.
struct XBoardInterface::Command {
    const char* word;
    Match match;
    void (XBoardInterface::*run)(const std::string& line);
};

const XBoardInterface::Command XBoardInterface::COMMANDS[] = {
    {"quit", EXACT, &XBoardInterface::quitCommand},
    {"hint", EXACT, &XBoardInterface::hintCommand},
    {"xboard", EXACT, &XBoardInterface::ignore},
    {"accepted", PREFIX, &XBoardInterface::ignore},
    {"rejected", PREFIX, &XBoardInterface::ignore},
    {"protover", PREFIX, &XBoardInterface::protoverCommand},
    {"ping", PREFIX, &XBoardInterface::pingCommand},
    {"new", EXACT, &XBoardInterface::newCommand},
    {"level", PREFIX, &XBoardInterface::levelCommand},
    {"undo", EXACT, &XBoardInterface::undoCommand},
    {"remove", EXACT, &XBoardInterface::removeCommand},
    {"time", PREFIX, &XBoardInterface::timeCommand},
    {"setboard", PREFIX, &XBoardInterface::setBoardCommand},
    {"otim", PREFIX, &XBoardInterface::ignore},
    {"random", EXACT, &XBoardInterface::ignore},
    {"name", PREFIX, &XBoardInterface::nameCommand},
    {"hard", EXACT, &XBoardInterface::hardCommand},
    {"easy", EXACT, &XBoardInterface::easyCommand},
    {"?", EXACT, &XBoardInterface::moveNowCommand},
    {"post", EXACT, &XBoardInterface::postCommand},
    {"nopost", EXACT, &XBoardInterface::noPostCommand},
    {"white", EXACT, &XBoardInterface::whiteCommand},
    {"black", EXACT, &XBoardInterface::blackCommand},
    {"playother", EXACT, &XBoardInterface::playOtherCommand},
    {"force", EXACT, &XBoardInterface::forceCommand},
    {"result", PREFIX, &XBoardInterface::ignore},
    {"draw", EXACT, &XBoardInterface::ignore},
    {"edit", EXACT, &XBoardInterface::editCommand},
    {"bk", EXACT, &XBoardInterface::bookCommand},
    {"analyze", EXACT, &XBoardInterface::analyzeCommand},
    {"sd", PREFIX, &XBoardInterface::depthCommand},
    {"st", PREFIX, &XBoardInterface::searchTimeCommand},
    {"go", EXACT, &XBoardInterface::goCommand},
    {"computer", EXACT, &XBoardInterface::computerCommand},
};

bool XBoardInterface::processCommand(const std::string& line) {
    for (const Command& command : COMMANDS) {
        if (matches(line, command.word, command.match)) {
            (this->*command.run)(line);
            return !quitting;
        }
    }
    move(line);
    return true;
}

void XBoardInterface::quitCommand(const std::string&) { quitting = true; }

void XBoardInterface::ignore(const std::string&) {}

void XBoardInterface::hintCommand(const std::string&) {
    std::optional<std::string> hint = engine.getHint();
    out.println("hint: " + (hint ? *hint : std::string("xxx")));
}

void XBoardInterface::protoverCommand(const std::string&) {
    for (const std::string& feature : FEATURES) out.println(feature);
}

void XBoardInterface::pingCommand(const std::string& line) {
    std::optional<int32_t> n = readNumber(argument(line, "ping").value_or(""));
    if (n)
        out.println("pong " + std::to_string(*n));
    else
        out.println("Error (invalid number): " + line);
}

void XBoardInterface::newCommand(const std::string&) {
    engine.newGame();
    // A new game leaves force mode with the engine playing Black, whatever the last game left.
    engine.play(BLACK, false);
}

void XBoardInterface::levelCommand(const std::string& line) {
    std::optional<std::string> args = argument(line, "level");
    std::vector<std::string> pieces = splitAtWhitespace(args.value_or(""));
    std::optional<int32_t> moves = args ? readNumber(pieces[0]) : std::nullopt;
    if (!moves) {
        out.println("Error (invalid format): " + line);
        return;
    }
    mps = *moves;
    std::optional<int64_t> increment = pieces.size() >= 3 ? readSecondsAsMillis(pieces[2]) : std::nullopt;
    if (!increment) {
        out.println("Error (invalid format): " + line);
        return;
    }
    incMillis = *increment;
}

void XBoardInterface::undoCommand(const std::string&) {
    if (engine.undoPlies(1) != 1) out.println("Error (could not undo move): undo");
}

void XBoardInterface::removeCommand(const std::string&) {
    if (engine.undoPlies(2) != 2) out.println("Error (could not undo two moves): remove");
}

void XBoardInterface::timeCommand(const std::string& line) {
    std::optional<int32_t> centis = readNumber(argument(line, "time").value_or(""));
    int64_t t = centis ? int64_t{*centis} * 10 : 0;
    if (!centis || t > INT_MAX32 || t < -INT_MAX32) {
        out.println("Error (invalid number): " + line);
        t = 1000;
    }
    // mps is the length of the whole period, so it stands for at least the moves still to go.
    const TimeBudget budget = TimeBudget::plan(t, incMillis, mps);
    engine.setTargetTime(budget.target);
    engine.setMaxTime(budget.max);
}

void XBoardInterface::setBoardCommand(const std::string& line) {
    try {
        engine.setPosition(argument(line, "setboard").value_or(""));
    } catch (const std::exception& e) {
        out.println(std::string("tellusererror Illegal Position (") + e.what() + ")");
    }
}

void XBoardInterface::nameCommand(const std::string& line) {
    std::optional<std::string> name = argument(line, "name");
    if (!name) {
        out.println("Error (invalid name): name");
        return;
    }
    try {
        engine.setUserName(*name);
    } catch (const std::exception&) {
        out.println("Error (invalid name): name");
    }
}

void XBoardInterface::hardCommand(const std::string&) { engine.setPonder(true); }

void XBoardInterface::easyCommand(const std::string&) { engine.setPonder(false); }

void XBoardInterface::moveNowCommand(const std::string&) {
    if (!engine.moveNow()) out.println("Error (engine not thinking): ?");
}

void XBoardInterface::postCommand(const std::string&) { engine.setPost(true); }

void XBoardInterface::noPostCommand(const std::string&) { engine.setPost(false); }

void XBoardInterface::whiteCommand(const std::string&) { engine.play(WHITE, false); }

void XBoardInterface::blackCommand(const std::string&) { engine.play(BLACK, false); }

void XBoardInterface::playOtherCommand(const std::string&) { engine.playOther(); }

void XBoardInterface::forceCommand(const std::string&) { engine.enterForceMode(); }

void XBoardInterface::editCommand(const std::string&) { out.println("Error (not implemented): edit"); }

void XBoardInterface::bookCommand(const std::string&) { out.println("does not have opening book yet"); }

void XBoardInterface::analyzeCommand(const std::string&) { out.println("Error (not implemented yet): analyze"); }

void XBoardInterface::depthCommand(const std::string& line) {
    std::optional<int32_t> depth = readNumber(argument(line, "sd").value_or(""));
    if (depth)
        engine.setMaxDepth(*depth);
    else
        out.println("Error (invalid depth): " + line);
}

void XBoardInterface::searchTimeCommand(const std::string& line) {
    std::optional<int32_t> millis = Text::parseSeconds(argument(line, "st").value_or(""), true);
    if (!millis) {
        out.println("Error (invalid time): " + line);
        return;
    }
    // Two seconds kept back leave nothing of a short limit, and a maximum of zero or less would
    // be no limit at all: up to st 2 the search stops halfway instead.
    int64_t max = int64_t{*millis} - 2000;
    if (max <= 0) max = std::max<int64_t>(*millis / 2, 1);
    engine.setTargetTime(static_cast<int>(int64_t{*millis} / 1000 * 400));
    engine.setMaxTime(static_cast<int>(max));
}

void XBoardInterface::goCommand(const std::string&) {
    if (!engine.go()) out.println("Error (game is over): go");
}

void XBoardInterface::computerCommand(const std::string&) {
    // The opponent says it is a program: its player in the record is marked so.
    if (engine.isUsersTurn()) engine.setUserType(Player::COMPUTER);
}

void XBoardInterface::move(const std::string& line) {
    // "usermove e2e4" carries the move as its argument; a bare "usermove" is taken as it is.
    const std::optional<std::string> carried = line.starts_with("usermove") ? argument(line, "usermove") : std::nullopt;
    const std::string text = carried && !carried->empty() ? *carried : line;
    if (Moves::looksLikeAMove(text))
        engine.makeUserMove(text);
    else
        out.println("Error: " + text);
}

void XBoardInterface::notifySearchResults(const SearchResults& results) {
    std::string text = std::to_string(results.getDepth()) + " " + std::to_string(results.getScore()) +
                       " " + std::to_string(results.getTime() / 10) + " " +
                       std::to_string(results.getNodes()) + " ";
    if (Scores::isMateScore(results.getScore())) {
        text += '[';
        text += Scores::toString(results.getScore());
        text += "] ";
    }
    text += engine.getResultPvString(results);
    out.println(text);
}

void XBoardInterface::notifyResult(const Result& result) {
    // One write, so that a line from another thread cannot split the result from its comment.
    out.println(result.toString() + " " + (result.getResult() == Result::DRAW ? "{Stalemate}" : "{Checkmate}"));
}

void XBoardInterface::notifyPonderingOn(const std::string&) {}

void XBoardInterface::notifyNotYourTurn(const std::string& move) {
    out.println("Error (received move while thinking): " + move);
}

void XBoardInterface::notifyIllegalMove(const std::string& move, const std::string& reason) {
    out.println("Illegal move (" + reason + "): " + move);
}

void XBoardInterface::notifyFinishedUserSearch() {}

void XBoardInterface::notifyEngineMove(const std::string&, const std::string& coordinate) {
    out.println("move " + coordinate);
}

void XBoardInterface::notifyCannotMoveGameOver(const std::string& move) {
    out.println("Illegal move (game over): " + move);
}

void XBoardInterface::notifyAllocatedTime(int32_t, int32_t) {}

void XBoardInterface::notifyAcceptedUserMove() {}

}  // namespace orrendal
