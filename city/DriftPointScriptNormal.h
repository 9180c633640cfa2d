#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Text3D.h"
#include "platform/UiText.h"

namespace rh {

/// Turns each finished drift into coins: its score is added to "coins" and to the on-foot
/// player's coin count once the car stops drifting.
class DriftPointScriptNormal : public Component {
public:
    bool Use3DText = false;
    Text3DRef DriftPoints3D;
    TextRef DriftPoints;
    std::int32_t DriftScoreMultiplier = 1;
    ObjectRef DriftText;
    TextRef TotalPointsText;
    /// The coin balance as this component knows it; loaded from "coins" at every start.
    static inline std::int32_t TotalPoints = 0;
    ObjectRef DriftPointSound;

    void onStart() override;
    void onFrame() override;

private:
    friend void declareCityTypes(TypeRegistry&);
    void bankDrift();

    std::int32_t DriftScore = 0;  // the drift under way; 0 between drifts
};

}  // namespace rh
