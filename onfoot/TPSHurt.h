#pragma once
#include <cstdint>
#include <vector>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/Template.h"

namespace rh {

/// The on-foot player's health: each gunman bullet costs 10 of 100, the five-segment bar
/// follows it, and at 0 the player lies down, the death screen shows and 2000 coins go.
class TPSHurt : public Component {
public:
    static inline std::int32_t health = 0;

    TemplateRef Blood;
    ObjectRef BloodPos;
    SoundRef HurtSound;
    CameraRef TPSCamera;
    ObjectRef WalkPos;
    ObjectRef ShootPos;
    ObjectRef HurtPos;
    ObjectRef DeathPos;
    ObjectRef DeathScreen;
    std::vector<ObjectRef> Healthbar;  ///< five segments, 0 to 4

    void onStart() override;
    void onFrame() override;
    void onCollisionEnter(const Contact& contact) override;

private:
    Routine cameraKick();
    Routine hurtPose();
    bool ready_ = false;
};

}  // namespace rh
