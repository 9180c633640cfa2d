/*
 * Pays the player for touching a pickup: the coins are added to the shared total and saved at
 * once, then the pickup is hidden so that it stops paying.
 */
#include "onfoot/CoinCollect.h"

#include "onfoot/SceneSettings.h"
#include "onfoot/TPScontrol.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {

void CoinCollect::onStart() {
    // Without something to hide, the pickup would pay on every touch.
    ready_ = SceneSettings::present("CoinCollect", {{"ObjectToSetInactive", ObjectToSetInactive.alive()}});
}

void CoinCollect::onTriggerEnter(const Contact& contact) {
    // The player is recognised by this exact object name, so renaming that object stops the
    // payout.
    if (!ready_ || contact.collider.name() != "Kiwi_TPSController (1)") return;
    TPScontrol::Coins = saturatingAdd(TPScontrol::Coins, MoneyEarned);
    ProgressStore::write(ProgressStore::kCoins, TPScontrol::Coins);
    TPScontrol::MoneyEarnedSoundStatic.play();
    ObjectToSetInactive.hide();
}

}  // namespace rh
