// The one writer every front end prints through: standard output, mirrored into an optional log.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace orrendal {

class Output {
public:
    static const std::string SEPARATOR;  // 79 "="

    Output() = default;
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Opens the log for appending; false when the file cannot be opened for writing.
    bool openLog(const std::string& fileName);

    void println(const std::string& text);
    void println();
    void print(const std::string& text);

private:
    void write(const std::string& text);

    std::mutex stdoutMutex;
    std::mutex logMutex;
    std::FILE* log = nullptr;
};

}  // namespace orrendal
