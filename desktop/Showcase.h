#pragma once
#include "platform/Light.h"

namespace rh {

/// Build index of the front end's own showcase scene (a lit, shadowed car on a street corner),
/// kept clear of the game's scenes. Render tests and `make screenshots` load it.
inline constexpr int kShowcaseBuildIndex = 900;

/// Builds the showcase: ground, road, a low-poly car with wheels, buildings, a lamp post, 3D
/// text, a sun with the given shadows, and a canvas with a button ("ShowcaseButton"), a joystick
/// and a label.
void buildShowcaseScene(Shadows shadows);

}  // namespace rh
