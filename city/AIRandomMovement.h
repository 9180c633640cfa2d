#pragma once
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Navigation.h"
#include "platform/Object.h"

namespace rh {

/// Walks a person to random reachable points within range of a centre, picking the next one
/// whenever the agent has arrived or has no path.
class AIRandomMovement : public Component {
public:
    NavAgentRef agent;  ///< replaced at start by the agent on the same object
    float range = 10.0f;
    ObjectRef centrePoint;

    void onStart() override;
    void onFrame() override;
};

/// A point inside the unit sphere, evenly spread, from the game's random source.
[[nodiscard]] Vec3 randomInsideUnitSphere();

}  // namespace rh
