// The tuner's data as orrendal-bench selfplay writes it: a position, its game's result, the
// search's score and the game's number, one a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrendal {

class TuningData {
public:
    struct Record {
        std::string fen;
        // 1 white won, 0.5 drawn, 0 black won.
        double result = 0.5;
        // The search's score from white's view.
        int score = 0;
        // The number of the game the position comes from; 0 when the line names none.
        int64_t game = 0;
    };

    // "FEN;1-0;35;12": the FEN, the result (1-0, 1/2-1/2 or 0-1), and optionally white's score and
    // the game. Nothing for a line that is empty, a comment (#) or not of that form.
    static std::optional<Record> parse(const std::string& line);

    // Every record of a file; false when it cannot be read. Lines that do not parse are counted in
    // `skipped`.
    static bool read(const std::string& fileName, std::vector<Record>& records, int64_t& skipped);
};

}  // namespace orrendal
