#pragma once
#include "onfoot/WalkJoystick.h"
#include "platform/ComponentRef.h"
#include "platform/Declare.h"
#include "platform/Object.h"
#include "platform/Sound.h"

namespace rh {

/// Hands the two joysticks to the on-foot character as its move and look vectors, publishes
/// the look for the weapon sway, and keeps the in-car ambience going while the player sits in a car.
class MobileCharacterInput : public Component {
public:
    static inline Vec2 mouse{0, 0};
    static inline Vec2 move{0, 0};
    static inline float MobileInputX = 0;
    static inline float MobileInputY = 0;
    ComponentRef<WalkJoystick> mouseJoystick;
    ComponentRef<WalkJoystick> moveJoystick;
    SoundRef InsideCar;
    ObjectRef InsideCarCheck;

    void onStart() override;
    void onFrame() override;

private:
    bool ready_ = false;
};

}  // namespace rh
