#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/UiText.h"

namespace rh {

/// A race against the clock, on its finish trigger: the time limit counts down from the start;
/// reaching the finish pays coins and marks the race as won under "Race1".."Race3", running
/// out of time shows the lost panel and hides this object, which ends the race.
class RaceControl : public Component {
public:
    std::int32_t RaceIndex = 0;  ///< 0, 1 or 2; any other race pays but completes nothing
    float RaceFinishTimer = 60;  ///< the time limit, seconds
    TextRef timerText;
    ObjectRef RaceWonPanel;
    ObjectRef RaceLostPanel;
    std::int32_t RaceWinPoints = 0;
    TextRef CurrentPoints;

    void onStart() override;
    void onFrame() override;
    /// Every entry pays again, a second part of a car or a second visit alike.
    void onTriggerEnter(const Contact& other) override;

private:
    friend void declareChallengeTypes(TypeRegistry&);

    float startTime = 0;
    std::int32_t CurrentMinutes = 0;
    std::int32_t CurrentSeconds = 0;
    bool RaceWon = false;
    std::int32_t CoinPoints = 0;
};

}  // namespace rh
