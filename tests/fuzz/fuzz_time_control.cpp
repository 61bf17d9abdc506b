// A time-control text, then a run of clock operations on a controlled clock: the reader refuses the
// text with its message or builds a control whose text form reads back the same; the clocks raise
// nothing but their three misuse errors, whatever the order of the operations.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "game/Clock.h"
#include "game/TimeControl.h"

using namespace orrendal;
using fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string text = input.substr(0, newline);
    std::unique_ptr<TimeControl> tc;
    try {
        tc = TimeControl::createInstance(text);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const std::string form = tc->toString();
    std::unique_ptr<TimeControl> again;
    try {
        again = TimeControl::createInstance(form);
    } catch (const std::invalid_argument& e) {
        expect(false, "a control's text form reads again", text + " -> " + form + " : " + e.what());
    }
    expect(again->toString() == form && again->getName() == tc->getName(), "the text form reads back the same",
           text + " -> " + form);

    auto clock = std::make_shared<ManualClock>(1000);
    tc->setClock(clock);
    if (newline == std::string::npos) return 0;
    for (size_t i = newline + 1; i < input.size(); ++i) {
        const uint8_t op = static_cast<uint8_t>(input[i]);
        const int side = op & 1;
        try {
            switch ((op >> 1) % 10) {
            case 0: tc->startClock(side); break;
            case 1: tc->stopClock(); break;
            case 2: tc->notifyMoveDone(side); break;
            case 3: tc->notifyMoveUnDone(side); break;
            // Up to about nine minutes at a time: long games, never a clock older than the machine.
            case 4: clock->advance(int64_t(op) * op * 8); break;
            case 5: tc->timeForfeit(side); break;
            case 6: tc->getTargetTime(side), tc->getMaxTime(side); break;
            case 7: tc->getTimeLeft(side), tc->getTimeUsed(side), tc->getRunningSide(); break;
            case 8: tc->startClockIfStopped(side), tc->stopClockIfRunning(); break;
            default: tc->reset(); break;
            }
        } catch (const InvalidState& e) {
            const std::string what = e.what();
            expect(what == "no clock is running" || what == "clock is running for oppenent" ||
                       what == "clock is already running",
                   "a clock raises only its misuse errors", what);
        }
    }
    return 0;
}
