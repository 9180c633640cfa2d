#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/store/StoreTestSupport.h"

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(StoreWriter, GameThreadKeepsGoingWhileACommitIsStuck) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> timedOut{false};
    auto stuckDisk = [&] {
        entered = true;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!release) {
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut = true;  // the game thread never got past setInt
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    };
    auto store = openStore(file, log, stuckDisk);
    store->setInt("laps", 0);
    // Frames go on as in the game: a hand-over the writer was busy for goes with the next one.
    while (!entered) {
        store->endFrame();
        std::this_thread::sleep_for(1ms);
    }

    // The writer is inside a commit; none of this may wait for it.
    for (int lap = 1; lap <= 1000; ++lap) {
        store->setInt("laps", lap);
        store->setInt("lap." + std::to_string(lap % 10), lap);
        ASSERT_EQ(store->getInt("laps"), lap);
        if (lap % 100 == 0) store->endFrame();
    }
    release = true;
    store->flush();
    EXPECT_FALSE(timedOut);
    store.reset();

    auto reopened = openStore(file, log);
    EXPECT_EQ(reopened->getInt("laps"), 1000);  // only the latest value of a key survives
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(reopened->getInt("lap." + std::to_string(digit)), digit == 0 ? 1000 : 990 + digit);
    }
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

int countRows(const std::string& uri) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM progress", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            rows = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

TEST(StoreWriter, QuietStoreIsCheckpointedInTheBackground) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    LogCapture log;
    auto store = openStore(file, log);
    for (int i = 0; i < 2000; ++i) store->setInt("key." + std::to_string(i), i);
    store->flush();
    EXPECT_GE(store->stats().commits, 1u);

    // immutable=1 reads the main file alone, ignoring the WAL: rows show up there only
    // once a checkpoint copied them, and the store is still open so none ran at close.
    const std::string mainFileOnly = "file:" + file.string() + "?immutable=1";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The rows land before the checkpoint's closing fsync returns and is counted.
    while ((countRows(mainFileOnly) != 2000 || store->stats().checkpoints < 1) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(countRows(mainFileOnly), 2000);
    EXPECT_GE(store->stats().checkpoints, 1u);

    // And then it rests: beginning the log afresh after that checkpoint leaves nothing for
    // another to fold in.
    const std::uint64_t checkpoints = store->stats().checkpoints;
    const std::uint64_t commits = store->stats().commits;
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(store->stats().checkpoints, checkpoints);
    EXPECT_EQ(store->stats().commits, commits);
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

}  // namespace
}  // namespace rh::test
