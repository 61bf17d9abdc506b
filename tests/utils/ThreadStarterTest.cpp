#include "utils/ThreadStarter.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string>

namespace orrendal {
namespace {

TEST(ThreadStarterTest, StartsANamedThreadAndRefusesOnlyTheStartsItIsToldTo) {
    std::string seenName;
    // Linux keeps 15 characters of a thread name plus the terminating zero, so the 25 given here
    // are cut.
    std::optional<std::thread> t = ThreadStarter::start("AVeryLongThreadNameIndeed", [&] {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        seenName = name;
    });
    ASSERT_TRUE(t.has_value());
    t->join();
    EXPECT_EQ(seenName, "AVeryLongThread");

    std::atomic<int> runs{0};
    // The next two starts return nothing and do not run their function; the third runs, so the
    // count ends at 1.
    ThreadStarter::refuseNext(2);
    EXPECT_FALSE(ThreadStarter::start("Refused", [&] { ++runs; }).has_value());
    EXPECT_FALSE(ThreadStarter::start("Refused", [&] { ++runs; }).has_value());
    std::optional<std::thread> third = ThreadStarter::start("Started", [&] { ++runs; });
    ASSERT_TRUE(third.has_value());
    third->join();
    EXPECT_EQ(runs, 1);
}

// Every thread's stack counts against a limit on address space: the program's threads take a
// small one, which a search to the deepest ply fits in many times over.
TEST(ThreadStarterTest, ThreadsGetASmallStack) {
    std::size_t size = 0;
    std::optional<std::thread> t = ThreadStarter::start("Stack", [&] {
        pthread_attr_t attr;
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
        pthread_attr_getstacksize(&attr, &size);
        pthread_attr_destroy(&attr);
    });
    ASSERT_TRUE(t.has_value());
    t->join();
    EXPECT_GT(size, 0u);
    EXPECT_LE(size, ThreadStarter::STACK_BYTES);
}

}  // namespace
}  // namespace orrendal
