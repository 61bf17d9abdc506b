/*
 * Plays one game as a loop over single moves. Each turn first tests whether the position already
 * ends the game, then sends the mover the position and its limits, charges the time used, matches
 * the answer to a legal move, records it and plays it on the board. Every ending goes through end,
 * directly or by way of lose, which also names the loser and the kind of fault. Clocks, score runs
 * and the move text are locals, so nothing carries over in this code from one game to the next
 * except what the two engines keep.
 */
#include "MatchGame.h"

#include <cctype>

#include "core/Board.h"
#include "core/LegalMoves.h"
#include "core/Moves.h"
#include "core/Position.h"

namespace orrendal {

namespace {

constexpr const char* COLOUR[2] = {"White", "Black"};

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void end(GameRecord& record, int result, const std::string& reason, const std::string& termination) {
    record.result = result;
    record.reason = reason;
    record.termination = termination;
}

// The result follows from the loser: a losing WHITE gives 2, a losing BLACK gives 1.
void lose(GameRecord& record, int loser, GameRecord::Loss loss, const std::string& reason,
          const std::string& termination) {
    end(record, loser == WHITE ? 2 : 1, reason, termination);
    record.loss = loss;
    record.loser = loser;
}

// A fault of an engine that is not answering, as the record names it.
void loseByFailure(GameRecord& record, int side, UciEngine::Failure failure, const std::string& when) {
    if (failure == UciEngine::Failure::Crash)
        lose(record, side, GameRecord::Loss::Crash, std::string(COLOUR[side]) + "'s engine crashed" + when, "abandoned");
    else
        lose(record, side, GameRecord::Loss::Timeout, std::string(COLOUR[side]) + "'s engine does not answer" + when,
             "abandoned");
}

}  // namespace

bool MatchGame::insufficientMaterial(const Board& b) { return b.hasInsufficientMaterial(); }

void MatchGame::play(UciEngine& white, UciEngine& black, const Position& opening, GameRecord& record) const {
    Position start = opening;
    // Cleared on the copy before it is turned into text, so the caller's opening stays as it was.
    start.opcodes = 0;
    record.fen = start.toString();
    record.setUp = record.fen != Position::INITIAL_FEN;
    record.startPly = start.ply;
    record.timeControl = tc.pgnText();
    Board board;
    board.setPosition(start);
    UciEngine* engines[2] = {&white, &black};

    // White is prepared first; if it fails, the game is lost without a move and black is not
    // asked.
    for (int side : {WHITE, BLACK}) {
        const UciEngine::Failure f = engines[side]->newGame();
        if (f != UciEngine::Failure::None) return loseByFailure(record, side, f, " before the game");
    }

    const std::string position = record.setUp ? "position fen " + record.fen : "position startpos";
    std::string played;
    // Clocks run in microseconds, while the time control gives its base and increment in
    // milliseconds.
    int64_t remainingUs[2] = {tc.baseMs * 1000, tc.baseMs * 1000};
    int movesMade[2] = {0, 0};
    int drawRun = 0;
    int lowRun[2] = {0, 0}, highRun[2] = {0, 0};

    for (;;) {
        const int side = board.state->side;
        LegalMoves legal(board);
        // No legal move is tested before the draw rules, so a mate given on the hundredth idle ply
        // still counts as a mate. The side to move is the one mated.
        if (legal.empty()) {
            if (board.isChecked()) return end(record, side == WHITE ? 2 : 1, std::string(COLOUR[side ^ 1]) + " mates", "normal");
            return end(record, 3, "Draw by stalemate", "normal");
        }
        if (board.drawnBy3xRepetition()) return end(record, 3, "Draw by threefold repetition", "normal");
        if (board.state->idle >= 100) return end(record, 3, "Draw by the fifty-move rule", "normal");
        if (insufficientMaterial(board)) return end(record, 3, "Draw by insufficient mating material", "normal");

        std::string go;
        int64_t limitUs = moveTimeoutUs;
        switch (tc.kind) {
        case MatchTimeControl::Kind::Clock: {
            // The clock may stand below zero by up to the margin, but the engine is told 0. With
            // -20 ms left and a margin of 50 ms it reads 0 and is still waited for 30 ms.
            const int64_t w = std::max<int64_t>(0, remainingUs[WHITE] / 1000);
            const int64_t b = std::max<int64_t>(0, remainingUs[BLACK] / 1000);
            go = "go wtime " + std::to_string(w) + " btime " + std::to_string(b) + " winc " +
                 std::to_string(tc.incrementMs) + " binc " + std::to_string(tc.incrementMs);
            // Moves left in the current period, counting this one: with 40 moves a period, 39 made
            // gives 1 and 40 made gives 40 again.
            if (tc.moves > 0) go += " movestogo " + std::to_string(tc.moves - movesMade[side] % tc.moves);
            limitUs = remainingUs[side] + marginUs;
            break;
        }
        case MatchTimeControl::Kind::MoveTime:
            go = "go movetime " + std::to_string(tc.moveTimeMs);
            limitUs = tc.moveTimeMs * 1000 + marginUs;
            break;
        case MatchTimeControl::Kind::Nodes:
            go = "go nodes " + std::to_string(tc.nodes);
            break;
        }

        // Each move in played carries its own leading space, so " moves" needs none after it. The
        // whole game is sent every time, from the opening on.
        const UciEngine::Answer answer =
            engines[side]->go(played.empty() ? position : position + " moves" + played, go, limitUs);
        if (answer.failure == UciEngine::Failure::Crash) return loseByFailure(record, side, answer.failure, "");
        const bool clocked = tc.kind != MatchTimeControl::Kind::Nodes;
        // Without a clock a missing answer is an engine failure; with one, the same timeout
        // becomes a loss on time below.
        if (answer.failure == UciEngine::Failure::Timeout && !clocked)
            return loseByFailure(record, side, answer.failure, " to go");
        bool flag = answer.failure == UciEngine::Failure::Timeout;
        if (tc.kind == MatchTimeControl::Kind::Clock) {
            remainingUs[side] -= answer.elapsedUs;
            // Tested before the increment is added, so the increment cannot rescue a move that
            // came too late.
            flag = flag || remainingUs[side] < -marginUs;
        } else if (tc.kind == MatchTimeControl::Kind::MoveTime) {
            flag = flag || answer.elapsedUs > tc.moveTimeMs * 1000 + marginUs;
        }
        if (flag) return lose(record, side, GameRecord::Loss::Time, std::string(COLOUR[side]) + " loses on time", "time forfeit");

        int32_t move = NO_MOVE;
        const std::string text = lower(answer.move);
        // The answer is compared as lower-case text with every legal move, so only a move the
        // board allows can be played.
        for (int32_t m : legal)
            if (lower(Moves::toAn(m)) == text) move = m;
        if (move == NO_MOVE)
            return lose(record, side, GameRecord::Loss::Illegal,
                        std::string(COLOUR[side]) + " plays an illegal move: " + (answer.move.empty() ? "(none)" : answer.move),
                        "rules infraction");

        if (tc.kind == MatchTimeControl::Kind::Clock) {
            remainingUs[side] += tc.incrementMs * 1000;
            ++movesMade[side];
            // A finished period adds a full base time to what is left: at 40/60 the fortieth move
            // brings 60 more seconds.
            if (tc.moves > 0 && movesMade[side] % tc.moves == 0) remainingUs[side] += tc.baseMs * 1000;
        }
        MoveRecord made;
        // The SAN text depends on the position before the move, so it must be made before doMove.
        made.san = Moves::toSan(move, board);
        made.hasScore = answer.hasScore;
        made.mate = answer.mate;
        made.score = answer.score;
        made.depth = answer.depth;
        made.timeUs = answer.elapsedUs;
        record.moves.push_back(made);
        board.doMove(move);
        played += " " + text;

        // Adjudication reads the mover's own view of the position it has just left.
        const bool high = answer.hasScore && (answer.mate ? answer.score > 0 : answer.score >= adjudication.resignScore);
        const bool low = answer.hasScore && (answer.mate ? answer.score < 0 : answer.score <= -adjudication.resignScore);
        highRun[side] = high ? highRun[side] + 1 : 0;
        lowRun[side] = low ? lowRun[side] + 1 : 0;
        const bool quiet = answer.hasScore && !answer.mate && std::abs(answer.score) <= adjudication.drawScore;
        // One run covers both sides in turn, so it counts plies; that is why it is held against
        // twice drawCount below.
        drawRun = quiet ? drawRun + 1 : 0;
        if (adjudication.resignCount > 0) {
            for (int x : {WHITE, BLACK})
                if (lowRun[x] >= adjudication.resignCount && highRun[x ^ 1] >= adjudication.resignCount) {
                    // The game may have ended on the board with this very move: the rules come first.
                    LegalMoves replies(board);
                    // Leaving the loop lets the next turn find no legal move and record the mate
                    // or stalemate.
                    if (replies.empty()) break;
                    return lose(record, x, GameRecord::Loss::None, std::string(COLOUR[x]) + " loses by adjudication",
                                "adjudication");
                }
        }
        if (adjudication.drawCount > 0 && drawRun >= 2 * adjudication.drawCount &&
            board.state->ply / 2 + 1 >= adjudication.drawAfter) {
            LegalMoves replies(board);
            if (!replies.empty()) return end(record, 3, "Draw by adjudication", "adjudication");
        }
    }
}

}  // namespace orrendal
