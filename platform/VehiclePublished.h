#pragma once

namespace rh {

/// What the vehicle controllers publish for the game, one copy per process. Every vehicle
/// controller writes both at the end of its own frame step, so with several vehicles the
/// last one to run wins; nothing resets them.
struct VehiclePublished {
    /// Speed in km/h: 3.6 times the length of the body's velocity at its last physics step.
    static inline float StaticSpeed = 0.0f;
    /// True while the mean sideways slip of the two rear wheels exceeds 0.25 in magnitude.
    static inline bool IsDriftNow = false;
};

}  // namespace rh
