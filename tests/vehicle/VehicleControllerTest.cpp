// The vehicle controller on the physics world: suspension, driving, the published values, the
// driving behaviours and the can-control flag.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vehicle/VehicleScene.h"

namespace rh::test {
namespace {

using VehicleDriving = VehicleFixture;

float headingOf(ObjectRef o) { return std::atan2(o.forward().x, o.forward().z) * kRadToDeg; }

TEST_F(VehicleDriving, ACarSettlesOnItsSpringsAtItsModelledRideHeight) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0.3f, 0});  // dropped from a little above the road
    });
    seconds(3);
    float load = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(car->contact(i).grounded) << i;
        load += car->contact(i).load;
    }
    EXPECT_NEAR(load, car->mass * 9.81f, car->mass * 9.81f * 0.03f);
    EXPECT_NEAR(car->object().position().y, 0.0f, 0.03f);
    EXPECT_LT(car->speedKmh(), 0.2f);
    ObjectRef wheel = car->object().child("Wheel FL");
    EXPECT_NEAR(wheel.position().y, 0.35f, 0.03f);  // the wheel model stands on the road
}

TEST_F(VehicleDriving, PublishedSpeedIsKilometresPerHourOfTheBodysVelocity) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, -400});
    });
    seconds(0.5f);
    EXPECT_LT(VehicleController::StaticSpeed, 1.0f);
    car->input.throttle = 1;
    seconds(5);
    const float kmh = VehicleController::StaticSpeed;
    EXPECT_FLOAT_EQ(kmh, 3.6f * car->body().get()->velocity().length());
    EXPECT_GT(kmh, 60.0f);
    // The same figure as the distance covered: a tenth of a second at that speed.
    const Vec3 before = car->object().position();
    frames(6);
    const float covered = distance(before, car->object().position()) / 0.1f * 3.6f;
    EXPECT_NEAR(covered, 0.5f * (kmh + VehicleController::StaticSpeed), kmh * 0.03f);
    EXPECT_GE(car->gear(), 2);  // the gearbox shifted on its own

    // Backing up: the speed is a magnitude.
    car->input.throttle = -1;
    ASSERT_TRUE(within(20, [&] { return car->forwardSpeed() < -4.0f; }));
    EXPECT_EQ(car->gear(), -1);
    EXPECT_FLOAT_EQ(VehicleController::StaticSpeed, 3.6f * car->body().get()->velocity().length());
    EXPECT_GT(VehicleController::StaticSpeed, 14.0f);
}

TEST_F(VehicleDriving, EveryPublishingControllerWritesAndNothingResetsTheValues) {
    VehicleController *fast = nullptr, *parked = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        fast = &makeTestCar("Fast", {0, 0, -300});
        parked = &makeTestCar("Parked", {20, 0, 0});
    });
    fast->publishValues = false;
    fast->input.throttle = 1;
    seconds(4);
    EXPECT_GT(fast->speedKmh(), 40.0f);
    EXPECT_LT(VehicleController::StaticSpeed, 1.0f);  // only the parked car publishes
    fast->publishValues = true;
    parked->publishValues = false;
    frames(1);
    EXPECT_FLOAT_EQ(VehicleController::StaticSpeed, fast->speedKmh());
    fast->object().hide();  // a vehicle out of the scene writes nothing more; the value stays
    const float last = VehicleController::StaticSpeed;
    seconds(1);
    EXPECT_FLOAT_EQ(VehicleController::StaticSpeed, last);
}

TEST_F(VehicleDriving, SteeringEasesWithSpeed) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, -400});
    });
    car->input.steer = 1;
    seconds(1);
    const float atRest = car->steerAngle();
    EXPECT_NEAR(atRest, 34.0f, 0.5f);
    car->input = {1, 0, 0};
    ASSERT_TRUE(within(20, [&] { return car->speedKmh() > 110; }));
    car->input.steer = 1;
    frames(20);
    EXPECT_LT(car->steerAngle(), atRest * 0.6f);
    EXPECT_GT(car->steerAngle(), 5.0f);
}

TEST_F(VehicleDriving, ACarThatCannotBeControlledHoldsStillAndTakesNoInput) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, 0});
    });
    car->canControl = false;
    PlayerVehicle::registerVehicle(*car);
    PlayerVehicle::enableControl(*car);
    PlayerVehicle::holdInput({1, 1, 0});
    seconds(0.5f);
    const Vec3 at = car->object().position();
    const float heading = headingOf(car->object());
    seconds(3);
    EXPECT_LT(distance(at, car->object().position()), 0.02f);
    EXPECT_NEAR(headingOf(car->object()), heading, 0.1f);
    EXPECT_LT(car->speedKmh(), 0.1f);
    EXPECT_FLOAT_EQ(car->steerAngle(), 0.0f);
    EXPECT_FLOAT_EQ(car->appliedInput().throttle, 0.0f);

    // A computer driver's input is refused just the same.
    PlayerVehicle::disableControl(*car);
    car->input = {1, 1, 0};
    seconds(2);
    EXPECT_LT(distance(at, car->object().position()), 0.02f);

    // Switched on, the same input drives it away.
    car->canControl = true;
    seconds(2);
    EXPECT_GT(distance(at, car->object().position()), 3.0f);
}

TEST_F(VehicleDriving, ACarThatCannotBeControlledHoldsStillOnASlope) {
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        ObjectRef slope = createObject("Slope");
        slope.setPosition({0, -0.5f, 0});
        slope.setRotation(Quat::euler(6, 0, 0));  // about 10 % downhill ahead
        slope.add<BoxCollider>().size = {100, 1, 100};
        car = &makeTestCar("Car", {0, 0.4f, 0});
    });
    car->canControl = false;
    seconds(1);
    const Vec3 at = car->object().position();
    seconds(4);
    EXPECT_LT(distance(at, car->object().position()), 0.02f);
}

TEST_F(VehicleDriving, DriftBehaviourHandbrakeTurnAtSpeedIsADrift) {
    VehicleSettings::selectDrivingBehaviour(VehicleSettings::kDrift);
    VehicleController* car = nullptr;
    loadScene(0, [&] {
        makeFlatGround();
        car = &makeTestCar("Car", {0, 0, -300});
    });
    car->input.throttle = 1;
    EXPECT_TRUE(holdsFor(0.5f, [] { return !VehicleController::IsDriftNow; }));
    ASSERT_TRUE(within(15, [&] {
        EXPECT_FALSE(VehicleController::IsDriftNow) << "straight, at " << car->speedKmh();
        return car->speedKmh() > 70;
    }));
    car->input = {0.6f, 1, 1};  // yank the handbrake and turn in
    EXPECT_TRUE(within(1.5f, [] { return VehicleController::IsDriftNow; }));
    EXPECT_GT(std::fabs(car->rearSidewaysSlip()), 0.25f);
}

TEST_F(VehicleDriving, StraightDrivingIsNeverADriftInAnyBehaviour) {
    for (int behaviour = 0; behaviour < VehicleSettings::kDrivingBehaviours; ++behaviour) {
        SCOPED_TRACE(behaviour);
        VehicleSettings::selectDrivingBehaviour(behaviour);
        VehicleController* car = nullptr;
        loadScene(behaviour, [&] {
            makeFlatGround();
            car = &makeTestCar("Car", {0, 0, -600});
        });
        auto straight = [] { return !VehicleController::IsDriftNow; };
        float top = 0;
        car->input.throttle = 1;
        EXPECT_TRUE(holdsFor(10, [&] {
            top = std::max(top, car->speedKmh());
            return straight();
        }));
        EXPECT_GT(top, 120.0f);
        car->input.throttle = -1;  // brake hard to a stop, then back up
        EXPECT_TRUE(holdsFor(7, straight));
        EXPECT_LT(car->forwardSpeed(), -2.0f);
        car->input.throttle = 0;
        EXPECT_TRUE(holdsFor(1, straight));
        EXPECT_LT(std::fabs(car->object().position().x), 1.0f) << "kept straight";
    }
}

/// Full lock with a little throttle from 60 km/h, for two seconds after the turn-in.
struct Turn {
    float yawRate = 0;   // mean, degrees per second
    float rearSlip = 0;  // largest rear sideways slip
};

TEST_F(VehicleDriving, BehavioursDifferInGripSteeringAndStability) {
    Turn turns[VehicleSettings::kDrivingBehaviours];
    for (int behaviour = 0; behaviour < VehicleSettings::kDrivingBehaviours; ++behaviour) {
        VehicleSettings::selectDrivingBehaviour(behaviour);
        VehicleController* car = nullptr;
        loadScene(behaviour, [&] {
            makeFlatGround();
            car = &makeTestCar("Car", {0, 0, -300});
        });
        car->input.throttle = 1;
        ASSERT_TRUE(within(10, [&] { return car->speedKmh() > 60; }));
        car->input = {0.4f, 1, 0};
        frames(30);
        float turned = 0, last = headingOf(car->object());
        Turn& t = turns[behaviour];
        for (int i = 0; i < 120; ++i) {
            frames(1);
            const float h = headingOf(car->object());
            turned += std::remainder(h - last, 360.0f);
            last = h;
            t.rearSlip = std::max(t.rearSlip, std::fabs(car->rearSidewaysSlip()));
        }
        t.yawRate = turned / 2.0f;
        EXPECT_GT(t.yawRate, 10.0f) << behaviour;  // every one turns right
    }
    const Turn &standard = turns[0], &sport = turns[1], &drift = turns[2], &arcade = turns[3];
    // Only the drift behaviour lets the tail out; the others hold it and run wide.
    EXPECT_GT(drift.rearSlip, 0.4f);
    for (const Turn* t : {&standard, &sport, &arcade}) EXPECT_LT(t->rearSlip, 0.2f);
    // Sport turns in sharper than standard, semi-arcade grips harder still.
    EXPECT_GT(sport.yawRate, standard.yawRate * 1.1f);
    EXPECT_GT(arcade.yawRate, sport.yawRate * 1.1f);
}

}  // namespace
}  // namespace rh::test
