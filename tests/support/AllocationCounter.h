// Counts the heap allocations of the test program, to show that hot paths allocate nothing.
#pragma once

#include <cstdint>

namespace orrendal::test {

// Number of calls to the global operator new since the program started (all threads).
int64_t allocationCount();

}  // namespace orrendal::test
