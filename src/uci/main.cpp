// orrendal-uci: the engine for GUIs and tools that speak UCI.
#include <cstdio>
#include <optional>
#include <string>

#include "search/BenchPositions.h"
#include "search/SearchLimits.h"
#include "search/SearchPool.h"
#include "styles/Styles.h"
#include "uci/UciInterface.h"
#include "uci/UciOptions.h"
#include "utils/Output.h"
#include "utils/Text.h"
#include "utils/Version.h"

namespace {

// The text ends with the heading under which help() puts the entries of the option table.
const char* const USAGE =
    "Syntax:\n"
    "    orrendal-uci                speaks UCI on standard input and output\n"
    "    orrendal-uci bench [D [T]]  searches the benchmark positions to depth D (default 8)\n"
    "                                on T threads (default 1): depth first, then threads\n"
    "    orrendal-uci -h             prints this help screen\n"
    "\n"
    "Options (setoption name NAME value VALUE):\n";

const char* const COMMANDS =
    "\n"
    "Commands: uci, isready, debug on|off, register, ucinewgame, setoption,\n"
    "    position startpos|fen FEN [moves M...], go [searchmoves M...] [ponder] [wtime T]\n"
    "    [btime T] [winc T] [binc T] [movestogo N] [depth D] [nodes N] [mate N] [movetime T]\n"
    "    [infinite], stop, ponderhit, quit; and the extras d (board and FEN), go perft D\n"
    "    (moves with their counts, then the total) and bench [D [T]].\n";

// The options' part is the option table's own.
std::string help() { return USAGE + orrendal::UciOptions::help() + COMMANDS; }

}  // namespace

// The exit status is 0 after the help screen, a bench run or a finished UCI session, and 1 for
// arguments that fit no form of the syntax.
int main(int argc, char** argv) {
    using namespace orrendal;
    // GUIs show the board of d as plain text.
    Text::USE_ANSI = false;
    Output out;
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help") {
        out.print(help());
        return 0;
    }
    // With both numbers, "bench 10 2", argc is 4. A further argument skips this block and ends at
    // the error below.
    if (first == "bench" && argc <= 4) {
        // A number left out takes its default, while text that parseInt cannot read gives none.
        // The two cases stay apart, so "bench x" is refused instead of run at the default depth.
        const std::optional<int32_t> depth = argc >= 3 ? Text::parseInt(argv[2]) : BenchPositions::DEPTH;
        const std::optional<int32_t> threads = argc == 4 ? Text::parseInt(argv[3]) : 1;
        // Each optional is tested before it is read. A value out of range, such as depth 0, falls
        // through to the error.
        if (depth && *depth >= 1 && *depth <= SearchLimits::MAX_DEPTH && threads && *threads >= 1 &&
            *threads <= SearchPool::MAX_THREADS) {
            UciInterface::bench(out, *depth, *threads, Styles::forUci());
            return 0;
        }
    }
    // Reached by unknown words and by bench with unusable numbers alike.
    if (argc > 1) {
        out.print("orrendal-uci: invalid arguments\n\n" + help());
        return 1;
    }
    UciInterface uci(out, NAME_AND_VERSION);
    uci.run(0);
    std::fflush(stdout);
    return 0;
}
