#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/EngineModule.h"

namespace rh {

/// The pose code of a low-poly person: swings its legs and arms by its animator's parameters.
/// "Forward" (0 to 1) sets the stride, any of the run parameters makes it run, and the death
/// parameter lays the body down. Limbs swing about their own X axis from their rest pose, and
/// only while the figure may be on screen: out of sight the stride goes on without them, and
/// figures far from the camera are posed every other frame, or one frame in four or eight.
class WalkPose : public Component {
public:
    AnimatorRef animator;  ///< the animator it reads; the one on its own object when left empty
    ObjectRef leftLeg, rightLeg, leftArm, rightArm;
    ObjectRef body;  ///< tipped over on death; its own object when left empty
    std::string forwardParameter = "Forward";
    std::vector<std::string> runParameters = {"RunNow", "RunningState"};
    std::string deathParameter = "DeathState";
    float swingDegrees = 35.0f;    ///< leg swing at full stride
    float stepsPerSecond = 1.8f;   ///< stride cycles per second at full walking stride
    float runFactor = 1.6f;        ///< faster and wider when running

    void onStart() override;
    void onFrame() override;

    /// The current stride cycle in radians and how far the body has fallen (0 up, 1 down).
    [[nodiscard]] float phase() const { return phase_; }
    [[nodiscard]] float fallen() const { return fall_; }

private:
    struct Rest {
        ObjectRef limb;
        Quat rotation;
    };
    std::vector<Rest> rest_;
    Quat bodyRest_;
    EngineModule* view_ = nullptr;  // what the camera sees, the engine's own
    float phase_ = 0;
    float fall_ = 0;
    // What the limbs and body were last set to, so a person standing still writes nothing.
    bool posed_ = false;
    float posedSwing_ = 0;
    float posedFall_ = 0;
    std::uint64_t nextLook_ = 0;  // the frame the camera's view is next asked about this figure
};

}  // namespace rh
