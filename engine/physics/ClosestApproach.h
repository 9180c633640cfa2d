#pragma once
// Closed-form distances between the cores of simple shapes, for the trigger pairs that need
// only to know whether two shapes overlap.
#include "platform/Math.h"

namespace rh::physics_internal {

/// The squared distance from the segment from a to a + d to the box of half extents h round the
/// origin.
[[nodiscard]] float segmentBoxDistanceSq(Vec3 a, Vec3 d, Vec3 h);

}  // namespace rh::physics_internal
