/*
 * Turns semicolon-separated text lines into records. The reader passes each line to the parser,
 * which trims it, cuts it into fields and converts them one by one, giving up at the first bad
 * one. A refused line doesn't stop the reading; it is either ignored or counted.
 */
#include "TuningData.h"

#include <fstream>

#include "utils/Text.h"

namespace orrendal {

namespace {

// Empty fields are kept, so "a;;b" gives three fields and an empty line gives one; the result is
// never empty.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

// Stripping '\r' lets files with CRLF line ends parse where getline leaves it on.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

std::optional<TuningData::Record> TuningData::parse(const std::string& line) {
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#') return std::nullopt;
    const std::vector<std::string> fields = split(text, ';');
    if (fields.size() < 2 || fields.size() > 4) return std::nullopt;
    Record r;
    r.fen = trimmed(fields[0]);
    const std::string result = trimmed(fields[1]);
    if (result == "1-0")
        r.result = 1;
    else if (result == "0-1")
        r.result = 0;
    else if (result == "1/2-1/2")
        r.result = 0.5;
    else
        return std::nullopt;
    if (fields.size() > 2) {
        const std::optional<int64_t> score = Text::parseLong(trimmed(fields[2]), true);
        // The range is checked on the 64-bit value, before the cast to int could narrow it.
        if (!score || *score < -32000 || *score > 32000) return std::nullopt;
        r.score = int(*score);
    }
    if (fields.size() > 3) {
        const std::optional<int64_t> game = Text::parseLong(trimmed(fields[3]), true);
        if (!game || *game < 0) return std::nullopt;
        r.game = *game;
    }
    // A line such as ";1-0" gets this far; the FEN is otherwise not checked here.
    if (r.fen.empty()) return std::nullopt;
    return r;
}

// Appends to `records` and adds to `skipped` without resetting either, so the caller sets the
// starting values and can total several files.
bool TuningData::read(const std::string& fileName, std::vector<Record>& records, int64_t& skipped) {
    std::ifstream in(fileName);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        std::optional<Record> r = parse(line);
        if (r)
            records.push_back(std::move(*r));
        else if (!trimmed(line).empty() && trimmed(line)[0] != '#')
            ++skipped;
    }
    return true;
}

}  // namespace orrendal
