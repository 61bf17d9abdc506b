// What orrendal-uci's controller tells the GUI, written by the protocol in UCI's words.
#pragma once

#include <cstdint>
#include <string>

namespace orrendal {

class SearchResults;

// Called on the command thread and on the search's thread; every call writes whole lines.
class UciAnswers {
public:
    virtual ~UciAnswers() = default;
    // A remark for the GUI's log: an info string.
    virtual void info(const std::string& text) = 0;
    // A search begins: nothing of it shown yet.
    virtual void searchStarts() = 0;
    // A report of the search, with how full the table is; the protocol leaves out one that says
    // nothing new.
    virtual void searchInfo(const SearchResults& results, bool completed, int hashfull) = 0;
    // The root move the search takes up, shown once a search runs long.
    virtual void currentMove(int depth, int move, int number) = 0;
    // The answer to a go: the move (NO_MOVE for none) and the reply the search expects (NO_MOVE
    // for none).
    virtual void bestMove(int move, int ponder) = 0;
};

}  // namespace orrendal
