/*
 * Puts two writers on one progress file, first as separate processes and then as two stores inside
 * this process. Each writes keys of its own plus the common key "shared". Afterwards a newly
 * opened store must find every private key and a valid winner for the common one, with nothing
 * logged.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/store/StoreTestSupport.h"

#ifndef RH_STORE_KILL_WRITER
#error "RH_STORE_KILL_WRITER must name the store_kill_writer program"
#endif

namespace rh::test {
namespace {

namespace fs = std::filesystem;
using testing::AnyOf;
using testing::IsEmpty;

TEST(StoreSharing, TwoProcessesWritingAtOnceKeepEveryKey) {
    TempDir dir;
    const fs::path file = dir / "progress.db";
    constexpr int kKeys = 2000;
    ChildProcess a({RH_STORE_KILL_WRITER, "keys", file.string(), "a.", std::to_string(kKeys), "1"});
    ChildProcess b({RH_STORE_KILL_WRITER, "keys", file.string(), "b.", std::to_string(kKeys), "2"});
    // Both processes are started before either is waited for, so that their writes can overlap.
    ASSERT_TRUE(a.running());
    ASSERT_TRUE(b.running());
    EXPECT_EQ(a.wait(), 0) << "first writer logged a failure or crashed";
    EXPECT_EQ(b.wait(), 0) << "second writer logged a failure or crashed";

    LogCapture log;
    auto store = openStore(file, log);
    for (int i = 0; i < kKeys; ++i) {
        ASSERT_EQ(store->getInt("a." + std::to_string(i)), i + 1) << i;
        ASSERT_EQ(store->getInt("b." + std::to_string(i)), i + 1) << i;
    }
    // Which process commits last is up to timing, so either value is right.
    EXPECT_THAT(store->getInt("shared"), AnyOf(1, 2));
    EXPECT_THAT(log.lines(), IsEmpty());
}

TEST(StoreSharing, LaterWriteWinsAndUntouchedKeysAreNotRewritten) {
    for (const bool firstWritesFirst : {true, false}) {
        SCOPED_TRACE(firstWritesFirst ? "first store writes first" : "second store writes first");
        TempDir dir;
        const fs::path file = dir / "progress.db";
        LogCapture log;
        auto first = openStore(file, log);
        auto second = openStore(file, log);
        // Swapping the roles shows that the order of the writes decides, not the order in which
        // the stores were opened.
        SqliteStore& earlier = firstWritesFirst ? *first : *second;
        SqliteStore& later = firstWritesFirst ? *second : *first;

        earlier.setInt("shared", 1);
        earlier.flush();
        later.setInt("shared", 2);
        later.flush();
        // The earlier store still holds shared = 1 in memory; writing another key must
        // not carry that stale value back to the file.
        earlier.setInt("earlier.only", 5);
        earlier.flush();
        // Not flushed on purpose of the check: closing the store below has to save it.
        later.setInt("later.only", 6);
        first.reset();
        second.reset();

        auto reopened = openStore(file, log);
        EXPECT_EQ(reopened->getInt("shared"), 2);
        EXPECT_EQ(reopened->getInt("earlier.only"), 5);
        EXPECT_EQ(reopened->getInt("later.only"), 6);
        EXPECT_THAT(log.lines(), IsEmpty());
    }
}

}  // namespace
}  // namespace rh::test
