#include "platform/VehicleEstimate.h"

#include <algorithm>
#include <cmath>

#include "vehicle/Drivetrain.h"
#include "vehicle/TyreModel.h"

namespace rh {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kAirDensity = 1.2f;
constexpr float kRollingResistance = 0.012f;
constexpr float kWheelMass = 36.0f;  // what each wheel's spin adds to the car's inertia, kg
constexpr float kStep = 1.0f / 60.0f;
constexpr float kKmh = 3.6f;

}  // namespace

VehicleEstimate estimateDriving(const DrivableCar& car, float wheelRadius) {
    const float r = std::max(wheelRadius, 0.05f);
    const float mass = std::max(car.mass, 1.0f);
    drivetrain::EngineCurve engine;
    engine.peakTorque = car.engineTorque;
    const drivetrain::Gearbox box;
    drivetrain::GearState gear;
    const tyre::Grip grip;
    // The driven wheels carry half the car each axle; under power the load moves back.
    const float drivenShare = car.frontDrive && car.rearDrive ? 1.0f : car.rearDrive ? 0.56f : 0.44f;
    const float traction = grip.longitudinalFriction * car.tyreGrip * drivenShare * mass * kGravity;
    const float inertia = mass + 4 * kWheelMass;

    VehicleEstimate out;
    float v = 0, top = 0;
    for (int step = 0; step < 90 * 60; ++step) {
        const float rpm = drivetrain::engineRpm(box, engine, gear.gear, v / r);
        drivetrain::autoShift(gear, box, rpm, kStep);
        float drive = drivetrain::wheelTorque(box, engine, gear, rpm, v * kKmh < car.topSpeed ? 1.0f : 0.0f) / r;
        drive = std::min(drive, traction);
        const float resist = 0.5f * kAirDensity * car.dragArea * v * v + kRollingResistance * mass * kGravity;
        const float before = v;
        v = std::max(0.0f, v + (drive - resist) / inertia * kStep);
        if (out.zeroTo100 == 0 && v * kKmh >= 100) {
            const float share = (100 / kKmh - before) / std::max(v - before, 1e-6f);
            out.zeroTo100 = (static_cast<float>(step) + share) * kStep;
        }
        top = std::max(top, v);
    }
    out.topSpeed = top * kKmh;
    // A driven front axle spends part of its grip pulling the car round the bend, and it is the
    // axle that steers: such cars run wide a little sooner.
    const float steeredAxleDriven = car.frontDrive && car.rearDrive ? 0.94f : car.frontDrive ? 0.92f : 1.0f;
    out.cornering = grip.lateralFriction * car.tyreGrip * steeredAxleDriven;
    return out;
}

}  // namespace rh
