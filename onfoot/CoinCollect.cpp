#include "onfoot/CoinCollect.h"

#include "onfoot/TPScontrol.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {

void CoinCollect::onTriggerEnter(const Contact& contact) {
    if (contact.collider.name() != "Kiwi_TPSController (1)") return;
    TPScontrol::Coins = saturatingAdd(TPScontrol::Coins, MoneyEarned);
    ProgressStore::write(ProgressStore::kCoins, TPScontrol::Coins);
    TPScontrol::MoneyEarnedSoundStatic.play();
    ObjectToSetInactive.hide();
}

}  // namespace rh
