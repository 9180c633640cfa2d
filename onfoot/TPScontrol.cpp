/*
 * Runs the player's shot and punch by swapping pose objects, with routines that bring the walking
 * pose back after a delay. It also publishes the player's position and two sounds as shared
 * values, and keeps the coin text and running sound current each frame.
 */
#include "onfoot/TPScontrol.h"

#include <string>

#include "onfoot/SceneSettings.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "progress/ProgressStore.h"

namespace rh {

void TPScontrol::onStart() {
    AIHurtStatic = AIHurt;
    Coins = ProgressStore::read(ProgressStore::kCoins);
    MoneyEarnedSoundStatic = MoneyEarnedSound;
    PlayerPosStatic = PlayerPos;  // the gunmen can aim before the first frame on foot
    ready_ = SceneSettings::present("TPScontrol", {{"FistMode1", FistMode1.alive()},
                                                   {"FistMode2", FistMode2.alive()},
                                                   {"GunShootMode", GunShootMode.alive()},
                                                   {"WalkMode", WalkMode.alive()},
                                                   {"bulletSpawnPoint1", bulletSpawnPoint1.alive()},
                                                   {"bulletPrefab", bulletPrefab != nullptr}});
}

void TPScontrol::onFrame() {
    PlayerPosStatic = PlayerPos;
    CurrentCoins.setText(std::to_string(Coins));
    // Starting only when silent lets the sound run on while the axis is held; at 0.1 or below it
    // stops.
    if (Input::axis("WalkNow") > 0.1f) {
        if (!PlayerRunningSound.isPlaying()) PlayerRunningSound.play();
    } else {
        PlayerRunningSound.stop();
    }
}

void TPScontrol::GunShoot() {
    if (!ready_) return;
    GunShootMode.show();
    WalkMode.hide();
    TPSCamera.setFieldOfView(58);
    start(shotPose());
    // The view returns to 60 after 0.1 seconds, well before the pose ends at 0.5, where shotPose
    // sets 60 once more.
    start(cameraKick());
    ObjectRef bullet = instantiate(bulletPrefab, bulletSpawnPoint1.position(), bulletSpawnPoint1.rotation());
    // A bullet without a body is still created but gets no velocity; otherwise it leaves at 50
    // units per second.
    if (Rigidbody* body = bullet.get<Rigidbody>()) body->setVelocity(bulletSpawnPoint1.forward() * 50.0f);
    if (SmokePrefab) instantiate(SmokePrefab, SmokeSpawnPoint.position(), SmokeSpawnPoint.rotation());
    GunSound.play();
}

void TPScontrol::FistPunch() {
    if (!ready_) return;
    FistSound.play();
    FistMode1.show();
    WalkMode.hide();
    start(punchPoses());
    TPSCamera.setFieldOfView(58);
    start(cameraKick());
}

Routine TPScontrol::shotPose() {
    co_await seconds(0.5);
    GunShootMode.hide();
    WalkMode.show();
    TPSCamera.setFieldOfView(60);
}

// The first fist shows until 0.15 seconds and the second until 0.3, when walking returns.
Routine TPScontrol::punchPoses() {
    co_await seconds(0.15);
    FistMode1.hide();
    FistMode2.show();
    co_await seconds(0.15);  // the punch's second routine, as one straight line
    FistMode2.hide();
    WalkMode.show();
}

Routine TPScontrol::cameraKick() {
    co_await seconds(0.1);
    TPSCamera.setFieldOfView(60);
}

}  // namespace rh
