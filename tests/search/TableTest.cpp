#include "search/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "search/BenchPositions.h"

namespace orrendal {
namespace {

// Two keys of the same slot (same lower half) with different check keys.
constexpr uint64_t KEY_A = 0x1234567800000005ULL;
constexpr uint64_t KEY_B = 0x9ABCDEF000000005ULL;
constexpr uint64_t KEY_C = 0x0FEDCBA900000005ULL;

using Entry = Table::Entry;

Entry first(const Table& t, uint64_t key) { return t.slotContents(static_cast<int>(key & (t.getSlots() - 1))).first; }
Entry second(const Table& t, uint64_t key) { return t.slotContents(static_cast<int>(key & (t.getSlots() - 1))).second; }
int generationOf(const Entry& e) { return e.data >> 18 & 63; }

TEST(TableTest, ResizeCornerCases) {
    Table t(16);
    t.resize(0);
    EXPECT_EQ(t.getSlots(), 1);
    t.resize(-8);
    EXPECT_EQ(t.getSlots(), 1);
    EXPECT_EQ(t.getSize(), 24);

    t.resize(8);
    t.store(KEY_A, 2, 77, Table::EXACT, 123, 0);
    try {
        t.resize(3);
        FAIL() << "3 slots accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "number of slots must be a power of 2");
    }
    EXPECT_EQ(t.getSlots(), 8);
    EXPECT_EQ(t.lookupScore(KEY_A, 2, 0, 1, 0), 77);
    EXPECT_THROW(Table(12), std::invalid_argument);

    t.resize(1048576);
    EXPECT_EQ(t.getSlots(), 1048576);
    EXPECT_EQ(t.getSize(), 25165824);
    EXPECT_EQ(t.lookupMove(KEY_A), -1);
}

Table::Slot* refuseLarge(std::size_t count) {
    return count > 64 ? nullptr : Table::allocateZeroed(count);
}

TEST(TableTest, ResizeHalvesUntilTheMemoryIsThere) {
    Table::setAllocator(&refuseLarge);
    Table t(1024);
    EXPECT_EQ(t.getSlots(), 64);
    t.resize(2);
    EXPECT_EQ(t.getSlots(), 2);
    t.resize(4096);
    EXPECT_EQ(t.getSlots(), 64);
    Table::setAllocator(&Table::allocateZeroed);
    // The smaller table works with its own index mask.
    t.store(0x11111111000000FFULL, 1, 5, Table::EXACT, 9, 0);
    EXPECT_EQ(Table::keyOf(first(t, 0x11111111000000FFULL)), 0x11111111);
    EXPECT_EQ(t.slotContents(63).first.move, 9);
}

TEST(TableTest, DataWordLayout) {
    Table t(8);
    t.store(KEY_A, 5, -3, Table::LOWER, 0x1234, 0);
    const Entry e = first(t, KEY_A);
    EXPECT_EQ(e.data, (5 << 24) | ((-3 << 2 | 2) & 0x3FFFF));
    EXPECT_EQ(e.move, 0x1234);
    // The check word folds in the other two, so that words of two stores do not read as one.
    EXPECT_EQ(e.check, 0x12345678 ^ e.data ^ e.move);
    EXPECT_EQ(Table::keyOf(e), 0x12345678);
    // A negative depth reads back as a signed byte.
    t.store(KEY_B, -1, 10, Table::EXACT, -1, 0);
    EXPECT_EQ(Table::keyOf(second(t, KEY_B)), static_cast<int32_t>(KEY_B >> 32));
    EXPECT_EQ(t.lookupScore(KEY_B, -1, 0, 1, 0), 10);
    EXPECT_EQ(t.lookupScore(KEY_B, 0, 0, 1, 0), Table::NO_SCORE);
}

TEST(TableTest, ReplacementPrefersDepthAndOldEntries) {
    Table t(8);
    t.store(KEY_A, 5, 10, Table::EXACT, 111, 0);
    t.store(KEY_B, 3, 20, Table::EXACT, 222, 0);
    EXPECT_EQ(first(t, KEY_A).move, 111);
    EXPECT_EQ(second(t, KEY_A).move, 222);
    EXPECT_EQ(t.getEntries(), 1);

    t.store(KEY_C, 5, 30, Table::EXACT, 333, 0);
    EXPECT_EQ(first(t, KEY_A).move, 333);
    EXPECT_EQ(second(t, KEY_A).move, 111);
    EXPECT_EQ(t.lookupMove(KEY_B), -1);

    t.timeStamp();
    EXPECT_EQ(generationOf(first(t, KEY_A)), 0);
    // Old entries stay usable.
    EXPECT_EQ(t.lookupScore(KEY_C, 5, 0, 1, 0), 30);
    t.store(KEY_B, 1, 40, Table::EXACT, 444, 0);
    EXPECT_EQ(first(t, KEY_A).move, 444);
    EXPECT_EQ(second(t, KEY_A).move, 333);
    EXPECT_EQ(generationOf(first(t, KEY_A)), 1);
    EXPECT_EQ(t.getEntries(), 1);
    // An entry of this search is kept against a shallower store.
    t.store(KEY_C, 0, 50, Table::EXACT, 555, 0);
    EXPECT_EQ(first(t, KEY_A).move, 444);
    EXPECT_EQ(second(t, KEY_A).move, 555);
}

TEST(TableTest, AnEntryStaysOldWhenTheGenerationsComeRound) {
    // Stored in every generation up to the wrap and well past it: an entry of an earlier search is
    // always replaced by a shallower store, one of the running search never.
    Table t(8);
    t.store(KEY_A, 9, 10, Table::EXACT, 111, 0);
    for (int search = 1; search <= 130; ++search) {
        t.timeStamp();
        if (search % 64 != 0 && search % 63 != 0) continue;
        t.store(KEY_B, 1, 20, Table::EXACT, 222, 0);
        ASSERT_EQ(first(t, KEY_A).move, 222) << "search " << search;
        t.store(KEY_C, 0, 30, Table::EXACT, 333, 0);
        ASSERT_EQ(first(t, KEY_A).move, 222) << "search " << search;
        ASSERT_EQ(second(t, KEY_A).move, 333) << "search " << search;
        t.store(KEY_A, 9, 10, Table::EXACT, 111, 0);
        ASSERT_EQ(first(t, KEY_A).move, 111) << "search " << search;
    }
    // Left untouched for a whole round of generations, the deep entry is still old.
    for (int search = 0; search < 64; ++search) t.timeStamp();
    t.store(KEY_B, 1, 20, Table::EXACT, 222, 0);
    EXPECT_EQ(first(t, KEY_A).move, 222);
}

TEST(TableTest, BoundsAndDepth) {
    Table t(8);
    t.store(KEY_A, 4, 50, Table::UPPER, 1, 0);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 50, 60, 0), 50);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 70, 80, 0), 50);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 49, 60, 0), Table::NO_SCORE);
    EXPECT_EQ(t.lookupScore(KEY_A, 5, 50, 60, 0), Table::NO_SCORE);

    t.store(KEY_A, 4, 50, Table::LOWER, 1, 0);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 40, 50, 0), 50);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 10, 20, 0), 50);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, 40, 51, 0), Table::NO_SCORE);

    t.resize(8);
    t.store(KEY_A, 3, 50, Table::EXACT, 1, 0);
    EXPECT_EQ(t.lookupScore(KEY_A, 4, -100, 100, 0), Table::NO_SCORE);
    EXPECT_EQ(t.lookupScore(KEY_A, 3, 60, 100, 0), 50);
    EXPECT_EQ(t.lookupScore(KEY_B, 0, -100, 100, 0), Table::NO_SCORE);
    EXPECT_EQ(t.getScoreHits(), 1);
    EXPECT_EQ(t.getScoreMisses(), 2);
}

TEST(TableTest, MateScoresAreStoredRelativeToTheNode) {
    Table t(8);
    t.store(KEY_A, 2, 31990, Table::EXACT, -1, 4);
    EXPECT_EQ(first(t, KEY_A).data >> 2 & 0xFFFF, 31994);
    EXPECT_EQ(t.lookupScore(KEY_A, 2, 0, 1, 6), 31988);

    t.resize(8);
    t.store(KEY_A, 2, -31990, Table::EXACT, -1, 4);
    EXPECT_EQ(static_cast<int16_t>(first(t, KEY_A).data >> 2 & 0xFFFF), -31994);
    EXPECT_EQ(t.lookupScore(KEY_A, 2, 0, 1, 6), -31988);

    t.resize(8);
    t.store(KEY_A, 2, 31000, Table::EXACT, -1, 4);
    EXPECT_EQ(t.lookupScore(KEY_A, 2, 0, 1, 9), 31000);
}

TEST(TableTest, ProbeGivesTheEntryAsItIsWithMatesCountedFromTheNode) {
    Table t(8);
    EXPECT_FALSE(t.probe(KEY_A, 0).found);
    EXPECT_EQ(t.probe(KEY_A, 0).move, NO_MOVE);
    // A bound that lookupScore would not take for its window still comes whole out of probe.
    t.store(KEY_A, 6, -40, Table::UPPER, 4321, 0);
    const Table::Probe p = t.probe(KEY_A, 3);
    EXPECT_TRUE(p.found);
    EXPECT_EQ(p.depth, 6);
    EXPECT_EQ(p.bound, Table::UPPER);
    EXPECT_EQ(p.score, -40);
    EXPECT_EQ(p.move, 4321);
    EXPECT_EQ(t.lookupScore(KEY_A, 6, -100, -50, 3), Table::NO_SCORE);
    // The second entry of the slot answers for its own key, the first for its own.
    t.store(KEY_B, 2, 31990, Table::LOWER, 99, 4);
    EXPECT_EQ(t.probe(KEY_B, 4).score, 31990);
    EXPECT_EQ(t.probe(KEY_B, 1).score, 31993);
    EXPECT_EQ(t.probe(KEY_B, 1).bound, Table::LOWER);
    EXPECT_EQ(t.probe(KEY_A, 0).move, 4321);
    EXPECT_FALSE(t.probe(KEY_C, 0).found);
    t.store(KEY_C, 1, -31990, Table::EXACT, NO_MOVE, 2);
    EXPECT_EQ(t.probe(KEY_C, 5).score, -31987);
    EXPECT_EQ(t.probe(KEY_C, 5).move, NO_MOVE);
}

TEST(TableTest, LookupMove) {
    Table t(8);
    t.store(KEY_A, 9, 0, Table::EXACT, 555, 0);
    t.store(KEY_B, 1, 0, Table::EXACT, 666, 0);
    EXPECT_EQ(t.lookupMove(KEY_A), 555);
    EXPECT_EQ(t.lookupMove(KEY_B), 666);
    EXPECT_EQ(t.lookupMove(KEY_C), -1);
    // The matching first entry decides even when it holds no move.
    t.store(KEY_B, 9, 0, Table::EXACT, -1, 0);
    EXPECT_EQ(Table::keyOf(first(t, KEY_A)), static_cast<int32_t>(KEY_B >> 32));
    EXPECT_EQ(Table::keyOf(second(t, KEY_A)), static_cast<int32_t>(KEY_A >> 32));
    t.store(KEY_B, 0, 0, Table::EXACT, 777, 0);
    EXPECT_EQ(second(t, KEY_A).move, 777);
    EXPECT_EQ(t.lookupMove(KEY_B), -1);
    EXPECT_EQ(t.getMoveHits(), 2);
    EXPECT_EQ(t.getMoveMisses(), 2);
    // An upper key half of 0 looks like an empty entry and is never found.
    t.resize(8);
    EXPECT_EQ(t.lookupMove(0x5), -1);
    t.store(0x5, 3, 12, Table::EXACT, 888, 0);
    EXPECT_EQ(t.lookupMove(0x5), -1);
    EXPECT_EQ(t.lookupScore(0x5, 0, 0, 1, 0), Table::NO_SCORE);
}

// An entry whose check word folds to zero is a stored entry like any other: emptiness is the
// key that the words fold to, not a zero check word.
TEST(TableTest, AnEntryWhoseCheckWordIsZeroIsNotEmpty) {
    Table t(8);
    const int32_t data = (5 << 24) | ((10 << 2 | Table::EXACT) & 0x3FFFF);
    const int32_t move = 0x1234;
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(data ^ move)) << 32 | 5;
    t.store(key, 5, 10, Table::EXACT, move, 0);
    ASSERT_EQ(first(t, key).check, 0);
    EXPECT_EQ(t.getEntries(), 1);
    EXPECT_EQ(t.lookupMove(key), move);
    // A shallower store keeps it and takes the second place.
    t.store(KEY_B, 3, 20, Table::EXACT, 222, 0);
    EXPECT_EQ(t.getEntries(), 1);
    EXPECT_EQ(t.lookupMove(key), move);
    EXPECT_EQ(t.lookupScore(key, 5, 0, 1, 0), 10);
    EXPECT_EQ(second(t, key).move, 222);
}

// Words of two stores side by side, as two threads writing one entry at once can leave them.
TEST(TableTest, AnEntryTornBetweenTwoStoresIsAMiss) {
    Table t(8);
    t.store(KEY_A, 5, 10, Table::EXACT, 111, 0);
    const Entry a = first(t, KEY_A);
    t.store(KEY_C, 6, 30, Table::LOWER, 333, 0);
    const Entry c = first(t, KEY_C);
    auto& slot = const_cast<Table::Slot&>(t.slotContents(5));
    const Entry torn[] = {{a.check, a.data, c.move}, {a.check, c.data, a.move}, {a.check, c.data, c.move},
                          {c.check, a.data, a.move}};
    for (const Entry& e : torn) {
        slot.first = e;
        slot.second = e;
        EXPECT_EQ(t.lookupMove(KEY_A), NO_MOVE);
        EXPECT_EQ(t.lookupMove(KEY_C), NO_MOVE);
        EXPECT_EQ(t.lookupScore(KEY_A, 0, -100, 100, 0), Table::NO_SCORE);
        EXPECT_EQ(t.lookupScore(KEY_C, 0, -100, 100, 0), Table::NO_SCORE);
    }
    slot.first = a;
    EXPECT_EQ(t.lookupMove(KEY_A), 111);
}

// Each thread counts in its port's counters; the table adds up its own and every live port's.
TEST(TableTest, PortsCountApartAndTheTableAddsThemUp) {
    Table t(8);
    t.store(KEY_A, 5, 10, Table::EXACT, 111, 0);
    {
        Table::Port p(t);
        Table::Port q(t);
        p.store(0x77777777000000F1ULL, 1, 0, Table::EXACT, 1, 0);
        EXPECT_EQ(p.lookupMove(KEY_A), 111);
        EXPECT_EQ(q.lookupMove(KEY_B), NO_MOVE);
        EXPECT_EQ(q.lookupScore(KEY_A, 5, 0, 1, 0), 10);
        EXPECT_EQ(t.getEntries(), 2);
        EXPECT_EQ(t.getMoveHits(), 1);
        EXPECT_EQ(t.getMoveMisses(), 1);
        EXPECT_EQ(t.getScoreHits(), 1);
        EXPECT_EQ(t.toString(), "Table 8 (192B) fill.25% scHits.100% mvHits.50%");
        t.clear();
        EXPECT_EQ(t.getEntries() + t.getMoveHits() + t.getMoveMisses() + t.getScoreHits(), 0);
        p.store(KEY_A, 5, 10, Table::EXACT, 111, 0);
    }
    // The ports' counts went with them.
    EXPECT_EQ(t.getEntries(), 0);
    EXPECT_EQ(t.lookupMove(KEY_A), 111);
}

// Positions of every kind and the moves that are legal in each: the bench set and one ply beyond.
struct Probed {
    uint64_t key;
    std::vector<int32_t> legal;
};

std::vector<Probed> probedPositions() {
    std::vector<Probed> out;
    for (const char* fen : BenchPositions::FENS) {
        Board board;
        board.setPosition(Position::fromText(fen));
        const LegalMoves moves(board);
        const auto add = [&out](Board& b) {
            const LegalMoves legal(b);
            if (!legal.empty()) out.push_back({b.state->key, std::vector<int32_t>(legal.begin(), legal.end())});
        };
        add(board);
        for (const int32_t move : moves) {
            board.doMove(move);
            add(board);
            board.undoMove();
        }
    }
    return out;
}

// Threads store moves into a table far too small for their positions and probe it at once: every
// probe lands where another thread writes. A move that comes back must be legal where it is
// found, and a score must be the one stored for that position; under the ThreadSanitizer build
// the test shows in addition that the threads share the table without a data race.
TEST(TableTest, ConcurrentStoresAndProbesNeverMixPositions) {
    const std::vector<Probed> positions = probedPositions();
    ASSERT_GT(positions.size(), 500u);
    Table t(64);
    constexpr int THREADS = 4;
    constexpr int ROUNDS = 150000;
    const auto scoreOf = [](uint64_t key) { return static_cast<int>(key % 2001) - 1000; };
    std::atomic<int> wrongMoves{0};
    std::atomic<int> wrongScores{0};
    std::atomic<int64_t> found{0};
    std::vector<std::thread> threads;
    for (int id = 0; id < THREADS; ++id) {
        threads.emplace_back([&, id] {
            Table::Port port(t);
            uint64_t x = 0x9E3779B97F4A7C15ULL * (id + 1);
            const auto next = [&x] {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                return x;
            };
            int64_t hits = 0;
            for (int i = 0; i < ROUNDS; ++i) {
                const Probed& p = positions[next() % positions.size()];
                port.store(p.key, static_cast<int>(next() % 8), scoreOf(p.key), Table::EXACT,
                           p.legal[next() % p.legal.size()], 0);
                const Probed& q = positions[next() % positions.size()];
                const int m = port.lookupMove(q.key);
                if (m != NO_MOVE) {
                    ++hits;
                    if (std::find(q.legal.begin(), q.legal.end(), m) == q.legal.end()) ++wrongMoves;
                }
                const int score = port.lookupScore(q.key, 0, -2000, 2000, 0);
                if (score != Table::NO_SCORE && score != scoreOf(q.key)) ++wrongScores;
            }
            found += hits;
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrongMoves.load(), 0);
    EXPECT_EQ(wrongScores.load(), 0);
    // The probes found something: the test looked at entries, not only at misses.
    EXPECT_GT(found.load(), THREADS * ROUNDS / 100);
}

// How full the table is for the search under way, in permille: the entries of its generation
// among those of the first thousand slots, both entries of each.
TEST(TableTest, HashfullSamplesTheCurrentGenerationInTheFirstThousandSlots) {
    auto key = [](uint64_t slot, uint64_t check) { return check << 32 | slot; };
    Table t(4096);
    EXPECT_EQ(t.hashfull(), 0);
    for (uint64_t i = 0; i < 500; ++i) t.store(key(i, 1), 2, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(t.hashfull(), 250);
    // Shallower, into the second entries.
    for (uint64_t i = 0; i < 100; ++i) t.store(key(i, 2), 1, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(t.hashfull(), 300);
    // Beyond the sample nothing counts.
    for (uint64_t i = 1000; i < 4096; ++i) t.store(key(i, 1), 2, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(t.hashfull(), 300);
    // A new search: what the last one stored is old, and what it stores anew counts.
    t.timeStamp();
    EXPECT_EQ(t.hashfull(), 0);
    for (uint64_t i = 0; i < 40; ++i) t.store(key(i, 3), 1, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(t.hashfull(), 20);
    t.clear();
    EXPECT_EQ(t.hashfull(), 0);
    // A table smaller than the sample is counted whole.
    Table small(4);
    for (uint64_t i = 0; i < 4; ++i) small.store(key(i, 1), 2, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(small.hashfull(), 500);
    for (uint64_t i = 0; i < 4; ++i) small.store(key(i, 2), 1, 0, Table::EXACT, 7, 0);
    EXPECT_EQ(small.hashfull(), 1000);
}

TEST(TableTest, StatisticsLine) {
    Table t(1048576);
    t.clear();
    EXPECT_EQ(t.toString(), "Table 1024k (24MB) fill.0% scHits.0% mvHits.0%");

    Table s(8);
    s.store(KEY_A, 1, 0, Table::EXACT, 1, 0);
    s.store(0x1000000000000001ULL, 1, 0, Table::EXACT, 1, 0);
    s.store(0x1000000000000002ULL, 1, 0, Table::EXACT, 1, 0);
    s.lookupScore(KEY_A, 1, 0, 1, 0);
    s.lookupScore(KEY_A, 2, 0, 1, 0);
    s.lookupScore(KEY_A, 2, 0, 1, 0);
    s.lookupMove(KEY_A);
    s.lookupMove(KEY_B);
    s.lookupMove(KEY_C);
    EXPECT_EQ(s.toString(), "Table 8 (192B) fill.37% scHits.33% mvHits.33%");
    s.clear();
    EXPECT_EQ(s.toString(), "Table 8 (192B) fill.0% scHits.0% mvHits.0%");
    EXPECT_EQ(s.lookupMove(KEY_A), -1);
}

}  // namespace
}  // namespace orrendal
