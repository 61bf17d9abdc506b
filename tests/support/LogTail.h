// How the front-end tests see what was printed: the text a writer appended to its log.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

namespace orrendal::test {

// The text appended to the file after its first `consumed` bytes; `consumed` moves to the end.
inline std::string readAppended(const std::string& path, size_t& consumed) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    std::string fresh = all.substr(consumed);
    consumed = all.size();
    return fresh;
}

}  // namespace orrendal::test
