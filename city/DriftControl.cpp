#include "city/DriftControl.h"

#include "city/SpeedText.h"
#include "platform/Time.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {

void DriftControl::onStart() {
    TotalPoints = ProgressStore::read(ProgressStore::kDriftPoints);
    DriftPointSound.hide();
    DriftScore = 0;
    HighestSpeed = 0.0f;
}

void DriftControl::onFrame() {
    TotalPointsText.setText(std::to_string(TotalPoints));
    // Slow motion and pause hold the score and the indicators exactly as they are.
    if (Time::scale() != 1.0f) return;

    if (VehicleController::IsDriftNow) {
        DriftPointSound.show();
        DriftText.show();
        DriftScore = saturatingAdd(DriftScore, 25);
        DriftPoints.setText("x" + std::to_string(DriftScore));
        // The gain grows with the scene's score, so a long scene reaches the 32-bit limit.
        TotalPoints = saturatingAdd(TotalPoints, DriftScore / 10);
        ProgressStore::write(ProgressStore::kDriftPoints, TotalPoints);
    }
    if (!VehicleController::IsDriftNow) {
        DriftText.hide();
        DriftPointSound.hide();
    }
    showSpeed(VehicleController::StaticSpeed);
}

void DriftControl::showSpeed(float speed) {
    if (speed < static_cast<float>(SpeedTrackerOn)) {
        SpeedTrigger.hide();
        return;
    }
    SpeedTrigger.show();
    SpeedDisplay.setText(speedText(speed));
    if (speed > HighestSpeed) {
        HighestSpeed = speed;
        HighestSpeedText.setText(speedText(HighestSpeed));
    }
}

}  // namespace rh
