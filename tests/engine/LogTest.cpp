// The log is written from the game thread and from the store's threads at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"

namespace rh {
namespace {

using namespace std::chrono_literals;

// What happened, in order, from any thread.
struct Events {
    std::mutex mutex;
    std::vector<std::string> seen;
    void add(std::string what) {
        const std::lock_guard lock(mutex);
        seen.push_back(std::move(what));
    }
};

TEST(Log, RemovingASinkWaitsForTheLineItIsWriting) {
    Log log;
    Events events;
    std::atomic<bool> writing{false};
    const int id = log.addSink([&](std::string_view line) {
        events.add("begin " + std::string(line));
        writing = true;
        std::this_thread::sleep_for(50ms);  // a slow disk
        events.add("end " + std::string(line));
    });
    std::thread storeThread([&] { log.line("could not save"); });
    while (!writing) std::this_thread::yield();
    log.removeSink(id);  // the log file closes right after this
    events.add("removed");
    storeThread.join();
    log.line("after");
    EXPECT_THAT(events.seen, testing::ElementsAre("begin could not save", "end could not save", "removed"));
}

TEST(Log, LinesFromManyThreadsArriveWholeWhileSinksComeAndGo) {
    Log log;
    std::string written;  // unguarded: only one line may be in a sink at a time
    log.addSink([&](std::string_view line) {
        written += line;
        written += '\n';
    });
    std::vector<std::thread> writers;
    constexpr int kLines = 2000;
    for (int t = 0; t < 3; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) log.line("thread " + std::to_string(t));
        });
    }
    std::atomic<int> extra{0};
    for (int i = 0; i < 500; ++i) log.removeSink(log.addSink([&](std::string_view) { ++extra; }));
    for (std::thread& w : writers) w.join();
    int lines = 0;
    for (const char c : written) lines += c == '\n' ? 1 : 0;
    EXPECT_EQ(lines, 3 * kLines);
    EXPECT_EQ(written.find("thread 0thread"), std::string::npos);
}

TEST(Log, ASinkThatLogsHasItsLineDeliveredAfterTheCurrentOne) {
    Log log;
    std::vector<std::string> seen;
    log.addSink([&](std::string_view line) {
        seen.emplace_back(line);
        if (line == "disk full") log.line("LOG: the log file could not take a line");
    });
    log.line("disk full");
    EXPECT_THAT(seen, testing::ElementsAre("disk full", "LOG: the log file could not take a line"));
}

}  // namespace
}  // namespace rh
