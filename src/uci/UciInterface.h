// The UCI protocol of orrendal-uci: reads the commands, writes the answers, and leaves the
// searching to its controller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Board.h"
#include "search/SearchResults.h"
#include "search/SearchStyle.h"
#include "uci/GoRequest.h"
#include "uci/UciAnswers.h"
#include "uci/UciController.h"

namespace orrendal {

class Output;

// Commands run on the thread that calls execute, which never waits for a search (the controller
// runs it on threads of its own). Each line is read into words and checked here: what a command
// cannot use is told in an info string, and what it can is handed on. The answers of a search
// (info lines, bestmove) come from the controller's search thread and are written here too.
class UciInterface : private UciAnswers {
public:
    static constexpr int DEFAULT_HASH_MB = UciController::DEFAULT_HASH_MB;
    static constexpr int MAX_HASH_MB = UciController::MAX_HASH_MB;
    static constexpr int DEFAULT_MOVE_OVERHEAD = UciController::DEFAULT_MOVE_OVERHEAD;
    static constexpr int MAX_MOVE_OVERHEAD = UciController::MAX_MOVE_OVERHEAD;
    // An offending input is quoted with at most this many characters in an info string.
    static constexpr size_t QUOTE_LIMIT = 80;

    // name is what "id name" tells (the program gives NAME_AND_VERSION); the table starts at hashMegabytes.
    UciInterface(Output& out, std::string name, int hashMegabytes = DEFAULT_HASH_MB);
    ~UciInterface() override;
    UciInterface(const UciInterface&) = delete;
    UciInterface& operator=(const UciInterface&) = delete;

    // Runs one command line; false once the line was quit (the search, if any, has ended then).
    bool execute(const std::string& line);
    // Runs every line read from the descriptor, as it arrives, until quit or the end of input.
    void run(int fd);

    // Searches the benchmark positions to the depth on that many threads in the style and prints
    // the totals; returns the nodes. A thread the system refuses is told in a line before them.
    static int64_t bench(Output& out, int depth, int threads, const SearchStyle& style);
    // The line that tells how many of the threads asked for the system gave.
    static std::string threadsRefused(int got, int wanted);
    // The slots of the largest power-of-two table that fits into megabytes.
    static int slotsFor(int megabytes);
    // A move as UCI writes it: from and to squares, and the promotion piece in lower case.
    static std::string moveText(int32_t move);

private:
    // execute without its guard against running out of memory.
    bool dispatch(const std::string& line);
    // The answers.
    void info(const std::string& text) override;
    void searchStarts() override;
    // The info line of a report, unless it says nothing new.
    void searchInfo(const SearchResults& results, bool completed, int hashfull) override;
    void currentMove(int depth, int move, int number) override;
    void bestMove(int move, int ponder) override;

    void uci();
    void setOption(const std::vector<std::string>& words);
    void position(const std::vector<std::string>& words);
    // The board of the FEN in words[2, end), mended where the intent is plain; none when refused.
    std::unique_ptr<Board> readFen(const std::vector<std::string>& words, size_t end);
    void go(const std::vector<std::string>& words);
    GoRequest readGo(const std::vector<std::string>& words);
    void perft(const std::vector<std::string>& words);
    void display();
    std::optional<int32_t> findMove(const std::string& text, Board& board) const;

    Output& out;
    const std::string name;
    // Search thread only: what was printed last.
    std::string lastInfo;
    // When the search began, in microseconds: nodes per second over a search shorter than a
    // millisecond, whose time in whole milliseconds is 0.
    int64_t searchStartMicros = 0;
    UciController controller;
};

}  // namespace orrendal
