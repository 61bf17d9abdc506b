// The one controller between the front ends and the board, game, searcher and clocks.
#pragma once

#include <atomic>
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
#include "core/Position.h"
#include "core/Scores.h"
#include "engine/UserInterface.h"
#include "game/Game.h"
#include "game/Result.h"
#include "game/TimeControl.h"
#include "game/TimeControlHandler.h"
#include "game/TimeControlListener.h"
#include "search/SearchObserver.h"
#include "search/SearchResults.h"
#include "search/Seeker.h"
#include "search/Table.h"
#include "utils/Version.h"

namespace orrendal {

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

    static constexpr int IDLE = 0;
    static constexpr int THINKING = 1;
    static constexpr int PONDERING = 2;
    static constexpr int SEARCHING = 3;

    explicit Engine(Table& table);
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
    // Like setUserName, for the player type (xboard's "computer" marks the opponent type 2).
    void setUserType(int type);

    // Moves.
    bool makeUserMove(const std::string& text);
    bool go();
    bool playOther();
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
    bool isPonderingDisabled() const { return disPonder; }
    int getPlays() const { return plays; }
    int getMaxDepth() const { return maxDepth; }
    int32_t getTargetTime() const { return targetTime; }
    int32_t getMaxTime() const { return maxTime; }
    int getResigns() const { return resigns; }
    int getAtBottom() const { return atBottom; }

    // Queries.
    bool isIdle() const { return state == IDLE; }
    bool isThinking() const { return state == THINKING; }
    bool isPondering() const { return state == PONDERING; }
    bool isSearching() const { return state == SEARCHING; }
    bool isPlaying() const { return plays != -1; }
    bool isUsersTurn() const;
    int getSide() const;
    bool isGameInProgress() const;
    Result getResult() const;
    std::shared_ptr<TimeControl> getTimeControl() const;
    std::optional<std::string> getHint() const;
    std::string getGameDesc() const;
    std::string getBoardString() const;
    std::string getTableString() const;
    std::string getSeekerString() const;
    std::string getSearchResultString(const SearchResults& results) const;
    std::string getResultPvString(const SearchResults& results) const;
    std::string getLegalMovesString() const;

private:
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
    bool launchSearch(int kind, std::unique_ptr<Board> root, int64_t target, int64_t max);
    // A thread the system refused is said in one line on the console, as the other notes of the
    // program's threads are: the engine has no writer of its own, and the user must hear of it.
    static void sayRefused(const std::string& line);
    // score is the search's view of the move, for the engine's own resignation test.
    void startMoveWorker(int mv, uint64_t generation, std::optional<int> score);
    void makeEngineMove(int mv, uint64_t generation, std::optional<int> score);
    void allocateTime(int32_t& target, int32_t& max) const;
    Board copyBoard() const;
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
    mutable std::mutex gameMutex;  // board, game, lcsr, lcpr, ponderRootKey
    Board board;
    Game game;
    Seeker seeker;
    std::unique_ptr<TimeControlHandler> tcHandler;

    mutable std::mutex uiMutex;
    std::vector<UserInterface*> ui;

    // Guards the launch of workers, searchThread and the saved ponder setting of the stops.
    mutable std::mutex launchMutex;
    std::thread searchThread;
    struct MoveWorker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex moveWorkersMutex;
    std::list<MoveWorker> moveWorkers;

    std::atomic<int> state{IDLE};
    std::atomic<int> plays{1};
    std::atomic<bool> force{false};
    std::atomic<bool> post{true};
    std::atomic<bool> ponderOn{false};  // the ponder setting (ponder() is the operation)
    std::atomic<bool> disPonder{false};
    // A count rather than a flag, so that two overlapping forgetting stops do not undo each other.
    std::atomic<int> forgetAboutMove{0};
    std::atomic<bool> ponderingHasJustBegun{false};
    std::atomic<int64_t> startPonderingMillis{0};
    std::atomic<int> hint{NO_MOVE};
    std::optional<SearchResults> lcsr;
    std::optional<SearchResults> lcpr;
    uint64_t ponderRootKey = 0;  // the position lcpr belongs to
    std::atomic<int> maxDepth{64};
    std::atomic<int32_t> targetTime{10000};
    std::atomic<int32_t> maxTime{30000};
    std::atomic<int> resigns{-Scores::INFINITY_SCORE};
    std::atomic<int> atBottom{0};

    // A forgetting stop bumps the generation; a move worker created before it drops its move.
    std::atomic<uint64_t> moveGeneration{0};
    // Engine moves decided but not yet played and followed by their pondering.
    std::atomic<int> movesInFlight{0};
    std::atomic<bool> closing{false};
    std::atomic<bool> pendingClear{false};
    // Under launchMutex: how many stops are under way, and the ponder setting they restore.
    int stopDepth = 0;
    bool savedPonder = false;
};

}  // namespace orrendal
