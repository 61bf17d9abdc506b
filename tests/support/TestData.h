// Where the tests find the data files the repository carries (the perft suite).
#pragma once

#include <string>

namespace orrendal::test {

// The build names the folder, so the tests find it from any working directory.
inline std::string dataFile(const std::string& name) { return std::string(ORRENDAL_TEST_DATA) + "/" + name; }

}  // namespace orrendal::test
