// Transposition table shared by every search and by every thread of one: two entries per slot,
// keyed by the board's Zobrist key.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Moves.h"
#include "core/Scores.h"
#include "search/Counter.h"

namespace orrendal {

// Threads store and probe the same slots without a lock. Every word of an entry is read and
// written on its own as a relaxed atomic, so two threads may tear an entry (one thread's check
// word beside another's move). The check word therefore folds in the data and the move: an entry
// whose three words do not come from one store reads as the key of no position and is a miss,
// so a score or move from another position is never taken for this one's.
class Table {
public:
    // The answer of lookupScore when no entry helps: just beyond every score (and every mate).
    static constexpr int NO_SCORE = Scores::INFINITY_SCORE + 1;
    static constexpr int UPPER = 1;
    static constexpr int LOWER = 2;
    static constexpr int EXACT = 3;

    // One stored search result. The data word holds, from the top, the depth (a signed byte), the
    // generation of the search that stored it (six bits, for the replacement), then the score (16
    // bits) and the bound (2 bits). The check word is the upper half of the key XOR the data word
    // XOR the move; an entry of three zero words is empty.
    struct Entry {
        int32_t check;
        int32_t data;
        int32_t move;
    };
    // The entry that a store prefers to keep (the deeper or the newer one) and the one that takes
    // what the first gives up. Both lie in the same 24 bytes, which one or two cache lines hold.
    struct Slot {
        Entry first;
        Entry second;
    };
    static_assert(sizeof(Slot) == 24, "a slot is six ints: the table's size in bytes is 24 per slot");

    // What probe finds for a key: the entry's depth in plies, its bound kind, its score (mate
    // scores counted from the probing node, as lookupScore gives them) and its move; found is
    // false (and the rest 0 and NO_MOVE) when no entry belongs to the key.
    struct Probe {
        bool found = false;
        int depth = 0;
        int bound = 0;
        int score = 0;
        int move = NO_MOVE;
    };

    // The upper key half that an entry belongs to (0 for an empty one).
    static int32_t keyOf(const Entry& e) { return e.check ^ e.data ^ e.move; }

    // The statistics of one thread. Only that thread counts in them, so counting never takes a
    // cache line away from another thread; the table adds them up.
    struct alignas(64) Counters {
        std::atomic<int64_t> entries{0};
        std::atomic<int64_t> scHits{0};
        std::atomic<int64_t> scMisses{0};
        std::atomic<int64_t> mvHits{0};
        std::atomic<int64_t> mvMisses{0};
        void reset();
    };

    // A searching thread's way into the table: the table's operations, counted in the thread's
    // own counters. Made and destroyed while no search uses the table.
    class Port {
    public:
        explicit Port(Table& table);
        ~Port();
        Port(const Port&) = delete;
        Port& operator=(const Port&) = delete;

        void store(uint64_t key, int depth, int score, int bound, int move, int ply) {
            table.store(counters, key, depth, score, bound, move, ply);
        }
        int lookupScore(uint64_t key, int depth, int alpha, int beta, int ply) {
            return table.lookupScore(counters, key, depth, alpha, beta, ply);
        }
        int lookupMove(uint64_t key) { return table.lookupMove(counters, key); }
        Probe probe(uint64_t key, int ply) { return table.probe(counters, key, ply); }
        int peekMove(uint64_t key) const { return table.peekMove(key); }
        void prefetch(uint64_t key) const { table.prefetch(key); }
        Table& getTable() const { return table; }

    private:
        Table& table;
        Counters counters;
    };

    // Memory that must be left besides a table of more than one slot: the stacks of a few
    // threads and what their searches allocate, with room to spare.
    static constexpr std::size_t HEADROOM_BYTES = std::size_t{8} << 20;
    // Returns count zeroed slots made with new[], or nullptr when the memory cannot be had, with
    // the headroom besides.
    using Allocator = Slot* (*)(std::size_t count);
    static Slot* allocateZeroed(std::size_t count);
    // Lets tests stand in for a machine that is short of memory.
    static void setAllocator(Allocator a) { allocator = a; }

    explicit Table(int slots);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Throws std::invalid_argument("number of slots must be a power of 2") and keeps the old
    // contents when n (n <= 0 counting as 1) is not a power of two; halves n until memory is found.
    // Neither resize nor clear may be called while a search uses the table.
    void resize(int n);
    void clear();
    // Makes every entry stored so far old, so that any store may replace it. Called as a search
    // begins, before its other threads start.
    void timeStamp();

    // The operations for a single thread that has no port (tests, benchmarks): they count in the
    // table's own counters.
    void store(uint64_t key, int depth, int score, int bound, int move, int ply) {
        store(ownCounters, key, depth, score, bound, move, ply);
    }
    int lookupScore(uint64_t key, int depth, int alpha, int beta, int ply) {
        return lookupScore(ownCounters, key, depth, alpha, beta, ply);
    }
    int lookupMove(uint64_t key) { return lookupMove(ownCounters, key); }
    // The entry of a key as it is, for a searcher that makes its own decisions on depth and
    // bounds; counted as a score hit when found, a miss otherwise.
    Probe probe(uint64_t key, int ply) { return probe(ownCounters, key, ply); }
    // The move of the key's entry, as lookupMove finds it, without counting a probe: a hint for
    // loading the next slot early.
    int peekMove(uint64_t key) const { return moveOf(*slotOf(key), checkOf(key)); }
    // Starts loading a key's slot into the cache, so that a probe a little later does not wait
    // for memory; a slot may straddle two cache lines.
    void prefetch(uint64_t key) const {
        const char* slot = reinterpret_cast<const char*>(slotOf(key));
        __builtin_prefetch(slot);
        // Two of every eight slots straddle a line boundary; the others need no second request.
        if ((reinterpret_cast<std::uintptr_t>(slot) & 63) > 64 - sizeof(Slot))
            __builtin_prefetch(slot + sizeof(Slot) - 1);
    }

    int getSlots() const { return slots; }
    int64_t getSize() const { return static_cast<int64_t>(sizeof(Slot)) * slots; }
    // Sums over the table's own counters and every port's.
    int64_t getEntries() const { return sum(&Counters::entries); }
    int64_t getScoreHits() const { return sum(&Counters::scHits); }
    int64_t getScoreMisses() const { return sum(&Counters::scMisses); }
    int64_t getMoveHits() const { return sum(&Counters::mvHits); }
    int64_t getMoveMisses() const { return sum(&Counters::mvMisses); }

    // The slots that hashfull looks at: enough for a figure in permille, few enough to read at
    // every report.
    static constexpr int HASHFULL_SAMPLE = 1000;
    // How full the table is for the current search, in permille: the entries stored in its
    // generation among those of the first HASHFULL_SAMPLE slots (all of them in a smaller table).
    // Safe while a search runs.
    int hashfull() const;

    // A slot as it is stored, for diagnostics and tests; read only while no search runs.
    const Slot& slotContents(int slot) const { return contents[slot]; }

    std::string toString() const;

private:
    void store(Counters& counters, uint64_t key, int depth, int score, int bound, int move, int ply);
    int lookupScore(Counters& counters, uint64_t key, int depth, int alpha, int beta, int ply);
    Probe probe(Counters& counters, uint64_t key, int ply);
    int lookupMove(Counters& counters, uint64_t key) {
        const int move = moveOf(*slotOf(key), checkOf(key));
        bump(move == NO_MOVE ? counters.mvMisses : counters.mvHits);
        return move;
    }
    void resetCounters();
    int64_t sum(std::atomic<int64_t> Counters::*field) const;

    Slot* slotOf(uint64_t key) const { return contents.get() + (static_cast<int32_t>(key) & indexMask); }
    static int32_t checkOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }
    // The three words of an entry as one load each; they need not come from the same store.
    static Entry read(const Entry& e) {
        return Entry{load(e.check), load(e.data), load(e.move)};
    }
    static void write(Entry& e, const Entry& value);
    static int32_t load(const int32_t& word) {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(word)).load(std::memory_order_relaxed);
    }
    // A zero upper key half is indistinguishable from an empty entry.
    static int moveOf(const Slot& s, int32_t check) {
        if (check == 0) return NO_MOVE;
        const Entry first = read(s.first);
        if (keyOf(first) == check) return first.move;
        const Entry second = read(s.second);
        if (keyOf(second) == check) return second.move;
        return NO_MOVE;
    }

    static inline Allocator allocator = &Table::allocateZeroed;

    std::unique_ptr<Slot[]> contents;
    int slots = 0;
    int indexMask = 0;
    // The generation that stores write now; OLD_GENERATION marks what no later search may count
    // as its own. Written by timeStamp only, while the search's other threads are parked.
    std::atomic<int32_t> generation{0};
    Counters ownCounters;
    mutable std::mutex portsMutex;  // ports
    std::vector<Counters*> ports;
};

}  // namespace orrendal
