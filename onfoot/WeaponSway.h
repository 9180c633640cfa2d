#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace rh {

/// Tilts the held gun with the look input (or the move joystick when nothing looks) and eases
/// it back when the input stops.
class WeaponSway : public Component {
public:
    float speed = 8;
    float sensitivityMultiplier = 4;

    void onFrame() override;

    /// Spherical interpolation from a towards b by t (0..1), along the short way.
    static Quat slerp(Quat a, Quat b, float t);
};

}  // namespace rh
