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
    /// Whether a figure there should be posed this frame, and the frame to ask again: it is
    /// posed when it may be seen and it is its turn. Figures far from the camera are a few
    /// pixels tall and take turns, every other frame, one in four or one in eight; turn
    /// spreads figures of the same distance over those frames. Until its next turn nothing a
    /// figure's pose code could learn would change the answer, so it need not look where it is
    /// in between.
    struct Look {
        bool pose = true;
        std::uint64_t next = 0;  ///< in Time::frameCount()
    };
    [[nodiscard]] Look look(Vec3 position, float radius, unsigned turn);

    /// Figures closer than this pose every frame, closer than kFarPose every other frame,
    /// closer than kFarthestPose one frame in four.
    static constexpr float kNearPose = 30.0f, kFarPose = 70.0f, kFarthestPose = 120.0f;

private:
    void refresh(World& world);
    void refreshOncePerFrame();

    std::uint64_t frame_ = ~std::uint64_t{0};
    bool seeing_ = false;  // a camera was found for this frame
    Vec3 eye_;
    Vec3 forward_;
    float sinHalf_ = 0, cosHalf_ = 1, far_ = 0;
};

}  // namespace rh
