#include "utils/InputLines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace orrendal {

namespace {
constexpr char LF = 10;
constexpr char CR = 13;
constexpr size_t READ_CHUNK = 4096;
constexpr short READY = POLLIN | POLLHUP | POLLERR;

// poll on one descriptor, resumed after a signal with what is left of the timeout.
int pollFor(int fd, int timeoutMillis, short& revents) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMillis);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, timeoutMillis);
        if (n >= 0 || errno != EINTR) {
            revents = p.revents;
            return n;
        }
        if (timeoutMillis > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            timeoutMillis = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
    }
}
}  // namespace

bool InputLines::wait(int timeoutMillis) {
    if (pendingPos < pending.size()) return true;
    if (atEnd) {
        // A closed descriptor is always "ready"; only a read tells whether something came since.
        if (timeoutMillis > 0) std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMillis));
        timeoutMillis = 0;
    }
    const bool ready = pollReady(timeoutMillis);
    // A descriptor that is gone or a failing poll returns at once: wait out the cycle all the same.
    if (!ready && atEnd && timeoutMillis > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMillis));
    return ready;
}

bool InputLines::pollReady(int timeoutMillis) {
    short revents = 0;
    const int n = pollFor(fd, timeoutMillis, revents);
    // No open descriptor behind the number (standard input closed before the start), or a poll
    // that fails: no read will ever bring anything, which is the end of input too.
    if (n < 0 || (n > 0 && (revents & POLLNVAL) != 0)) {
        atEnd = true;
        return false;
    }
    // A hang-up still lets read report the end of input, which counts as no input.
    return n > 0 && (revents & READY) != 0;
}

bool InputLines::charReady() {
    if (pendingPos < pending.size()) return true;
    return pollReady(0);
}

int InputLines::readChar() {
    if (pendingPos < pending.size()) return static_cast<unsigned char>(pending[pendingPos++]);
    // Only called after poll reported the descriptor ready, so this read does not block; it
    // takes whatever is there at once instead of one system call per character.
    char buffer[READ_CHUNK];
    ssize_t n;
    do {
        n = ::read(fd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        atEnd = true;
        return -1;
    }
    atEnd = false;
    pending.assign(buffer, static_cast<size_t>(n));
    pendingPos = 1;
    return static_cast<unsigned char>(pending[0]);
}

std::optional<std::string> InputLines::next() {
    while (charReady()) {
        int c = readChar();
        if (c < 0) return std::nullopt;
        if (c == LF || c == CR) {
            std::string line;
            line.swap(lineBuffer);
            // The rest of a CR LF pair and empty lines of the same burst are swallowed; the
            // first character of the next line stays in the buffer and begins it.
            while (charReady()) {
                int following = readChar();
                if (following < 0) break;
                if (following == LF || following == CR) continue;
                lineBuffer.push_back(static_cast<char>(following));
                break;
            }
            return line;
        }
        lineBuffer.push_back(static_cast<char>(c));
    }
    return std::nullopt;
}

}  // namespace orrendal
