#pragma once
#include "engine/Engine.h"

// Driving trials of the garage's cars on the real vehicle package, on a flat test ground in a
// headless engine: how fast each pulls, how fast it goes, how short it stops, how hard it
// corners and how calmly it takes a sudden swerve. The figures tool prints them and the tests
// check their order.
namespace rh::CarTrials {

struct Figures {
    float zeroTo100 = -1;   ///< seconds from rest at full throttle; -1 when it never gets there
    float topSpeed = 0;     ///< km/h, the most reached in 50 s at full throttle
    float braking100 = -1;  ///< metres from 100 km/h to a stop under full brakes
    float cornering = 0;    ///< steady lateral acceleration on a 40 m circle, in g
    float swerveSlip = 0;   ///< largest rear sideways slip after full lock at 80 km/h
};

/// Builds car `car` (the garage's index) on its own ground, with driving behaviour
/// `behaviour`, and runs each trial in a scene of its own under engine.
[[nodiscard]] Figures measure(Engine& engine, int car, int behaviour);

/// Single trials, for tests that need only one figure.
[[nodiscard]] float zeroTo100(Engine& engine, int car, int behaviour);
[[nodiscard]] float topSpeed(Engine& engine, int car, int behaviour);
[[nodiscard]] float braking100(Engine& engine, int car, int behaviour);
[[nodiscard]] float cornering(Engine& engine, int car, int behaviour);
[[nodiscard]] float swerveSlip(Engine& engine, int car, int behaviour);

}  // namespace rh::CarTrials
