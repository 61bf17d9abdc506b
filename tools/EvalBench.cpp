// orrendal-bench eval and eval-weights: the tapered evaluation's speed, its terms in a position,
// and its weights printed as their source file.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCommands.h"
#include "core/Board.h"
#include "core/Evaluation.h"
#include "core/LegalMoves.h"
#include "core/Position.h"
#include "eval/EvalTerms.h"
#include "eval/EvalTrace.h"
#include "eval/EvalWeights.h"
#include "eval/EvalWeightsWriter.h"
#include "eval/Evaluator.h"
#include "search/BenchPositions.h"

namespace orrendal::bench {

namespace {

// The bench positions and every position one legal move after them.
std::vector<Board> benchBoards() {
    std::vector<Board> boards;
    for (const char* fen : BenchPositions::FENS) {
        Board board;
        board.setPosition(Position::fromText(fen));
        boards.push_back(board);
        LegalMoves moves(board);
        for (int32_t move : moves) {
            // Each move is played on a fresh copy, so the parent board stays as it was read and
            // nothing has to be undone. A move that doMove answers with false adds no board.
            Board child(board);
            if (child.doMove(move)) boards.push_back(child);
        }
    }
    return boards;
}

// Evaluations per second of `evaluate` over the boards, for about `millis`.
template <typename F>
double perSecond(const std::vector<Board>& boards, int millis, F evaluate, long long& sink) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long long count = 0;
    double elapsed = 0;
    // The clock is read once per full pass, not once per board, so its cost is spread over the
    // list. At least one pass runs however small `millis` is, and the last one may overshoot the
    // limit.
    do {
        for (const Board& board : boards) sink += evaluate(board);
        count += static_cast<long long>(boards.size());
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed * 1000 < millis);
    // `elapsed` is in seconds: 3,000,000 evaluations in 2.0 s give 1,500,000.
    return count / elapsed;
}

// Prints a row for each entry whose count is not zero, then a line with phase, scale and score. A
// FEN refused with invalid_argument prints the reason and returns 2; other exceptions pass to the
// caller.
int showTerms(const std::string& fen) {
    Board board;
    try {
        board.setPosition(Position::fromText(fen));
    } catch (const std::invalid_argument& e) {
        std::printf("%s\n", e.what());
        return 2;
    }
    Evaluator evaluator;
    EvalTrace trace;
    const int score = evaluator.trace(board, trace);
    std::printf("%-26s %6s %6s %6s\n", "term", "count", "mg", "eg");
    for (const EvalTerms::Info& term : EvalTerms::INFO) {
        for (int i = 0; i < term.size; ++i) {
            const int index = term.offset + i;
            // Danger counts are held per side in arrays that begin at DANGER_FIRST, hence the
            // shifted index: 3 on side 0 and 5 on side 1 give -2. Every other term has a single
            // coefficient under its flat index.
            const int count = term.danger ? trace.danger[0][index - EvalTerms::DANGER_FIRST] -
                                                trace.danger[1][index - EvalTerms::DANGER_FIRST]
                                          : trace.coefficient[index];
            if (count == 0) continue;
            const EvalWeights::Pair w = EvalWeights::get(index);
            std::string name(term.name);
            // The number in brackets counts from 0 within the term; it is not the flat index used
            // for the weights.
            if (term.size > 1) name += "[" + std::to_string(i) + "]";
            if (term.danger)
                std::printf("%-26s %6d  (danger units, white's king minus black's)\n", name.c_str(), count);
            else
                std::printf("%-26s %6d %6d %6d\n", name.c_str(), count, count * w.mg, count * w.eg);
        }
    }
    std::printf("phase %d, scale %d/64, score %d (side to move)\n", trace.phase, trace.scale, score);
    return 0;
}

// Reads the options from left to right. `--show` takes over at once and treats all that follows as
// the FEN, so a `--ms` before it has no effect.
int runEvalBench(const std::vector<std::string>& args) {
    int millis = 2000;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--ms" && i + 1 < args.size()) {
            try {
                // stoi throws both for text that is no number and for one too large for an int.
                // Both become 0, so the one check below refuses them together with zero and
                // negative values.
                millis = std::stoi(args[++i]);
            } catch (const std::exception&) {
                millis = 0;
            }
            if (millis <= 0) {
                std::printf("usage: orrendal-bench eval [--ms MILLIS] | eval --show FEN\n");
                return 2;
            }
        } else if (args[i] == "--show" && i + 1 < args.size()) {
            std::string fen;
            // A FEN typed without quotes arrives as several arguments; they are joined again with
            // single spaces, so "8/8", "w", "-" become "8/8 w -".
            for (size_t j = i + 1; j < args.size(); ++j) fen += (j > i + 1 ? " " : "") + args[j];
            return showTerms(fen);
        } else {
            std::printf("usage: orrendal-bench eval [--ms MILLIS] | eval --show FEN\n");
            return 2;
        }
    }
    // Built before either clock starts, so reading FENs is not timed, and both evaluations run
    // over the same boards.
    const std::vector<Board> boards = benchBoards();
    Evaluator evaluator;
    long long sink = 0;
    const double tapered = perSecond(boards, millis, [&](const Board& b) { return evaluator.evaluate(b); }, sink);
    const double specified = perSecond(boards, millis, [](const Board& b) { return Evaluation::whiteScore(b); }, sink);
    std::printf("positions %zu (the bench positions and one move after each)\n", boards.size());
    std::printf("tapered evaluation   %12.0f evaluations/s\n", tapered);
    std::printf("specified, scratch   %12.0f evaluations/s (the incremental score costs nothing at a node)\n",
                specified);
    // Above 1 the tapered evaluation is the slower: 3,000,000 against 1,500,000 prints 2.00.
    // Printing part of `sink` keeps the summed scores in use, so the evaluations cannot be
    // optimized away.
    std::printf("ratio                %12.2f (checksum %lld)\n", specified / tapered, sink & 0xFFFF);
    return 0;
}

int runEvalWeights(const std::vector<std::string>& args) {
    // Only the first argument counts; without one the provenance already compiled in is written
    // again.
    const std::string provenance = args.empty() ? EvalWeights::PROVENANCE : args[0];
    EvalWeightsWriter::write(std::cout, provenance);
    return 0;
}

// Nothing reads this object: constructing it stores the entry under its name, and a later
// registration of the same name would replace it.
const Registration evalCommand("eval",
                               "eval [--ms MILLIS] | eval --show FEN   the tapered evaluation's speed against the "
                               "specified one, or its terms in a position",
                               runEvalBench);
const Registration evalWeightsCommand("eval-weights",
                                      "eval-weights [PROVENANCE]   prints the evaluation's weights as "
                                      "src/eval/EvalWeights.cpp",
                                      runEvalWeights);

}  // namespace

}  // namespace orrendal::bench
