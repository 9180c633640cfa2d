#pragma once
#include "engine/World.h"

namespace rh {

class Camera;

/// Finds the camera that draws the scene: the shown one with the highest depth, on an object at
/// the top of the scene. A look walks every root, so it is repeated only every kLookEvery calls;
/// a camera hidden or going away is replaced at once.
class DrawingCamera {
public:
    static constexpr int kLookEvery = 60;

    /// The camera's object, or null when the scene has none.
    const GameObject* find(World& world);
    /// The first camera on that object.
    static const Camera* cameraOn(const GameObject& o);

private:
    ObjectId camera_;
    int lookIn_ = 0;
};

}  // namespace rh
