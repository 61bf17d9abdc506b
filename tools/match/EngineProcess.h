// A child process spoken to line by line through two pipes: started with fork and exec, pinned to
// its cores, read without blocking past a deadline, and ended with quit and, failing that, a kill.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orrendal {

class EngineProcess {
public:
    enum class Read { Line, Timeout, Closed };

    EngineProcess() = default;
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    ~EngineProcess();

    // Runs `command` through /bin/sh (so that it may carry arguments), its standard error thrown
    // away, pinned to `cpus` when the list is not empty. False when the pipes or the fork fail; a
    // command that cannot be run shows up as a closed pipe at the first read.
    bool start(const std::string& command, const std::vector<int>& cpus);
    bool running() const { return pid > 0; }
    // False when the child has gone (its pipe broken).
    bool writeLine(const std::string& line);
    // The next line without its line end, waiting until `deadlineUs` on the clock of nowUs().
    Read readLine(std::string& line, int64_t deadlineUs);
    // "quit", up to `graceMs` for the child to leave, then a kill; always reaps the child.
    void stop(int graceMs);
    // Kills the child at once.
    void kill();

    // Microseconds of the monotonic clock, the time base of every deadline here.
    static int64_t nowUs();

private:
    void closePipes();
    bool takeLine(std::string& line);

    int pid = -1;
    int toChild = -1;
    int fromChild = -1;
    std::string pending;
};

}  // namespace orrendal
