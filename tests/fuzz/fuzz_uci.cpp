// Any lines sent to the UCI front end: every one is answered or refused, none crashes it, a search
// started by one of them ends when it is told to stop, and every go that is not refused as coming
// during a search gets exactly one bestmove.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "search/SearchPool.h"
#include "uci/UciInterface.h"
#include "utils/Output.h"

using namespace orrendal;

namespace {

// The largest table an input may ask for, and the most threads: every size or count it names
// beyond these becomes a small one.
constexpr int64_t SMALL_HASH_MB = 4;
constexpr int64_t FEW_THREADS = 4;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The words as the front end parts them: by any white space.
std::vector<std::string> firstWords(const std::string& line, size_t count) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < count) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size()) break;
        const size_t begin = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        words.push_back(line.substr(begin, i - begin));
    }
    return words;
}

// Lines that would only make a run slow, not test anything more: perft and bench to any depth
// the text asks.
bool tooCostly(const std::string& line) {
    const std::string text = lower(line);
    return text.find("perft") != std::string::npos || text.find("bench") != std::string::npos;
}

// A table of gigabytes or a thousand threads would only make a run slow: in a line that names
// the option, every number the front end would take for it beyond a small one is cut to a small
// one, so that resizing, refusing and clearing are still fuzzed.
std::string withSmall(const std::string& line, const char* option, int64_t small, int64_t largest) {
    if (lower(line).find(option) == std::string::npos) return line;
    std::string rewritten;
    for (size_t i = 0; i < line.size();) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) {
            rewritten += line[i++];
            continue;
        }
        size_t end = i;
        int64_t value = 0;
        for (; end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])); ++end)
            value = std::min<int64_t>(value * 10 + (line[end] - '0'), int64_t{1} << 40);
        if (value > small && value <= largest)
            rewritten += std::to_string(value % small + 1);
        else
            rewritten.append(line, i, end - i);
        i = end;
    }
    return rewritten;
}

std::string withSmallSizes(const std::string& line) {
    return withSmall(withSmall(line, "hash", SMALL_HASH_MB, UciInterface::MAX_HASH_MB), "threads", FEW_THREADS,
                     SearchPool::MAX_THREADS);
}

// What the front end printed, which goes into a file in memory: its size, and its text from an offset.
off_t printedSize() {
    struct stat st {};
    return fstat(STDOUT_FILENO, &st) == 0 ? st.st_size : 0;
}

std::string printedFrom(off_t from) {
    const off_t size = printedSize();
    std::string text(static_cast<size_t>(std::max<off_t>(size - from, 0)), '\0');
    if (!text.empty()) {
        const ssize_t got = pread(STDOUT_FILENO, text.data(), text.size(), from);
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return text;
}

// Whether the text holds the line whole: an info string may quote the same words inside another.
bool hasLine(const std::string& text, const std::string& line) {
    for (size_t at = text.find(line + '\n'); at != std::string::npos; at = text.find(line + '\n', at + 1))
        if (at == 0 || text[at - 1] == '\n') return true;
    return false;
}

int countAnswers(const std::string& text) {
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 9, "bestmove ") == 0) ++n;
        const size_t next = text.find('\n', at);
        if (next == std::string::npos) break;
        at = next + 1;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The replies are read back from a file in memory; libFuzzer reports on standard error.
    const int printed = memfd_create("fuzz_uci", 0);
    if (printed >= 0) dup2(printed, STDOUT_FILENO);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Output out;
    std::fflush(stdout);
    fuzz::expect(ftruncate(STDOUT_FILENO, 0) == 0 && lseek(STDOUT_FILENO, 0, SEEK_SET) == 0,
                 "standard output is a file in memory");
    int answersDue = 0;
    {
        // A front end of its own for every input, so that everything an input starts (the search
        // and its threads) has ended and been freed when it is done.
        UciInterface uci(out, "Orrendal fuzz", 1);
        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = withSmallSizes(text.substr(start, end - start));
            start = end + 1;
            if (tooCostly(line)) continue;
            const std::vector<std::string> words = firstWords(line, 1);
            if (!words.empty() && lower(words[0]) == "quit") continue;
            const bool go = !words.empty() && words[0] == "go";
            const off_t before = printedSize();
            fuzz::expect(uci.execute(line), "only quit ends the front end", line);
            // A go during a search is refused at once, and is the only go without an answer.
            if (go && !hasLine(printedFrom(before), "info string already searching"))
                ++answersDue;
        }
        fuzz::expect(uci.execute("stop"), "stop is answered", text);
        fuzz::expect(uci.execute("isready"), "isready is answered", text);
        fuzz::expect(!uci.execute("quit"), "quit ends the front end", text);
        fuzz::expect(countAnswers(printedFrom(0)) == answersDue, "every go gets one bestmove", text);
    }
    return 0;
}
