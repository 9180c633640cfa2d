#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/UiText.h"

namespace rh {

/// The race clock: counts up from its start, shows the time and publishes it for the result
/// panels of a race and for the highway's crash results. It never stops by itself; the values
/// hold the last frame in which a race clock ran, through scene changes.
class PlayerTime : public Component {
public:
    TextRef timerText;
    /// "Time: 0" followed by the clock text; empty until the first frame of a clock.
    static inline std::string FinalRaceTime;
    static inline std::int32_t CurrentMinutes = 0;
    static inline std::int32_t CurrentSeconds = 0;

    void onStart() override;
    void onFrame() override;

private:
    friend void declareChallengeTypes(TypeRegistry&);

    float startTime = 0;  // seconds since the scene loaded, at the clock's start
};

}  // namespace rh
