// Front end that speaks the xboard (Chess Engine Communication) protocol to a graphical program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ui/TextInterface.h"

namespace orrendal {

// A line from the graphical program enters through processCommand, which works with the COMMANDS
// table and the private handlers; the notify overrides carry events the other way, from the game
// and the search to the program. The settings at the end are plain members without a lock, so a
// handler that changes them must stay on the input thread.
class XBoardInterface : public TextInterface {
public:
    // Descriptor 0 is standard input; a caller can hand in another one, such as the read end of a
    // pipe.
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
    // Both times are 32-bit milliseconds, enough for about 24 days. A 64-bit time has to be
    // brought into that range before the call, or the implicit conversion cuts it.
    void notifyAllocatedTime(int32_t targetMillis, int32_t maxMillis) override;
    void notifyAcceptedUserMove() override;

    // Reads the field without synchronization, so the thread rule on the fields below binds
    // callers of both getters too.
    int getMps() const { return mps; }
    int64_t getIncMillis() const { return incMillis; }

private:
    // Left incomplete here. The handlers share one signature, so a single pointer-to-member type
    // can hold any of them.
    struct Command;
    // The bound is unknown in this header: sizeof and a range-for over the table work only after
    // its definition.
    static const Command COMMANDS[];

    // The rows of the command table, each given the whole line.
    void quitCommand(const std::string& line);
    void ignore(const std::string& line);
    void hintCommand(const std::string& line);
    void protoverCommand(const std::string& line);
    void pingCommand(const std::string& line);
    void newCommand(const std::string& line);
    void levelCommand(const std::string& line);
    void undoCommand(const std::string& line);
    void removeCommand(const std::string& line);
    void timeCommand(const std::string& line);
    void setBoardCommand(const std::string& line);
    void nameCommand(const std::string& line);
    void hardCommand(const std::string& line);
    void easyCommand(const std::string& line);
    void moveNowCommand(const std::string& line);
    void postCommand(const std::string& line);
    void noPostCommand(const std::string& line);
    void whiteCommand(const std::string& line);
    void blackCommand(const std::string& line);
    void playOtherCommand(const std::string& line);
    void forceCommand(const std::string& line);
    void editCommand(const std::string& line);
    void bookCommand(const std::string& line);
    void analyzeCommand(const std::string& line);
    void depthCommand(const std::string& line);
    void searchTimeCommand(const std::string& line);
    void goCommand(const std::string& line);
    void computerCommand(const std::string& line);
    // A line that no command takes: a move, if it looks like one.
    void move(const std::string& line);

    // Only the input thread touches these.
    int mps = 40;
    int64_t incMillis = 0;
    bool quitting = false;
};

}  // namespace orrendal
