#include "search/Table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "core/Moves.h"
#include "core/Scores.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

constexpr int GENERATION_SHIFT = 18;
constexpr int32_t GENERATIONS = 64;
constexpr int32_t OLD_GENERATION = GENERATIONS - 1;

int depthOf(int32_t data) { return data >> 24; }
int scoreOf(int32_t data) { return static_cast<int16_t>(static_cast<uint32_t>(data) >> 2); }
int boundOf(int32_t data) { return data & 3; }
int32_t generationOf(int32_t data) { return (data >> GENERATION_SHIFT) & OLD_GENERATION; }

int32_t dataWord(int depth, int score, int bound, int32_t generation) {
    const uint32_t d = static_cast<uint32_t>(depth) << 24;
    const uint32_t g = static_cast<uint32_t>(generation) << GENERATION_SHIFT;
    const uint32_t s = ((static_cast<uint32_t>(score) << 2) | static_cast<uint32_t>(bound)) & 0x3FFFF;
    return static_cast<int32_t>(d | g | s);
}

}  // namespace

Table::Slot* Table::allocateZeroed(std::size_t count) {
    Slot* memory = new (std::nothrow) Slot[count];
    if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    // Probes land anywhere in the table: on large pages they miss the address cache far less.
    // Asked for before the first write, while no small page is mapped yet.
    constexpr std::uintptr_t LARGE_PAGE = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(memory) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory + count)) & ~(LARGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    std::memset(static_cast<void*>(memory), 0, count * sizeof(Slot));
    return memory;
}

Table::Table(int slots) { resize(slots); }

void Table::resize(int n) {
    if (n <= 0) n = 1;
    if ((n & (n - 1)) != 0) throw std::invalid_argument("number of slots must be a power of 2");
    contents.reset();
    Slot* memory = nullptr;
    while (true) {
        memory = allocator(static_cast<std::size_t>(n));
        if (memory != nullptr || n == 1) break;
        n /= 2;
    }
    if (memory == nullptr) throw std::bad_alloc();
    contents.reset(memory);
    slots = n;
    indexMask = n - 1;
    resetCounters();
}

void Table::clear() {
    std::memset(static_cast<void*>(contents.get()), 0, static_cast<std::size_t>(slots) * sizeof(Slot));
    resetCounters();
}

void Table::resetCounters() {
    entries.store(0, std::memory_order_relaxed);
    scHits.store(0, std::memory_order_relaxed);
    scMisses.store(0, std::memory_order_relaxed);
    mvHits.store(0, std::memory_order_relaxed);
    mvMisses.store(0, std::memory_order_relaxed);
}

// A search marks what earlier ones stored as old by a generation of its own instead of passing over
// the whole table. Once the six bits run out, one pass gives every first entry the generation that
// no search takes, so that an entry from 63 searches ago never passes for a new one.
void Table::timeStamp() {
    if (++generation < OLD_GENERATION) return;
    generation = 0;
    Slot* c = contents.get();
    for (int i = 0; i < slots; ++i) c[i].first.data |= OLD_GENERATION << GENERATION_SHIFT;
}

void Table::store(uint64_t key, int depth, int score, int bound, int move, int ply) {
    if (score > Scores::MATE_BOUND) score += ply;
    if (score < -Scores::MATE_BOUND) score -= ply;
    Slot& s = *slotOf(key);
    Entry* target = &s.first;
    if (s.first.check == 0) {
        bump(entries);
    } else if (depth >= depthOf(s.first.data) || generationOf(s.first.data) != generation) {
        s.second = s.first;
    } else {
        target = &s.second;
    }
    *target = Entry{checkOf(key), dataWord(depth, score, bound, generation), move};
}

int Table::lookupScore(uint64_t key, int depth, int alpha, int beta, int ply) {
    const Slot& s = *slotOf(key);
    const int32_t check = checkOf(key);
    const Entry* e = &s.first;
    if (e->check != check || check == 0) {
        e = &s.second;
        if (e->check != check || check == 0) {
            bump(scMisses);
            return NO_SCORE;
        }
    }
    const int32_t data = e->data;
    if (depthOf(data) < depth) {
        bump(scMisses);
        return NO_SCORE;
    }
    int score = scoreOf(data);
    if (score > Scores::MATE_BOUND) score -= ply;
    if (score < -Scores::MATE_BOUND) score += ply;
    const int bound = boundOf(data);
    if (bound == EXACT || (bound == UPPER && score <= alpha) || (bound == LOWER && score >= beta)) {
        bump(scHits);
        return score;
    }
    bump(scMisses);
    return NO_SCORE;
}

int Table::lookupMove(uint64_t key) {
    const int move = moveOf(*slotOf(key), checkOf(key));
    bump(move == NO_MOVE ? mvMisses : mvHits);
    return move;
}

std::string Table::toString() const {
    const int64_t e = entries.load(std::memory_order_relaxed);
    const int64_t sh = scHits.load(std::memory_order_relaxed);
    const int64_t sm = scMisses.load(std::memory_order_relaxed);
    const int64_t mh = mvHits.load(std::memory_order_relaxed);
    const int64_t mm = mvMisses.load(std::memory_order_relaxed);
    // Built by appending: GCC 12 warns falsely about literal + string concatenations at -O3.
    std::string s = "Table ";
    s += Text::toSuffix(slots, 1024, 10);
    s += " (";
    s += Text::toSuffix(getSize(), 1024, 10);
    s += "B) fill.";
    s += std::to_string(e * 100 / slots);
    s += "% scHits.";
    s += std::to_string(sh + sm == 0 ? 0 : sh * 100 / (sh + sm));
    s += "% mvHits.";
    s += std::to_string(mh + mm == 0 ? 0 : mh * 100 / (mh + mm));
    s += "%";
    return s;
}

}  // namespace orrendal
