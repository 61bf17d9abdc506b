// A front end for tests: writes every notification down as one line, in arrival order.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/UserInterface.h"
#include "game/Result.h"
#include "search/SearchResults.h"

namespace orrendal::test {

class RecordingUI : public UserInterface {
public:
    // Runs on the notifying thread, after the event has been written down.
    std::function<void(const std::string&)> onEvent;

    void notifySearchResults(const SearchResults& results) override {
        record("searchResults " + std::to_string(results.getDepth()));
    }
    void notifyResult(const Result& result) override {
        record("result " + result.toString() + " " + result.getReason());
    }
    void notifyPonderingOn(const std::string& move) override { record("ponderingOn " + move); }
    void notifyNotYourTurn(const std::string& move) override { record("notYourTurn " + move); }
    void notifyIllegalMove(const std::string& move, const std::string& reason) override {
        record("illegalMove " + move + " (" + reason + ")");
    }
    void notifyFinishedUserSearch() override { record("finishedUserSearch"); }
    void notifyEngineMove(const std::string& san, const std::string& an) override {
        record("engineMove " + san + " " + an);
    }
    void notifyCannotMoveGameOver(const std::string& move) override { record("cannotMoveGameOver " + move); }
    void notifyAllocatedTime(int32_t target, int32_t max) override {
        record("allocatedTime " + std::to_string(target) + " " + std::to_string(max));
    }
    void notifyAcceptedUserMove() override { record("acceptedUserMove"); }

    std::vector<std::string> events() const {
        std::lock_guard lock(mutex);
        return log;
    }

    // The events, leaving out those that begin with dropped (the search reports by default).
    std::vector<std::string> eventsWithout(const std::string& dropped = "searchResults") const {
        std::vector<std::string> kept;
        for (const auto& e : events()) {
            if (e.rfind(dropped, 0) != 0) kept.push_back(e);
        }
        return kept;
    }

    void clear() {
        std::lock_guard lock(mutex);
        log.clear();
    }

    // Waits until an event beginning with prefix has been recorded (count of them at least n).
    bool waitFor(const std::string& prefix, int n = 1,
                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] { return countLocked(prefix) >= n; });
    }

    int count(const std::string& prefix) const {
        std::lock_guard lock(mutex);
        return countLocked(prefix);
    }

private:
    int countLocked(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : log) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    void record(const std::string& event) {
        {
            std::lock_guard lock(mutex);
            log.push_back(event);
        }
        changed.notify_all();
        if (onEvent) onEvent(event);
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
};

}  // namespace orrendal::test
