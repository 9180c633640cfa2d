/*
 * Turns a wheel's slip into road force and carries its spin through a physics step. stepWheel
 * takes a slip angle fixed for the step, works out the slip ratio anew in each substep and gets
 * the force from combinedForce, which reads both curves through curveFactor. Nothing is kept
 * between calls, so the caller must store the returned angular velocity and pass it in next time.
 */
#include "vehicle/TyreModel.h"

#include <algorithm>
#include <cmath>

namespace rh::tyre {

float curveFactor(const Curve& curve, float normalisedSlip) {
    const float s = std::fabs(normalisedSlip);
    if (s <= 1.0f) return s * (2.0f - s);  // rises with slope 2 and meets the peak flat
    // Kept just above 1 so that the division by end - 1 below cannot hit zero. A peak slip of 0.12
    // and a fall-off slip of 0.8 put the end at about 6.67.
    const float end = std::max(curve.fallOffSlip / std::max(curve.peakSlip, 1e-6f), 1.0f + 1e-3f);
    if (s >= end) return curve.slideFactor;
    const float t = (s - 1.0f) / (end - 1.0f);
    return 1.0f - (1.0f - curve.slideFactor) * t * t * (3.0f - 2.0f * t);
}

float sidewaysSlip(float longitudinalSpeed, float sidewaysSpeed) {
    const float speed = std::hypot(longitudinalSpeed, sidewaysSpeed);
    return sidewaysSpeed / std::max(speed, kSlideSpeedFloor);
}

float slipAngle(float longitudinalSpeed, float sidewaysSpeed) {
    return std::atan(sidewaysSpeed / std::max(std::fabs(longitudinalSpeed), kSlipSpeedFloor));
}

float slipRatio(float wheelSurfaceSpeed, float longitudinalSpeed) {
    return (wheelSurfaceSpeed - longitudinalSpeed) / std::max(std::fabs(longitudinalSpeed), kSlipSpeedFloor);
}

Force combinedForce(const Grip& grip, float load, float ratio, float angle) {
    if (load <= 0) return {};
    const float sx = ratio / std::max(grip.longitudinal.peakSlip, 1e-6f);
    const float sy = angle / std::max(grip.lateral.peakSlip, 1e-6f);
    const float rho = std::sqrt(sx * sx + sy * sy);
    if (rho < 1e-6f) return {};
    // The two shares add up to 1: sx = 3 and sy = 4 give rho = 5, so the longitudinal curve counts
    // for 0.36.
    const float longitudinalShare = sx * sx / (rho * rho);
    const float factor = (1.0f - longitudinalShare) * curveFactor(grip.lateral, rho) +
                         longitudinalShare * curveFactor(grip.longitudinal, rho);
    const float f = load * factor / rho;
    return {grip.longitudinalFriction * f * sx, -grip.lateralFriction * f * sy};
}

WheelStepResult stepWheel(const Grip& grip, const WheelStep& step, float angularVelocity) {
    const int n = std::max(step.substeps, 1);
    const float h = step.dt / static_cast<float>(n);
    const float r = step.radius;
    const float inertia = std::max(step.inertia, 1e-3f);
    const float v = step.longitudinalSpeed;
    const float floorSpeed = std::max(std::fabs(v), kSlipSpeedFloor);
    // Slope of the force against the slip speed at zero slip: the curve rises with slope 2.
    const float initialStiffness = grip.longitudinalFriction * step.load * 2.0f /
                                   (std::max(grip.longitudinal.peakSlip, 1e-6f) * floorSpeed);

    float w = angularVelocity;
    Force sum;
    for (int i = 0; i < n; ++i) {
        float stiffness = 0;
        if (step.load > 0) {
            const float slipSpeed = w * r - v;
            const Force f = combinedForce(grip, step.load, slipSpeed / floorSpeed, step.slipAngle);
            // Near zero slip speed the quotient tends to 0 / 0, so the known slope takes over.
            stiffness = std::fabs(slipSpeed) > 1e-5f ? f.longitudinal / slipSpeed : initialStiffness;
            // With K not negative and no drive torque, the update below is a weighted mean of w
            // and v / r, so even a very stiff tyre cannot throw the wheel past rolling speed.
            stiffness = std::max(stiffness, 0.0f);
        }
        // I dw/dt = T - r K (w r - v), solved for the end of the substep.
        w = (inertia * w + h * (step.driveTorque + r * stiffness * v)) / (inertia + h * r * r * stiffness);
        const float brake = h * std::max(step.brakeTorque, 0.0f) / inertia;
        w = std::fabs(w) <= brake ? 0.0f : w - std::copysign(brake, w);
        if (step.load > 0) {
            // Taken again at the new, braked spin, so a wheel locked in this substep already gives
            // its sliding force.
            const Force f = combinedForce(grip, step.load, (w * r - v) / floorSpeed, step.slipAngle);
            sum.longitudinal += f.longitudinal;
            sum.lateral += f.lateral;
        }
    }
    WheelStepResult result;
    result.angularVelocity = w;
    result.force = {sum.longitudinal / static_cast<float>(n), sum.lateral / static_cast<float>(n)};
    result.slipRatio = step.load > 0 ? (w * r - v) / floorSpeed : 0.0f;
    return result;
}

float limitToStop(float force, float speed, float massShare, float dt) {
    if (force * speed >= 0 || dt <= 0) return force;
    // 300 kg at 0.1 m/s and dt = 1/60 s allow 1800 N.
    const float most = massShare * std::fabs(speed) / dt;
    return std::clamp(force, -most, most);
}

}  // namespace rh::tyre
