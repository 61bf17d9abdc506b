/*
 * Keeps a game's result in an atomic and its reason under a mutex, so either can be read while
 * another thread writes.
 */
#include "game/Result.h"

#include <stdexcept>

namespace orrendal {

// A mutex cannot be copied, so the new object starts with its own.
Result::Result(const Result& other) : result(other.result.load()), reason(other.getReason()) {}

Result& Result::operator=(const Result& other) {
    if (this != &other) {
        // Copied out before setReason locks this object's mutex: the two mutexes are never held
        // together, so crossing assignments cannot deadlock.
        std::string why = other.getReason();
        result.store(other.result.load());
        setReason(why);
    }
    return *this;
}

void Result::setResult(int value) {
    if (value < IN_PROGRESS || value > DRAW) throw std::invalid_argument("invalid result given");
    result.store(value);
}

std::string Result::getReason() const {
    std::lock_guard lock(reasonMutex);
    return reason;
}

void Result::setReason(const std::string& value) {
    std::lock_guard lock(reasonMutex);
    reason = value;
}

void Result::set(int value, const std::string& why) {
    // The reason first: whoever sees the game over finds why it ended.
    setReason(why);
    setResult(value);
}

std::string Result::toString() const {
    switch (result.load()) {
        case WHITE_WINS: return "1-0";
        case BLACK_WINS: return "0-1";
        case DRAW: return "1/2-1/2";
        default: return "*";
    }
}

}  // namespace orrendal
