#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Declare.h"
#include "platform/Sound.h"
#include "platform/UiRect.h"

namespace rh {

/// An on-screen joystick (one moves, one looks): a drag gives a vector inside the unit circle,
/// the knob follows it, and pushing it starts the footsteps and the walk.
class WalkJoystick : public Component {
public:
    UiRectRef backgroundSprite;  ///< its width makes the radius
    UiRectRef handleSprite;
    Vec2 inputVector;
    static inline float MobileInputX = 0;
    static inline float MobileInputY = 0;
    SoundRef WalkingSound;
    AnimatorRef anim;
    float CharacterMoveValue = 0.86f;

    [[nodiscard]] float inputHorizontal() const { return inputVector.x; }
    [[nodiscard]] float inputVertical() const { return inputVector.y; }

    void onStart() override;
    void onFrame() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

private:
    friend void declareOnFootTypes(TypeRegistry&);
    Vec2 joystickPosition;
    bool ready_ = false;
};

}  // namespace rh
