// "Reset car": offered after a few seconds on the roof or stuck; puts the car back on its wheels.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/CarReset.h"
#include "platform/UiButton.h"
#include "platform/VehicleTypes.h"
#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

float headingOf(ObjectRef o) {
    const Vec3 f = o.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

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

TEST_F(CarResetTest, ACarOnItsRoofIsOfferedTheResetAfterThreeSecondsAndStandsUprightWhereItLay) {
    EXPECT_FALSE(reset->button.shownInScene()) << "on its wheels";
    // Roll it over where it stands, as a bad landing does.
    ObjectRef o = car->object();
    o.setPosition(o.position() + Vec3{0, 1.6f, 0});
    o.setRotation(Quat::euler(0, 35, 0) * Quat::euler(0, 0, 180));
    car->body().get()->setAngularVelocity({0, 0, 0.4f});
    seconds(2.5f);
    ASSERT_LT(dot(o.rotation() * Vec3::up(), Vec3::up()), -0.5f) << "it lies on its roof";
    EXPECT_FALSE(reset->button.shownInScene()) << "not before three seconds";
    seconds(0.6f);
    ASSERT_TRUE(reset->button.shownInScene());
    EXPECT_TRUE(reset->offered);

    const Vec3 lay = o.position();
    const float heading = headingOf(o);
    ASSERT_TRUE(reset->button.get<UiButton>()->click());
    EXPECT_FALSE(reset->button.shownInScene());
    EXPECT_EQ(car->body().get()->velocity(), Vec3{}) << "at rest";
    EXPECT_EQ(car->body().get()->angularVelocity(), Vec3{});
    frames(1);
    EXPECT_GT(dot(o.rotation() * Vec3::up(), Vec3::up()), 0.999f) << "upright";
    EXPECT_NEAR(o.position().x, lay.x, 0.01f);
    EXPECT_NEAR(o.position().z, lay.z, 0.01f);
    EXPECT_NEAR(std::remainder(headingOf(o) - heading, 360.0f), 0.0f, 0.5f) << "on its heading";
    seconds(2);
    EXPECT_LT(std::fabs(o.position().y), 0.1f) << "settled on its wheels on the road";
    EXPECT_LT(car->speedKmh(), 0.5f);
    EXPECT_FALSE(reset->button.shownInScene());
}

TEST_F(CarResetTest, ACarPushingAgainstAWallIsStuckAfterThreeSecondsButACarAtRestIsNot) {
    seconds(5);  // standing with nobody pressing is not stuck
    EXPECT_FALSE(reset->offered);
    car->object().setRotation(Quat::identity());
    PlayerVehicle::holdInput({1, 0, 0});
    ASSERT_TRUE(within(10, [&] { return car->object().position().z > -3; })) << "up against the wall";
    ASSERT_TRUE(within(5, [&] { return reset->offered; }));
    EXPECT_GE(reset->stuckFor, reset->waitSeconds);
    PlayerVehicle::holdInput({0, 0, 0});
    frames(2);
    reset->ResetCar();
    EXPECT_FALSE(reset->offered);
    EXPECT_EQ(reset->stuckFor, 0.0f);
}

}  // namespace
}  // namespace rh::test
