// The outcome of a game, or that it is still in progress, with the reason it ended.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace orrendal {

// The game's thread sets the result while the handler thread (a time forfeit) and the front ends
// read it, so both fields are safe to use from several threads.
class Result {
public:
    static constexpr int IN_PROGRESS = 0;
    static constexpr int WHITE_WINS = 1;
    static constexpr int BLACK_WINS = 2;
    static constexpr int DRAW = 3;

    Result() = default;
    Result(const Result& other);
    Result& operator=(const Result& other);

    int getResult() const { return result.load(); }
    // Accepts 0 to 3; throws std::invalid_argument("invalid result given").
    void setResult(int value);
    std::string getReason() const;
    void setReason(const std::string& value);
    // Sets both together.
    void set(int value, const std::string& why);

    // "1-0", "0-1", "1/2-1/2", or "*" while the game is in progress.
    std::string toString() const;

private:
    std::atomic<int> result{IN_PROGRESS};
    mutable std::mutex reasonMutex;
    std::string reason = "game in progress";
};

}  // namespace orrendal
