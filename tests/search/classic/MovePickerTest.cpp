#include "search/classic/MovePicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"

namespace orrendal {
namespace {

struct Yield {
    std::string san;
    MovePicker::Phase phase;
};

struct PickerFixture {
    explicit PickerFixture(const char* fen) {
        board.setPosition(Position::fromText(fen));
        stack.midx = 10;
    }

    std::vector<Yield> pickAll(int ply = 2) {
        MovePicker picker(board, port, history, killers, stack, ply, board.isChecked());
        std::vector<Yield> out;
        for (int m; (m = picker.nextMove()) != -1;) out.push_back({Moves::toSan(m, board), picker.getPhase()});
        evasions = picker.getEvasionCount();
        return out;
    }

    int move(const char* san) { return Moves::parse(san, board); }

    Board board;
    Table table{1024};
    Table::Port port{table};
    History history;
    Killers killers;
    MoveStack stack;
    int evasions = -2;
};

std::vector<std::string> sans(const std::vector<Yield>& yields) {
    std::vector<std::string> out;
    for (const Yield& y : yields) out.push_back(y.san);
    return out;
}

// exf5 wins a knight (310), Nxb5 trades knights (0), Rxh6 loses the rook for a pawn (-410).
constexpr const char* CAPTURES = "k7/6p1/p6p/1n3n2/4P3/2N5/8/1K5R w - - 0 1";

TEST(MovePickerTest, CapturesByExchangeThenKillersThenQuietMovesThenLosingCaptures) {
    PickerFixture f(CAPTURES);
    ASSERT_EQ(f.board.getSeeScore(f.move("exf5")), 310);
    ASSERT_EQ(f.board.getSeeScore(f.move("Nxb5")), 0);
    ASSERT_EQ(f.board.getSeeScore(f.move("Rxh6")), -410);
    f.killers.apply(f.move("Rh4"), 2);
    f.killers.apply(f.move("Ka1"), 2);

    const std::vector<Yield> y = f.pickAll();
    ASSERT_GE(y.size(), 6u);
    EXPECT_EQ(y[0].san, "exf5");
    EXPECT_EQ(y[0].phase, MovePicker::CAPTURES);
    EXPECT_EQ(y[1].san, "Nxb5");
    EXPECT_EQ(y[2].san, "Ka1");
    EXPECT_EQ(y[2].phase, MovePicker::PRIMARY_KILLER);
    EXPECT_EQ(y[3].san, "Rh4");
    EXPECT_EQ(y[3].phase, MovePicker::SECONDARY_KILLER);
    EXPECT_EQ(y.back().san, "Rxh6");
    EXPECT_EQ(y.back().phase, MovePicker::LOSING_CAPTURES);

    // Every quiet move comes once between the killers and the losing capture, killers included.
    int32_t list[Moves::MAX_MOVES];
    const int quiet = f.board.generateNonCaptures(list, 0);
    ASSERT_EQ(static_cast<int>(y.size()), 3 + 2 + quiet);
    for (std::size_t i = 4; i + 1 < y.size(); ++i) EXPECT_EQ(y[i].phase, MovePicker::QUIET_MOVES) << i;
    EXPECT_EQ(f.evasions, -1);
    EXPECT_EQ(f.stack.midx, 10 + 3 + quiet);
}

TEST(MovePickerTest, LosingCapturesComeLastInTheOrderTheyStoodWhenDeferred) {
    // Nxb5 loses 210 and is generated before Rxh5, which loses 200: a sort would swap them.
    struct Case {
        const char* fen;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"k7/8/p5p1/1p5n/8/2N5/8/1K5R w - - 0 1", {"Nxb5", "Rxh5"}},
        // A winning capture is yielded first without disturbing them.
        {"k7/8/p5p1/1p3n1n/4P3/2N5/8/1K5R w - - 0 1", {"exf5", "Nxb5", "Rxh5"}},
    };
    for (const Case& c : cases) {
        PickerFixture f(c.fen);
        ASSERT_EQ(f.board.getSeeScore(f.move("Nxb5")), -210);
        ASSERT_EQ(f.board.getSeeScore(f.move("Rxh5")), -200);
        const std::vector<Yield> y = f.pickAll();
        ASSERT_GT(y.size(), c.order.size());
        const std::size_t losing = y.size() - 2;
        std::vector<std::string> captures;
        if (c.order.size() == 3) captures.push_back(y[0].san);
        captures.push_back(y[losing].san);
        captures.push_back(y[losing + 1].san);
        EXPECT_EQ(captures, c.order) << c.fen;
        EXPECT_EQ(y[losing].phase, MovePicker::LOSING_CAPTURES);
    }
}

TEST(MovePickerTest, KillersThatDoNotFitThePositionAreSkipped) {
    PickerFixture f(CAPTURES);
    // Knight c3 to b5 as a quiet word: b5 holds a knight, so the word does not fit.
    const int blocked = Moves::make(18, 33, 2);
    f.killers.apply(blocked, 2);
    const std::vector<Yield> y = f.pickAll();
    EXPECT_EQ(y[2].phase, MovePicker::QUIET_MOVES);
    for (const Yield& e : y) EXPECT_NE(e.phase, MovePicker::PRIMARY_KILLER);
}

TEST(MovePickerTest, EqualScoresGoToTheEntryStandingFirstAtThatMoment) {
    PickerFixture f("7k/8/8/8/8/8/8/K7 w - - 0 1");
    f.history.apply(f.move("Kb2"), 2);
    f.history.apply(f.move("Kb2"), 0);
    EXPECT_EQ(f.history.getScore(f.move("Kb2")), 5);
    // Generated as Kb1, Ka2, Kb2.
    EXPECT_EQ(sans(f.pickAll()), (std::vector<std::string>{"Kb2", "Ka2", "Kb1"}));
}

TEST(MovePickerTest, TheHashMoveComesFirstAndGeneratesNothing) {
    PickerFixture f(CAPTURES);
    const int hash = f.move("Rh5");
    f.table.store(f.board.state->key, 3, 0, Table::EXACT, hash, 0);
    MovePicker picker(f.board, f.port, f.history, f.killers, f.stack, 2, false);
    EXPECT_EQ(picker.nextMove(), hash);
    EXPECT_EQ(picker.getPhase(), MovePicker::HASH_MOVE);
    EXPECT_EQ(f.stack.midx, 10);
    // It is yielded again among the quiet moves.
    int seen = 0;
    for (int m; (m = picker.nextMove()) != -1;) seen += m == hash;
    EXPECT_EQ(seen, 1);
}

TEST(MovePickerTest, StoredMovesThatDoNotFitOrAreIllegalAreRefused) {
    // A word for another position: a black knight from e2 to e4.
    PickerFixture f(CAPTURES);
    f.table.store(f.board.state->key, 3, 0, Table::EXACT, Moves::make(12, 28, 10), 0);
    EXPECT_NE(f.pickAll()[0].phase, MovePicker::HASH_MOVE);
    // The knight on b2 is pinned by the bishop on c3.
    PickerFixture g("7k/8/8/8/8/2b5/1N6/K7 w - - 0 1");
    g.table.store(g.board.state->key, 3, 0, Table::EXACT, Moves::make(9, 19, 2), 0);
    EXPECT_NE(g.pickAll()[0].phase, MovePicker::HASH_MOVE);
    PickerFixture h("7k/8/8/8/8/2b5/1N6/K7 w - - 0 1");
    h.table.store(h.board.state->key, 3, 0, Table::EXACT, h.move("Kb1"), 0);
    EXPECT_EQ(h.pickAll()[0].phase, MovePicker::HASH_MOVE);
}

TEST(MovePickerTest, InCheckTheHashMoveIsFollowedByTheEvasionsByHistory) {
    PickerFixture f("k7/8/8/8/8/8/8/K2r4 w - - 0 1");
    ASSERT_TRUE(f.board.isChecked());
    f.history.apply(f.move("Kb2"), 4);
    f.killers.apply(f.move("Ka2"), 2);
    const std::vector<Yield> y = f.pickAll();
    EXPECT_EQ(f.evasions, 2);
    EXPECT_EQ(sans(y), (std::vector<std::string>{"Kb2", "Ka2"}));
    EXPECT_EQ(y[0].phase, MovePicker::EVASIONS);

    PickerFixture g("k7/8/8/8/8/8/1r6/K2r4 w - - 0 1");
    g.table.store(g.board.state->key, 1, 0, Table::EXACT, g.move("Kxb2"), 0);
    const std::vector<Yield> z = g.pickAll();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].phase, MovePicker::HASH_MOVE);
    EXPECT_EQ(z[1].san, "Kxb2");
    EXPECT_EQ(z[1].phase, MovePicker::EVASIONS);
    EXPECT_EQ(g.evasions, 1);
}

TEST(MoveStackTest, GrowsOnlyWhenANodeCouldWritePastTheEnd) {
    MoveStack stack;
    stack.reserveNode(MoveStack::INITIAL_SIZE - MoveStack::NODE_ROOM);
    EXPECT_EQ(stack.moves.size(), static_cast<std::size_t>(MoveStack::INITIAL_SIZE));
    stack.moves[8000] = 1234;
    stack.scores[8000] = -5;
    stack.reserveNode(8000);
    EXPECT_GE(stack.moves.size(), static_cast<std::size_t>(8000 + MoveStack::NODE_ROOM));
    EXPECT_EQ(stack.scores.size(), stack.moves.size());
    EXPECT_EQ(stack.moves[8000], 1234);
    EXPECT_EQ(stack.scores[8000], -5);
}

// The quiescence search orders its captures with these two: a later one of equal scores, or a
// score that leaves its move behind, would change the order of the search.
TEST(MoveStackTest, TheBestEntryIsTheFirstOfTheHighestScoresInTheRangeAndMovesWithItsScore) {
    struct Case {
        std::vector<int32_t> scores;
        int from;
        int end;
        int best;
    };
    const Case cases[] = {
        {{3, 7, 7, 1}, 0, 4, 1},        // the first of two equal highest
        {{3, 7, 7, 1}, 2, 4, 2},        // entries before the range do not count
        {{9, 1, 2, 9}, 1, 3, 2},        // nor do those after it
        {{-5, -2, -9}, 0, 3, 1},        // losing captures are scored below zero
        {{4}, 0, 1, 0},                 // a single entry
        {{0, 0, 0, 0, 0, 0, 0, 0, 0, 5}, 0, 10, 9},  // past the compiler's vector width
    };
    for (const Case& c : cases) {
        MoveStack stack;
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            stack.moves[i] = 100 + static_cast<int32_t>(i);
            stack.scores[i] = c.scores[i];
        }
        EXPECT_EQ(stack.bestIndex(c.from, c.end), c.best) << "from " << c.from << " to " << c.end;
        stack.swapEntries(c.from, c.best);
        EXPECT_EQ(stack.moves[c.from], 100 + c.best);
        EXPECT_EQ(stack.scores[c.from], c.scores[c.best]);
        EXPECT_EQ(stack.moves[c.best], 100 + c.from);
        EXPECT_EQ(stack.scores[c.best], c.scores[c.from]);
    }
}

}  // namespace
}  // namespace orrendal
