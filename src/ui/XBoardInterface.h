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
    void protover();
    void ping(const std::string& line);
    void level(const std::string& line);
    void time(const std::string& line);
    void move(const std::string& line);

    // Only the input thread touches these.
    int mps = 40;
    int64_t incMillis = 0;
};

}  // namespace orrendal
