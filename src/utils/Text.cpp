#include "utils/Text.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace orrendal {

namespace {

constexpr char ESC = 27;

bool isWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string Text::toBold(const std::string& text) {
    if (!USE_ANSI.load(std::memory_order_relaxed)) return text;
    std::string result;
    result.reserve(text.size() + 8);
    result += ESC;
    result += "[1m";
    result += text;
    result += ESC;
    result += "[0m";
    return result;
}

int64_t Text::fromSuffix(const std::string& text, int64_t base) {
    int64_t multiplier = 1;
    std::string number = text;
    if (text.size() > 1) {
        switch (text.back()) {
            case 'k': case 'K': multiplier = base; break;
            case 'm': case 'M': multiplier = base * base; break;
            case 'g': case 'G': multiplier = base * base * base; break;
            default: break;
        }
        if (multiplier != 1) number.pop_back();
    }
    // A size typed by the user must never reach undefined behaviour: the digits are read with an
    // overflow check, and the suffix multiplication is checked the same way.
    const std::optional<int64_t> value = parseLong(number);
    if (!value) throw std::invalid_argument("invalid size '" + text + "'");
    int64_t product;
    if (__builtin_mul_overflow(*value, multiplier, &product)) {
        throw std::invalid_argument("size out of range '" + text + "'");
    }
    return product;
}

std::string Text::toSuffix(int64_t value, int64_t base, int64_t factor) {
    // Comparing the quotient with the factor gives the same answer as comparing the value with
    // factor times the unit, without forming a product that could overflow.
    const int64_t units[] = {base * base * base, base * base, base};
    const char* suffixes[] = {"G", "M", "k"};
    for (int i = 0; i < 3; ++i) {
        if (value >= 0 && value / units[i] >= factor) {
            return std::to_string(value / units[i]) + suffixes[i];
        }
    }
    return std::to_string(value);
}

std::string Text::toSuffix2(int64_t value) { return toSuffix(value, 1024, 10); }

std::string Text::toSuffix10(int64_t value) { return toSuffix(value, 1000, 10); }

std::string Text::time(int64_t millis, bool fraction) {
    // A clock past its flag shows a negative reading: written as a sign and the magnitude, since
    // truncated negative remainders would otherwise put a minus inside every field.
    if (millis < 0) {
        uint64_t magnitude = uint64_t{0} - static_cast<uint64_t>(millis);
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            magnitude = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        }
        std::string result(1, '-');
        result += time(static_cast<int64_t>(magnitude), fraction);
        return result;
    }
    std::string result;
    int64_t rest = millis;
    int64_t hours = rest / 3600000;
    if (hours != 0) {
        result += std::to_string(hours);
        result += ':';
        rest %= 3600000;
    }
    int64_t minutes = rest / 60000;
    bool showMinutes = minutes != 0 || hours != 0 || !fraction;
    if (showMinutes) {
        if (hours != 0 && minutes < 10) result += '0';
        result += std::to_string(minutes);
        result += ':';
        rest %= 60000;
    }
    int64_t seconds = rest / 1000;
    if (showMinutes && seconds < 10) result += '0';
    result += std::to_string(seconds);
    if (fraction) {
        int64_t hundredths = (rest % 1000) / 10;
        result += '.';
        if (hundredths < 10) result += '0';
        result += std::to_string(hundredths);
    }
    return result;
}

std::string Text::time(int64_t millis) { return time(millis, true); }

std::string Text::times(const std::string& text, int count) {
    std::string result;
    if (count <= 0) return result;
    result.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

std::string Text::chunk(int64_t value) {
    // Grouping the magnitude keeps a negative value readable ("-1,234" rather than "-,123").
    uint64_t magnitude = value < 0 ? uint64_t{0} - static_cast<uint64_t>(value)
                                   : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string result = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) result += ',';
        result += digits[i];
    }
    return result;
}

std::string Text::applyLineBreaks(const std::string& text, int width) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isWhitespace(c)) {
            words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    words.push_back(word);
    // Empty words at the end come only from trailing whitespace and would leave dangling blanks.
    while (!words.empty() && words.back().empty()) words.pop_back();

    std::string result;
    std::string line;
    const size_t limit = width < 0 ? 0 : static_cast<size_t>(width);
    for (const std::string& w : words) {
        if (!line.empty()) {
            if (line.size() + w.size() < limit) {
                line += ' ';
            } else {
                result += line;
                result += '\n';
                line.clear();
            }
        }
        line += w;
    }
    result += line;
    return result;
}

std::optional<int64_t> Text::parseLong(std::string_view text, bool plusAllowed) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || (plusAllowed && text[i] == '+'))) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    // Accumulated toward the sign and checked digit by digit, so that no long text overflows the
    // sum and the most negative number is read as well.
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -(c - '0') : c - '0', &value))
            return std::nullopt;
    }
    return value;
}

std::optional<int32_t> Text::parseInt(std::string_view text, bool plusAllowed) {
    const std::optional<int64_t> value = parseLong(text, plusAllowed);
    if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<int32_t> Text::parseSeconds(std::string_view text, bool plusAllowed) {
    const std::optional<int32_t> seconds = parseInt(text, plusAllowed);
    int32_t millis;
    if (!seconds || __builtin_mul_overflow(*seconds, 1000, &millis)) return std::nullopt;
    return millis;
}

std::optional<int64_t> Text::parseLongSeconds(std::string_view text, bool plusAllowed) {
    const std::optional<int64_t> seconds = parseLong(text, plusAllowed);
    int64_t millis;
    if (!seconds || __builtin_mul_overflow(*seconds, 1000, &millis)) return std::nullopt;
    return millis;
}

}  // namespace orrendal
