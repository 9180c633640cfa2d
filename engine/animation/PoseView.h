#pragma once
#include <cstdint>

#include "engine/World.h"
#include "platform/EngineModule.h"
#include "platform/Math.h"

namespace rh {

/// What the camera that draws the scene can see this frame, so pose code can leave figures out
/// of sight unposed. Errs on the side of showing: the view is taken as a cone round the widest
/// screen a phone or a desktop has, and with no camera everything counts as seen.
class PoseView : public EngineModule {
public:
    /// Whether a figure reaching radius metres round position may show on screen (or cast a
    /// shadow onto it) this frame.
    [[nodiscard]] bool maySee(Vec3 position, float radius);

private:
    void refresh(World& world);

    std::uint64_t frame_ = ~std::uint64_t{0};
    ObjectId camera_;
    int lookIn_ = 0;
    bool seeing_ = false;  // a camera was found for this frame
    Vec3 eye_;
    Vec3 forward_;
    float sinHalf_ = 0, cosHalf_ = 1, far_ = 0;
};

}  // namespace rh
