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

class Board;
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
    // The legal moves in SAN, in the generator's order, each capture with its exchange value:
    // "[20 moves] a3 ...", broken into lines of 79 characters.
    static std::string legalMovesText(Board& board);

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
    struct Command;
    static const Command COMMANDS[];

    bool runCommand(const std::string& line);
    void commonEnding();
    void resizeTable(const std::string& argument);
    static std::optional<int32_t> moveCount(std::string_view argument);
    bool toggle(std::atomic<bool>& flag, std::string_view label);
    // A toggle reports its new value as "on" or "off".
    bool reportToggle(std::string_view label, bool on);

    // The rows of the command table: each gets its argument (empty when the line has none) and
    // says whether the common ending follows (quit has none: the front end ends).
    bool quitCommand(std::string_view);
    bool notInDemoCommand(std::string_view);
    bool emptyLineCommand(std::string_view);
    bool tableStatsCommand(std::string_view);
    bool statsCommand(std::string_view);
    bool movesCommand(std::string_view);
    bool demoCommand(std::string_view);
    bool boardCommand(std::string_view);
    bool ansiCommand(std::string_view);
    bool clearTableCommand(std::string_view);
    bool pgnCommand(std::string_view);
    bool helpCommand(std::string_view);
    bool timeControlCommand(std::string_view argument);
    bool resignCommand(std::string_view argument);
    bool engineCommand(std::string_view argument);
    bool showTimeCommand(std::string_view);
    bool newCommand(std::string_view);
    bool maxDepthCommand(std::string_view argument);
    bool stopOnMateCommand(std::string_view);
    bool maxTimeCommand(std::string_view argument);
    bool targetTimeCommand(std::string_view argument);
    bool infoCommand(std::string_view);
    bool playOtherCommand(std::string_view);
    bool ponderCommand(std::string_view);
    bool postCommand(std::string_view argument);
    bool hintCommand(std::string_view);
    bool showAllocCommand(std::string_view);
    bool showPonderCommand(std::string_view);
    bool searchCommand(std::string_view);
    bool setBoardCommand(std::string_view argument);
    bool flipCommand(std::string_view);
    bool tableCommand(std::string_view argument);
    bool forceCommand(std::string_view);
    bool goCommand(std::string_view);
    bool nameCommand(std::string_view argument);
    bool moveNowCommand(std::string_view);
    bool stopSearchCommand(std::string_view);
    bool roundCommand(std::string_view argument);
    bool eventCommand(std::string_view argument);
    bool siteCommand(std::string_view argument);
    bool undoCommand(std::string_view argument);
    bool removeCommand(std::string_view argument);
    bool redoCommand(std::string_view argument);
    bool nullCommand(std::string_view);
    bool futileCommand(std::string_view);
    std::optional<SearchResults> takeLcsr() const;
    // Joins texts in one allocation; also keeps GCC 12 from misreading "literal" + temporary.
    static std::string cat(std::initializer_list<std::string_view> parts);

    // The notifications run on the engine's threads while the input thread reads these.
    std::atomic<int> postSeconds{2};
    mutable std::mutex lcsrMutex;
    std::optional<SearchResults> lcsr;
    std::atomic<bool> quit{false};
    // Held by every notification while it tests `quit` and prints, and by the goodbye: the lines
    // of one notification stay together, and one that comes after "quit" stays silent. (The input
    // thread closes the engine, joining its threads, before it says "bye".)
    std::mutex farewellMutex;
    std::atomic<bool> demo{false};
    std::atomic<bool> ponderBeforeDemo{false};
    std::atomic<bool> showTime{true};
    std::atomic<bool> showPonder{false};
    std::atomic<bool> showAlloc{false};
    std::atomic<bool> causedOutput{false};
};

}  // namespace orrendal
