/*
 * Fires a ray from cam on each accepted shot, damages what it hits, and keeps the magazine, the
 * indicator and the reload in step. At start the gun adds Shoot and StartReload to PlayerShoot's
 * lists, and the buttons reach it through them. The count lives in the GunData record, while
 * AmmoClip is this gun's own copy.
 */
#include "onfoot/Gun.h"

#include <algorithm>

#include "onfoot/IDamageable.h"
#include "onfoot/PlayerShoot.h"
#include "onfoot/SceneSettings.h"
#include "platform/Physics.h"
#include "platform/Time.h"

namespace rh {

void Gun::onStart() {
    ready_ = SceneSettings::present(
        "Gun", {{"gunData", gunData != nullptr},
                {"cam", cam.alive()},
                {"GunAmmo for the whole magazine", gunData && GunAmmo.size() >= static_cast<std::size_t>(std::max(0, gunData->magSize))}});
    // A gun lacking a setting never joins the lists, so the buttons pass it by.
    if (!ready_) return;
    const ComponentId self = id();
    PlayerShoot::shootInput.push_back({self, [this] { Shoot(); }});
    PlayerShoot::reloadInput.push_back({self, [this] { StartReload(); }});
    gunData->currentAmmo = gunData->magSize;
    AmmoClip = gunData->magSize;
}

void Gun::onFrame() { timeSinceLastShot += Time::delta(); }

// Left set, the flag would make both canShoot and StartReload refuse.
void Gun::onHidden() {
    // The routine is abandoned with the object; the magazine keeps its count.
    if (gunData) gunData->reloading = false;
}

// The hooks hold this gun's address, so they must leave the lists before it goes.
void Gun::onDestroyed() { PlayerShoot::remove(id()); }

// At 300 shots per minute the gap is 1 / (300 / 60) = 0.2 seconds, and the time must exceed it.
bool Gun::canShoot() const { return !gunData->reloading && timeSinceLastShot > 1.0f / (gunData->fireRate / 60.0f); }

void Gun::hideIndicator(std::int32_t index) {
    if (index >= 0 && static_cast<std::size_t>(index) < GunAmmo.size()) GunAmmo[static_cast<std::size_t>(index)].hide();
}

void Gun::Shoot() {
    if (!ready_) return;
    GunData& data = *gunData;
    if (data.currentAmmo <= 0) {
        StartReload();
        return;
    }
    if (!canShoot()) return;
    GunShootSound.play();
    if (SmokePrefab) instantiate(SmokePrefab, SmokeSpawnPoint.position(), SmokeSpawnPoint.rotation());
    TPSCamera.setFieldOfView(62);
    start(cameraKick());
    RayFilter filter;
    filter.triggers = RayFilter::Triggers::Skip;  // never the bullet just fired, a zone or a pickup
    filter.ignoreBody = RayIgnores;
    if (const auto hit = Physics::raycast(cam.position(), cam.forward(), data.maxDistance, filter)) {
        // Only the first damageable component on the hit object takes the damage.
        for (const auto& c : hit->object.components())
            if (auto* target = dynamic_cast<IDamageable*>(c.get())) {
                target->TakeDamage(data.damage);
                break;
            }
    }
    data.currentAmmo -= 1;
    AmmoClip -= 1;
    // The count is already lowered: the first shot of 12 leaves 11 and hides entry 11, the last
    // one.
    hideIndicator(data.currentAmmo);
    timeSinceLastShot = 0;
    if (data.currentAmmo == 0) StartReload();
}

void Gun::StartReload() {
    if (!ready_) return;
    if (!gunData->reloading && object().shownInScene()) start(reloadRoutine());
}

Routine Gun::reloadRoutine() {
    GunData& data = *gunData;
    ReloadSound.play();
    data.reloading = true;
    co_await seconds(data.reloadTime);
    data.currentAmmo = data.magSize;
    AmmoClip = data.magSize;
    for (std::size_t i = 0; i < GunAmmo.size() && i < static_cast<std::size_t>(std::max(0, data.magSize)); ++i)
        GunAmmo[i].show();
    data.reloading = false;
}

Routine Gun::cameraKick() {
    co_await seconds(0.1);
    TPSCamera.setFieldOfView(60);
}

}  // namespace rh
