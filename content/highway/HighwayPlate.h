#pragma once
#include "platform/Template.h"

// One plate of the endless highway, the piece the road is laid from: three lanes each way
// with their markings, the median, guard rails, verges with trees, lamps and hills, the plate's
// trigger with its PlateControl, the twelve lane markers and the eight traffic vehicles.
namespace rh::HighwayPlate {

inline constexpr float kLength = 250;      ///< metres along z: also how far the next plate is laid
inline constexpr float kLaneWidth = 3.6f;
inline constexpr float kMedian = 1.2f;     ///< the painted strip between the two directions
inline constexpr float kRoadHalfWidth = 13;  ///< to the guard rails

/// The x of lane 1..3 in the player's direction (1 nearest the median); oncoming lanes are at -x.
[[nodiscard]] constexpr float laneX(int lane) {
    return kMedian / 2 + kLaneWidth * (static_cast<float>(lane) - 0.5f);
}

/// Traffic speeds, metres per second: with the player's way, and oncoming.
inline constexpr int kCarSpeed = 17, kBikeSpeed = 20;
inline constexpr int kOncomingCarSpeed = 19, kOncomingBikeSpeed = 22;

/// The plate template, standing at the origin; its PlateControl copies it for the next plate.
[[nodiscard]] TemplateRef make();

}  // namespace rh::HighwayPlate
