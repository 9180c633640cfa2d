#include "city/DriftPointScriptNormal.h"

#include <string>

#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"
#include "onfoot/TPScontrol.h"

namespace rh {

void DriftPointScriptNormal::onStart() {
    TotalPoints = ProgressStore::read(ProgressStore::kCoins);
    DriftPointSound.hide();
}

void DriftPointScriptNormal::onFrame() {
    TotalPointsText.setText(std::to_string(TotalPoints));
    // Slow motion and pause neither bank nor reset a drift under way.
    if (Time::scale() != 1.0f) return;

    if (VehicleController::IsDriftNow) {
        DriftPointSound.show();
        DriftText.show();
        DriftScore = saturatingAdd(DriftScore, DriftScoreMultiplier);
        if (Use3DText)
            DriftPoints3D.setText(std::to_string(DriftScore));
        else
            DriftPoints.setText("x" + std::to_string(DriftScore));
        return;
    }
    DriftText.hide();
    bankDrift();
    DriftPointSound.hide();
    DriftScore = 0;
}

void DriftPointScriptNormal::bankDrift() {
    // A drift of 10 or less is a wobble, not a drift.
    if (DriftScore <= 10) return;
    TotalPoints = saturatingAdd(TotalPoints, DriftScore);
    TPScontrol::Coins = saturatingAdd(TPScontrol::Coins, DriftScore);
    ProgressStore::write(ProgressStore::kCoins, TotalPoints);
}

}  // namespace rh
