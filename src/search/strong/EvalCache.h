// The static scores a search thread has computed, by position: the evaluation costs more than a
// look-up, and transpositions and repeated visits meet the same positions again and again.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

namespace orrendal::strong {

// One word an entry: the upper 48 bits of the key (the lower 16 choose the entry) and the score in
// the lower 16. The score is a pure function of the position, so an entry never goes stale.
class EvalCache {
public:
    static constexpr int BITS = 16;
    static constexpr int SIZE = 1 << BITS;

    EvalCache() : entries(std::make_unique<uint64_t[]>(SIZE)) { clear(); }

    bool find(uint64_t key, int& score) const {
        const uint64_t e = entries[key & (SIZE - 1)];
        if (((e ^ key) >> BITS) != 0) return false;
        score = static_cast<int16_t>(static_cast<uint16_t>(e));
        return true;
    }
    // Starts loading a key's entry, so that the look-up after the move finds it in the cache.
    void prefetch(uint64_t key) const { __builtin_prefetch(&entries[key & (SIZE - 1)]); }
    void keep(uint64_t key, int score) {
        entries[key & (SIZE - 1)] = (key & ~uint64_t{SIZE - 1}) | static_cast<uint16_t>(static_cast<int16_t>(score));
    }
    // A key whose upper bits are all 0 would read an empty entry as its own: such entries are
    // marked with the upper bits all 1 instead.
    void clear() { std::memset(entries.get(), 0xFF, sizeof(uint64_t) * SIZE); }

private:
    std::unique_ptr<uint64_t[]> entries;
};

}  // namespace orrendal::strong
