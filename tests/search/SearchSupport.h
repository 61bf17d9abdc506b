// What the searcher's and the pool's tests share: positions, limits and a stop that must be heard.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/Position.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"

namespace orrendal::test {

inline Board boardOf(const char* fen) {
    Board board;
    board.setPosition(Position::fromText(fen));
    return board;
}

inline SearchLimits depthOnly(int depth) {
    SearchLimits limits;
    limits.depth = depth;
    return limits;
}

// Keeps every report of a search and counts its ends.
class ReportRecorder : public SearchObserver {
public:
    void update(const SearchResults& results) override { reports.push_back(results); }
    void finished() override { ++finishedCalls; }
    // The last report that completed an iteration (the last report if none did).
    const SearchResults& lastCompleted() const {
        for (auto it = reports.rbegin(); it != reports.rend(); ++it)
            if (it->isPlyCompleted()) return *it;
        return reports.back();
    }

    std::vector<SearchResults> reports;
    int finishedCalls = 0;
};

// Queens and rooks of both sides attacking each other everywhere: the captures that win material
// go on for many plies, and quiescence alone, below a single ply, takes minutes.
constexpr const char* CROWDED = "1Qqb2Qq/2qqQrQQ/kqQ4Q/BN2rNqq/1n3Q1Q/Q1q2q2/RK1q2Bb/Q1n1Q1R1 w - - 0 1";

// A middle game that keeps a search without limits busy for far longer than any test runs.
constexpr const char* MIDDLE_GAME = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

// Runs search on a thread of its own, calls stop after 100 ms and gives the search a generous
// time to end; true when it ended. A search that does not end is left running, and must own what
// it uses, so that the test fails instead of hanging.
inline bool endsSoonAfterAStop(const std::function<void()>& search, const std::function<void()>& stop) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread worker([search, done] {
        search();
        *done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(done->load()) << "the search was not busy";
    stop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!*done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!*done) {
        worker.detach();
        return false;
    }
    worker.join();
    return true;
}

}  // namespace orrendal::test
