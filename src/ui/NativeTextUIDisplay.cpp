/*
 * Turns what the engine reports into console lines for the player and prints the prompt that asks
 * for the next command. Each notify method that prints does so under farewellMutex and gives up if
 * quit is set, while outro takes the same mutex for the goodbye. Completed search results are kept
 * in lcsr under a mutex of its own, so that the end of a search can still show the last one. In a
 * demo, a reported engine move starts the next search, and a reported result ends the demo.
 */
#include <cstdint>
#include <string>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "engine/Engine.h"
#include "game/Result.h"
#include "game/TimeControl.h"
#include "ui/NativeTextUI.h"
#include "ui/Orrendal.h"
#include "utils/Output.h"
#include "utils/Text.h"
#include "utils/Version.h"

namespace orrendal {

namespace {

const char* colourName(int side) { return side == WHITE ? "white" : "black"; }

}  // namespace

void NativeTextUI::intro() {
    // The banner is built before "-a" is read; rebuilt here so that a terminal without ANSI
    // support never sees the escape sequences.
    out.println(Text::USE_ANSI.load() ? Orrendal::HEADER : std::string(NAME_AND_VERSION) + "\n");
    out.print(cat({"table: ", Text::chunk(engine.getTableSizeInSlots()), " slots "}));
    out.println(cat({"(", Text::toSuffix(engine.getTableSizeInBytes(), 1024, 10), "B) "}));
    out.println();
    out.println("enter 'help' for a list of available commands");
    out.println();
    prompt();
}

void NativeTextUI::outro() {
    // Waits for a notify method that is in the middle of its lines, so that "bye" cannot land
    // between them.
    std::lock_guard lock(farewellMutex);
    out.println("bye");
}

// Takes no lock itself: the notify methods call it while they hold farewellMutex.
void NativeTextUI::prompt() {
    if (quit.load()) return;
    int side = engine.getSide();
    int plays = engine.getPlays();
    // While the engine is to move there is nothing to ask for, except in force mode, where the
    // user enters the moves of both sides.
    if (plays == side && !engine.getForce()) return;
    std::string text;
    if (showTime.load()) {
        std::shared_ptr<TimeControl> tc = engine.getTimeControl();
        // With no side given to the engine, the user is whoever is to move. Otherwise it is the
        // other side: if the engine plays BLACK, BLACK ^ 1 gives WHITE.
        int user = plays == NO_SIDE ? side : (plays ^ 1);
        if (side != plays) {
            text += cat({Text::time(tc->getTimeLeft(user), false), " "});
        } else {
            // Only force mode gets here, with the engine's own side to move; user ^ 1 leads back
            // to that side's clock.
            text += cat({"(engine: ", Text::time(tc->getTimeLeft(user ^ 1), false), ") "});
        }
    }
    text += Text::toBold(cat({colourName(side), "> "}));
    out.print(text);
}

void NativeTextUI::showTimeControl() {
    auto tc = engine.getTimeControl();
    out.println(cat({"\n", tc->getName(), " ", tc->toString(), "\n"}));
    for (int side : {WHITE, BLACK}) {
        out.print(cat({colourName(side), "'s clock: ", Text::time(tc->getTimeLeft(side), false)}));
        out.println(cat({" (used ", Text::time(tc->getTimeUsed(side), false), ")"}));
    }
}

std::string NativeTextUI::legalMovesText(Board& board) {
    const LegalMoves legal(board);
    std::string text = cat({"[", std::to_string(legal.size()), " moves] "});
    for (int32_t move : legal) {
        text += Moves::toSan(move, board);
        text += ' ';
        if (Moves::isCapture(move)) text += cat({"{", std::to_string(board.getSeeScore(move)), "} "});
    }
    // Removes the trailing blank. The count in front ends in one as well, so this also holds for a
    // position without moves.
    text.pop_back();
    return Text::applyLineBreaks(text, 79);
}

void NativeTextUI::notifySearchResults(const SearchResults& results) {
    // Results earlier than postSeconds are not shown: with 3, the first line comes at 3000 ms. The
    // product is formed in 64 bits so that a large setting cannot overflow.
    if (results.getTime() >= int64_t{postSeconds.load()} * 1000) {
        const std::string text = engine.getSearchResultString(results);
        std::lock_guard lock(farewellMutex);
        if (quit.load()) return;
        // Tells notifyFinishedUserSearch that the user has already seen a result line.
        causedOutput.store(true);
        out.println(text);
    }
    // Kept even when the time limit above suppressed the line. An unfinished ply never replaces a
    // finished one.
    if (results.isPlyCompleted()) {
        std::lock_guard<std::mutex> lock(lcsrMutex);
        lcsr = results;
    }
}

// Hands out a copy, which the caller can read without the lock; the stored result stays where it
// is.
std::optional<SearchResults> NativeTextUI::takeLcsr() const {
    std::lock_guard<std::mutex> lock(lcsrMutex);
    return lcsr;
}

void NativeTextUI::notifyFinishedUserSearch() {
    auto last = takeLcsr();
    // If a search ended before postSeconds was reached, no line has appeared yet, so the last
    // completed ply is shown now.
    const std::string text = !causedOutput.load() && last ? engine.getSearchResultString(*last) : "";
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    if (!text.empty()) out.println(text);
    out.println();
    prompt();
}

void NativeTextUI::notifyEngineMove(const std::string& san, const std::string&) {
    // Read once, so that a demo ending meanwhile cannot change the course halfway through this
    // method.
    const bool demoMove = demo.load();
    {
        std::lock_guard lock(farewellMutex);
        if (quit.load()) return;
        if (engine.getPost()) out.println();
        // The move has been made and the turn has passed on, so the mover is the opposite of the
        // side to move.
        if (demoMove) out.print(Text::toBold(cat({colourName(engine.getSide() ^ 1), ": "})));
        out.println(cat({"my move is ", Text::toBold(san), "\n"}));
        out.println(engine.getBoardString());
        if (!demoMove) {
            prompt();
            return;
        }
    }
    // With the input gone the demo ends with the move that was being searched.
    if (inputHasEnded()) return;
    // Cleared before the next search starts, so that every demo move is searched from an empty
    // table; a clear asked for while the finished search winds down waits for its end.
    engine.clearTable();
    engine.go();
}

void NativeTextUI::notifyResult(const Result& result) {
    // The demo ends before its result shows, so that a command typed on seeing it is not refused
    // as coming during the demo.
    const bool endsDemo = demo.exchange(false);
    {
        std::lock_guard lock(farewellMutex);
        if (quit.load()) return;
        out.println(cat({"\nresult ", result.toString(), " {", result.getReason(), "}\n"}));
        prompt();
    }
    // Only the result that ended a demo puts the earlier ponder setting back; after an ordinary
    // game the user's setting stays untouched.
    if (endsDemo) engine.setPonder(ponderBeforeDemo.load());
}

void NativeTextUI::notifyPonderingOn(const std::string& move) {
    if (!showPonder.load()) return;
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    out.println(cat({"[engine: pondering on ", Text::toBold(move), "]"}));
    prompt();
}

void NativeTextUI::notifyNotYourTurn(const std::string&) {
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    out.println("you cannot move now because it's the engine's turn");
}

void NativeTextUI::notifyIllegalMove(const std::string& move, const std::string& reason) {
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    out.println(cat({"'", move, "' refused: ", reason}));
}

void NativeTextUI::notifyCannotMoveGameOver(const std::string&) {
    // Fetched before the lock, so that farewellMutex is not held during the call into the engine.
    const std::string game = engine.getGameDesc();
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    out.println("game is already over\n");
    out.println(game);
}

void NativeTextUI::notifyAllocatedTime(int32_t target, int32_t max) {
    if (!showAlloc.load()) return;
    std::lock_guard lock(farewellMutex);
    if (quit.load()) return;
    out.println(cat({"allocated (", Text::time(target, true), "/", Text::time(max, true), ")"}));
}

void NativeTextUI::notifyAcceptedUserMove() {}

}  // namespace orrendal
