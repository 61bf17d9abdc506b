#include "search/SearchParams.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace orrendal {

namespace {

// Made on first use, so that a registration of any source finds it whatever the order in which
// the sources start.
std::vector<SearchParams::Param>& registry() {
    static std::vector<SearchParams::Param> params;
    return params;
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

SearchParams::Registration::Registration(std::string_view name, int* value, int min, int max) : value(value) {
    registry().push_back(Param{name, value, *value, min, max});
}

SearchParams::Registration::~Registration() {
    auto& params = registry();
    params.erase(std::remove_if(params.begin(), params.end(), [this](const Param& p) { return p.value == value; }),
                 params.end());
}

std::span<const SearchParams::Param> SearchParams::all() { return registry(); }

const SearchParams::Param* SearchParams::find(std::string_view name) {
    for (const Param& p : registry())
        if (sameName(p.name, name)) return &p;
    return nullptr;
}

}  // namespace orrendal
