#pragma once
#include <functional>
#include <vector>

#include "platform/Vehicle.h"

namespace rh {

/// A computer driver: drives the vehicle controller on its object round a route of
/// waypoints, in order, once the vehicle's can-control flag is on. It steers for the next
/// waypoint, brakes ahead of corners to a speed it can take them at, and backs out when it is
/// stuck against something.
class ComputerDriver : public Component {
public:
    std::vector<ObjectRef> waypoints;  ///< the route, in driving order
    bool loop = true;                  ///< after the last waypoint, on to the first again
    /// Metres from a waypoint that count as reaching it; it turns for the next one from there,
    /// so a larger reach cuts corners wider and takes them faster.
    float reachRadius = 8.0f;
    float maxSpeed = 110.0f;           ///< km/h
    float cornerGrip = 7.5f;           ///< sideways acceleration it dares in a corner, m/s²
    float braking = 6.0f;              ///< deceleration it plans with, m/s²

    /// Called with a waypoint's index each time it is reached.
    std::function<void(int waypoint)> onReached;

    /// The waypoint it drives for now.
    [[nodiscard]] int currentWaypoint() const { return current_; }
    /// Waypoints reached since the driver started.
    [[nodiscard]] int reachedCount() const { return reached_; }
    /// Whether a route without loop has been driven to its end.
    [[nodiscard]] bool finished() const { return finished_; }
    /// The speed it aims for now, km/h.
    [[nodiscard]] float targetSpeed() const { return targetSpeed_; }
    [[nodiscard]] std::string describe() const;

    void onPhysicsStep() override;

private:
    [[nodiscard]] float cornerSpeed(int waypoint) const;
    int current_ = 0;
    int reached_ = 0;
    bool finished_ = false;
    float targetSpeed_ = 0;
    float stuckSeconds_ = 0;
    float reverseSeconds_ = 0;
};

}  // namespace rh
