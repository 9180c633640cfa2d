#pragma once
#include <array>

// Engine and automatic gearbox of the vehicle package: pure functions of rpm, gear and time.
namespace rh::drivetrain {

/// A petrol engine's torque curve: a hump from idle to the red line, cut at the red line.
struct EngineCurve {
    float idleRpm = 900;
    float peakTorqueRpm = 4200;
    float redlineRpm = 6800;
    float peakTorque = 320;        ///< N m
    float idleFactor = 0.55f;      ///< torque at idle, as a fraction of the peak
    float redlineFactor = 0.72f;   ///< torque at the red line, as a fraction of the peak
    float engineBraking = 0.12f;   ///< closed-throttle drag at the red line, as a fraction of the peak
};

/// Torque of the engine at rpm under throttle 0..1; at closed throttle the engine drags
/// (negative torque growing with rpm, none at idle where the clutch slips). Above the red line
/// the limiter cuts the drive.
[[nodiscard]] float engineTorque(const EngineCurve& engine, float rpm, float throttle);

struct Gearbox {
    static constexpr int kMaxGears = 6;
    std::array<float, kMaxGears> ratios{3.4f, 2.25f, 1.6f, 1.24f, 1.0f, 0.84f};
    int gears = 6;
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    float efficiency = 0.9f;
    float upshiftRpm = 6200;
    float downshiftRpm = 2700;
    float shiftTime = 0.2f;  ///< seconds without drive while the gear changes
};

/// -1 is reverse, 1 to gears the forward gears.
struct GearState {
    int gear = 1;
    float shiftTimer = 0;
};

/// Overall ratio from engine to wheel in a gear (negative in reverse).
[[nodiscard]] float overallRatio(const Gearbox& box, int gear);
/// Engine rpm for the driven wheels' angular velocity in a gear; the clutch slips below idle,
/// so the engine never turns slower than idle.
[[nodiscard]] float engineRpm(const Gearbox& box, const EngineCurve& engine, int gear, float wheelAngularVelocity);
/// Torque the engine puts on all driven wheels together (N m, forward positive).
[[nodiscard]] float wheelTorque(const Gearbox& box, const EngineCurve& engine, const GearState& state, float rpm,
                                float throttle);
/// The automatic gearbox: shifts up above upshiftRpm and down below downshiftRpm, one gear at
/// a time, never while a shift is under way. Reverse is chosen by the driver, not here.
void autoShift(GearState& state, const Gearbox& box, float rpm, float dt);

}  // namespace rh::drivetrain
