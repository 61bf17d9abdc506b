// The options of orrendal-uci, listed once: uci prints them, setoption reads them, -h shows them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orrendal {

class UciController;

class UciOptions {
public:
    enum class Type { SPIN, CHECK, BUTTON, COMBO };

    // A value that setoption has read and checked against its option.
    struct Value {
        int64_t number = 0;  // a spin's
        bool on = false;     // a check's
        std::string choice;  // a combo's, as the option lists it
    };

    struct Option {
        std::string name;
        Type type;
        std::string defaultValue;  // as uci prints it; empty for a button
        int64_t min = 0;           // a spin's range
        int64_t max = 0;
        std::vector<std::string> choices;  // a combo's
        // Set for an option that cannot change while a search runs: the reason given then.
        const char* busy = nullptr;
        // What a change does, for -h (the range and the default are added to it).
        std::string help;
        // Makes the change, on a value of the option's type and range.
        void (*apply)(UciController& controller, const Option& option, const Value& value);
        // A searcher's margin that the option sets (in a tuning build), none for the others.
        int* margin = nullptr;

        // The option line of the answer to uci.
        std::string uciLine() const;
        // Reads a value given for the option (none: setoption without value); false when it
        // is none of the option's values.
        bool read(const std::string* text, Value& value) const;
    };

    // Every option, in the order uci lists them: the fixed ones, then the searchers' margins that
    // a tuning build declares (read afresh at each call, as they are registered).
    static std::vector<Option> all();
    // The option of a name in any case, or none.
    static std::optional<Option> find(const std::string& name);
    // The options' part of -h: one entry an option, with its range, default and what it does,
    // wrapped at width columns.
    static std::string help(std::size_t width = 90);
};

}  // namespace orrendal
