#include "ui/XBoardInterface.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

#include "core/Moves.h"
#include "core/Scores.h"
#include "engine/Engine.h"
#include "game/NoTimeControl.h"
#include "game/Result.h"
#include "search/SearchResults.h"
#include "search/TimeBudget.h"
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

// The argument of a command: the text after its first n characters; none when the line is shorter.
std::optional<std::string> after(const std::string& line, size_t n) {
    if (line.size() < n) return std::nullopt;
    return line.substr(n);
}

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

bool XBoardInterface::processCommand(const std::string& line) {
    if (line == "quit") return false;
    if (line == "hint") {
        std::optional<std::string> hint = engine.getHint();
        out.println("hint: " + (hint ? *hint : std::string("xxx")));
    } else if (line == "xboard" || line.starts_with("accepted") || line.starts_with("rejected")) {
    } else if (line.starts_with("protover")) {
        protover();
    } else if (line.starts_with("ping")) {
        ping(line);
    } else if (line == "new") {
        engine.newGame();
        // A new game leaves force mode with the engine playing Black, whatever the last game left.
        engine.play(1, false);
    } else if (line.starts_with("level")) {
        level(line);
    } else if (line == "undo") {
        if (engine.undoPlies(1) != 1) out.println("Error (could not undo move): undo");
    } else if (line == "remove") {
        if (engine.undoPlies(2) != 2) out.println("Error (could not undo two moves): remove");
    } else if (line.starts_with("time")) {
        time(line);
    } else if (line.starts_with("setboard")) {
        try {
            engine.setPosition(after(line, 9).value_or(""));
        } catch (const std::exception& e) {
            out.println(std::string("tellusererror Illegal Position (") + e.what() + ")");
        }
    } else if (line.starts_with("otim") || line == "random") {
    } else if (line.starts_with("name")) {
        std::optional<std::string> name = after(line, 5);
        if (!name) {
            out.println("Error (invalid name): name");
        } else {
            try {
                engine.setUserName(*name);
            } catch (const std::exception&) {
                out.println("Error (invalid name): name");
            }
        }
    } else if (line == "hard") {
        engine.setPonder(true);
    } else if (line == "easy") {
        engine.setPonder(false);
    } else if (line == "?") {
        if (!engine.moveNow()) out.println("Error (engine not thinking): ?");
    } else if (line == "post") {
        engine.setPost(true);
    } else if (line == "nopost") {
        engine.setPost(false);
    } else if (line == "white") {
        engine.play(0, false);
    } else if (line == "black") {
        engine.play(1, false);
    } else if (line == "playother") {
        engine.playOther();
    } else if (line == "force") {
        engine.enterForceMode();
    } else if (line.starts_with("result") || line == "draw") {
    } else if (line == "edit") {
        out.println("Error (not implemented): edit");
    } else if (line == "bk") {
        out.println("does not have opening book yet");
    } else if (line == "analyze") {
        out.println("Error (not implemented yet): analyze");
    } else if (line.starts_with("sd")) {
        std::optional<int32_t> depth = readNumber(after(line, 3).value_or(""));
        if (depth)
            engine.setMaxDepth(*depth);
        else
            out.println("Error (invalid depth): " + line);
    } else if (line.starts_with("st")) {
        std::optional<int32_t> millis = Text::parseSeconds(after(line, 3).value_or(""), true);
        if (!millis) {
            out.println("Error (invalid time): " + line);
        } else {
            // Two seconds kept back leave nothing of a short limit, and a maximum of zero or
            // less would be no limit at all: up to st 2 the search stops halfway instead.
            int64_t max = int64_t{*millis} - 2000;
            if (max <= 0) max = std::max<int64_t>(*millis / 2, 1);
            engine.setTargetTime(static_cast<int>(int64_t{*millis} / 1000 * 400));
            engine.setMaxTime(static_cast<int>(max));
        }
    } else if (line == "go") {
        if (!engine.go()) out.println("Error (game is over): go");
    } else if (line == "computer") {
        if (engine.isUsersTurn()) engine.setUserType(2);
    } else {
        move(line);
    }
    return true;
}

void XBoardInterface::protover() {
    for (const std::string& feature : FEATURES) out.println(feature);
}

void XBoardInterface::ping(const std::string& line) {
    std::optional<int32_t> n = readNumber(after(line, 5).value_or(""));
    if (n)
        out.println("pong " + std::to_string(*n));
    else
        out.println("Error (invalid number): " + line);
}

void XBoardInterface::level(const std::string& line) {
    std::optional<std::string> args = after(line, 6);
    std::vector<std::string> pieces = splitAtWhitespace(args.value_or(""));
    std::optional<int32_t> moves = args ? readNumber(pieces[0]) : std::nullopt;
    if (!moves) {
        out.println("Error (invalid format): " + line);
        return;
    }
    mps = *moves;
    std::optional<int64_t> increment =
        pieces.size() >= 3 ? readSecondsAsMillis(pieces[2]) : std::nullopt;
    if (!increment) {
        out.println("Error (invalid format): " + line);
        return;
    }
    incMillis = *increment;
}

void XBoardInterface::time(const std::string& line) {
    std::optional<int32_t> centis = readNumber(after(line, 5).value_or(""));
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

void XBoardInterface::move(const std::string& line) {
    std::string text = line.starts_with("usermove") && line.size() > 9 ? line.substr(9) : line;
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
