// Cuts the input of a file descriptor into lines as it arrives, without ever blocking in a read.
#pragma once

#include <optional>
#include <string>

namespace orrendal {

// A line ends at a line feed or a carriage return. Terminators that arrive together with the
// line are swallowed with it (a CR LF pair, empty lines inside one burst), so only a terminator
// that arrives on its own gives an empty line. A line without its terminator waits for it.
class InputLines {
public:
    explicit InputLines(int fd) : fd(fd) {}

    // Waits at most timeoutMillis (a negative timeout: as long as it takes) until characters are
    // ready or the descriptor reports its end; true when next() may have something to read.
    // After the end of input or a read error it waits out the whole timeout instead of
    // returning at once, so that a loop around it never spins on a closed descriptor.
    bool wait(int timeoutMillis);

    // The next complete line among the characters ready right now; none when there is none yet.
    // Reads only what is ready, so it never blocks.
    std::optional<std::string> next();

    // Whether the last read found the end of input or an error, or the descriptor is no open one
    // (cleared by the next read that brings characters).
    bool ended() const { return atEnd; }

    // The characters of a line whose terminator never came, taken out of the reader; for the end
    // of input, where a last command typed without its line feed still counts.
    std::optional<std::string> takePartial() {
        if (lineBuffer.empty()) return std::nullopt;
        std::string partial;
        partial.swap(lineBuffer);
        return partial;
    }

private:
    bool charReady();
    // Polls for at most timeoutMillis; true when a read would not block. Marks the end of input
    // when the descriptor is not open or the poll fails.
    bool pollReady(int timeoutMillis);
    // The next character, or -1 at the end of input or on a read error.
    int readChar();

    int fd;
    bool atEnd = false;
    std::string lineBuffer;
    // Characters read from the descriptor but not yet taken into a line.
    std::string pending;
    size_t pendingPos = 0;
};

}  // namespace orrendal
