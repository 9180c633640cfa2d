#include <gtest/gtest.h>

#include <cmath>

#include "vehicle/TyreModel.h"

namespace rh::tyre {
namespace {

TEST(VehicleTyreModel, CurveRisesToItsPeakFallsOffAndHoldsTheSlide) {
    const Curve c{0.1f, 0.4f, 0.7f};  // fall-off ends at 4 peaks
    EXPECT_FLOAT_EQ(curveFactor(c, 0), 0.0f);
    EXPECT_FLOAT_EQ(curveFactor(c, 1), 1.0f);
    EXPECT_FLOAT_EQ(curveFactor(c, 4), 0.7f);
    EXPECT_FLOAT_EQ(curveFactor(c, 40), 0.7f);
    EXPECT_FLOAT_EQ(curveFactor(c, -0.5f), curveFactor(c, 0.5f));
    float before = -1;
    for (int i = 0; i <= 20; ++i) {  // rising to the peak
        const float s = static_cast<float>(i) / 20;
        EXPECT_GT(curveFactor(c, s), before) << s;
        before = curveFactor(c, s);
    }
    for (int i = 1; i <= 60; ++i) {  // falling off, never below the slide
        const float s = 1.0f + static_cast<float>(i) / 20;
        EXPECT_LT(curveFactor(c, s), before) << s;
        EXPECT_GE(curveFactor(c, s), 0.7f) << s;
        before = curveFactor(c, s);
    }
}

TEST(VehicleTyreModel, SidewaysSlipIsTheSlideAgainstTheSpeedAndFadesBelowWalkingPace) {
    struct Case {
        float vx, vy, slip;
    };
    const float s14 = std::sin(std::atan(0.25f));
    const Case cases[] = {
        {10, 2.5f, s14},       // a slide of 14 degrees
        {-10, 2.5f, s14},      // reversing: measured against the speed, not its sign
        {20, -1, -1 / std::hypot(20.0f, 1.0f)},  // sliding left is negative
        {0, 6, 1},             // pushed straight sideways: the most there is
        {3, 4, 0.8f},          // at walking pace, 53 degrees still reads in full
        {1.6f, 1.2f, 0.24f},   // the same angle at 2 m/s reads as rolling: under the drift's 0.25
        {0.2f, 0.5f, 0.1f},    // creeping: next to nothing
        {0, 0, 0},             // at rest
    };
    for (const Case& c : cases) EXPECT_NEAR(sidewaysSlip(c.vx, c.vy), c.slip, 1e-6f) << c.vx << " " << c.vy;
}

TEST(VehicleTyreModel, TheForceSlipAngleKeepsItsOwnFloorOfOneMetrePerSecond) {
    struct Case {
        float vx, vy, tangent;
    };
    const Case cases[] = {
        {10, 2.5f, 0.25f},   // 14 degrees
        {-10, 2.5f, 0.25f},  // reversing
        {0.2f, 0.5f, 0.5f},  // below 1 m/s the floor stands in for the speed
        {0, 6, 6},           // pushed straight sideways
        {0, 0, 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(slipAngle(c.vx, c.vy), std::atan(c.tangent), 1e-6f) << c.vx << " " << c.vy;
}

TEST(VehicleTyreModel, SlipRatioOfLockedRollingAndSpinningWheels) {
    EXPECT_FLOAT_EQ(slipRatio(0, 10), -1.0f);   // locked
    EXPECT_FLOAT_EQ(slipRatio(10, 10), 0.0f);   // rolling
    EXPECT_FLOAT_EQ(slipRatio(20, 10), 1.0f);   // spinning at twice the road speed
    EXPECT_FLOAT_EQ(slipRatio(2, 0), 2.0f);     // spinning at rest, against the floor
    EXPECT_FLOAT_EQ(slipRatio(-10, -10), 0.0f); // rolling backwards
}

TEST(VehicleTyreModel, PureSlipsFollowTheirOwnCurves) {
    const Grip g;
    const float load = 4000;
    for (float angle : {0.02f, 0.15f, 0.3f, 0.8f}) {
        const Force f = combinedForce(g, load, 0, angle);
        EXPECT_FLOAT_EQ(f.longitudinal, 0.0f);
        EXPECT_NEAR(f.lateral, -g.lateralFriction * load * curveFactor(g.lateral, angle / g.lateral.peakSlip), 1e-2f)
            << angle;
    }
    for (float ratio : {-1.0f, -0.05f, 0.12f, 0.5f}) {
        const Force f = combinedForce(g, load, ratio, 0);
        EXPECT_FLOAT_EQ(f.lateral, 0.0f);
        EXPECT_NEAR(f.longitudinal,
                    std::copysign(g.longitudinalFriction * load * curveFactor(g.longitudinal, ratio / g.longitudinal.peakSlip),
                                  ratio),
                    1e-2f)
            << ratio;
    }
    EXPECT_FLOAT_EQ(combinedForce(g, 0, 0.3f, 0.3f).lateral, 0.0f);  // in the air
    EXPECT_FLOAT_EQ(combinedForce(g, load, 0, 0).longitudinal, 0.0f);
}

TEST(VehicleTyreModel, CombinedSlipStaysInsideTheFrictionEllipse) {
    const Grip g;
    const float load = 3000;
    for (float ratio = -1.0f; ratio <= 1.0f; ratio += 0.05f)
        for (float angle = -1.0f; angle <= 1.0f; angle += 0.05f) {
            const Force f = combinedForce(g, load, ratio, angle);
            const float x = f.longitudinal / (g.longitudinalFriction * load);
            const float y = f.lateral / (g.lateralFriction * load);
            EXPECT_LE(x * x + y * y, 1.0f + 1e-4f) << ratio << " " << angle;
        }
    // Spinning or braking a wheel leaves it less grip for the corner.
    const float cornering = std::fabs(combinedForce(g, load, 0, 0.12f).lateral);
    EXPECT_LT(std::fabs(combinedForce(g, load, 0.2f, 0.12f).lateral), cornering * 0.8f);
    EXPECT_LT(std::fabs(combinedForce(g, load, -1.0f, 0.12f).lateral), cornering * 0.5f);
}

TEST(VehicleTyreModel, ALockedWheelSlidesAgainstItsMotion) {
    const Grip g;
    const float vx = 12, vy = 4;
    const Force f = combinedForce(g, 3000, slipRatio(0, vx), slipAngle(vx, vy));
    EXPECT_LT(f.longitudinal, 0);
    EXPECT_LT(f.lateral, 0);
    const float cosine = -(f.longitudinal * vx + f.lateral * vy) /
                         (std::hypot(f.longitudinal, f.lateral) * std::hypot(vx, vy));
    EXPECT_GT(cosine, 0.9f);  // close to straight against the slide
}

TEST(VehicleTyreModel, AFreeWheelRollsWithTheRoad) {
    const Grip g;
    WheelStep s;
    s.load = 3000;
    s.longitudinalSpeed = 20;
    s.radius = 0.35f;
    float w = 0;  // a wheel touching down still
    WheelStepResult r;
    for (int i = 0; i < 30; ++i) r = stepWheel(g, s, w), w = r.angularVelocity;
    EXPECT_NEAR(w * s.radius, 20.0f, 0.05f);
    EXPECT_NEAR(r.force.longitudinal, 0.0f, 30.0f);
}

TEST(VehicleTyreModel, DriveAndBrakeTorquesWithinGrip) {
    const Grip g;
    WheelStep s;
    s.load = 3000;
    s.radius = 0.35f;

    // Moderate drive at rest pushes the car ahead; too much spins the wheel past its peak.
    s.driveTorque = 400;
    WheelStepResult r = stepWheel(g, s, 0);
    EXPECT_GT(r.force.longitudinal, 0);
    EXPECT_GT(r.slipRatio, 0);
    s.driveTorque = 5000;
    float w = 0;
    for (int i = 0; i < 60; ++i) r = stepWheel(g, s, w), w = r.angularVelocity;
    EXPECT_GT(r.slipRatio, g.longitudinal.peakSlip);
    EXPECT_LE(r.force.longitudinal, g.longitudinalFriction * s.load + 1.0f);

    // A strong brake locks a rolling wheel and it slides against the motion.
    s.driveTorque = 0;
    s.brakeTorque = 6000;
    s.longitudinalSpeed = 15;
    r = stepWheel(g, s, 15 / s.radius);
    EXPECT_FLOAT_EQ(r.angularVelocity, 0.0f);
    EXPECT_NEAR(r.slipRatio, -1.0f, 1e-5f);
    EXPECT_LT(r.force.longitudinal, -0.5f * s.load);

    // A brake stops a spinning wheel in the air but never turns it backwards.
    s.load = 0;
    r = stepWheel(g, s, 5);
    EXPECT_FLOAT_EQ(r.angularVelocity, 0.0f);
    EXPECT_FLOAT_EQ(r.force.longitudinal, 0.0f);
}

TEST(VehicleTyreModel, AStiffTyreOnALightWheelStaysStableAtSixtyHertz) {
    const Grip g;
    WheelStep s;
    s.load = 8000;
    s.inertia = 0.3f;
    s.longitudinalSpeed = 0.3f;  // slow, where the slip is stiffest
    s.driveTorque = 150;
    float w = 3;
    for (int i = 0; i < 600; ++i) {
        const WheelStepResult r = stepWheel(g, s, w);
        w = r.angularVelocity;
        ASSERT_TRUE(std::isfinite(w));
        ASSERT_LT(std::fabs(r.force.longitudinal), g.longitudinalFriction * s.load + 1.0f);
    }
    // Settles where the road's reaction balances the drive.
    const WheelStepResult settled = stepWheel(g, s, w);
    EXPECT_NEAR(settled.force.longitudinal * s.radius, s.driveTorque, 2.0f);
}

TEST(VehicleTyreModel, AFrictionForceNeverMoreThanStopsItsContact) {
    // 300 kg on the contact, creeping at 0.01 m/s: a step's stop needs 180 N.
    EXPECT_FLOAT_EQ(limitToStop(-5000, 0.01f, 300, 1.0f / 60), -180.0f);
    EXPECT_FLOAT_EQ(limitToStop(5000, -0.01f, 300, 1.0f / 60), 180.0f);
    EXPECT_FLOAT_EQ(limitToStop(-50, 0.01f, 300, 1.0f / 60), -50.0f);   // already small enough
    EXPECT_FLOAT_EQ(limitToStop(5000, 0.01f, 300, 1.0f / 60), 5000.0f); // drive along the motion
    EXPECT_FLOAT_EQ(limitToStop(5000, 0, 300, 1.0f / 60), 5000.0f);     // pulling away from rest
}

}  // namespace
}  // namespace rh::tyre
