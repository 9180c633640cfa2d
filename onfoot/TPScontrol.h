#pragma once
#include <cstdint>

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/Template.h"
#include "platform/UiText.h"

namespace rh {

/// The on-foot player's punch and shot, its poses, the camera kick, the running sound, the
/// coin count, and the values the gunmen, pickups and health read.
class TPScontrol : public Component {
public:
    ObjectRef FistMode1, FistMode2;
    ObjectRef GunShootMode;
    ObjectRef WalkMode;
    CameraRef TPSCamera;
    ObjectRef bulletSpawnPoint1;
    TemplateRef bulletPrefab;
    ObjectRef SmokeSpawnPoint;
    TemplateRef SmokePrefab;
    SoundRef GunSound, FistSound;
    SoundRef AIHurt;
    ObjectRef PlayerPos;
    TextRef CurrentCoins;
    SoundRef MoneyEarnedSound;
    SoundRef PlayerRunningSound;

    static inline std::int32_t Coins = 0;
    static inline ObjectRef PlayerPosStatic;
    static inline SoundRef AIHurtStatic;
    static inline SoundRef MoneyEarnedSoundStatic;

    void GunShoot();
    void FistPunch();

    void onStart() override;
    void onFrame() override;

private:
    Routine shotPose();
    Routine punchPoses();
    Routine cameraKick();
    bool ready_ = false;
};

}  // namespace rh
