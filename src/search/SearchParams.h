// The named margins of a searcher that a tuning build lets a front end set, so that a tuning by
// matches (SPSA) reaches them without a change of code.
#pragma once

#include <span>
#include <string_view>

namespace orrendal {

// A style declares each margin once with ORRENDAL_SEARCH_PARAM(NAME, value, min, max). In the
// ordinary build that is a constant and the list below is empty; a build configured with
// -DORRENDAL_TUNING=ON makes it a variable, listed here under its name, which orrendal-uci offers
// as a spin option of that name. The front end sets a value between searches only, so the
// searchers read a number no thread writes while they run.
class SearchParams {
public:
    struct Param {
        std::string_view name;
        int* value;
        int defaultValue;
        int min;
        int max;
    };

    // Made by the macro, once for each margin, as the program starts.
    struct Registration {
        Registration(std::string_view name, int* value, int min, int max);
        ~Registration();
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        int* value;
    };

    // Every margin of the build, in the order of declaration.
    static std::span<const Param> all();
    // The margin of a name, whatever the case of its letters (as UCI option names are read); none
    // for a name no margin has.
    static const Param* find(std::string_view name);
};

}  // namespace orrendal

#ifdef ORRENDAL_TUNING
#define ORRENDAL_SEARCH_PARAM(name, value, min, max) \
    inline int name = value;                         \
    inline const ::orrendal::SearchParams::Registration name##_REGISTRATION{#name, &name, min, max};
#else
#define ORRENDAL_SEARCH_PARAM(name, value, min, max) inline constexpr int name = value;
#endif
