/*
 * Takes 10 health for each collision with an AIGun collider, then plays either the hurt reaction
 * or the death step. Hits hide bar segments and onFrame shows them again, so the bar also recovers
 * when other code raises the shared health.
 */
#include "onfoot/TPSHurt.h"

#include <algorithm>
#include <string>

#include "onfoot/SceneSettings.h"
#include "onfoot/TPScontrol.h"
#include "platform/Log.h"
#include "progress/Saturating.h"

namespace rh {

void TPSHurt::onStart() {
    health = 100;
    ready_ = SceneSettings::present("TPSHurt", {{"Healthbar (five segments)", Healthbar.size() >= 5}});
}

void TPSHurt::onFrame() {
    if (!ready_) return;
    // Showing is stricter than hiding: at 70 segments 0 to 2 are shown, while segment 3 stays as
    // it was until a hit brings health to 60.
    if (health == 100) Healthbar[4].show();
    if (health >= 80) Healthbar[3].show();
    if (health >= 60) Healthbar[2].show();
    if (health >= 40) Healthbar[1].show();
    if (health >= 20) Healthbar[0].show();
}

void TPSHurt::onCollisionEnter(const Contact& contact) {
    if (!ready_ || contact.collider.tag() != "AIGun") return;
    if (health > 0) {
        health = std::max(0, health - 10);  // a health set off the tens still ends at 0
        logLine(std::to_string(health));
        switch (health) {
            case 80: Healthbar[4].hide(); break;
            case 60: Healthbar[3].hide(); break;
            case 40: Healthbar[2].hide(); break;
            case 20: Healthbar[1].hide(); break;
            case 0: Healthbar[0].hide(); break;
            default: break;
        }
    }
    // Tested after the subtraction, so the hit from 10 to 0 skips the hurt pose and goes straight
    // to the death step.
    if (health > 0) {
        TPSCamera.setFieldOfView(58);
        start(cameraKick());
        WalkPos.hide();
        ShootPos.hide();
        HurtPos.show();
        start(hurtPose());
        HurtSound.play();
        if (Blood) instantiate(Blood, BloodPos.position(), BloodPos.rotation());
    }
    if (health == 0) {
        // Every hit on the dead player repeats this step, and with it the penalty.
        logLine("0");
        WalkPos.hide();
        DeathPos.show();
        DeathScreen.show();
        // With 1500 coins the result is -500, which the next line raises to 0.
        TPScontrol::Coins = saturatingSubtract(TPScontrol::Coins, 2000);
        if (TPScontrol::Coins < 0) TPScontrol::Coins = 0;
    }
}

Routine TPSHurt::cameraKick() {
    co_await seconds(0.1);
    TPSCamera.setFieldOfView(60);
}

Routine TPSHurt::hurtPose() {
    co_await seconds(0.15);
    WalkPos.show();
    HurtPos.hide();
}

}  // namespace rh
