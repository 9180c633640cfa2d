#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/store/StoreTestSupport.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;
using testing::SizeIs;

// Fails the next `left` commits; runs on the writer thread.
struct FailNextCommits {
    std::atomic<int> left{0};
    std::atomic<int> failed{0};

    std::function<bool()> hook() {
        return [this] {
            if (left.load() <= 0) return false;
            --left;
            ++failed;
            return true;
        };
    }
};

// Each flush forces one more attempt, so this walks through an outage without sleeping.
void flushUntilHealthy(SqliteStore& store, const FailNextCommits& faults) {
    for (int i = 0; i < 100 && faults.left.load() > 0; ++i) store.flush();
    store.flush();
}

TEST(StoreFailure, FailedCommitsKeepValuesLogOnceAndSaveLater) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    FailNextCommits faults;
    auto store = openStore(file, log, faults.hook());
    store->setInt("saved.before", 11);
    store->flush();

    for (int outage = 1; outage <= 2; ++outage) {
        SCOPED_TRACE(outage);
        faults.left = 4;
        const int failedBefore = faults.failed;
        const std::string key = "during.outage." + std::to_string(outage);
        store->setInt(key, 7 * outage);
        store->flush();  // returns once an attempt failed
        EXPECT_GT(faults.failed.load(), failedBefore);
        EXPECT_EQ(store->getInt(key), 7 * outage);
        {
            LogCapture peerLog;
            auto peer = openStore(file, peerLog);
            EXPECT_EQ(peer->getInt(key), 0) << "a failed commit must not reach the file";
            EXPECT_EQ(peer->getInt("saved.before"), 11);
        }
        flushUntilHealthy(*store, faults);
        EXPECT_EQ(faults.left.load(), 0);
        EXPECT_THAT(log.linesWith("could not save progress to " + file.string()), SizeIs(outage));
        EXPECT_THAT(log.linesWith("works again"), SizeIs(outage));
    }
    EXPECT_THAT(log.lines(), SizeIs(4));
    store.reset();

    LogCapture reopenLog;
    auto reopened = openStore(file, reopenLog);
    EXPECT_EQ(reopened->getInt("saved.before"), 11);
    EXPECT_EQ(reopened->getInt("during.outage.1"), 7);
    EXPECT_EQ(reopened->getInt("during.outage.2"), 14);
}

TEST(StoreFailure, RetriesOnItsOwnWithoutAFlush) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    FailNextCommits faults;
    faults.left = 3;
    auto store = openStore(file, log, faults.hook());
    store->setInt("coins", 40);
    store->endFrame();  // the frame ends; no flush ever asks for the write

    LogCapture peerLog;
    auto peer = openStore(file, peerLog);
    // Backoff totals a few hundred ms for three failures; the bound only guards a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool arrived = false;
    while (!arrived && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        store->endFrame();  // frames go on, handing over what the writer was too busy to take
        peer.reset();
        peer = openStore(file, peerLog);
        arrived = peer->getInt("coins") == 40;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(faults.failed.load(), 3);
    EXPECT_THAT(log.linesWith("could not save"), SizeIs(1));
}

TEST(StoreFailure, UncreatableFolderKeepsProgressInMemoryAndWritesNothingLater) {
    TempDir dir;
    const fs::path blocker = dir / "blocker";
    writeFile(blocker, {'x'});  // a regular file where a folder is needed: fails for root too
    const fs::path file = blocker / "saves" / "progress.db";
    LogCapture log;
    auto store = openStore(file, log);
    EXPECT_FALSE(store->saving());
    store->setInt("coins", 5);
    for (int i = 0; i < 3; ++i) store->flush();
    EXPECT_EQ(store->getInt("coins"), 5);
    ASSERT_THAT(log.lines(), SizeIs(1));
    EXPECT_THAT(log.lines()[0], testing::HasSubstr("cannot create folder " + blocker.string()));
    EXPECT_THAT(log.lines()[0], testing::HasSubstr("nothing will be saved this run"));

    // Whatever this run holds may be first-start defaults: it must not land in a folder
    // that turns up later in the run.
    fs::remove(blocker);
    store->setInt("coins", 10000);
    store->flush();
    store.reset();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(log.lines(), SizeIs(1));
}

TEST(StoreFailure, ClosingDuringAnOutageReportsTheLossAndReturns) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    {
        auto store = openStore(file, log);
        store->setInt("kept", 1);
    }
    {
        auto store = openStore(file, log, [] { return true; });
        store->setInt("a", 1);
        store->setInt("b", 2);
    }  // must not hang on a disk that never recovers
    EXPECT_THAT(log.linesWith("could not save progress to"), SizeIs(1));
    const auto lost = log.linesWith("they are lost");
    ASSERT_THAT(lost, SizeIs(1));
    EXPECT_THAT(lost[0], testing::HasSubstr("could not save 2 changes to " + file.string()));

    LogCapture reopenLog;
    auto reopened = openStore(file, reopenLog);
    EXPECT_EQ(reopened->getInt("kept"), 1);
    EXPECT_EQ(reopened->getInt("a"), 0);
}

}  // namespace
}  // namespace rh::test
