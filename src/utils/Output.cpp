/*
 * Every public print call builds its full text first, then passes it to standard output and
 * afterwards to the log. Each stream has its own mutex, and the two are never held together. Two
 * threads may therefore appear in one order on the screen and in the other in the log.
 */
#include "utils/Output.h"

#include "utils/Text.h"

namespace orrendal {

// Built during static initialization, so another file's static initializer may run too early to
// use it.
const std::string Output::SEPARATOR = Text::times("=", 79);

namespace {

void writeWhole(std::FILE* stream, const std::string& text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
    // Flushes even when the text is empty.
    std::fflush(stream);
    // A failed write must not silence the stream for good.
    if (std::ferror(stream)) std::clearerr(stream);
}

}  // namespace

Output::~Output() {
    std::lock_guard<std::mutex> lock(logMutex);
    if (log != nullptr) {
        std::fclose(log);
        log = nullptr;
    }
}

bool Output::openLog(const std::string& fileName) {
    std::FILE* file = std::fopen(fileName.c_str(), "a");
    if (file == nullptr) return false;
    std::lock_guard<std::mutex> lock(logMutex);
    if (log != nullptr) std::fclose(log);
    log = file;
    return true;
}

bool Output::hasLog() {
    std::lock_guard<std::mutex> lock(logMutex);
    return log != nullptr;
}

void Output::println(const std::string& text) {
    std::string line;
    line.reserve(text.size() + 1);
    // Text and line feed go out in one locked write; separate writes would let another thread in
    // between.
    line += text;
    line += '\n';
    writeStdout(line);
    writeLog(line);
}

void Output::println() { println(std::string()); }

void Output::print(const std::string& text) {
    writeStdout(text);
    writeLog(text);
}

void Output::printlnToLog(const std::string& text) { writeLog(text + "\n"); }

void Output::writeStdout(const std::string& text) {
    std::lock_guard<std::mutex> lock(stdoutMutex);
    writeWhole(stdout, text);
}

void Output::writeLog(const std::string& text) {
    std::lock_guard<std::mutex> lock(logMutex);
    if (log != nullptr) writeWhole(log, text);
}

}  // namespace orrendal
