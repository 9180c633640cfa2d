#pragma once
#include <cstdint>
#include <vector>

#include "onfoot/GunData.h"
#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/Template.h"

namespace rh {

/// A ray-cast gun: a magazine, a fire-rate limit, a reload and the ammunition indicator.
class Gun : public Component {
public:
    GunDataRef gunData;
    ObjectRef cam;  ///< where the shot ray starts and looks
    SoundRef GunShootSound, ReloadSound;
    CameraRef TPSCamera;
    ObjectRef SmokeSpawnPoint;
    TemplateRef SmokePrefab;
    std::vector<ObjectRef> GunAmmo;  ///< entry i shown while more than i shots are left
    std::int32_t AmmoClip = 0;
    /// The shooter's own body, which the ray passes through as a layer setting would make it.
    ObjectRef RayIgnores;

    void StartReload();
    void Shoot();

    void onStart() override;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;

private:
    friend void declareOnFootTypes(TypeRegistry&);
    [[nodiscard]] bool canShoot() const;
    void hideIndicator(std::int32_t index);
    Routine reloadRoutine();
    Routine cameraKick();
    float timeSinceLastShot = 0;
    bool ready_ = false;
};

}  // namespace rh
