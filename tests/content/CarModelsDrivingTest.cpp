// Every car of the garage drives: after standing still on its springs it pulls away at full
// throttle, as a player who waits at the start does.
#include <gtest/gtest.h>

#include "content/CarModels.h"
#include "platform/Physics.h"
#include "platform/PlayerVehicle.h"
#include "platform/Vehicle.h"
#include "tests/support/EngineFixture.h"

namespace rh::test {
namespace {

using CarModelsDriving = EngineFixture;

TEST_F(CarModelsDriving, EveryCarPullsAwayAfterStandingStill) {
    for (int car = 0; car < CarModels::kCount; ++car) {
        VehicleController* vehicle = nullptr;
        loadScene(5, [&] {
            ObjectRef road = createObject("Road");
            road.setPosition({0, -0.5f, 0});
            auto& box = road.add<BoxCollider>();
            box.size = {300, 1, 300};
            box.navigation = NavContribution::None;
            vehicle = &makeDrivable(CarModels::build(car, {}, {1.75f, 0, -53}));
        });
        frames(60);  // a second on its springs: settled and still
        ASSERT_LT(vehicle->speedKmh(), 1.0f) << CarModels::info(car).name;
        setPlayerControl(*vehicle, true);
        PlayerVehicle::holdInput({1, 0, 0});
        frames(120);
        EXPECT_GT(vehicle->speedKmh(), 15.0f) << CarModels::info(car).name;
        PlayerVehicle::releaseInput();
    }
}

}  // namespace
}  // namespace rh::test
