/*
 * Measures the time since its own start and publishes it in statics, so other components can read
 * the clock without a reference to it.
 */
#include "challenges/PlayerTime.h"

#include "challenges/ClockText.h"
#include "platform/Time.h"

namespace rh {

void PlayerTime::onStart() {
    startTime = static_cast<float>(Time::sinceSceneLoad());
}

void PlayerTime::onFrame() {
    const auto sinceLoad = static_cast<float>(Time::sinceSceneLoad());
    if (sinceLoad <= 0) return;
    const float elapsed = sinceLoad - startTime;
    const ClockText::ClockParts clock = ClockText::parts(elapsed);
    // These are truncated while the text rounds: 65.7 s stores 1 and 5 but reads 1:06.
    CurrentMinutes = clock.minutes;
    CurrentSeconds = clock.seconds;
    const std::string text = ClockText::format(elapsed);
    timerText.setText(text);
    FinalRaceTime = "Time: 0" + text;
}

}  // namespace rh
