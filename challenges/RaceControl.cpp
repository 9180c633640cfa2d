/*
 * Runs a timed race from the limit down to zero or to the first finish contact. onStart loads the
 * coin balance and marks the start time, and onFrame derives the remaining time from that mark
 * instead of summing frame times. A win sets RaceWon, which stops the countdown, so the lost panel
 * cannot follow from it.
 */
#include "challenges/RaceControl.h"

#include <algorithm>
#include <string>

#include "challenges/ClockText.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "progress/ProgressStore.h"
#include "progress/Saturating.h"

namespace rh {

void RaceControl::onStart() {
    CoinPoints = ProgressStore::read(ProgressStore::kCoins);
    if (!RaceWonPanel || !RaceLostPanel) logLine("RaceControl: " + object().name() + " lacks its won or lost panel");
    CurrentPoints.setText(std::to_string(CoinPoints));
    startTime = static_cast<float>(Time::sinceSceneLoad());
}

void RaceControl::onFrame() {
    if (RaceWon) return;
    const float remaining = RaceFinishTimer - (static_cast<float>(Time::sinceSceneLoad()) - startTime);
    // A long last frame can overshoot the limit; the clock still stops at 0:00.
    const float shown = std::max(remaining, 0.0f);
    timerText.setText(ClockText::format(shown));
    // Truncated parts beside rounded text: 59.7 s left stores 0 and 59 while the label reads 0:60.
    const ClockText::ClockParts clock = ClockText::parts(shown);
    CurrentMinutes = clock.minutes;
    CurrentSeconds = clock.seconds;
    if (remaining <= 0) {
        RaceLostPanel.show();
        object().hide();
    }
}

void RaceControl::onTriggerEnter(const Contact&) {
    RaceWon = true;
    RaceWonPanel.show();
    CoinPoints = saturatingAdd(CoinPoints, RaceWinPoints);
    ProgressStore::write(ProgressStore::kCoins, CoinPoints);
    // The range check comes before the cast to an index, so a negative RaceIndex never reaches the
    // array.
    if (RaceIndex >= 0 && RaceIndex < static_cast<std::int32_t>(ProgressStore::kRace.size()))
        ProgressStore::write(ProgressStore::kRace[static_cast<std::size_t>(RaceIndex)], 1);
}

}  // namespace rh
