// "Reset car" for a stuck car (a car on its roof: tests/content/DrivingSceneKitTest.cpp).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/CarReset.h"
#include "platform/UiButton.h"
#include "platform/VehicleTypes.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

class CarResetTest : public VehicleFixture {
protected:
    void SetUp() override {
        declareVehicleTypes(TypeRegistry::instance());  // the button calls ResetCar by its name
        loadScene(0, [&] {
            makeFlatGround();
            car = &makeTestCar("Car", {12, 0, -30}, 35);
            ObjectRef wall = createObject("Wall");
            wall.setPosition({12, 1.5f, 0});
            wall.add<BoxCollider>().size = {20, 3, 1};
            ObjectRef button = createObject("Reset Car Button");
            reset = &createObject("Car Reset").add<CarReset>();
            button.add<UiButton>().bind(*reset, "ResetCar");
            reset->button = button;
        });
        PlayerVehicle::registerVehicle(*car);
        PlayerVehicle::enableControl(*car);
        frames(30);
    }
    VehicleController* car = nullptr;
    CarReset* reset = nullptr;
};

TEST_F(CarResetTest, ACarPushingAgainstAWallIsStuckAfterThreeSecondsButACarAtRestIsNot) {
    seconds(5);  // standing with nobody pressing is not stuck
    EXPECT_FALSE(reset->offered);
    car->object().setRotation(Quat::identity());
    PlayerVehicle::holdInput({1, 0, 0});
    ASSERT_TRUE(within(10, [&] { return car->object().position().z > -3; })) << "up against the wall";
    ASSERT_TRUE(within(5, [&] { return reset->offered; }));
    EXPECT_GE(reset->stuckFor, reset->waitSeconds);
    ASSERT_TRUE(reset->button.get<UiButton>()->click());
    EXPECT_FALSE(reset->offered);
    EXPECT_FALSE(reset->button.shownInScene());
    EXPECT_EQ(reset->stuckFor, 0.0f);
    PlayerVehicle::holdInput({0, 0, 0});  // let go: no longer stuck, nothing more is offered
    seconds(4);
    EXPECT_FALSE(reset->offered);
}

}  // namespace
}  // namespace rh::test
