// Where the tests find the shared data (the perft suite): the folder the build names.
#pragma once

#include <cstdlib>
#include <string>

namespace orrendal::test {

// ORRENDAL_SHARED is set by CTest; by hand, the folder beside the checkout is the usual place.
inline std::string sharedFile(const std::string& name) {
    const char* dir = std::getenv("ORRENDAL_SHARED");
    return std::string(dir != nullptr ? dir : "../shared") + "/" + name;
}

}  // namespace orrendal::test
