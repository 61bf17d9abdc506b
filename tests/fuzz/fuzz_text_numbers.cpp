// Any text read by the number readers of Text, against a plain reference: a sign, digits, and a
// value computed in 128 bits, so that no text wraps into a number it does not say.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "FuzzCheck.h"
#include "utils/Text.h"

using namespace orrendal;
using fuzz::expect;

namespace {

using Wide = __int128;
constexpr Wide TOO_BIG = Wide(1) << 100;

// A sign (plus only where allowed), then one digit or more; the value saturates far beyond 64 bits.
std::optional<Wide> reference(const std::string& text, bool plusAllowed) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || (plusAllowed && text[0] == '+'))) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    Wide value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        if (value < TOO_BIG) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool fits(Wide v, Wide low, Wide high) { return v >= low && v <= high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool plus : {false, true}) {
        const std::optional<Wide> want = reference(text, plus);
        const std::optional<int32_t> got = Text::parseInt(text, plus);
        const bool valid = want && fits(*want, INT32_MIN, INT32_MAX);
        expect(got.has_value() == valid && (!valid || Wide(*got) == *want), "parseInt reads what the text says", text);
    }

    for (int64_t base : {int64_t{1000}, int64_t{1024}}) {
        std::string digits = text;
        Wide multiplier = 1;
        if (text.size() > 1) {
            switch (text.back()) {
            case 'k': case 'K': multiplier = base; break;
            case 'm': case 'M': multiplier = Wide(base) * base; break;
            case 'g': case 'G': multiplier = Wide(base) * base * base; break;
            default: break;
            }
            if (multiplier != 1) digits.pop_back();
        }
        const std::optional<Wide> number = reference(digits, false);
        std::string message;
        Wide want = 0;
        if (!number || !fits(*number, INT64_MIN, INT64_MAX))
            message = "invalid size '" + text + "'";
        else if (!fits(*number * multiplier, INT64_MIN, INT64_MAX))
            message = "size out of range '" + text + "'";
        else
            want = *number * multiplier;
        try {
            const int64_t got = Text::fromSuffix(text, base);
            expect(message.empty() && Wide(got) == want, "fromSuffix reads what the text says", text);
        } catch (const std::invalid_argument& e) {
            // The message ends at the first NUL character of the text it quotes.
            expect(std::string(e.what()) == message.c_str(), "fromSuffix refuses with the right message",
                   text + " : " + e.what());
        }
    }
    return 0;
}
