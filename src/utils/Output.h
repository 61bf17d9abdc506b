// The one writer every front end prints through: standard output, mirrored into an optional log.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace orrendal {

// Each call is one write per stream, flushed before it returns, so a controlling program sees
// every line at once and two threads' lines never mix. Standard output is written before the log.
// Write errors are dropped; later writes are still attempted.
class Output {
public:
    static const std::string SEPARATOR;  // 79 "="

    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens the log for appending (creating it if absent); false when the file cannot be opened
    // for writing, in which case a log already attached stays as it was.
    bool openLog(const std::string& fileName);
    bool hasLog();

    void println(const std::string& text);
    void println();
    void print(const std::string& text);

    // Writes a line to the log only (the run's heading); nothing happens without a log.
    void printlnToLog(const std::string& text);

private:
    void writeStdout(const std::string& text);
    void writeLog(const std::string& text);

    // Standard output is one stream for the whole process, whichever writer prints to it.
    static inline std::mutex stdoutMutex;
    std::mutex logMutex;
    std::FILE* log = nullptr;
};

}  // namespace orrendal
