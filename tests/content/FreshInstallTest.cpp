// The game program on a fresh data folder: the starting coins are granted once, for good.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/GameProgram.h"
#include "tests/support/TempDir.h"

namespace rh::test {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> runGame(const TempDir& dir, const std::string& script) {
    const auto file = dir / "script.txt";
    std::ofstream(file) << script;
    GameRun run = runGameProgram({"--headless", "--data-dir", (dir / "data").string(), "--script", file.string()});
    EXPECT_EQ(run.exitCode, 0);
    return run.out;
}

TEST(FreshInstall, GrantsTenThousandCoinsOnceAndTheStartSceneLeadsToTheMenu) {
    TempDir dir;
    // The game opens on the start scene, which changes to the menu after six seconds.
    const auto first =
        runGame(dir,
                "scene\nframes 359\nscene\nframes 1\nscene\nframes 1\n"
                "get LockedCars.TotalPointsText\nstore get coins\nstore get FirstTimePlay\n"
                "frames 180\npress Car Lock 0\npress Confirm Buy 0\nget LockedCars.TotalPointsText\nquit\n");
    EXPECT_EQ(first,
              (std::vector<std::string>{"ok 0", "ok frame 359", "ok 0", "ok frame 360", "ok 1", "ok frame 361",
                                        "ok $10,000", "ok 10000", "ok 1", "ok frame 541", "ok", "ok", "ok $0", "ok"}));

    // A second launch finds the grant made: the balance is what buying the $10,000 car left.
    const auto second = runGame(dir,
                                "load 1\nframes 1\nget LockedCars.TotalPointsText\nstore get coins\n"
                                "store get Car1Status\nget LockedCars.CarLockedBTN[0]\n");
    EXPECT_EQ(second, (std::vector<std::string>{"ok scene 1", "ok frame 2", "ok $0", "ok 0", "ok 1",
                                                "ok hidden"}));
}

}  // namespace
}  // namespace rh::test
