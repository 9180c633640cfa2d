#pragma once
#include <string>

#include "platform/Component.h"

// "Reset car": when the player's car has lain on its roof or side, or has been stuck, for a
// few seconds, a button offers to put it back on its wheels where it stands, on its heading
// and at rest. Moving a car to a spawn point keeps its rotation and speed, so it cannot.

namespace rh {

class CarReset : public Component {
public:
    ObjectRef button;           ///< shown while the reset is offered
    float waitSeconds = 3;      ///< on its roof or stuck this long before the offer
    float stuckSpeed = 2;       ///< km/h: slower than this with the throttle down is stuck

    // How long the player's car has been overturned and stuck, in game seconds.
    float overturnedFor = 0;
    float stuckFor = 0;
    bool offered = false;

    /// Puts the player's car upright on the road under it, on its heading, at rest.
    void ResetCar();

    void onStart() override;
    void onFrame() override;
    [[nodiscard]] std::string describe() const { return offered ? "offered" : "not offered"; }

private:
    void offer(bool on);
};

}  // namespace rh
