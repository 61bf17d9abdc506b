#include "search/SearchPool.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "core/Board.h"
#include "search/SearchObserver.h"
#include "utils/ThreadStarter.h"

namespace orrendal {

namespace {

// Helpers never report; their searchers still need someone to tell.
class Silent : public SearchObserver {
public:
    void update(const SearchResults&) override {}
    void finished() override {}
};

Silent silent;

}  // namespace

struct SearchPool::Helper {
    Helper(std::unique_ptr<Searcher> searcher, uint64_t seen) : searcher(std::move(searcher)), seen(seen) {}
    std::unique_ptr<Searcher> searcher;
    std::thread thread;
    uint64_t seen;
    bool quit = false;
};

SearchPool::SearchPool(SearchObserver& observer, Table& table, const SearchStyle& style)
    : observer(observer), shared(table), style(&style), main(style.make(observer, shared, 0)) {}

SearchPool::~SearchPool() { resize(1); }

int SearchPool::resize(int threads) {
    threads = std::clamp(threads, 1, MAX_THREADS);
    const int helpersWanted = threads - 1;
    if (static_cast<int>(helpers.size()) > helpersWanted) {
        {
            std::lock_guard lock(mutex);
            for (std::size_t i = helpersWanted; i < helpers.size(); ++i) helpers[i]->quit = true;
        }
        wake.notify_all();
        for (std::size_t i = helpersWanted; i < helpers.size(); ++i) helpers[i]->thread.join();
        helpers.resize(helpersWanted);
    }
    // A refused thread is left out, and the next one asked for in its place.
    for (int attempts = helpersWanted - static_cast<int>(helpers.size()); attempts > 0; --attempts) {
        auto helper = std::make_unique<Helper>(style->make(silent, shared, getThreads()), searchNumber);
        Helper* h = helper.get();
        std::optional<std::thread> thread = ThreadStarter::start("SearchHelper", [this, h] { helperLoop(*h); });
        if (!thread) continue;
        helper->thread = std::move(*thread);
        helpers.push_back(std::move(helper));
    }
    shared.setThreads(getThreads());
    return getThreads();
}

void SearchPool::setStyle(const SearchStyle& next) {
    if (&next == style) return;
    style = &next;
    main = style->make(observer, shared, 0);
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < helpers.size(); ++i)
        helpers[i]->searcher = style->make(silent, shared, static_cast<int>(i) + 1);
}

void SearchPool::helperLoop(Helper& helper) {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return helper.quit || helper.seen != searchNumber; });
        if (helper.quit) return;
        helper.seen = searchNumber;
        const SearchLimits& given = *shared.limits;
        Searcher& searcher = *helper.searcher;
        lock.unlock();
        try {
            if (searcher.prepare(*root, given)) searcher.deepen();
        } catch (const std::exception&) {
            // A helper that cannot search (no memory for its board) leaves the work to the others.
        }
        lock.lock();
        if (--running == 0) parked.notify_all();
    }
}

void SearchPool::stopHelpers() {
    shared.stop.request();
    std::unique_lock lock(mutex);
    parked.wait(lock, [this] { return running == 0; });
}

void SearchPool::search(const Board& board, const SearchLimits& searchLimits) {
    shared.stop.begin();
    const bool helped = !helpers.empty();
    if (helped) {
        root = std::make_unique<Board>(board);
        // Parked helpers: nothing else writes their counters now.
        for (int i = 1; i < getThreads(); ++i) shared.nodesOf(i).store(0, std::memory_order_relaxed);
    }
    {
        std::lock_guard lock(mutex);
        shared.limits = &searchLimits;
    }
    // Thread 0 counts the table's generation before any helper stores in it.
    if (!main->prepare(board, searchLimits)) return;
    if (helped) {
        // Every helper begins with the first line, which leaves nothing out.
        shared.shown.clear();
        {
            std::lock_guard lock(mutex);
            running = static_cast<int>(helpers.size());
            ++searchNumber;
        }
        wake.notify_all();
    }
    try {
        main->deepen();
    } catch (...) {
        if (helped) stopHelpers();
        throw;
    }
    // Thread 0 is done: every helper stops at once, and the observer hears of the end only when
    // all of them are parked again.
    if (helped) stopHelpers();
    main->finish();
}

}  // namespace orrendal
