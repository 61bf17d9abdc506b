// orrendal-match: plays a match between two UCI engines and prints its result.
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "MatchOptions.h"
#include "MatchRunner.h"
#include "core/Board.h"
#include "core/Position.h"

using namespace orrendal;

namespace {

// The positions of a FEN or EPD file, one a line; blank lines and lines starting with '#' are
// skipped. Throws std::invalid_argument naming the line.
std::vector<Position> readOpenings(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::invalid_argument("cannot read " + file);
    std::vector<Position> positions;
    std::string line;
    int number = 0;
    Board board;
    while (std::getline(in, line)) {
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        try {
            positions.push_back(Position::fromText(line));
            board.setPosition(positions.back());
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(file + " line " + std::to_string(number) + ": " + e.what());
        }
    }
    if (positions.empty()) throw std::invalid_argument(file + " holds no position");
    return positions;
}

}  // namespace

int main(int argc, char** argv) {
    // A write to an engine that has died must come back as an error, not end the match.
    signal(SIGPIPE, SIG_IGN);
    try {
        MatchOptions options = MatchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::cout << MatchOptions::usage();
            return 0;
        }
        std::vector<Position> openings;
        std::string name = options.openings;
        if (name.empty()) {
            name = ORRENDAL_MATCH_OPENINGS;
            if (!std::ifstream(name)) name.clear();
        }
        if (name.empty()) {
            openings.push_back(Position::initial());
            name = "the start position";
        } else {
            openings = readOpenings(name);
        }
        MatchRunner runner(std::move(options), std::move(openings), name, std::cout, isatty(1) != 0);
        return runner.run();
    } catch (const std::invalid_argument& e) {
        std::cerr << "orrendal-match: " << e.what() << "\n" << MatchOptions::usage();
        return 2;
    }
}
