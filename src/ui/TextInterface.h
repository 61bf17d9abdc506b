// Common base of the console front ends: the input thread that cuts standard input into lines.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "engine/UserInterface.h"
#include "utils/InputLines.h"

namespace orrendal {

class Engine;
class Output;

class TextInterface : public UserInterface {
public:
    // Registers the new front end with the engine; the thread starts only with start().
    // The descriptor is standard input unless a test hands in a pipe of its own.
    TextInterface(Engine& engine, Output& out, int inputFd = 0);
    ~TextInterface() override;
    TextInterface(const TextInterface&) = delete;
    TextInterface& operator=(const TextInterface&) = delete;

    // Launches the input thread, named "TextInterface"; false when the system refuses it, and
    // the front end then has nothing that reads its input.
    bool start();
    // Waits for the input thread, which ends after the quit command and its outro, or after the
    // end of input, which counts as a quit once what it asked for is done; the program then
    // shuts down in order and exits with status 0.
    void join();

    // One command line, exactly as read; false ends the front end (the quit command).
    virtual bool processCommand(const std::string& line) = 0;
    // Run on the input thread before the first line and after the last one.
    virtual void intro() = 0;
    virtual void outro() = 0;

protected:
    // Whether standard input has ended: the front end then finishes what it was asked and quits.
    bool inputHasEnded() const { return inputEnded.load(); }

    Engine& engine;
    Output& out;

private:
    void run();

    InputLines input;
    std::atomic<bool> inputEnded{false};
    std::thread thread;
};

}  // namespace orrendal
