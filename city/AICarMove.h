#pragma once
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Navigation.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace rh {

/// A traffic car that loops waypoints 1 to the last on the navigation mesh. InitAICar (bound
/// in the scene) stops it, puts it back at waypoint 0's pose and starts it again.
class AICarMove : public Component {
public:
    void onStart() override;
    void onFrame() override;
    /// Starts (or restarts) the car from its start pose after three seconds.
    void InitAICar();

    // Set per scene, though not settings the car exposes to other code.
    ObjectRef targetAICar;  ///< the body with the clips "00_Stop" and "01_Run"
    std::vector<ObjectRef> targetNavMeshObjects;

private:
    friend void declareCityTypes(TypeRegistry&);
    static constexpr float CAR_SPEED_MAX = 1.0f;

    Routine startCar(float startDelayTime);
    void headFor(std::int32_t waypoint);
    void playClip(const char* clip) const;
    void setSpeed(float speed) const;

    std::int32_t targetNavMeshObjectCounts = 0;
    std::int32_t targetNavMeshObjectNow = 0;
    Vec3 startPos;
    Vec3 startRot;
    NavAgentRef navMeshAgentCompornent;
};

}  // namespace rh
