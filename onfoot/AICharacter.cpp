/*
 * Runs a gunman whose behaviour is driven by the hits it takes. Contacts lead to hit, which lowers
 * health and either ends the gunman or starts hurtRoutine; that routine brings the walking pose
 * back and, the first time, chooses ShootMode. Mode 1 starts shootingRoutine, which fires until
 * health runs out, while onFrame picks pose and pace from ShootMode and PlayingHurtAnim. The
 * routines wake later, so each checks health again after its wait.
 */
#include "onfoot/AICharacter.h"

#include <string>

#include "onfoot/AreaControl.h"
#include "onfoot/SceneSettings.h"
#include "onfoot/TPSHurt.h"
#include "onfoot/TPScontrol.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace rh {
namespace {

/// The health a defeated gunman gives back, by the player's health.
std::int32_t killBonus(std::int32_t health) {
    // The result replaces the player's health and is not added to it: 10 becomes 40, and 70 to 90
    // become 100. A value not listed, such as 0 or 55, comes back unchanged.
    switch (health) {
        case 10: return 40;
        case 20: return 50;
        case 30: return 60;
        case 40: return 70;
        case 50: return 80;
        case 60: return 90;
        case 70:
        case 80:
        case 90: return 100;
        default: return health;
    }
}

}  // namespace

void AICharacter::onStart() {
    // Blood and SmokePrefab are not asked for here, since the code tests them where it uses them.
    ready_ = SceneSettings::present("AICharacter", {{"WalkingPos", WalkingPos.alive()},
                                                    {"HurtPos", HurtPos.alive()},
                                                    {"ShootPos", ShootPos.alive()},
                                                    {"MoneyDropped", MoneyDropped.alive()},
                                                    {"bulletSpawnPoint", bulletSpawnPoint.alive()},
                                                    {"bulletPrefab", bulletPrefab != nullptr},
                                                    {"a body", object().get<Rigidbody>() != nullptr}});
}

void AICharacter::onFrame() {
    if (!ready_) return;
    if (health > 0) {
        // hurtRoutine shows the walking pose after each hurt, so a shooter has to hide it again
        // here; PlayingHurtAnim holds this off while the hurt pose is up.
        if (ShootMode == 1 && PlayingHurtAnim == 0) {
            WalkingPos.hide();
            ShootPos.show();
            const ObjectRef player = TPScontrol::PlayerPosStatic;
            if (player.alive()) {
                // Turn about the vertical only, so a gunman never leans into the ground.
                Vec3 at = player.position();
                at.y = object().position().y;
                // With both points in the same place there is no direction to turn to.
                if (distance(at, object().position()) > 0.001f) object().lookAt(at);
            }
        } else {
            anim.setFloat("Forward", ShootMode == 2 ? 0.75f : 0.35f);
        }
    }
    // Also runs for a defeated gunman. The static comes from AreaControl, which refreshes it each
    // frame.
    if (Rigidbody* body = object().get<Rigidbody>())
        body->mass = AreaControl::OnFootStatic.shownInScene() ? 250.0f : 25.0f;
}

void AICharacter::onTriggerEnter(const Contact& contact) {
    if (contact.collider.tag() == "Gun") hit();
}

void AICharacter::onCollisionEnter(const Contact& contact) {
    const std::string& tag = contact.collider.tag();
    if (tag == "Gun" || tag == "Car") hit();
}

void AICharacter::hit() {
    if (!ready_) return;
    // Health starts at 50, so the fifth hit brings it to 0; further hits lower it to -20, where it
    // stays.
    if (health >= -10) health -= 10;
    WalkingPos.hide();
    if (health <= 0) {
        // Not remembered as dead: every later hit pays the bonus again.
        HurtPos.hide();
        ShootPos.hide();
        MoneyDropped.show();
        TPSHurt::health = killBonus(TPSHurt::health);
        if (Rigidbody* body = object().get<Rigidbody>()) body->setFrozen(true);
    } else {
        HurtPos.show();
        PlayingHurtAnim = 1;
        start(hurtRoutine());
        TPScontrol::AIHurtStatic.play();
        if (Blood) instantiate(Blood, BloodPos.position(), BloodPos.rotation());
    }
}

void AICharacter::fire() {
    ObjectRef bullet = instantiate(bulletPrefab, bulletSpawnPoint.position(), bulletSpawnPoint.rotation());
    if (Rigidbody* body = bullet.get<Rigidbody>()) body->setVelocity(bulletSpawnPoint.forward() * 5.0f);
    if (SmokePrefab) instantiate(SmokePrefab, SmokeSpawnPoint.position(), SmokeSpawnPoint.rotation());
}

Routine AICharacter::hurtRoutine() {
    co_await seconds(0.15);
    // A fatal hit may land during the wait, and going on would show the walking pose again.
    if (health <= 0) co_return;
    WalkingPos.show();
    HurtPos.hide();
    PlayingHurtAnim = 0;
    // ShootMode is chosen once and does not go back to 0, so later hits, or two hurt routines
    // overlapping, cannot start a second shooting loop.
    if (ShootMode != 0) co_return;
    ShootMode = Random::range(1, 3);
    logLine(std::to_string(ShootMode));
    if (ShootMode == 1) {
        start(shootingRoutine());
        fire();  // the first shot comes at once, without its sound
    }
}

Routine AICharacter::shootingRoutine() {
    for (;;) {
        co_await seconds(1.5);
        // Checked after the wait, so a gunman defeated in between does not fire again.
        if (health <= 0) co_return;
        fire();
        // Bullets keep coming once the player's health is gone; only the sound stops.
        if (TPSHurt::health > 0) GunShoot.play();
    }
}

}  // namespace rh
