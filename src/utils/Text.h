// Text helpers: compact number and time forms, size parsing, word wrapping and the bold highlight.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orrendal {

class Text {
public:
    // Whether highlighted text carries ANSI sequences; read afresh every time text is built.
    static inline std::atomic<bool> USE_ANSI{true};

    static std::string toBold(const std::string& text);

    // Reads "2M", "128k", "-5"...; throws std::invalid_argument when the number is malformed
    // or its product would overflow 64 bits.
    static int64_t fromSuffix(const std::string& text, int64_t base);
    // The one reader of decimal numbers, as users and files write them: an optional minus sign
    // (and, where plusAllowed, a plus sign), then digits only. Anything else, or a value outside
    // the type's range, is no number.
    static std::optional<int32_t> parseInt(std::string_view text, bool plusAllowed = false);
    static std::optional<int64_t> parseLong(std::string_view text, bool plusAllowed = false);
    // Whole seconds read as milliseconds; a count whose milliseconds leave the type's range is no
    // number either, so that no typed time overflows a clock.
    static std::optional<int32_t> parseSeconds(std::string_view text, bool plusAllowed = false);
    static std::optional<int64_t> parseLongSeconds(std::string_view text, bool plusAllowed = false);
    static std::string toSuffix(int64_t value, int64_t base, int64_t factor);
    static std::string toSuffix2(int64_t value);
    static std::string toSuffix10(int64_t value);
    static std::string time(int64_t millis, bool fraction);
    static std::string time(int64_t millis);
    static std::string times(const std::string& text, int count);
    static std::string chunk(int64_t value);
    static std::string applyLineBreaks(const std::string& text, int width);
};

}  // namespace orrendal
