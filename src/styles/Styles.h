// The search styles there are: the one list the front ends and the tools show and choose from.
#pragma once

#include <span>
#include <string>

#include "search/SearchStyle.h"

namespace orrendal {

// The only place that knows every style's folder: shared search code takes a SearchStyle and
// never names one. A new style is one more entry in Styles.cpp.
class Styles {
public:
    // Every style, the default first.
    static std::span<const SearchStyle> all();
    // The default: the classic searcher, the one orrendal plays with.
    static const SearchStyle& byDefault() { return all().front(); }
    // The default of orrendal-uci, whose users want the strongest engine: the strong searcher.
    static const SearchStyle& forUci();
    // The style of a name (as given, lower case), or none.
    static const SearchStyle* find(const std::string& name);
    // The names one after another, separated by separator (for help texts and usage lines).
    static std::string names(const std::string& separator);
};

}  // namespace orrendal
