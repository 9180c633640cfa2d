#include "challenges/CarCrash.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "challenges/PlateSpawn.h"
#include "challenges/PlayerTime.h"
#include "platform/Vehicle.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {
namespace {

/// A speed in km/h as a whole number, truncated, held at the 32-bit top.
std::int32_t wholeSpeed(float kmh) {
    constexpr float kTop = 2147483520.0f;  // the largest float below 2^31
    return kmh >= kTop ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(kmh);
}

bool isTraffic(const Contact& other) {
    const std::string& name = other.collider.name();
    return name == "AIcar" || name == "AIbike";
}

}  // namespace

std::int32_t CarCrash::countStep(std::int32_t runDistance) {
    if (runDistance <= 499) return 5;
    if (runDistance <= 999) return 25;
    if (runDistance <= 4999) return 50;
    return 100;
}

void CarCrash::onStart() {
    HighestDistance = ProgressStore::read(ProgressStore::kRunnerHighestDistance);
    HighestSpeed = ProgressStore::read(ProgressStore::kHighSpeed);
    TotalDistance = ProgressStore::read(ProgressStore::kTotalDistance);
}

void CarCrash::onCollisionEnter(const Contact& other) {
    if (!isTraffic(other)) return;
    CrashSound.play();
    CrashPanel.show();
    // Plain digits: one minute five seconds reads 1:5.
    TimeTaken.setText("Total Time Taken: " + std::to_string(PlayerTime::CurrentMinutes) + ":" +
                      std::to_string(PlayerTime::CurrentSeconds));
    Crashed = true;
    ProgressStore::write(ProgressStore::kHighSpeed, HighestSpeed);
}

void CarCrash::onFrame() {
    if (VehicleController::StaticSpeed > static_cast<float>(HighestSpeed))
        HighestSpeed = wholeSpeed(VehicleController::StaticSpeed);
    if (!Crashed) return;
    const std::int32_t run = PlateSpawn::TotalDistanceTravelled;
    if (DistCounter < run) {
        if (!CoinBuilder.isPlaying()) CoinBuilder.play();
        // Whole steps: the last one may pass the run's distance, and stays shown as it is.
        DistCounter = saturatingAdd(DistCounter, countStep(run));
        DistanceTravelled.setText(std::to_string(DistCounter) + " KM");
        return;
    }
    finishCount();
}

void CarCrash::finishCount() {
    const std::int32_t run = PlateSpawn::TotalDistanceTravelled;
    CoinBuilder.stop();
    // A run that ends behind its start (reversed onto the road behind) adds nothing: the total
    // of all runs never goes down.
    TotalDistance = saturatingAdd(TotalDistance, std::max(run, 0));
    ProgressStore::write(ProgressStore::kTotalDistance, TotalDistance);
    if (run > HighestDistance) {
        ProgressStore::write(ProgressStore::kRunnerHighestDistance, run);
        HighestDistanceText.setText("Highest Distance: " + std::to_string(run) + " KM");
        NewHigh.show();
    } else {
        HighestDistanceText.setText("Highest Distance: " + std::to_string(HighestDistance) + " KM");
    }
    Crashed = false;
}

}  // namespace rh
