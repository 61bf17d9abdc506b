// A small engine on a small table with a recording front end, tuned for fast searches.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/RecordingUI.h"
#include "game/NoTimeControl.h"
#include "search/Table.h"

namespace orrendal::test {

class EngineFixture : public ::testing::Test {
protected:
    // The front end outlives the engine, whose workers may notify it until the engine is gone.
    Table table{1 << 12};
    RecordingUI ui;
    Engine engine{table};

    void SetUp() override {
        engine.registerUI(&ui);
        engine.setTimeControl(std::make_shared<NoTimeControl>());
        engine.setMaxDepth(3);
        engine.setTargetTime(2000);
        engine.setMaxTime(4000);
    }

    // True once the engine has nothing running: no search and no engine move on its way.
    bool waitUntilIdle(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (engine.isIdle()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Moves in force mode, asserting that each is accepted.
    void playMoves(std::initializer_list<const char*> moves) {
        for (const char* mv : moves) ASSERT_TRUE(engine.makeUserMove(mv)) << mv;
    }
};

}  // namespace orrendal::test
