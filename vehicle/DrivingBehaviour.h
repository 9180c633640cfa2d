#pragma once
#include <string_view>

// The driving behaviours of the vehicle package, selected by number (VehicleSettings). Each
// sets how the tyres grip, how the steering answers and how much the car helps the driver
// stay straight; docs/VEHICLES.md describes how they feel.
namespace rh {

struct DrivingBehaviour {
    std::string_view name;
    // Grip: multipliers of the tyres' sideways friction per axle, and how deep the fall-off
    // past the peak goes (the sliding tyre's force as a fraction of its peak).
    float frontGrip;
    float rearGrip;
    float frontSlide;
    float rearSlide;
    float handbrakeRearGrip;  ///< rear sideways grip multiplier while the handbrake is held
    // Steering: the most the front wheels turn at rest and at fadeSpeed (km/h), linearly
    // between; how fast the wheel follows the input (full lock per second); and how much of
    // the front axle's own slide angle is steered into (counter-steer, 0..1).
    float steerAtRest;
    float steerAtSpeed;
    float steerFadeSpeed;
    float steerRate;
    float counterSteer;
    // Stability: how fast (per second) the car's yaw rate is pulled towards the rate its
    // steering asks for; how much of a slide's spin is damped; traction control 0..1; the
    // anti-roll bars' stiffness as a fraction of the springs'; downforce in N per (m/s)².
    float yawStability;
    float slideDamping;
    float tractionControl;
    float antiRoll;
    float downforce;
    float torque;  ///< multiplier of the engine's torque
};

inline constexpr int kDrivingBehaviourCount = 4;

/// The behaviour with that number: 0 standard, 1 sport, 2 drift, 3 semi-arcade. A number
/// outside the table gives the standard behaviour.
[[nodiscard]] const DrivingBehaviour& drivingBehaviour(int number);

}  // namespace rh
