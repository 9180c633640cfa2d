// The computer driver: waits for the can-control flag, then drives a route in order, braking
// for its corners.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ComputerDriver.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

class ComputerDriverTest : public VehicleFixture {
protected:
    /// A car on the start line and a square route of four corners, 80 m a side.
    void buildRoute(bool loop) {
        loadScene(0, [&] {
            makeFlatGround(600);
            car = &makeTestCar("AIcar", {0, 0, 0});
            driver = &car->object().add<ComputerDriver>();
            driver->loop = loop;
            const Vec3 corners[4] = {{0, 0, 80}, {80, 0, 80}, {80, 0, 0}, {0, 0, 0}};
            for (int i = 0; i < 4; ++i) {
                ObjectRef p = createObject("Waypoint " + std::to_string(i));
                p.setPosition(corners[i]);
                driver->waypoints.push_back(p);
            }
        });
        driver->onReached = [this](int w) {
            reached.push_back(w);
            speedAtReach.push_back(car->speedKmh());
        };
    }
    VehicleController* car = nullptr;
    ComputerDriver* driver = nullptr;
    std::vector<int> reached;
    std::vector<float> speedAtReach;
};

TEST_F(ComputerDriverTest, WaitsForCanControlThenReachesEachWaypointOfTheLoopInOrder) {
    buildRoute(true);
    car->canControl = false;  // held on the grid, as a race holds its opponent
    seconds(3);
    EXPECT_TRUE(reached.empty());
    EXPECT_LT(distance(car->object().position(), {0, 0, 0}), 0.05f);

    car->canControl = true;
    float fastest = 0;
    ASSERT_TRUE(within(120, [&] {
        fastest = std::max(fastest, car->speedKmh());
        return reached.size() >= 9;
    })) << "reached " << reached.size();
    const std::vector<int> inOrder{0, 1, 2, 3, 0, 1, 2, 3, 0};
    EXPECT_EQ(reached, inOrder);
    // It brakes for the corners: slower at each corner than on the straights between them.
    for (std::size_t i = 1; i < speedAtReach.size(); ++i) EXPECT_LT(speedAtReach[i], fastest - 15.0f) << i;
    EXPECT_GT(fastest, 70.0f);
}

TEST_F(ComputerDriverTest, ARouteWithoutLoopEndsStoppedAtItsLastWaypoint) {
    buildRoute(false);
    // The first waypoint is the far end of the first straight; the start line is the last.
    ASSERT_TRUE(within(90, [&] { return driver->finished(); }));
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(within(6, [&] { return car->speedKmh() < 1.0f; }));
    const Vec3 stopped = car->object().position();
    seconds(2);
    EXPECT_LT(distance(stopped, car->object().position()), 0.1f);
    EXPECT_LT(distance(stopped, driver->waypoints.back().position()), 25.0f);
}

}  // namespace
}  // namespace rh::test
