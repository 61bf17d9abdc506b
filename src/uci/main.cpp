// orrendal-uci: the engine for GUIs and tools that speak UCI.
#include <cstdio>
#include <optional>
#include <string>

#include "search/BenchPositions.h"
#include "search/SearchLimits.h"
#include "search/SearchPool.h"
#include "styles/Styles.h"
#include "uci/UciInterface.h"
#include "utils/Output.h"
#include "utils/Text.h"
#include "utils/Version.h"

namespace {

const char* const HELP =
    "Syntax:\n"
    "    orrendal-uci                speaks UCI on standard input and output\n"
    "    orrendal-uci bench [D [T]]  searches the benchmark positions to depth D (default 8)\n"
    "                                on T threads (default 1): depth first, then threads\n"
    "    orrendal-uci -h             prints this help screen\n"
    "\n"
    "Options (setoption name NAME value VALUE):\n"
    "    Hash                 table size in MB, 1 to 16384 (default 24): the largest power of\n"
    "                         two of 24-byte slots that fits\n"
    "    Clear Hash           empties the table\n"
    "    Threads              search threads, 1 to 1024 (default 1): at most the physical\n"
    "                         cores you can spare; more threads than cores cost strength\n"
    "    Ponder               whether the GUI lets the engine ponder (default false)\n"
    "    MultiPV              lines shown, best first, 1 to 256 (default 1); bestmove is\n"
    "                         the first line's\n"
    "    Move Overhead        milliseconds kept back on every move on a clock for the way to\n"
    "                         it, 0 to 5000 (default 50); movetime keeps back only 5 ms\n"
    "    Null Move Pruning    default true\n"
    "    Futility Pruning     default true\n"
    "    Stop On Mate         ends a search that answers by itself as soon as a mate is\n"
    "                         found (default true); go infinite and go ponder look on\n"
    "    UCI_AnalyseMode      accepted; analysis searches as a game does (default false)\n"
    "    Style                the searcher, one of: classic (default classic, the searcher\n"
    "                         of orrendal, node for node); chosen between searches\n"
    "\n"
    "Commands: uci, isready, debug on|off, register, ucinewgame, setoption,\n"
    "    position startpos|fen FEN [moves M...], go [searchmoves M...] [ponder] [wtime T]\n"
    "    [btime T] [winc T] [binc T] [movestogo N] [depth D] [nodes N] [mate N] [movetime T]\n"
    "    [infinite], stop, ponderhit, quit; and the extras d (board and FEN), go perft D\n"
    "    (moves with their counts, then the total) and bench [D [T]].\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace orrendal;
    // GUIs show the board of d as plain text.
    Text::USE_ANSI = false;
    Output out;
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "-h" || first == "--help") {
        out.print(HELP);
        return 0;
    }
    if (first == "bench" && argc <= 4) {
        const std::optional<int32_t> depth = argc >= 3 ? Text::parseInt(argv[2]) : BenchPositions::DEPTH;
        const std::optional<int32_t> threads = argc == 4 ? Text::parseInt(argv[3]) : 1;
        if (depth && *depth >= 1 && *depth <= SearchLimits::MAX_DEPTH && threads && *threads >= 1 &&
            *threads <= SearchPool::MAX_THREADS) {
            UciInterface::bench(out, *depth, *threads, Styles::byDefault());
            return 0;
        }
    }
    if (argc > 1) {
        out.print("orrendal-uci: invalid arguments\n\n" + std::string(HELP));
        return 1;
    }
    UciInterface uci(out, NAME_AND_VERSION);
    uci.run(0);
    std::fflush(stdout);
    return 0;
}
