/*
 * Runs a child program through the shell and talks to it in lines over two pipes, one to its input
 * and one from its output. Output gathers in a buffer from which whole lines are taken, and each
 * read has a deadline on the clock that nowUs gives. A child is ended either by asking it to quit
 * and waiting a while, or by killing it at once; both ways reap the process and close the pipes.
 * Starting again first ends the child before.
 */
#include "EngineProcess.h"

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace orrendal {

EngineProcess::~EngineProcess() { kill(); }

int64_t EngineProcess::nowUs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set, so deadlines hold.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool EngineProcess::start(const std::string& command, const std::vector<int>& cpus) {
    kill();
    // Close-on-exec everywhere: another slot's child forked meanwhile must not keep these pipes
    // open, or this child's death would never show as the end of its output.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    // Everything the child needs is made before the fork: after it, only async-signal-safe calls.
    const std::string shellCommand = "exec " + command;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    const bool pin = !cpus.empty();
    const pid_t child = fork();
    if (child < 0) {
        ::close(in[0]), ::close(in[1]), ::close(out[0]), ::close(out[1]);
        return false;
    }
    if (child == 0) {
        // Descriptors made by dup2 do not carry close-on-exec, so 0 and 1 stay open in the program
        // while the original pipe ends close.
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        if (pin) sched_setaffinity(0, sizeof set, &set);
        signal(SIGPIPE, SIG_DFL);
        execl("/bin/sh", "sh", "-c", shellCommand.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves the stdio buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    pid = child;
    toChild = in[1];
    fromChild = out[0];
    pending.clear();
    return true;
}

bool EngineProcess::writeLine(const std::string& line) {
    if (toChild < 0) return false;
    const std::string text = line + "\n";
    size_t done = 0;
    // A pipe may take only part of the text, so the loop goes on from what was written.
    while (done < text.size()) {
        const ssize_t n = ::write(toChild, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool EngineProcess::takeLine(std::string& line) {
    const size_t end = pending.find('\n');
    if (end == std::string::npos) return false;
    line.assign(pending, 0, end);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    pending.erase(0, end + 1);
    return true;
}

EngineProcess::Read EngineProcess::readLine(std::string& line, int64_t deadlineUs) {
    // A line already buffered is returned even when the deadline has passed.
    while (!takeLine(line)) {
        if (fromChild < 0) return Read::Closed;
        const int64_t left = deadlineUs - nowUs();
        if (left <= 0) return Read::Timeout;
        // Each wait is at most a second, after which the deadline is looked at again; 1500
        // microseconds left make a wait of 2 ms.
        pollfd p{fromChild, POLLIN, 0};
        // Rounded up, so that a wait never ends just short of its deadline and spins.
        const int r = poll(&p, 1, int(std::min<int64_t>((left + 999) / 1000, 1000)));
        if (r < 0 && errno != EINTR) return Read::Closed;
        if (r <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            // Whatever came before the end still counts, a last line without its line end too.
            if (!pending.empty() && pending.back() != '\n') pending += '\n';
            if (takeLine(line)) {
                ::close(fromChild);
                fromChild = -1;
                return Read::Line;
            }
            ::close(fromChild);
            fromChild = -1;
            return Read::Closed;
        }
        pending.append(buffer, size_t(n));
    }
    return Read::Line;
}

void EngineProcess::closePipes() {
    if (toChild >= 0) ::close(toChild);
    if (fromChild >= 0) ::close(fromChild);
    toChild = fromChild = -1;
}

void EngineProcess::stop(int graceMs) {
    if (pid <= 0) return;
    writeLine("quit");
    const int64_t deadline = nowUs() + int64_t(graceMs) * 1000;
    // Looks every 5 ms whether the child has ended; with a grace of 0 it is killed straight away.
    while (nowUs() < deadline) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            closePipes();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill();
}

void EngineProcess::kill() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // Once reaped, the pid may be given to another process, so it must not be signalled again.
        pid = -1;
    }
    closePipes();
    pending.clear();
}

}  // namespace orrendal
