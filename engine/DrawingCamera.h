#pragma once
#include <cstdint>

#include "engine/Clock.h"
#include "engine/World.h"

namespace rh {

class Camera;

/// Finds the camera that draws the scene: the shown one with the highest depth, on an object at
/// the top of the scene. The engine has one, for everything that goes by where the camera is
/// (the crowd's pacing, the poses, far bodies). A look walks every root, so it is repeated only
/// every kLookEvery frames; a camera hidden or going away is replaced at once.
class DrawingCamera {
public:
    static constexpr std::uint64_t kLookEvery = 60;

    explicit DrawingCamera(const Clock& clock) : clock_(clock) {}

    /// The camera's object, or null when the scene has none.
    const GameObject* find(World& world);
    /// The first camera on that object.
    static const Camera* cameraOn(const GameObject& o);

private:
    const Clock& clock_;
    ObjectId camera_;
    std::uint64_t lookedAt_ = 0;
    bool looked_ = false;
};

}  // namespace rh
