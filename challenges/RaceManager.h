#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/UiText.h"
#include "platform/Vehicle.h"

namespace rh {

/// A race against a computer car, on its finish trigger: a countdown while both cars wait,
/// then the opponent is let go; the first to reach the finish decides. The player's car body
/// is the one named "Player"; its win raises the career's "RaceComplete".
class RaceManager : public Component {
public:
    ObjectRef RaceWin;
    ObjectRef RaceLost;
    TextRef RaceWINtimer;
    TextRef RaceLOSEtimer;
    ObjectRef FinishObj;         ///< hidden at the first arrival
    std::int32_t CloseTime = 3;  ///< seconds of countdown before the opponent drives
    ObjectRef ControlPanel;
    TextRef CountDown;
    ObjectRef CountDownOBJ;
    ObjectRef NormalTimer;  ///< shown when the countdown ends
    VehicleRef AIcar;

    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const Contact& other) override;

private:
    friend void declareChallengeTypes(TypeRegistry&);
    Routine ObjectClose();

    std::int32_t RacesCompleted = 0;
    float startTime = 0;
};

}  // namespace rh
