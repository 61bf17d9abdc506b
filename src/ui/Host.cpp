/*
 * Asks the system for the user's login name and for a one-line description of the machine, and
 * returns both together, each left empty when its lookup fails.
 */
#include "ui/Host.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace orrendal {

namespace {

std::optional<std::string> loginName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when no entry matches and then leaves found null, hence both
    // tests.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && found->pw_name[0] != '\0') {
        // Copied, because the entry's strings lie in the local buffer.
        return std::string(found->pw_name);
    }
    std::vector<char> name(256);
    if (getlogin_r(name.data(), name.size()) == 0 && name[0] != '\0') return std::string(name.data());
    return std::nullopt;
}

std::optional<std::string> site() {
    utsname host{};
    if (uname(&host) != 0) return std::nullopt;
    const std::string machine = host.machine, system = host.sysname, release = host.release;
    if (machine.empty() || system.empty() || release.empty()) return std::nullopt;
    return machine + " " + system + " " + release;
}

}  // namespace

HostNames Host::names() { return HostNames{loginName(), site()}; }

}  // namespace orrendal
