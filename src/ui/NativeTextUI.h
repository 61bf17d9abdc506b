// The front end for a person at a terminal: its command language, prompt, clocks and displays.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "search/SearchResults.h"
#include "ui/TextInterface.h"

namespace orrendal {

class Engine;
class Output;
class Result;

class NativeTextUI : public TextInterface {
public:
    NativeTextUI(Engine& engine, Output& out);

    bool processCommand(const std::string& line) override;
    void intro() override;
    void outro() override;

    void showHelp();
    void setTimeControl(const std::string& text);
    void setEngineToPlay(const std::string& side);
    void prompt();
    void showTimeControl();

    void notifySearchResults(const SearchResults& results) override;
    void notifyResult(const Result& result) override;
    void notifyPonderingOn(const std::string& move) override;
    void notifyNotYourTurn(const std::string& move) override;
    void notifyIllegalMove(const std::string& move, const std::string& reason) override;
    void notifyFinishedUserSearch() override;
    void notifyEngineMove(const std::string& san, const std::string& an) override;
    void notifyCannotMoveGameOver(const std::string& move) override;
    void notifyAllocatedTime(int32_t target, int32_t max) override;
    void notifyAcceptedUserMove() override;

    // Read by tests and by the display on the engine's threads.
    int getPostSeconds() const { return postSeconds.load(); }
    bool isQuit() const { return quit.load(); }
    bool isDemo() const { return demo.load(); }
    bool isShowTime() const { return showTime.load(); }
    bool isShowPonder() const { return showPonder.load(); }
    bool isShowAlloc() const { return showAlloc.load(); }

private:
    bool runCommand(const std::string& line);
    void commonEnding();
    void resizeTable(const std::string& argument);
    void undoCommand(const std::string& line, int index, bool fullMoves);
    void redoCommand(const std::string& line, int index);
    std::optional<SearchResults> takeLcsr() const;
    // Joins texts in one allocation; also keeps GCC 12 from misreading "literal" + temporary.
    static std::string cat(std::initializer_list<std::string_view> parts);

    // The notifications run on the engine's threads while the input thread reads these.
    std::atomic<int> postSeconds{2};
    mutable std::mutex lcsrMutex;
    std::optional<SearchResults> lcsr;
    std::atomic<bool> quit{false};
    // Held by every notification while it tests `quit` and prints, and by the goodbye: a
    // notification that began before "quit" is out before "bye", and a later one stays silent.
    std::mutex farewellMutex;
    std::atomic<bool> demo{false};
    std::atomic<bool> ponderBeforeDemo{false};
    std::atomic<bool> showTime{true};
    std::atomic<bool> showPonder{false};
    std::atomic<bool> showAlloc{false};
    std::atomic<bool> causedOutput{false};
};

}  // namespace orrendal
