// The city's crowd size: the console's crowd command, and the running city's spawners and
// traffic following it.
#include <gtest/gtest.h>

#include <string>

#include "city/CrowdSize.h"
#include "content/SceneTable.h"
#include "platform/Object.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

class CrowdSizeTest : public GameFixture {
protected:
    void TearDown() override { CrowdSize::set(CrowdSize::kDefaultPeople, CrowdSize::kDefaultCars); }
};

TEST_F(CrowdSizeTest, TheCommandSetsPeopleAndCarsAndRefusesWhatItCannotRead) {
    EXPECT_EQ(CrowdSize::people(), 300);
    EXPECT_EQ(CrowdSize::cars(), 30);
    EXPECT_EQ(run("crowd 1000 100"), "ok");
    EXPECT_EQ(CrowdSize::people(), 1000);
    EXPECT_EQ(CrowdSize::cars(), 100);
    EXPECT_EQ(run("crowd 3000"), "ok");
    EXPECT_EQ(CrowdSize::cars(), 100) << "the cars stay as they were";
    EXPECT_EQ(run("crowd 99999999999 99999999999"), "ok");
    EXPECT_EQ(CrowdSize::people(), CrowdSize::kMostPeople) << "held at the most, never wrapped";
    EXPECT_EQ(CrowdSize::cars(), CrowdSize::kMostCars);

    for (const char* bad : {"crowd", "crowd many", "crowd -5", "crowd 10 -1", "crowd 10 x", "crowd 1 2 3"}) {
        EXPECT_EQ(run(bad), "error usage: crowd <people> [cars]") << bad;
        EXPECT_EQ(CrowdSize::people(), CrowdSize::kMostPeople) << bad << " changes nothing";
    }
    EXPECT_EQ(run("help crowd"), "ok crowd <people> [cars]");
}

TEST_F(CrowdSizeTest, TheRunningCityFollowsTheTrafficAtOnceAndThePeopleByTheNextWave) {
    registerGameScenes();
    ASSERT_EQ(run("load 2"), "ok scene 2");
    run("frames 3");
    const auto count = [](const char* tag) { return findObjectsWithTag(tag).size(); };
    // People carry the shootable tag now; gunmen share it, so count the walkers by name.
    const auto pedestrians = [] {
        std::size_t n = 0;
        for (ObjectRef o : findObjectsWithTag("AIPerson")) n += o.name() == "Pedestrian";
        return n;
    };
    const std::size_t cars = count("Car"), people = pedestrians();
    EXPECT_EQ(people, 32u) << "a spawner on each of the sixteen blocks, two people each at the start";

    EXPECT_EQ(run("crowd 1200 37"), "ok");
    run("frames 2");
    EXPECT_EQ(count("Car"), cars + 7 * 2) << "seven traffic cars more, each with its collider";
    EXPECT_EQ(run("crowd 1200 25"), "ok");
    run("frames 2");
    EXPECT_EQ(count("Car"), cars - 5 * 2) << "the newest go first";

    run("frames 900");  // past the next wave, 15 s on; nobody has lived out a lifetime yet
    EXPECT_EQ(pedestrians(), people + 16 * 7)
        << "a block's wave is now 7.5 of 1,200; the first wave's part of a person left over makes it 7.875";
}

}  // namespace
}  // namespace rh::test
