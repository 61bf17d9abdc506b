#include "search/Table.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "core/Moves.h"
#include "core/Scores.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

constexpr int32_t OLD_FLAG = 1 << 23;

int32_t checkKey(uint64_t key) { return static_cast<int32_t>(key >> 32); }
int depthOf(int32_t data) { return data >> 24; }
int scoreOf(int32_t data) { return static_cast<int16_t>(static_cast<uint32_t>(data) >> 2); }
int boundOf(int32_t data) { return data & 3; }

int32_t dataWord(int depth, int score, int bound) {
    const uint32_t d = static_cast<uint32_t>(depth) << 24;
    const uint32_t s = ((static_cast<uint32_t>(score) << 2) | static_cast<uint32_t>(bound)) & 0x3FFFF;
    return static_cast<int32_t>(d | s);
}

}  // namespace

int32_t* Table::allocateZeroed(std::size_t count) {
    int32_t* memory = new (std::nothrow) int32_t[count];
    if (memory == nullptr) return nullptr;
#ifdef MADV_HUGEPAGE
    // Probes land anywhere in the table: on large pages they miss the address cache far less.
    // Asked for before the first write, while no small page is mapped yet.
    constexpr std::uintptr_t LARGE_PAGE = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(memory) + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(memory + count)) & ~(LARGE_PAGE - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    std::fill(memory, memory + count, 0);
    return memory;
}

Table::Table(int slots) { resize(slots); }

void Table::resize(int n) {
    if (n <= 0) n = 1;
    if ((n & (n - 1)) != 0) throw std::invalid_argument("number of slots must be a power of 2");
    contents.reset();
    int32_t* memory = nullptr;
    while (true) {
        memory = allocator(6 * static_cast<std::size_t>(n));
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
    const std::size_t n = 6 * static_cast<std::size_t>(slots);
    for (std::size_t i = 0; i < n; ++i) contents[i] = 0;
    resetCounters();
}

void Table::resetCounters() {
    entries.store(0, std::memory_order_relaxed);
    scHits.store(0, std::memory_order_relaxed);
    scMisses.store(0, std::memory_order_relaxed);
    mvHits.store(0, std::memory_order_relaxed);
    mvMisses.store(0, std::memory_order_relaxed);
}

void Table::timeStamp() {
    int32_t* c = contents.get();
    for (int i = 0; i < slots; ++i) c[6 * i + 1] |= OLD_FLAG;
}

void Table::store(uint64_t key, int depth, int score, int bound, int move, int ply) {
    if (score > Scores::MATE_BOUND) score += ply;
    if (score < -Scores::MATE_BOUND) score -= ply;
    int32_t* a = contents.get() + 6 * (static_cast<int32_t>(key) & indexMask);
    int32_t* target = a;
    if (a[0] == 0) {
        bump(entries);
    } else if (depth >= depthOf(a[1]) || (a[1] & OLD_FLAG) != 0) {
        a[3] = a[0];
        a[4] = a[1];
        a[5] = a[2];
    } else {
        target = a + 3;
    }
    target[0] = checkKey(key);
    target[1] = dataWord(depth, score, bound);
    target[2] = move;
}

int Table::lookupScore(uint64_t key, int depth, int alpha, int beta, int ply) {
    const int32_t* a = contents.get() + 6 * (static_cast<int32_t>(key) & indexMask);
    const int32_t check = checkKey(key);
    if (a[0] != check || check == 0) {
        a += 3;
        if (a[0] != check || check == 0) {
            bump(scMisses);
            return NO_SCORE;
        }
    }
    const int32_t data = a[1];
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
    const int32_t* a = contents.get() + 6 * (static_cast<int32_t>(key) & indexMask);
    const int32_t check = checkKey(key);
    int move = NO_MOVE;
    // A zero check key is indistinguishable from an empty entry.
    if (check != 0) {
        if (a[0] == check) {
            move = a[2];
        } else if (a[3] == check) {
            move = a[5];
        }
    }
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
