// Front end that speaks the xboard (Chess Engine Communication) protocol to a graphical program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/TextInterface.h"

namespace orrendal {

class XBoardInterface : public TextInterface {
public:
    XBoardInterface(Engine& engine, Output& out, int inputFd = 0);

    bool processCommand(const std::string& line) override;
    void intro() override;
    void outro() override;

    void notifySearchResults(const SearchResults& results) override;
    void notifyResult(const Result& result) override;
    void notifyPonderingOn(const std::string& move) override;
    void notifyNotYourTurn(const std::string& move) override;
    void notifyIllegalMove(const std::string& move, const std::string& reason) override;
    void notifyFinishedUserSearch() override;
    void notifyEngineMove(const std::string& san, const std::string& coordinate) override;
    void notifyCannotMoveGameOver(const std::string& move) override;
    void notifyAllocatedTime(int32_t targetMillis, int32_t maxMillis) override;
    void notifyAcceptedUserMove() override;

    int getMps() const { return mps; }
    int64_t getIncMillis() const { return incMillis; }

private:
    struct Command;
    static const Command COMMANDS[];

    // The rows of the command table: each gets the whole line and says whether the front end
    // goes on, which only quit does not.
    bool quitCommand(const std::string& line);
    bool ignore(const std::string& line);
    bool hintCommand(const std::string& line);
    bool protoverCommand(const std::string& line);
    bool pingCommand(const std::string& line);
    bool newCommand(const std::string& line);
    bool levelCommand(const std::string& line);
    bool undoCommand(const std::string& line);
    bool removeCommand(const std::string& line);
    bool timeCommand(const std::string& line);
    bool setBoardCommand(const std::string& line);
    bool nameCommand(const std::string& line);
    bool hardCommand(const std::string& line);
    bool easyCommand(const std::string& line);
    bool moveNowCommand(const std::string& line);
    bool postCommand(const std::string& line);
    bool noPostCommand(const std::string& line);
    bool whiteCommand(const std::string& line);
    bool blackCommand(const std::string& line);
    bool playOtherCommand(const std::string& line);
    bool forceCommand(const std::string& line);
    bool editCommand(const std::string& line);
    bool bookCommand(const std::string& line);
    bool analyzeCommand(const std::string& line);
    bool depthCommand(const std::string& line);
    bool searchTimeCommand(const std::string& line);
    bool goCommand(const std::string& line);
    bool computerCommand(const std::string& line);
    // A line that no command takes: a move, if it looks like one.
    void move(const std::string& line);

    // Only the input thread touches these.
    int mps = 40;
    int64_t incMillis = 0;
};

}  // namespace orrendal
