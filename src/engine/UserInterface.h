// What a front end is told by the engine; the engine calls these on its own threads.
#pragma once

#include <cstdint>
#include <string>

namespace orrendal {

class SearchResults;
class Result;

// Every notification may arrive on a worker thread while the front end's input thread is busy,
// so an implementation must accept calls from threads other than its own. Texts and results
// are the engine's private copies: they stay valid for the duration of the call. A front end
// may call back into the engine's queries from any notification; from notifySearchResults and
// notifyFinishedUserSearch (on the searching thread) it must not start or stop searches.
class UserInterface {
public:
    virtual ~UserInterface() = default;

    virtual void notifySearchResults(const SearchResults& results) = 0;
    virtual void notifyResult(const Result& result) = 0;
    // The predicted reply in SAN, or "current position" when the engine predicts nothing.
    virtual void notifyPonderingOn(const std::string& move) = 0;
    virtual void notifyNotYourTurn(const std::string& move) = 0;
    virtual void notifyIllegalMove(const std::string& move, const std::string& reason) = 0;
    virtual void notifyFinishedUserSearch() = 0;
    virtual void notifyEngineMove(const std::string& san, const std::string& an) = 0;
    virtual void notifyCannotMoveGameOver(const std::string& move) = 0;
    virtual void notifyAllocatedTime(int32_t targetMillis, int32_t maxMillis) = 0;
    virtual void notifyAcceptedUserMove() = 0;
};

}  // namespace orrendal
