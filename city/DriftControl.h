#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/UiText.h"

namespace rh {

/// Turns the player car's drifting into drift points saved under "DriftPoints", and shows the
/// speed above a threshold with the highest speed of the scene.
class DriftControl : public Component {
public:
    TextRef DriftPoints;
    ObjectRef DriftText;
    TextRef TotalPointsText;
    ObjectRef DriftPointSound;
    ObjectRef SpeedTrigger;
    TextRef SpeedDisplay;
    TextRef HighestSpeedText;
    std::int32_t SpeedTrackerOn = 0;

    void onStart() override;
    void onFrame() override;

private:
    friend void declareCityTypes(TypeRegistry&);
    void showSpeed(float speed);

    // The scene's running score: it never resets, so later drifts earn faster.
    std::int32_t DriftScore = 0;
    std::int32_t TotalPoints = 0;
    float HighestSpeed = 0.0f;
};

}  // namespace rh
