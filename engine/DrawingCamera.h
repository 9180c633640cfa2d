#pragma once
#include "engine/World.h"

namespace rh {

class Camera;

/// Finds the camera that draws the scene: the shown one with the highest depth, on an object at
/// the top of the scene (of two as deep, the one on the earlier object). The engine has one, for
/// everything that goes by where the camera is (the crowd's pacing, the poses, far bodies). It
/// goes over the world's cameras only, so it looks afresh each time it is asked.
class DrawingCamera {
public:
    /// The camera's object, or null when the scene has none.
    const GameObject* find(World& world);
    /// The first camera on that object.
    static const Camera* cameraOn(const GameObject& o);
};

}  // namespace rh
