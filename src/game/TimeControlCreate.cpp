// The text forms of the six kinds of time control: the one place that knows them all.
#include "game/TimeControl.h"

#include <stdexcept>
#include <string_view>

#include "game/IncrementalTimeControl.h"
#include "game/NoTimeControl.h"
#include "game/PerMoveTimeControl.h"
#include "game/SandclockTimeControl.h"
#include "game/SuddenDeathTimeControl.h"
#include "game/TournamentTimeControl.h"
#include "utils/Text.h"

namespace orrendal {

// Tells the kinds apart by their marker characters, tested in a fixed order: "-" as the whole
// text, "*" in front, then "/", "+" and "<" anywhere, and plain seconds last. The order decides
// texts with two markers: "40/300+10" is taken as a tournament control, and "300+10" is handed on
// as its time.
std::unique_ptr<TimeControl> TimeControl::createInstance(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("no valid time control: " + text);
    if (text == "-") return std::make_unique<NoTimeControl>();
    std::string_view view(text);
    if (text[0] == '*') {
        auto sand = Text::parseSeconds(view.substr(1));
        if (!sand) throw std::invalid_argument("invalid number of seconds for hourglass time control");
        return std::make_unique<SandclockTimeControl>(*sand);
    }
    // Splits at the first slash. A slash at the very end is still a valid position for substr,
    // which then yields an empty view.
    if (auto slash = text.find('/'); slash != std::string::npos) {
        auto moves = Text::parseInt(view.substr(0, slash));
        auto time = Text::parseSeconds(view.substr(slash + 1));
        if (!moves || !time) throw std::invalid_argument("invalid tournament time control: " + text);
        return std::make_unique<TournamentTimeControl>(*moves, *time);
    }
    // In "300+10" the plus is at index 3, so the parts are "300" and "10"; both must parse.
    if (auto plus = text.find('+'); plus != std::string::npos) {
        auto time = Text::parseSeconds(view.substr(0, plus));
        auto increase = Text::parseSeconds(view.substr(plus + 1));
        if (!time || !increase) throw std::invalid_argument("invalid incremental time control: " + text);
        return std::make_unique<IncrementalTimeControl>(*time, *increase);
    }
    if (text.find('<') != std::string::npos) {
        // The number is whatever follows the first character, so only a leading "<" works.
        auto perMove = Text::parseSeconds(view.substr(1));
        if (!perMove) throw std::invalid_argument("invalid fixed time per move time control: " + text);
        return std::make_unique<PerMoveTimeControl>(*perMove);
    }
    // No marker was found, so the whole text has to be the number of seconds.
    auto limit = Text::parseSeconds(view);
    if (!limit) throw std::invalid_argument("invalid time control: " + text);
    return std::make_unique<SuddenDeathTimeControl>(*limit);
}

}  // namespace orrendal
