// How a text front end finds a command's word in a line: as the whole line, or as its beginning.
#pragma once

#include <string_view>

namespace orrendal {

enum class Match { EXACT, PREFIX };

inline bool matches(std::string_view line, std::string_view word, Match match) {
    return match == Match::EXACT ? line == word : line.starts_with(word);
}

}  // namespace orrendal
