// A style of search: a name and the factory of its searchers.
#pragma once

#include <memory>

namespace orrendal {

class SearchObserver;
class Searcher;
struct SearchShared;

// The styles there are, and which one is the default, are listed outside the shared machinery
// (src/styles/Styles.h), which alone knows each style's folder; the pool takes a style and makes
// its searchers through the factory.
struct SearchStyle {
    // The name the front ends show and take (lower case, one word).
    const char* name;
    // One thread's searcher: index 0 reports to observer, the others are helpers.
    std::unique_ptr<Searcher> (*make)(SearchObserver& observer, SearchShared& shared, int index);
};

}  // namespace orrendal
