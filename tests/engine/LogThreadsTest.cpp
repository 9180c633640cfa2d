/*
 * Runs the log under several threads while sinks are added and removed. The first test has writer
 * threads send numbered lines to one lasting sink, while the main thread cycles short-lived ones,
 * and then checks that nothing was lost, torn or reordered within a thread. The second checks that
 * once removeSink returns, the removed sink gets no further call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace rh::test {
namespace {

// The store's writer and checkpoint threads log while the game adds and removes sinks (the
// console's capture comes and goes): the ThreadSanitizer build runs these.

constexpr int kThreads = 4;
constexpr int kLinesEach = 2000;

TEST(EngineLog, LinesFromManyThreadsReachASteadySinkWholeAndInOrderWhileOthersComeAndGo) {
    Log log;
    std::mutex mutex;
    std::map<int, std::vector<int>> seen;  // thread -> line numbers, in arrival order
    std::vector<std::string> malformed;
    int mainLines = 0;
    log.addSink([&](std::string_view line) {
        int thread = -1, number = -1;
        const std::string text(line);
        // Guards the containers on the test's own side, so the checks on them do not lean on the
        // log's locking.
        std::lock_guard lock(mutex);
        if (text == "SCENE: main thread line")
            ++mainLines;
        else if (std::sscanf(text.c_str(), "STORE: thread %d line %d", &thread, &number) != 2 ||
            text != "STORE: thread " + std::to_string(thread) + " line " + std::to_string(number))
            malformed.push_back(text);
        else
            seen[thread].push_back(number);
    });

    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&log, &go, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kLinesEach; ++i) log.line("STORE: thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    go = true;
    std::atomic<int> transientCalls{0};
    for (int i = 0; i < 300; ++i) {
        const int id = log.addSink([&transientCalls](std::string_view) { ++transientCalls; });
        // Logged while the transient sink is in place, so each of the 300 rounds gives it at least
        // one call.
        log.line("SCENE: main thread line");
        log.removeSink(id);
    }
    // The checks below read the results without the mutex, so every writer must have finished
    // first.
    for (auto& w : writers) w.join();

    // The message is evaluated only on failure, so front() is never called on an empty vector.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
    EXPECT_EQ(mainLines, 300);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads));
    for (const auto& [thread, numbers] : seen) {
        // Must be an ASSERT: the loop below indexes up to kLinesEach and would run past a shorter
        // vector.
        ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kLinesEach)) << "thread " << thread;
        for (int i = 0; i < kLinesEach; ++i) ASSERT_EQ(numbers[i], i) << "thread " << thread;
    }
    EXPECT_GE(transientCalls.load(), 300);  // each transient sink heard at least the main thread's own line
}

TEST(EngineLog, ASinkIsNeverCalledOnceItsRemovalHasReturned) {
    Log log;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) log.line("STORE: could not save progress");
    });
    int lateCalls = 0;
    for (int i = 0; i < 200; ++i) {
        // Like the console: the sink's owner goes away right after removing it.
        auto removed = std::make_shared<std::atomic<bool>>(false);
        // The sink holds its own shares of both flags, so even a call that came too late would
        // touch live memory and be counted.
        auto late = std::make_shared<std::atomic<int>>(0);
        const int id = log.addSink([removed, late](std::string_view) {
            if (*removed) ++*late;
        });
        std::this_thread::yield();
        // Has to wait out a call already in progress; otherwise that call could see the flag set
        // just below and count as late.
        log.removeSink(id);
        *removed = true;
        std::this_thread::yield();
        lateCalls += *late;
    }
    stop = true;
    writer.join();
    EXPECT_EQ(lateCalls, 0);
}

}  // namespace
}  // namespace rh::test
