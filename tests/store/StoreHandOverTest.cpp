#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/store/BatchWriter.h"
#include "engine/store/Checkpointer.h"
#include "engine/store/ProgressFile.h"
#include "tests/store/StoreTestSupport.h"

namespace rh {

/// Holds the writer's queue from another thread, as the writer does while it takes a batch.
struct BatchWriterQueueHold {
    explicit BatchWriterQueueHold(BatchWriter& writer)
        : thread_([this, &writer] {
              const std::lock_guard queue(writer.mutex_);
              std::unique_lock lock(mutex_);
              held_ = true;
              cv_.notify_all();
              cv_.wait(lock, [this] { return released_; });
          }) {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return held_; });
    }
    ~BatchWriterQueueHold() { release(); }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
    bool released_ = false;
    std::thread thread_;
};

namespace test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// A writer on a fresh progress file, as the store builds it.
struct OpenWriter {
    explicit OpenWriter(const fs::path& file) : file(file), log(capture.sink()), checkpointer(file, log) {
        KeyMap values;
        OpenedProgressFile opened = openProgressFile(file, ProgressFileRequest{}, values, log);
        EXPECT_EQ(opened.access, ProgressAccess::Saving);
        writer = std::make_unique<BatchWriter>(file, std::move(opened.db), std::function<bool()>{}, log,
                                               checkpointer);
        checkpointer.start();
        writer->start();
    }
    ~OpenWriter() { close(); }
    void close() {
        if (writer) writer->stop();
        writer.reset();
        checkpointer.stop();
    }
    KeyMap reopen() {
        close();
        KeyMap values;
        ProgressFileRequest request;
        request.mayWrite = false;
        StoreLog readLog(capture.sink());
        (void)openProgressFile(file, request, values, readLog);
        return values;
    }

    fs::path file;
    LogCapture capture;
    StoreLog log;
    Checkpointer checkpointer;
    std::unique_ptr<BatchWriter> writer;
};

TEST(StoreHandOver, OfferWhileTheWriterHoldsTheQueueKeepsEveryChangeForTheNextOffer) {
    TempDir dir;
    OpenWriter open(dir.path() / "progress.db");
    const std::string coins = "Coins";
    const std::string stars = "Stars";
    const std::string car = "LastCar";
    std::vector<BatchWriter::Change> unsent{{&coins, 10}, {&stars, 1}};

    BatchWriterQueueHold hold(*open.writer);
    // If offer waited on the queue this would never return: the hold lasts until release().
    EXPECT_FALSE(open.writer->offer(unsent));
    EXPECT_THAT(unsent, testing::ElementsAre(BatchWriter::Change{&coins, 10}, BatchWriter::Change{&stars, 1}));
    // The next frame's changes join the ones still waiting, in order.
    unsent.emplace_back(&coins, 25);
    unsent.emplace_back(&car, 3);
    EXPECT_FALSE(open.writer->offer(unsent));
    EXPECT_EQ(unsent.size(), 4U);
    hold.release();

    EXPECT_TRUE(open.writer->offer(unsent));
    EXPECT_TRUE(unsent.empty());
    open.writer->flush();
    EXPECT_GE(open.writer->commits(), 1U);
    const KeyMap saved = open.reopen();
    EXPECT_EQ(saved.size(), 3U);
    EXPECT_EQ(saved.at("Coins"), 25);  // the latest value of a key written twice
    EXPECT_EQ(saved.at("Stars"), 1);
    EXPECT_EQ(saved.at("LastCar"), 3);
}

TEST(StoreHandOver, AnEmptyOfferSucceedsEvenWhileTheQueueIsHeld) {
    TempDir dir;
    OpenWriter open(dir.path() / "progress.db");
    BatchWriterQueueHold hold(*open.writer);
    std::vector<BatchWriter::Change> none;
    EXPECT_TRUE(open.writer->offer(none));
}

#if defined(__linux__)
/// Thread ids of this process.
std::set<int> threadIds() {
    std::set<int> ids;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) ids.insert(std::stoi(entry.path().filename()));
    return ids;
}

/// The nice value of one of this process's threads, from its stat line; -100 when unreadable.
int niceOf(int tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(in, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) return -100;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // After the name: state is field 3, nice is field 19.
    for (int index = 3; index <= 19; ++index) {
        if (!(fields >> field)) return -100;
    }
    return std::stoi(field);
}

/// A thread's name as the kernel keeps it, or "" when it is gone.
std::string nameOf(int tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

TEST(StoreHandOver, WriterAndCheckpointThreadsRunBelowTheGameThreadAndTheGameThreadStaysAsItWas) {
    TempDir dir;
    const int gameThread = static_cast<int>(syscall(SYS_gettid));
    const int gameNice = niceOf(gameThread);
    const int gamePolicy = sched_getscheduler(gameThread);
    ASSERT_NE(gameNice, -100);
    const std::set<int> before = threadIds();
    LogCapture log;
    auto store = openStore(dir.path() / "progress.db", log);

    // The writer must not take the core from a frame when it wakes, yet keep its share on a busy
    // core; the checkpointer may wait for an idle one.
    const std::map<std::string, int> wanted = {{"rh-store-write", SCHED_BATCH}, {"rh-checkpoint", SCHED_IDLE}};
    // The writer low enough to wait for a frame's end, not so low that other programs on a busy
    // core starve it past the 50 ms in which a change must reach the disk.
    const std::map<std::string, int> wantedNices = {{"rh-store-write", 10}, {"rh-checkpoint", 19}};
    std::map<std::string, int> policies;
    std::map<std::string, int> nices;
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
        policies.clear();
        nices.clear();
        for (const int tid : threadIds()) {
            // Only the store's own: a sanitizer's runtime may start a thread of its own here.
            if (const std::string name = nameOf(tid); before.count(tid) == 0 && name.starts_with("rh-")) {
                policies[name] = sched_getscheduler(tid);
                nices[name] = niceOf(tid);
            }
        }
        // Each thread lowers itself as it starts, so give them a moment.
        if (policies == wanted && nices == wantedNices) break;
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < deadline);

    EXPECT_EQ(policies, wanted);
    EXPECT_EQ(nices, wantedNices);
    EXPECT_EQ(niceOf(gameThread), gameNice);
    EXPECT_EQ(sched_getscheduler(gameThread), gamePolicy);
}
#endif

}  // namespace
}  // namespace test
}  // namespace rh
