// Transposition table shared by every search: two entries per slot, keyed by the board's Zobrist key.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Board.h"
#include "search/Counter.h"

namespace orrendal {

class Table {
public:
    // The answer of lookupScore when no entry helps: just beyond every score (and every mate).
    static constexpr int NO_SCORE = 32001;
    static constexpr int UPPER = 1;
    static constexpr int LOWER = 2;
    static constexpr int EXACT = 3;

    // Returns count zeroed ints made with new[], or nullptr when the memory cannot be had.
    using Allocator = int32_t* (*)(std::size_t count);
    static int32_t* allocateZeroed(std::size_t count);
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
    void timeStamp();

    // Key-taking forms for callers that already hold the key; the others read the board's key.
    void store(int depth, int score, int bound, int move, int ply) {
        store(board->state->key, depth, score, bound, move, ply);
    }
    int lookupScore(int depth, int alpha, int beta, int ply) {
        return lookupScore(board->state->key, depth, alpha, beta, ply);
    }
    int lookupMove() { return lookupMove(board->state->key); }
    void store(uint64_t key, int depth, int score, int bound, int move, int ply);
    int lookupScore(uint64_t key, int depth, int alpha, int beta, int ply);
    int lookupMove(uint64_t key);
    // Starts loading a key's slot into the cache, so that a probe a little later does not wait
    // for memory; a slot may straddle two cache lines.
    void prefetch(uint64_t key) const {
        const char* slot = reinterpret_cast<const char*>(contents.get() + 6 * (static_cast<int32_t>(key) & indexMask));
        __builtin_prefetch(slot);
        __builtin_prefetch(slot + 6 * sizeof(int32_t) - 1);
    }

    int getSlots() const { return slots; }
    int64_t getSize() const { return 24 * static_cast<int64_t>(slots); }
    int64_t getEntries() const { return entries.load(std::memory_order_relaxed); }
    int64_t getScoreHits() const { return scHits.load(std::memory_order_relaxed); }
    int64_t getScoreMisses() const { return scMisses.load(std::memory_order_relaxed); }
    int64_t getMoveHits() const { return mvHits.load(std::memory_order_relaxed); }
    int64_t getMoveMisses() const { return mvMisses.load(std::memory_order_relaxed); }

    // The raw six ints of a slot, for diagnostics and tests.
    const int32_t* slotContents(int slot) const { return contents.get() + 6 * slot; }

    std::string toString() const;

private:
    void resetCounters();

    static inline Allocator allocator = &Table::allocateZeroed;

    const Board* board = nullptr;
    std::unique_ptr<int32_t[]> contents;
    int slots = 0;
    int indexMask = 0;
    std::atomic<int64_t> entries{0};
    std::atomic<int64_t> scHits{0};
    std::atomic<int64_t> scMisses{0};
    std::atomic<int64_t> mvHits{0};
    std::atomic<int64_t> mvMisses{0};
};

}  // namespace orrendal
