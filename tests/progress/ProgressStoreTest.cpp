#include <gtest/gtest.h>

#include <filesystem>

#include "engine/store/SqliteStore.h"
#include "progress/ProgressStore.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

using ProgressStoreTest = EngineFixture;

TEST_F(ProgressStoreTest, FreshInstallReadsZeroEverywhereAndWritesReplaceWhole) {
    TempDir dir;
    engine->setStore(SqliteStore::open({dir / "progress.db", {}, {}, false, {}}));
    for (std::string_view key : ProgressStore::kAllKeys) EXPECT_EQ(ProgressStore::read(key), 0) << key;

    // Two owners of the balance write their own copies: the last one wins.
    ProgressStore::write(ProgressStore::kCoins, 10000 - 3500);
    ProgressStore::write(ProgressStore::kCoins, 10000 + 120);
    EXPECT_EQ(ProgressStore::read(ProgressStore::kCoins), 10120);
    // Keys are exact and case-sensitive.
    EXPECT_EQ(ProgressStore::read("Coins"), 0);

    // A scene change makes the writes durable; a new process sees them.
    engine->registerScene(1, "menu", [] {});
    ASSERT_TRUE(engine->loadNow(1));
    auto same = SqliteStore::open({dir / "progress.db", {}, {}, false, {}});
    EXPECT_EQ(same->getInt("coins"), 10120);
}

}  // namespace
}  // namespace rh::test
