// Registry of orrendal-bench subcommands: each tool source adds its own at start-up.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orrendal::bench {

// A subcommand gets the arguments after its name and returns the exit status.
using Command = std::function<int(const std::vector<std::string>&)>;

struct CommandInfo {
    std::string usage;
    Command run;
};

std::map<std::string, CommandInfo>& commands();

// A static Registration in a tool source makes its subcommand known to main.
struct Registration {
    Registration(const std::string& name, const std::string& usage, Command run) {
        commands()[name] = CommandInfo{usage, std::move(run)};
    }
};

}  // namespace orrendal::bench
