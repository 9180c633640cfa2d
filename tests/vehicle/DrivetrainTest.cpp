/*
 * Checks the engine and gearbox functions by calling them directly, with no scene or physics.
 * Curve and gearbox are default-constructed and most expectations are written in terms of their
 * fields, so retuning a default need not break them. Gear changes are played out by calling
 * autoShift() repeatedly with a 0.01 s step on one GearState. The last test covers the numbered
 * settings choices.
 */
#include <gtest/gtest.h>

#include "platform/VehicleSettings.h"
#include "vehicle/DrivingBehaviour.h"
#include "vehicle/Drivetrain.h"

namespace rh::drivetrain {
namespace {

TEST(VehicleDrivetrain, TorqueCurvePeaksBetweenIdleAndTheRedLineAndTheLimiterCuts) {
    const EngineCurve e;
    EXPECT_FLOAT_EQ(engineTorque(e, e.peakTorqueRpm, 1), e.peakTorque);
    EXPECT_FLOAT_EQ(engineTorque(e, e.idleRpm, 1), e.idleFactor * e.peakTorque);
    EXPECT_LT(engineTorque(e, e.redlineRpm - 1, 1), e.peakTorque);
    EXPECT_FLOAT_EQ(engineTorque(e, e.redlineRpm + 10, 1), 0.0f);  // the limiter
    EXPECT_LT(engineTorque(e, 5000, 0), 0.0f);                        // engine braking off the throttle
    EXPECT_FLOAT_EQ(engineTorque(e, e.idleRpm, 0), 0.0f);             // none at idle: it cannot push a car at rest
    // Part throttle blends linearly between full-throttle torque and engine braking.
    EXPECT_FLOAT_EQ(engineTorque(e, 3000, 0.5f), 0.5f * engineTorque(e, 3000, 1) + 0.5f * engineTorque(e, 3000, 0));
    // Torque must not fall anywhere on the way from idle up to the peak, checked every 100 rpm.
    for (float rpm = e.idleRpm; rpm < e.peakTorqueRpm; rpm += 100)
        EXPECT_LE(engineTorque(e, rpm, 1), engineTorque(e, rpm + 100, 1)) << rpm;
}

TEST(VehicleDrivetrain, RpmFollowsTheWheelsAboveIdle) {
    const EngineCurve e;
    const Gearbox box;
    EXPECT_FLOAT_EQ(engineRpm(box, e, 1, 0), e.idleRpm);  // the clutch slips at a standstill
    const float w = 40;                                   // rad/s
    // The factor 60 / (2 * pi) turns rad/s into rpm: 40 rad/s is about 382 rpm at the wheel,
    // before the gear and final drive multiply it. Gear 2 uses ratios[1], as the array counts from
    // 0.
    EXPECT_NEAR(engineRpm(box, e, 2, w), w * box.ratios[1] * box.finalDrive * 60 / (2 * 3.14159265f), 0.5f);
    // Wheels turning backwards in reverse still give a positive engine speed.
    EXPECT_NEAR(engineRpm(box, e, -1, -w), w * box.reverseRatio * box.finalDrive * 60 / (2 * 3.14159265f), 0.5f);
    EXPECT_LT(overallRatio(box, -1), 0.0f);
    EXPECT_GT(overallRatio(box, 1), overallRatio(box, box.gears));
}

TEST(VehicleDrivetrain, AutomaticGearboxShiftsOneGearAtATimeWithoutDriveDuringTheShift) {
    const EngineCurve e;
    const Gearbox box;
    GearState s;
    // The gear number changes on the first step, while drive returns only once the shift has run
    // its time.
    autoShift(s, box, box.upshiftRpm + 100, 0.01f);
    EXPECT_EQ(s.gear, 2);
    EXPECT_FLOAT_EQ(wheelTorque(box, e, s, 5000, 1), 0.0f);  // mid-shift
    autoShift(s, box, box.upshiftRpm + 100, 0.01f);
    EXPECT_EQ(s.gear, 2);  // still shifting
    // 100 steps of 0.01 s make one second, enough to finish the shift; 4000 rpm calls for no
    // further change.
    for (int i = 0; i < 100; ++i) autoShift(s, box, 4000, 0.01f);
    EXPECT_EQ(s.gear, 2);
    EXPECT_GT(wheelTorque(box, e, s, 4000, 1), 0.0f);
    for (int i = 0; i < 1000; ++i) autoShift(s, box, box.upshiftRpm + 100, 0.01f);
    EXPECT_EQ(s.gear, box.gears);  // never past the top gear
    for (int i = 0; i < 1000; ++i) autoShift(s, box, box.downshiftRpm - 100, 0.01f);
    EXPECT_EQ(s.gear, 1);  // never below first
    GearState reverse{-1, 0};
    autoShift(reverse, box, box.upshiftRpm + 100, 0.01f);
    EXPECT_EQ(reverse.gear, -1);  // the driver picks reverse; the gearbox leaves it
    EXPECT_LT(wheelTorque(box, e, reverse, 3000, 1), 0.0f);
}

TEST(VehicleDrivingBehaviours, FourNumberedBehavioursAndChoicesOutsideTheRangeAreIgnored) {
    EXPECT_EQ(drivingBehaviour(0).name, "standard");
    EXPECT_EQ(drivingBehaviour(1).name, "sport");
    EXPECT_EQ(drivingBehaviour(2).name, "drift");
    EXPECT_EQ(drivingBehaviour(3).name, "semi-arcade");
    EXPECT_EQ(drivingBehaviour(9).name, "standard");

    // The 2 is taken, then 4 and -1 are ignored, so 2 must remain.
    VehicleSettings::selectDrivingBehaviour(2);
    VehicleSettings::selectDrivingBehaviour(4);
    VehicleSettings::selectDrivingBehaviour(-1);
    EXPECT_EQ(VehicleSettings::drivingBehaviour(), 2);
    VehicleSettings::selectMobileController(3);
    VehicleSettings::selectMobileController(4);
    EXPECT_EQ(VehicleSettings::mobileController(), VehicleSettings::kJoystick);
    VehicleSettings::selectMainController(0);
    VehicleSettings::selectMainController(2);
    EXPECT_EQ(VehicleSettings::mainController(), VehicleSettings::kKeyboard);
    // The settings are static and outlast this test, so it leaves fixed choices for whichever test
    // runs next in the process.
    VehicleSettings::selectDrivingBehaviour(0);
    VehicleSettings::selectMobileController(0);
    VehicleSettings::selectMainController(VehicleSettings::kMobile);
}

}  // namespace
}  // namespace rh::drivetrain
