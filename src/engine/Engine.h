// The one controller between the front ends and the board, game, searcher and clocks.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/Moves.h"
#include "core/Pieces.h"
#include "core/Position.h"
#include "core/Scores.h"
#include "engine/UserInterface.h"
#include "game/Game.h"
#include "game/Result.h"
#include "game/TimeControl.h"
#include "game/TimeControlHandler.h"
#include "game/TimeControlListener.h"
#include "search/SearchLimits.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/classic/Seeker.h"
#include "search/Table.h"
#include "utils/Version.h"

namespace orrendal {

// What the host tells of itself, for the record of every new game: the user's login name for
// White, and the machine for the site. The program's start-up asks the system; none given leaves
// the record's names as they were.
struct HostNames {
    std::optional<std::string> userName;
    std::optional<std::string> site;
};

// Operations are meant to be called from one front-end thread at a time; the engine's own
// workers (searches, the engine's move, the clock watcher) run concurrently with it. The game
// board and record are guarded by a mutex held only for short reads and changes, never while
// a search is being stopped; every text that plays moves is rendered on a private copy of
// the board, or under that mutex.
class Engine : public SearchObserver, public TimeControlListener {
public:
    static inline const std::string NAME = NAME_AND_VERSION;
    // Each engine builds its own control from this text, so that no two engines share clocks.
    static inline const std::string DEF_TIME_CONTROL = "600";

    // What the engine's one searching worker is doing.
    enum class State { IDLE, THINKING, PONDERING, SEARCHING };

    explicit Engine(Table& table, HostNames host = {});
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Takes down every search and move worker for good: nothing reaches the front ends after it
    // returns. The quitting front end calls it before its goodbye; the destructor does it too.
    void close();

    void registerUI(UserInterface* ui);
    // Lets the work under way run to its end: the search for the engine's move or the user's
    // search, and the move the engine then plays, with all it tells the front ends. Pondering is
    // turned off first, so that nothing follows them. For a front end whose input has ended.
    void finishWork();

    // Game setup.
    void newGame();
    void newGame(const Position& position);
    void setPosition(const std::string& fen);
    void setTimeControl(std::shared_ptr<TimeControl> tc);
    void setEvent(const std::string& text);
    void setSite(const std::string& text);
    // Digits with at most one '.'; anything else raises std::invalid_argument("invalid round").
    void setRound(const std::string& text);
    void setUserName(const std::string& name);
    // Like setUserName, for the player type (xboard's "computer" marks the opponent a computer).
    void setUserType(int type);

    // Moves.
    bool makeUserMove(const std::string& text);
    bool go();
    bool playOther();
    // side is WHITE, BLACK or NO_SIDE.
    void play(int side, bool think);
    bool moveNow();
    void enterForceMode();
    int undoPlies(int n);
    int redoPlies(int n);

    // Thinking, pondering and user searches.
    void think();
    bool ponder();
    void search();
    bool stopSearching();
    void setPonder(bool on);
    void update(const SearchResults& results) override;
    void finished() override;
    void timeout() override;

    // Settings.
    void disablePondering();
    void flipBoard();
    void setMaxDepth(int depth);
    void setResigns(int value);
    void setStopOnMate(bool on);
    void setDoNull(bool on);
    void setDoFutile(bool on);
    bool getStopOnMate() const;
    bool getDoNull() const;
    bool getDoFutile() const;
    void setPost(bool on) { post = on; }
    void setTargetTime(int32_t millis) { targetTime = millis; }
    void setMaxTime(int32_t millis) { maxTime = millis; }

    // The table is never touched under a running search: a resize is refused then
    // (std::logic_error "a search is running"), a clear is deferred to the search's end.
    void resizeTable(int32_t slots);
    void clearTable();
    int32_t getTableSizeInSlots() const;
    int64_t getTableSizeInBytes() const;

    // Flags and limits.
    bool getPost() const { return post; }
    bool getForce() const { return force; }
    bool getPonder() const;
    bool isPonderingDisabled() const;
    int getPlays() const { return plays; }
    int getMaxDepth() const { return maxDepth; }
    int32_t getTargetTime() const { return targetTime; }
    int32_t getMaxTime() const { return maxTime; }
    int getResigns() const;
    int getAtBottom() const;

    // Queries.
    bool isIdle() const { return state == State::IDLE; }
    bool isThinking() const { return state == State::THINKING; }
    bool isPondering() const { return state == State::PONDERING; }
    bool isSearching() const { return state == State::SEARCHING; }
    bool isPlaying() const { return plays != NO_SIDE; }
    bool isUsersTurn() const;
    int getSide() const;
    bool isGameInProgress() const;
    Result getResult() const;
    std::shared_ptr<TimeControl> getTimeControl() const;
    // A private copy of the game board, for a text that plays moves on it.
    Board copyBoard() const;
    std::optional<std::string> getHint() const;
    std::string getGameDesc() const;
    std::string getBoardString() const;
    std::string getTableString() const;
    std::string getSeekerString() const;
    std::string getSearchResultString(const SearchResults& results) const;
    std::string getResultPvString(const SearchResults& results) const;

private:
    // The one way a thread of the engine waits for another: it looks again after every yield of
    // the processor, or after every nap where the awaited thread needs the processor itself.
    template <typename Predicate>
    static void waitUntil(Predicate done, std::chrono::milliseconds nap = std::chrono::milliseconds(0)) {
        while (!done()) {
            if (nap.count() > 0)
                std::this_thread::sleep_for(nap);
            else
                std::this_thread::yield();
        }
    }

    // Stops any running search and waits for it, and for an engine move decided but not yet
    // played; with forget, the ending search's move and such a pending move are dropped.
    void stop(bool forget);
    void waitUntilIdle();
    bool workUnderWay();
    void beginStop();
    void endStop();

    void startThinking();
    void thinkIfEnginesTurn();
    void reply(int userMove);
    // False when nothing was started: not idle, nothing to search, or no thread to be had.
    bool launchSearch(State kind, std::unique_ptr<Board> root, int64_t target, int64_t max);
    // A thread the system refused is said in one line on the console, as the other notes of the
    // program's threads are: the engine has no writer of its own, and the user must hear of it.
    static void sayRefused(const std::string& line);
    // score is the search's view of the move, for the engine's own resignation test.
    void startMoveWorker(int mv, uint64_t generation, std::optional<int> score);
    void makeEngineMove(int mv, uint64_t generation, std::optional<int> score);
    void allocateTime(int32_t& target, int32_t& max) const;
    std::vector<UserInterface*> frontEnds() const;
    // Sends one notification to every front end on the calling thread; the list is copied under
    // its lock, which no front end then holds while it prints.
    template <typename... Params, typename... Args>
    void notifyAll(void (UserInterface::*notification)(Params...), const Args&... args) const {
        for (UserInterface* u : frontEnds()) (u->*notification)(args...);
    }
    // The prologue of undo and redo: false when there is no move to step over; otherwise a
    // running search is stopped and its move forgotten, with force held meanwhile.
    bool stopBeforeStepping(bool back);
    static bool isLegal(int mv, Board& board);

    Table& table;
    const HostNames host;

    // Guards the game and what belongs to one of its positions: taken for short reads and
    // changes, after launchMutex where both are held.
    mutable std::mutex gameMutex;
    Board board;
    Game game;
    std::optional<SearchResults> lcsr;
    std::optional<SearchResults> lcpr;
    uint64_t ponderRootKey = 0;  // the position lcpr belongs to
    int hint = NO_MOVE;
    int resigns = -Scores::INFINITY_SCORE;
    int atBottom = WHITE;

    // The searcher keeps its own order between threads; the clock watcher is made and replaced
    // on the front end's thread alone.
    Seeker seeker;
    std::unique_ptr<TimeControlHandler> tcHandler;

    // Guards the front ends' list: a registration against the copies the notifications take.
    mutable std::mutex uiMutex;
    std::vector<UserInterface*> ui;

    // Guards the launch of search workers and what has to agree with it: the worker last
    // launched, the stops under way with the ponder setting they restore, the refusal of
    // pondering, and a clear of the table put off until the running search ends.
    mutable std::mutex launchMutex;
    std::thread searchThread;
    int stopDepth = 0;
    bool savedPonder = false;
    bool disPonder = false;
    bool pendingClear = false;

    // Guards the list of move workers; each says for itself when it is done.
    struct MoveWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex moveWorkersMutex;
    std::list<MoveWorker> moveWorkers;

    // The flags and settings that threads read without a lock.
    std::atomic<State> state{State::IDLE};
    std::atomic<int> plays{BLACK};
    std::atomic<bool> force{false};
    std::atomic<bool> post{true};
    std::atomic<bool> ponderOn{false};  // the ponder setting (ponder() is the operation)
    // A count rather than a flag, so that two overlapping forgetting stops do not undo each other.
    std::atomic<int> forgetAboutMove{0};
    std::atomic<bool> ponderingHasJustBegun{false};
    std::atomic<int64_t> startPonderingMillis{0};
    std::atomic<int> maxDepth{SearchLimits::MAX_DEPTH};
    std::atomic<int32_t> targetTime{10000};
    std::atomic<int32_t> maxTime{30000};
    // A forgetting stop bumps the generation; a move worker created before it drops its move.
    std::atomic<uint64_t> moveGeneration{0};
    // Engine moves decided but not yet played and followed by their pondering.
    std::atomic<int> movesInFlight{0};
    std::atomic<bool> closing{false};
};

}  // namespace orrendal
