/*
 * Turns a finished game into PGN text in one pass: the header tags, then the move text, then the
 * result. Helpers escape text and format a move's score and time; toPgn feeds the moves and
 * comments token by token through a line wrapper that holds back the current line until it is
 * full. The record is only read, and resultText supplies both the Result tag and the closing
 * token, which keeps the two equal.
 */
#include "GameRecord.h"

#include <cstdio>

namespace orrendal {

namespace {

// A text inside a PGN string or comment, without the characters that would end it early.
std::string clean(const std::string& text, bool inString) {
    std::string out;
    for (char c : text) {
        // A brace comment has no escape for its own braces, so they become bars there; in a tag
        // string they are plain text, and the quote and backslash are escaped instead.
        if (c == '{' || c == '}') out += inString ? c : '|';
        else if (inString && (c == '"' || c == '\\')) out += '\\', out += c;
        else if (c == '\n' || c == '\r' || c == '\t') out += ' ';
        else out += c;
    }
    return out;
}

std::string moveComment(const MoveRecord& m) {
    char buffer[64];
    std::string text;
    if (m.hasScore) {
        // The sign is written by hand so that the number after M stays positive: a mate score of
        // -3 at depth 12 gives -M3/12, while 35 centipawns give +0.35/12.
        if (m.mate) std::snprintf(buffer, sizeof buffer, "%sM%d/%d ", m.score < 0 ? "-" : "+", m.score < 0 ? -m.score : m.score, m.depth);
        else std::snprintf(buffer, sizeof buffer, "%+.2f/%d ", m.score / 100.0, m.depth);
        text += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.3fs", double(m.timeUs) / 1e6);
    return "{" + text + buffer + "}";
}

}  // namespace

std::string GameRecord::resultText() const {
    switch (result) {
    case 1: return "1-0";
    case 2: return "0-1";
    case 3: return "1/2-1/2";
    default: return "*";
    }
}

std::string GameRecord::toPgn() const {
    std::string text;
    auto tag = [&](const std::string& name, const std::string& value) {
        text += "[" + name + " \"" + clean(value, true) + "\"]\n";
    };
    tag("Event", event);
    tag("Site", site);
    tag("Date", date);
    tag("Round", std::to_string(round));
    tag("White", white);
    tag("Black", black);
    tag("Result", resultText());
    if (setUp) {
        tag("SetUp", "1");
        tag("FEN", fen);
    }
    tag("TimeControl", timeControl);
    tag("PlyCount", std::to_string(moves.size()));
    tag("Termination", termination);
    text += "\n";

    // Tokens joined by spaces and broken before a line would pass 79 characters.
    std::string line;
    auto put = [&](const std::string& token) {
        if (!line.empty() && line.size() + 1 + token.size() > 79) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + token;
    };
    auto putWords = [&](const std::string& words) {
        size_t start = 0;
        while (start <= words.size()) {
            size_t end = words.find(' ', start);
            // For the last word, end is the size, so start then passes it and the loop stops. An
            // empty stretch between two spaces yields no token.
            if (end == std::string::npos) end = words.size();
            if (end > start) put(words.substr(start, end - start));
            start = end + 1;
        }
    };
    // Numbering goes on from the opening: with startPly 5 the first move gets "3..." and the next
    // one "4.".
    int ply = startPly;
    for (size_t i = 0; i < moves.size(); ++i, ++ply) {
        // After a comment a black move repeats its number, as the export form asks.
        if (ply % 2 == 0) put(std::to_string(ply / 2 + 1) + ".");
        else put(std::to_string(ply / 2 + 1) + "...");
        put(moves[i].san);
        putWords(moveComment(moves[i]));
    }
    if (!reason.empty()) putWords("{" + clean(reason, false) + "}");
    put(resultText());
    text += line + "\n\n";
    return text;
}

}  // namespace orrendal
