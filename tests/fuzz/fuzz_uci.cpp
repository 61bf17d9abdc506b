// Any lines sent to the UCI front end: every one is answered or refused, none crashes it, and a
// search started by one of them ends when it is told to stop.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "uci/UciInterface.h"
#include "utils/Output.h"

using namespace orrendal;

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Lines that would only make a run slow or large, not test anything more: perft and bench to any
// depth the text asks, and tables of gigabytes.
bool tooCostly(const std::string& line) {
    const std::string text = lower(line);
    return text.find("perft") != std::string::npos || text.find("bench") != std::string::npos ||
           text.find("hash") != std::string::npos;
}

// The command word as the front end reads it: words are parted by any white space.
std::string firstWord(const std::string& line) {
    size_t begin = 0;
    while (begin < line.size() && std::isspace(static_cast<unsigned char>(line[begin]))) ++begin;
    size_t end = begin;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    return lower(line.substr(begin, end - begin));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The replies are not the point here; libFuzzer reports on standard error.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Output out;
    // A front end of its own for every input, so that everything an input starts (the search
    // and its threads) has ended and been freed when it is done.
    UciInterface uci(out, "Orrendal fuzz", 1);
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (tooCostly(line)) continue;
        if (firstWord(line) == "quit") continue;
        fuzz::expect(uci.execute(line), "only quit ends the front end", line);
    }
    fuzz::expect(uci.execute("stop"), "stop is answered", text);
    fuzz::expect(uci.execute("isready"), "isready is answered", text);
    return 0;
}
