/*
 * Looks up the subcommand named by the first argument and returns its status; with no name it
 * lists the usages and returns 0, with an unknown one 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "BenchCommands.h"

namespace orrendal::bench {

std::map<std::string, CommandInfo>& commands() {
    // Built on first use, because registrations run before main and in no fixed order between
    // source files.
    static std::map<std::string, CommandInfo> registry;
    return registry;
}

}  // namespace orrendal::bench

int main(int argc, char** argv) {
    using namespace orrendal::bench;
    if (argc < 2 || commands().find(argv[1]) == commands().end()) {
        std::printf("usage: orrendal-bench COMMAND [ARGS]\n");
        for (const auto& [name, info] : commands())
            std::printf("    %s\n", info.usage.c_str());
        return argc < 2 ? 0 : 2;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    return commands()[argv[1]].run(args);
}
