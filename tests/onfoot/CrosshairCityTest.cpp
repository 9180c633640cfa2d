// The crosshair in the city: red over the people and the traffic, which walk and drive on
// kinematic bodies, white again once they are out of its volume.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/CaseName.h"
#include "tests/support/GameFixture.h"

namespace rh::test {
namespace {

constexpr const char* kWhite = "ok 1 1 1 1";
constexpr const char* kRed = "ok 1 0 0 1";

struct AimCase {
    const char* name;
    int scene;
    bool spawnPedestrian;  // else one of the traffic cars
    friend void PrintTo(const AimCase& c, std::ostream* out) { *out << c.name; }
};

class CrosshairInTheCity : public GameFixture, public ::testing::WithParamInterface<AimCase> {};

std::string at(Vec3 p) { return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z); }

TEST_P(CrosshairInTheCity, TurnsRedOverThemAndWhiteWhenTheyLeave) {
    registerGameScenes();
    const std::string index = std::to_string(GetParam().scene);
    ASSERT_EQ(run("load " + index), "ok scene " + index);
    run("frames 5");
    ASSERT_EQ(run("exit"), "ok");
    run("frames 20");
    ASSERT_EQ(run("place @person 20 0.1 -52 90"), "ok");  // an open street, away from the car
    run("frames 30");
    ASSERT_EQ(run("get Crosshair.CrosshairMark"), kWhite) << "nothing to aim at yet";

    // Where the view, tilted down, is at a person's chest: some 9 m ahead of the camera.
    const ObjectRef view = findObject("Crosshair Volume");
    ASSERT_TRUE(view);
    const float along = (view.position().y - 1.0f) / -view.forward().y;
    ASSERT_GT(along, 4.5f) << "the volume starts just past the player";
    Vec3 aim = view.position() + view.forward() * along;
    aim.y = 0.15f;

    std::string target;
    if (GetParam().spawnPedestrian) {
        ASSERT_EQ(run("spawn Pedestrian " + at(aim)), "ok Pedestrian");
        target = "Target#" + std::to_string(std::stoi(run("count Target").substr(3)) - 1);
    } else {
        target = "Traffic Car 0";
        ASSERT_EQ(run("place " + target + " " + at(aim) + " 90"), "ok");
    }
    run("frames 2");
    EXPECT_EQ(run("get Crosshair.CrosshairMark"), kRed) << target << " at " << run("pos " + target);
    run("frames 3");
    EXPECT_EQ(run("get Crosshair.CrosshairMark"), kRed) << "still covered";

    ASSERT_EQ(run("place " + target + " " + at(aim + Vec3{30, 0, 0})), "ok");
    run("frames 2");
    EXPECT_EQ(run("get Crosshair.CrosshairMark"), kWhite) << "gone from the volume";
}

INSTANTIATE_TEST_SUITE_P(People, CrosshairInTheCity,
                         ::testing::Values(AimCase{"PedestrianInTheDayCity", 15, true},
                                           AimCase{"TrafficCarInTheDayCity", 15, false},
                                           AimCase{"PedestrianInTheNightCity", 2, true},
                                           AimCase{"TrafficCarInTheNightCity", 2, false}),
                         CaseName());

}  // namespace
}  // namespace rh::test
