#pragma once
#include <string_view>
#include <vector>

#include "platform/Object.h"

// A race course of its own on open grass: an asphalt road between barriers from a start line
// to a finish gate, with arrows on the road and boards at the corners so the way is plain.
namespace rh::RaceTrack {

struct Course {
    /// The road's centre line on the ground (x, z), from the start line to the finish gate.
    std::vector<Vec2> points;
    float width = 14;  ///< metres of asphalt between the barriers
};

/// Where the start line is and which way it faces (along the first leg).
struct Start {
    Vec3 position;
    Quat heading;
    Vec3 right;  ///< across the road, to the right of a car on the line
};
[[nodiscard]] Start startOf(const Course& course);

struct Built {
    ObjectRef finish;              ///< the finish gate's trigger (no model of its own)
    std::vector<ObjectRef> route;  ///< waypoints for a computer driver: each corner, then past the finish
    float length = 0;              ///< metres of road from the start line to the finish
};

/// Builds the ground, the road, its barriers, arrows and corner boards, the start and the
/// finish gate; the trigger is named finishName and sits across the road at the last point.
Built build(const Course& course, std::string_view finishName = "Finish");

}  // namespace rh::RaceTrack
