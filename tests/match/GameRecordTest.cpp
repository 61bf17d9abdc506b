/*
 * Checks the PGN text a game record turns into. One hand-filled record, whose three moves differ
 * in score, is compared with the whole expected text, tags and moves. The second test alters and
 * lengthens the same record to watch the line breaks and the missing FEN tag.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "GameRecord.h"

namespace orrendal {
namespace {

GameRecord blackStarts() {
    GameRecord record;
    record.round = 3;
    record.white = "Some \"Engine\"";
    record.black = "Other";
    record.fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    record.setUp = true;
    // Ply 1 is Black's half of move 1, as in the FEN, so the text opens with 1... before 2.
    // follows.
    record.startPly = 1;
    record.timeControl = "40/60";
    for (const char* san : {"e5", "Nf3", "Nc6"}) {
        MoveRecord m;
        m.san = san;
        m.hasScore = true;
        m.score = -25;
        m.depth = 9;
        // Shown in seconds, rounded to three places: 1.235s.
        m.timeUs = 1234567;
        record.moves.push_back(m);
    }
    record.moves[1].mate = true;
    // With mate set this prints as +M3, not as +0.03.
    record.moves[1].score = 3;
    record.moves[2].hasScore = false;
    record.result = 2;
    // A closing brace would end a PGN comment early, so the text must show bars instead.
    record.reason = "White loses on time {really}";
    record.termination = "time forfeit";
    return record;
}

TEST(GameRecord, PgnOfAGameFromAPositionWithBlackToMove) {
    const std::string pgn = blackStarts().toPgn();
    EXPECT_EQ(pgn,
              "[Event \"?\"]\n"
              "[Site \"?\"]\n"
              "[Date \"????.??.??\"]\n"
              "[Round \"3\"]\n"
              "[White \"Some \\\"Engine\\\"\"]\n"
              "[Black \"Other\"]\n"
              "[Result \"0-1\"]\n"
              "[SetUp \"1\"]\n"
              "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\"]\n"
              "[TimeControl \"40/60\"]\n"
              "[PlyCount \"3\"]\n"
              "[Termination \"time forfeit\"]\n"
              "\n"
              "1... e5 {-0.25/9 1.235s} 2. Nf3 {+M3/9 1.235s} 2... Nc6 {1.235s} {White loses\n"
              "on time |really|} 0-1\n"
              "\n");
}

TEST(GameRecord, MoveTextLinesStayShort) {
    GameRecord record = blackStarts();
    // The fen field stays filled: setUp alone must keep the tag out.
    record.setUp = false;
    record.startPly = 0;
    for (int i = 0; i < 200; ++i) record.moves.push_back(record.moves[size_t(i % 3)]);
    std::istringstream lines(record.toPgn());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 79u) << line;
        ++count;
    }
    EXPECT_GT(count, 40);
    EXPECT_EQ(record.toPgn().find("[FEN"), std::string::npos);
}

}  // namespace
}  // namespace orrendal
