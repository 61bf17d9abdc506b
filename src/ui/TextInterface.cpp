#include "ui/TextInterface.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/Engine.h"
#include "utils/Output.h"
#include "utils/ThreadStarter.h"

namespace orrendal {

namespace {
// The longest the input thread waits for input before it looks again.
constexpr int CYCLE_MILLIS = 100;
}  // namespace

TextInterface::TextInterface(Engine& engine, Output& out, int inputFd)
    : engine(engine), out(out), input(inputFd) {
    engine.registerUI(this);
}

TextInterface::~TextInterface() {
    // Owners join before destroying (the thread calls into the subclass); this only keeps a
    // thread that has already ended from taking the program down with std::terminate.
    if (thread.joinable()) thread.join();
}

bool TextInterface::start() {
    std::optional<std::thread> started = ThreadStarter::start("TextInterface", [this] { run(); });
    if (!started) return false;
    thread = std::move(*started);
    return true;
}

void TextInterface::join() {
    if (thread.joinable()) thread.join();
}

void TextInterface::run() {
    intro();
    for (;;) {
        // Every line that is ready is handled before the thread waits again: a GUI sends "time",
        // "otim" and the move together, and the engine's clock runs until the move is read.
        input.wait(CYCLE_MILLIS);
        bool goOn = true;
        while (goOn) {
            std::optional<std::string> line = input.next();
            if (!line) break;
            goOn = processCommand(*line);
        }
        if (!goOn) break;
        if (input.ended()) {
            // Nobody is left to type or to read (a GUI that died, a script piped in, Ctrl-D): the
            // move or search asked for still comes, then the front end quits instead of pondering
            // for nobody. A last line without its terminator is not a command.
            inputEnded = true;
            engine.finishWork();
            processCommand("quit");
            break;
        }
    }
    // Quitting while the engine thinks: its search is taken down first, so that no report of it
    // can follow the goodbye.
    engine.close();
    outro();
    std::fflush(stdout);
}

}  // namespace orrendal
