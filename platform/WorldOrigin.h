#pragma once
#include "platform/Math.h"

// A scene that runs far from the world's origin (the endless highway) moves everything back
// now and then, so positions keep their fine steps: a float position 100 km out is good only
// to about 8 mm, near the origin to a fraction of a micrometre.
namespace rh::WorldOrigin {

/// Moves every object of the scene by offset at once: every root except the screen's canvas
/// (objects with a UI rectangle) and objects kept across scene loads. Bodies keep their
/// velocities, moving bodies take no speed from the jump, and contacts and trigger overlaps
/// carry on as they were. The navigation mesh stays where it was baked.
void shift(Vec3 offset);

}  // namespace rh::WorldOrigin
