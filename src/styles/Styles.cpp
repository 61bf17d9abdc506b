/*
 * Holds the search styles in one constant table, which the lookups point into and the list of
 * names is built from.
 */
#include "styles/Styles.h"

#include <array>

#include "search/classic/Seeker.h"
#include "search/strong/StrongSearcher.h"

namespace orrendal {

namespace {

// The first is the default.
const std::array STYLES{
    SearchStyle{"classic", &Seeker::make},
    SearchStyle{"strong", &strong::StrongSearcher::make},
};

}  // namespace

std::span<const SearchStyle> Styles::all() { return STYLES; }

// Goes by position, so reordering STYLES changes which style this returns.
const SearchStyle& Styles::forUci() { return STYLES[1]; }

const SearchStyle* Styles::find(const std::string& name) {
    for (const SearchStyle& s : STYLES)
        if (name == s.name) return &s;
    return nullptr;
}

std::string Styles::names(const std::string& separator) {
    std::string text;
    for (const SearchStyle& s : STYLES) {
        // No separator goes before the first name: "/" gives classic/strong.
        if (!text.empty()) text += separator;
        text += s.name;
    }
    return text;
}

}  // namespace orrendal
