// Transposition table shared by every search: two entries per slot, keyed by the board's Zobrist key.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Board.h"
#include "core/Moves.h"
#include "search/Counter.h"

namespace orrendal {

class Table {
public:
    // The answer of lookupScore when no entry helps: just beyond every score (and every mate).
    static constexpr int NO_SCORE = 32001;
    static constexpr int UPPER = 1;
    static constexpr int LOWER = 2;
    static constexpr int EXACT = 3;

    // One stored search result. The data word holds, from the top, the depth (a signed byte), the
    // generation of the search that stored it (six bits, for the replacement), then the score (16
    // bits) and the bound (2 bits).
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

    // Returns count zeroed slots made with new[], or nullptr when the memory cannot be had.
    using Allocator = Slot* (*)(std::size_t count);
    static Slot* allocateZeroed(std::size_t count);
    // Lets tests stand in for a machine that is short of memory.
    static void setAllocator(Allocator a) { allocator = a; }

    explicit Table(int slots);
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Throws std::invalid_argument("number of slots must be a power of 2") and keeps the old
    // contents when n (n <= 0 counting as 1) is not a power of two; halves n until memory is found.
    // Not to be called while a search uses the table.
    void resize(int n);
    void clear();
    void setBoard(const Board* board) { this->board = board; }
    // Makes every entry stored so far old, so that any store may replace it.
    void timeStamp();

    // Key-taking forms for callers that already hold the key; the others read the board's key.
    void store(int depth, int score, int bound, int move, int ply) {
        store(board->state->key, depth, score, bound, move, ply);
    }
    int lookupScore(int depth, int alpha, int beta, int ply) {
        return lookupScore(board->state->key, depth, alpha, beta, ply);
    }
    int lookupMove() { return lookupMove(board->state->key); }
    // The move of the key's entry, as lookupMove finds it, without counting a probe: a hint for
    // loading the next slot early.
    int peekMove() const { return moveOf(*slotOf(board->state->key), checkOf(board->state->key)); }
    void store(uint64_t key, int depth, int score, int bound, int move, int ply);
    int lookupScore(uint64_t key, int depth, int alpha, int beta, int ply);
    int lookupMove(uint64_t key);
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
    int64_t getEntries() const { return entries.load(std::memory_order_relaxed); }
    int64_t getScoreHits() const { return scHits.load(std::memory_order_relaxed); }
    int64_t getScoreMisses() const { return scMisses.load(std::memory_order_relaxed); }
    int64_t getMoveHits() const { return mvHits.load(std::memory_order_relaxed); }
    int64_t getMoveMisses() const { return mvMisses.load(std::memory_order_relaxed); }

    // A slot as it is stored, for diagnostics and tests.
    const Slot& slotContents(int slot) const { return contents[slot]; }

    std::string toString() const;

private:
    void resetCounters();
    Slot* slotOf(uint64_t key) const { return contents.get() + (static_cast<int32_t>(key) & indexMask); }
    static int32_t checkOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }
    // A zero check key is indistinguishable from an empty entry.
    static int moveOf(const Slot& s, int32_t check) {
        if (check == 0) return NO_MOVE;
        if (s.first.check == check) return s.first.move;
        if (s.second.check == check) return s.second.move;
        return NO_MOVE;
    }

    static inline Allocator allocator = &Table::allocateZeroed;

    const Board* board = nullptr;
    std::unique_ptr<Slot[]> contents;
    int slots = 0;
    int indexMask = 0;
    // The generation that stores write now; OLD_GENERATION marks what no later search may count
    // as its own.
    int32_t generation = 0;
    std::atomic<int64_t> entries{0};
    std::atomic<int64_t> scHits{0};
    std::atomic<int64_t> scMisses{0};
    std::atomic<int64_t> mvHits{0};
    std::atomic<int64_t> mvMisses{0};
};

}  // namespace orrendal
