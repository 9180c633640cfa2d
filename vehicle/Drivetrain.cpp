/*
 * Models the drive from engine to wheels, with GearState as the one thing that changes between
 * calls. engineRpm turns wheel speed into engine speed, which wheelTorque and autoShift then take.
 * A running shiftTimer links those two: autoShift starts it and counts it down, and wheelTorque
 * gives nothing until it reaches zero.
 */
#include "vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

namespace rh::drivetrain {
namespace {
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * 3.14159265358979f);

float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

float engineTorque(const EngineCurve& e, float rpm, float throttle) {
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    float factor = 0;
    if (rpm >= e.redlineRpm) {
        factor = 0;  // the limiter
    } else if (rpm <= e.peakTorqueRpm) {
        // With the default curve, 2550 rpm is halfway up, so the factor is 0.55 + 0.45 * 0.5 =
        // 0.775, or 248 N m at full throttle.
        factor = e.idleFactor + (1.0f - e.idleFactor) * smooth((rpm - e.idleRpm) / (e.peakTorqueRpm - e.idleRpm));
    } else {
        factor = 1.0f - (1.0f - e.redlineFactor) * smooth((rpm - e.peakTorqueRpm) / (e.redlineRpm - e.peakTorqueRpm));
    }
    // The clutch slips at idle: no engine braking there, full drag from twice the idle speed.
    const float drag = e.engineBraking * e.peakTorque * std::clamp(rpm / e.redlineRpm, 0.0f, 1.0f) *
                       smooth((rpm - e.idleRpm) / e.idleRpm);
    return throttle * factor * e.peakTorque - (1.0f - throttle) * drag;
}

float overallRatio(const Gearbox& box, int gear) {
    if (gear < 0) return -box.reverseRatio * box.finalDrive;
    // The inner clamp keeps the index inside ratios whatever gears says; gear 0 counts as first.
    const int g = std::clamp(gear, 1, std::clamp(box.gears, 1, Gearbox::kMaxGears));
    return box.ratios[static_cast<std::size_t>(g - 1)] * box.finalDrive;
}

float engineRpm(const Gearbox& box, const EngineCurve& engine, int gear, float wheelAngularVelocity) {
    const float rpm = std::fabs(wheelAngularVelocity * overallRatio(box, gear)) * kRadPerSecToRpm;
    return std::max(rpm, engine.idleRpm);
}

float wheelTorque(const Gearbox& box, const EngineCurve& engine, const GearState& state, float rpm, float throttle) {
    if (state.shiftTimer > 0) return 0;
    return engineTorque(engine, rpm, throttle) * overallRatio(box, state.gear) * box.efficiency;
}

void autoShift(GearState& state, const Gearbox& box, float rpm, float dt) {
    if (state.shiftTimer > 0) {
        state.shiftTimer = std::max(0.0f, state.shiftTimer - dt);
        // The call that ends a shift returns too, so the next change waits for a later call.
        return;
    }
    if (state.gear < 1) return;
    const int top = std::clamp(box.gears, 1, Gearbox::kMaxGears);
    // Shifting up from first at 6200 rpm lands near 4100, well above downshiftRpm, so the gears do
    // not hunt.
    if (rpm > box.upshiftRpm && state.gear < top) {
        ++state.gear;
        state.shiftTimer = box.shiftTime;
    } else if (rpm < box.downshiftRpm && state.gear > 1) {
        --state.gear;
        state.shiftTimer = box.shiftTime;
    }
}

}  // namespace rh::drivetrain
