#include "search/strong/StrongPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Position.h"
#include "support/TestData.h"

namespace orrendal::strong {
namespace {

struct PickerFixture {
    PickerFixture() { history->clear(); }

    // Every move the picker yields, with the stage it came from.
    std::vector<std::pair<int32_t, StrongPicker::Stage>> pickAll(Board& b, int32_t tableMove, int32_t k1, int32_t k2,
                                                                 int32_t counter, bool skipQuiets = false) {
        StrongPicker picker(b, buffer.get(), *history, history->continuation[0], history->continuation[0], tableMove,
                            k1, k2, counter, b.isChecked());
        std::vector<std::pair<int32_t, StrongPicker::Stage>> out;
        for (int32_t m; (m = picker.next(skipQuiets)) != NO_MOVE;) out.emplace_back(m, picker.getStage());
        return out;
    }
    std::vector<int32_t> pickQuiescence(Board& b, int32_t tableMove, bool checks) {
        StrongPicker picker(b, buffer.get(), *history, history->continuation[0], tableMove, b.isChecked(), checks);
        std::vector<int32_t> out;
        for (int32_t m; (m = picker.next()) != NO_MOVE;) out.push_back(m);
        return out;
    }

    std::unique_ptr<StrongHistory> history = std::make_unique<StrongHistory>();
    std::unique_ptr<ScoredMove[]> buffer = std::make_unique<ScoredMove[]>(PICKER_ROOM);
};

std::vector<int32_t> legalOf(Board& b) {
    int32_t list[Moves::MAX_MOVES];
    const int n = b.generateLegalMoves(list, 0);
    std::vector<int32_t> out(list, list + n);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int32_t> accepted(Board& b, const std::vector<int32_t>& moves) {
    std::vector<int32_t> out;
    for (const int32_t m : moves) {
        if (!b.doMove(m)) continue;
        b.undoMove();
        out.push_back(m);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The strong oracle: whatever stands in the table and killer slots (legal moves, moves of other
// positions, junk), the moves the picker yields that the board accepts are exactly the legal
// moves, each once; every word it yields fits the position.
TEST(StrongPicker, YieldsEveryLegalMoveOnceWhateverTheHints) {
    std::ifstream in(test::dataFile("perftsuite.epd"));
    ASSERT_TRUE(in);
    PickerFixture f;
    int positions = 0;
    int32_t foreign = Moves::make(12, 28, 1);
    auto verify = [&](Board& b) {
        const std::vector<int32_t> legal = legalOf(b);
        ++positions;
        const int k = static_cast<int>(legal.size());
        // Hints: legal moves of this position where there are some, and a move of another one.
        const int32_t hints[4] = {k > 0 ? legal[0] : foreign, k > 1 ? legal[k - 1] : foreign, foreign,
                                  k > 2 ? legal[k / 2] : NO_MOVE};
        std::vector<int32_t> yielded;
        for (const auto& [m, stage] : f.pickAll(b, hints[0], hints[1], hints[2], hints[3])) yielded.push_back(m);
        std::vector<int32_t> sorted = yielded;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            << "a move twice in " << Position::fromBoard(b).toString();
        for (const int32_t m : yielded) EXPECT_TRUE(Moves::isValid(m, b)) << Moves::toAn(m);
        EXPECT_EQ(accepted(b, yielded), legal) << Position::fromBoard(b).toString();
        if (k > 0) foreign = legal[0];
    };
    for (std::string line; std::getline(in, line);) {
        Board b;
        b.setPosition(Position::fromText(line.substr(0, line.find(';'))));
        verify(b);
        for (const int32_t m : legalOf(b)) {
            b.doMove(m);
            verify(b);
            b.undoMove();
        }
    }
    EXPECT_GT(positions, 1000);
}

// The order: table move, winning and even captures by victim, the killers and the counter, the
// quiet moves, the losing captures.
TEST(StrongPicker, OrdersByStage) {
    PickerFixture f;
    Board b;
    // Bb5xc6 and Nc3xe4 win a knight and a pawn; Qd2xd6 gives the queen for a pawn.
    b.setPosition(Position::fromText("4k3/4p3/2np4/1B6/4p3/2N5/3Q4/4K3 w - - 0 1"));
    const int32_t table = Moves::parse("d2e3", b);
    const int32_t killer = Moves::parse("e1f2", b);
    const int32_t counter = Moves::parse("c3a4", b);
    const auto out = f.pickAll(b, table, killer, NO_MOVE, counter);
    ASSERT_GE(out.size(), 6u);
    EXPECT_EQ(out[0].first, table);
    EXPECT_EQ(out[0].second, StrongPicker::TABLE_MOVE);
    // Captures of a knight before that of a pawn; the queen's losing capture last of all.
    EXPECT_EQ(Moves::toAn(out[1].first), "b5c6");
    EXPECT_EQ(Moves::toAn(out[2].first), "c3e4");
    EXPECT_EQ(out[3].first, killer);
    EXPECT_EQ(out[3].second, StrongPicker::FIRST_KILLER);
    EXPECT_EQ(out[4].first, counter);
    EXPECT_EQ(out[4].second, StrongPicker::COUNTER_MOVE);
    EXPECT_EQ(out.back().second, StrongPicker::BAD_CAPTURES);
    EXPECT_EQ(Moves::toAn(out.back().first), "d2d6");
    // Skipping quiet moves leaves the table move and the captures alone.
    const auto some = f.pickAll(b, table, killer, NO_MOVE, counter, true);
    for (const auto& [m, stage] : some) EXPECT_TRUE(m == table || Moves::isCapture(m)) << Moves::toAn(m);
}

// Quiet moves by their histories: the move with the best butterfly score first.
TEST(StrongPicker, QuietMovesFollowTheHistory) {
    PickerFixture f;
    Board b;
    const int32_t liked = Moves::parse("g1f3", b);
    const int32_t disliked = Moves::parse("a2a3", b);
    f.history->updateQuiet(WHITE, liked, 2000);
    f.history->updateQuiet(WHITE, disliked, -2000);
    const auto out = f.pickAll(b, NO_MOVE, NO_MOVE, NO_MOVE, NO_MOVE);
    ASSERT_EQ(out.size(), 20u);
    EXPECT_EQ(out.front().first, liked);
    EXPECT_EQ(out.back().first, disliked);
}

// Quiescence: the captures only (capturing promotions to a queen alone), with the quiet checks
// after them when asked for; in check every evasion.
TEST(StrongPicker, QuiescenceCapturesChecksAndEvasions) {
    PickerFixture f;
    Board b;
    b.setPosition(Position::fromText("4k3/8/8/3p4/4P3/8/8/R3K3 w - - 0 1"));
    const std::vector<int32_t> captures = f.pickQuiescence(b, NO_MOVE, false);
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(Moves::toAn(captures[0]), "e4d5");
    const std::vector<int32_t> withChecks = f.pickQuiescence(b, NO_MOVE, true);
    std::vector<std::string> names;
    for (const int32_t m : withChecks) names.push_back(Moves::toAn(m));
    EXPECT_EQ(names, (std::vector<std::string>{"e4d5", "a1a8"}));
    b.setPosition(Position::fromText("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"));
    EXPECT_EQ(accepted(b, f.pickQuiescence(b, NO_MOVE, false)), legalOf(b));
}

}  // namespace
}  // namespace orrendal::strong
