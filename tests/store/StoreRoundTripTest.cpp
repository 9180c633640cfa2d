/*
 * Checks that what goes in through setInt comes back from getInt, first from memory, then through
 * a second store on the same file, and finally after all stores have closed. One test uses few but
 * awkward keys and values, the other many keys overwritten several times. Both require an empty
 * log, so a save that failed and was reported also fails the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "tests/store/StoreTestSupport.h"

namespace rh::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::int32_t>>;

// Keys differing only in case must stay apart, and so must "a" and the three-byte key with a NUL
// inside, which would collide if keys were cut at the first NUL.
const Entries& sampleEntries() {
    static const Entries entries = {
        {"coins", 120},
        {"Coins", -7},
        {"COINS", 3},
        {"track.alpine.best_ms", 83125},
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"minus.one", -1},
        {"", 42},
        {"schlüssel", 9},
        {std::string(300, 'k'), 300},
        {std::string("a\0b", 3), 5},
        {"a", 6},
    };
    return entries;
}

void expectEntries(const SqliteStore& store, const Entries& entries) {
    for (const auto& [key, value] : entries) {
        EXPECT_EQ(store.getInt(key), value) << "key \"" << key << "\"";
    }
    // Near misses of real keys: a lookup that ignored case, trimmed spaces or matched prefixes
    // would return something other than 0 here.
    for (const char* never : {"coin", "coins ", "cOins", "b", "unknown"}) {
        EXPECT_EQ(store.getInt(never), 0) << "key \"" << never << "\"";
    }
}

TEST(StoreRoundTrip, ValuesSurviveFlushAndReopen) {
    TempDir dir;
    LogCapture log;
    const auto file = dir / "progress.db";
    auto first = openStore(file, log);
    first->setInt("coins", 1);  // overwritten below: the last write wins
    for (const auto& [key, value] : sampleEntries()) first->setInt(key, value);
    expectEntries(*first, sampleEntries());  // served from memory at once

    // The second store reads the file, not the first one's memory, so the queued writes must be on
    // disk first.
    first->flush();
    {
        SCOPED_TRACE("second store while the first is still open");
        auto second = openStore(file, log);
        expectEntries(*second, sampleEntries());
    }
    first.reset();
    {
        SCOPED_TRACE("after both closed");
        auto third = openStore(file, log);
        expectEntries(*third, sampleEntries());
    }
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

TEST(StoreRoundTrip, ManyKeysAcrossManyBatchesAllArrive) {
    TempDir dir;
    LogCapture log;
    const auto file = dir / "progress.db";
    constexpr int kKeys = 20000;
    {
        auto store = openStore(file, log);
        for (int round = 0; round < 3; ++round) {
            // Each round changes every value: key.5 gets 15, then 16, then 17, so a leftover from
            // an earlier round is recognisable.
            for (int i = 0; i < kKeys; ++i) store->setInt("key." + std::to_string(i), i * 3 + round);
            if (round == 1) store->flush();
        }
    }  // the destructor saves what the last round queued
    auto reopened = openStore(file, log);
    for (int i = 0; i < kKeys; ++i) {
        ASSERT_EQ(reopened->getInt("key." + std::to_string(i)), i * 3 + 2) << "key." << i;
    }
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

}  // namespace
}  // namespace rh::test
