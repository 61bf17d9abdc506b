#include "ui/TextInterface.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include "ui/Engine.h"
#include "utils/Output.h"

namespace orrendal {

namespace {
constexpr char LF = 10;
constexpr char CR = 13;
constexpr size_t READ_CHUNK = 4096;
}  // namespace

TextInterface::TextInterface(Engine& engine, Output& out, int inputFd)
    : engine(engine), out(out), inputFd(inputFd) {
    engine.registerUI(this);
}

TextInterface::~TextInterface() {
    // Owners join before destroying (the thread calls into the subclass); this only keeps a
    // thread that has already ended from taking the program down with std::terminate.
    if (thread.joinable()) thread.join();
}

void TextInterface::start() {
    thread = std::thread([this] { run(); });
    pthread_setname_np(thread.native_handle(), "TextInterface");
}

void TextInterface::join() {
    if (thread.joinable()) thread.join();
}

void TextInterface::run() {
    intro();
    for (;;) {
        std::optional<std::string> line = getOneLineOfInput();
        if (line && !processCommand(*line)) break;
        // The sleep follows every cycle, so at most one line is handled per 100 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    outro();
    std::fflush(stdout);
}

bool TextInterface::charReady() {
    if (pendingPos < pending.size()) return true;
    pollfd fd{inputFd, POLLIN, 0};
    int n;
    do {
        n = poll(&fd, 1, 0);
    } while (n < 0 && errno == EINTR);
    // A hang-up still lets read report the end of input, which counts as no input.
    return n > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int TextInterface::readChar() {
    if (pendingPos < pending.size()) return static_cast<unsigned char>(pending[pendingPos++]);
    // Only called after poll reported the descriptor ready, so this read does not block; it
    // takes whatever is there at once instead of one system call per character.
    char buffer[READ_CHUNK];
    ssize_t n;
    do {
        n = ::read(inputFd, buffer, sizeof buffer);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return -1;
    pending.assign(buffer, static_cast<size_t>(n));
    pendingPos = 1;
    return static_cast<unsigned char>(pending[0]);
}

std::optional<std::string> TextInterface::getOneLineOfInput() {
    while (charReady()) {
        int c = readChar();
        if (c < 0) return std::nullopt;
        if (c == LF || c == CR) {
            std::string line;
            line.swap(lineBuffer);
            // The rest of a CR LF pair and empty lines of the same burst are swallowed; the
            // first character of the next line stays behind for the next cycle.
            while (charReady()) {
                int next = readChar();
                if (next < 0) break;
                if (next == LF || next == CR) continue;
                lineBuffer.push_back(static_cast<char>(next));
                break;
            }
            return line;
        }
        lineBuffer.push_back(static_cast<char>(c));
    }
    return std::nullopt;
}

}  // namespace orrendal
