#include "search/Table.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/Moves.h"
#include "core/Scores.h"
#include "utils/Text.h"

namespace orrendal {

namespace {

constexpr int GENERATION_SHIFT = 18;
constexpr int32_t GENERATIONS = 64;
// Searches take the generations 0 to 62. This one is kept apart and, being six one bits, also
// serves as the field's mask.
constexpr int32_t OLD_GENERATION = GENERATIONS - 1;

int depthOf(int32_t data) { return data >> 24; }
// The narrowing cast drops the generation and depth above the score and brings back its sign.
int scoreOf(int32_t data) { return static_cast<int16_t>(static_cast<uint32_t>(data) >> 2); }
int boundOf(int32_t data) { return data & 3; }
int32_t generationOf(int32_t data) { return (data >> GENERATION_SHIFT) & OLD_GENERATION; }

int32_t dataWord(int depth, int score, int bound, int32_t generation) {
    const uint32_t d = static_cast<uint32_t>(depth) << 24;
    const uint32_t g = static_cast<uint32_t>(generation) << GENERATION_SHIFT;
    // The mask keeps the sign bits of a negative score out of the generation and depth: score -5
    // with bound 2 gives 0x3FFEE, from which scoreOf takes 0xFFFB, again -5.
    const uint32_t s = ((static_cast<uint32_t>(score) << 2) | static_cast<uint32_t>(bound)) & 0x3FFFF;
    return static_cast<int32_t>(d | g | s);
}

}  // namespace

void Table::write(Entry& e, const Entry& value) {
    std::atomic_ref<int32_t>(e.check).store(value.check, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(e.data).store(value.data, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(e.move).store(value.move, std::memory_order_relaxed);
}

Table::Slot* Table::allocateZeroed(std::size_t count) {
    Slot* memory = new (std::nothrow) Slot[count];
    if (memory == nullptr) return nullptr;
    // Under a limit on memory, a table that took the last of it would leave none for the
    // threads' stacks and the searches' boards, and the program would fail at its first search:
    // its memory counts as had only when the headroom can be had besides. The one slot is taken
    // whatever is left.
    // Asked of the system itself: memory that malloc frees may stay in its heap, where thread
    // stacks cannot go.
    if (count > 1) {
        void* headroom = mmap(nullptr, HEADROOM_BYTES, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (headroom == MAP_FAILED) {
            delete[] memory;
            return nullptr;
        }
        munmap(headroom, HEADROOM_BYTES);
    }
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

void Table::Counters::reset() {
    entries.store(0, std::memory_order_relaxed);
    scHits.store(0, std::memory_order_relaxed);
    scMisses.store(0, std::memory_order_relaxed);
    mvHits.store(0, std::memory_order_relaxed);
    mvMisses.store(0, std::memory_order_relaxed);
}

// The table keeps the address of the counters, so they must stay in place until the destructor
// takes it out.
Table::Port::Port(Table& table) : table(table) {
    std::lock_guard lock(table.portsMutex);
    table.ports.push_back(&counters);
}

// What this port counted leaves the table's totals with it.
Table::Port::~Port() {
    std::lock_guard lock(table.portsMutex);
    std::erase(table.ports, &counters);
}

void Table::resize(int n) {
    if (n <= 0) n = 1;
    if ((n & (n - 1)) != 0) throw std::invalid_argument("number of slots must be a power of 2");
    // Freed before the new array is requested, so that the two need not fit into memory together.
    contents.reset();
    Slot* memory = nullptr;
    while (true) {
        memory = allocator(static_cast<std::size_t>(n));
        if (memory != nullptr || n == 1) break;
        // Half a power of two is one again, as indexMask requires: 8 slots give mask 7, 4 give 3.
        n /= 2;
    }
    if (memory == nullptr) throw std::bad_alloc();
    contents.reset(memory);
    slots = n;
    indexMask = n - 1;
    resetCounters();
}

// The generation stays as it is: a zeroed entry is known as empty by its key, whatever the
// generation.
void Table::clear() {
    std::memset(static_cast<void*>(contents.get()), 0, static_cast<std::size_t>(slots) * sizeof(Slot));
    resetCounters();
}

// Takes portsMutex itself, so the caller must not hold it.
void Table::resetCounters() {
    std::lock_guard lock(portsMutex);
    ownCounters.reset();
    for (Counters* c : ports) c->reset();
}

// While threads count, the total is approximate: each counter is read at a slightly different
// moment.
int64_t Table::sum(std::atomic<int64_t> Counters::*field) const {
    std::lock_guard lock(portsMutex);
    int64_t total = (ownCounters.*field).load(std::memory_order_relaxed);
    for (const Counters* c : ports) total += (c->*field).load(std::memory_order_relaxed);
    return total;
}

// A search marks what earlier ones stored as old by a generation of its own instead of passing over
// the whole table. Once the six bits run out, one pass gives every first entry the generation that
// no search takes, so that an entry from 63 searches ago never passes for a new one; the check word
// takes the change of the data word along, so the entry still reads as its position's.
void Table::timeStamp() {
    const int32_t next = generation.load(std::memory_order_relaxed) + 1;
    if (next < OLD_GENERATION) {
        generation.store(next, std::memory_order_relaxed);
        return;
    }
    generation.store(0, std::memory_order_relaxed);
    Slot* c = contents.get();
    for (int i = 0; i < slots; ++i) {
        const Entry e = read(c[i].first);
        // OR is enough because the generation to set is all ones. An empty entry gets equal check
        // and data words, so its key still reads 0.
        const int32_t data = e.data | OLD_GENERATION << GENERATION_SHIFT;
        write(c[i].first, Entry{e.check ^ e.data ^ data, data, e.move});
    }
}

void Table::store(Counters& counters, uint64_t key, int depth, int score, int bound, int move, int ply) {
    // Mate scores are stored relative to this position, not the root, since it may be reached at
    // another ply: S stored at ply 3 becomes S + 3, and a probe at ply 5 gets S - 2.
    if (score > Scores::MATE_BOUND) score += ply;
    if (score < -Scores::MATE_BOUND) score -= ply;
    Slot& s = *slotOf(key);
    const Entry first = read(s.first);
    Entry* target = &s.first;
    // Only filling an empty first entry counts, so the count follows slots in use, not stored
    // results.
    if (keyOf(first) == 0) {
        bump(counters.entries);
    } else if (depth >= depthOf(first.data) ||
               generationOf(first.data) != generation.load(std::memory_order_relaxed)) {
        // The displaced result moves down and overwrites the second entry unconditionally. Against
        // a first entry of depth 8 from this search, a result of depth 8 lands here, while one of
        // depth 6 goes straight to the second.
        write(s.second, first);
    } else {
        target = &s.second;
    }
    const int32_t data = dataWord(depth, score, bound, generation.load(std::memory_order_relaxed));
    write(*target, Entry{checkOf(key) ^ data ^ move, data, move});
}

int Table::lookupScore(Counters& counters, uint64_t key, int depth, int alpha, int beta, int ply) {
    const Slot& s = *slotOf(key);
    const int32_t check = checkOf(key);
    Entry e = read(s.first);
    // An upper key half of 0 would match empty entries, so such positions always miss.
    if (keyOf(e) != check || check == 0) {
        e = read(s.second);
        if (keyOf(e) != check || check == 0) {
            bump(counters.scMisses);
            return NO_SCORE;
        }
    }
    const int32_t data = e.data;
    if (depthOf(data) < depth) {
        bump(counters.scMisses);
        return NO_SCORE;
    }
    int score = scoreOf(data);
    if (score > Scores::MATE_BOUND) score -= ply;
    if (score < -Scores::MATE_BOUND) score += ply;
    const int bound = boundOf(data);
    // A bound helps only if it settles the window: with alpha 20 and beta 50, an upper bound of 15
    // or a lower bound of 60 is returned, but either kind at 30 is a miss.
    if (bound == EXACT || (bound == UPPER && score <= alpha) || (bound == LOWER && score >= beta)) {
        bump(counters.scHits);
        return score;
    }
    bump(counters.scMisses);
    return NO_SCORE;
}

Table::Probe Table::probe(Counters& counters, uint64_t key, int ply) {
    const Slot& s = *slotOf(key);
    const int32_t check = checkOf(key);
    Entry e = read(s.first);
    if (check == 0 || keyOf(e) != check) {
        e = read(s.second);
        if (check == 0 || keyOf(e) != check) {
            bump(counters.scMisses);
            return Probe{};
        }
    }
    bump(counters.scHits);
    int score = scoreOf(e.data);
    if (score > Scores::MATE_BOUND) score -= ply;
    if (score < -Scores::MATE_BOUND) score += ply;
    return Probe{true, depthOf(e.data), boundOf(e.data), score, e.move};
}

int Table::hashfull() const {
    const int sample = slots < HASHFULL_SAMPLE ? slots : HASHFULL_SAMPLE;
    const int32_t current = generation.load(std::memory_order_relaxed);
    int used = 0;
    for (int i = 0; i < sample; ++i) {
        for (const Entry* e : {&contents[i].first, &contents[i].second}) {
            const Entry entry = read(*e);
            used += keyOf(entry) != 0 && generationOf(entry.data) == current;
        }
    }
    // Each slot has two entries: 500 current ones in 1000 slots give 250.
    return used * 1000 / (2 * sample);
}

std::string Table::toString() const {
    const int64_t e = getEntries();
    const int64_t sh = getScoreHits();
    const int64_t sm = getScoreMisses();
    const int64_t mh = getMoveHits();
    const int64_t mm = getMoveMisses();
    // Built by appending: GCC 12 warns falsely about literal + string concatenations at -O3.
    std::string s = "Table ";
    s += Text::toSuffix(slots, 1024, 10);
    s += " (";
    s += Text::toSuffix(getSize(), 1024, 10);
    s += "B) fill.";
    // Measured against slots, not entries, because store counts first entries alone.
    s += std::to_string(e * 100 / slots);
    s += "% scHits.";
    s += std::to_string(sh + sm == 0 ? 0 : sh * 100 / (sh + sm));
    s += "% mvHits.";
    s += std::to_string(mh + mm == 0 ? 0 : mh * 100 / (mh + mm));
    s += "%";
    return s;
}

}  // namespace orrendal
