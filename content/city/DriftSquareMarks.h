#pragma once
#include "platform/Object.h"
#include "platform/Renderer.h"

// The paint on an open drifting square: two doughnut rings with arrows round them, a dashed
// border with corner marks and a start box, so a driver has lines to slide along.
namespace rh::DriftSquareMarks {

/// The paint for a square of `side` metres, clear of its ramps; squares that share it draw in
/// one call.
[[nodiscard]] MeshRef marks(float side);
/// Lays the marks on a square centred on `centre` (the floor's top).
void paint(ObjectRef parent, Vec3 centre, const MeshRef& marks, const MaterialRef& white);

}  // namespace rh::DriftSquareMarks
