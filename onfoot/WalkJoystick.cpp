/*
 * Turns a drag into a vector of length at most 1 and moves the handle to match. Each frame it
 * publishes that vector, then sets the walking sound and animation from the stick first and the
 * WalkNow axis second, so the axis has the last word.
 */
#include "onfoot/WalkJoystick.h"

#include "onfoot/SceneSettings.h"
#include "platform/Input.h"

namespace rh {

void WalkJoystick::onStart() {
    ready_ = SceneSettings::present("WalkJoystick", {{"backgroundSprite", backgroundSprite.alive()},
                                                     {"handleSprite", handleSprite.alive()}});
    if (ready_) joystickPosition = backgroundSprite.get()->screenPosition();
}

// A press alone leaves the vector unchanged; only dragging sets it.
void WalkJoystick::onPointerDown(const PointerEvent&) {}

void WalkJoystick::onDrag(const PointerEvent& e) {
    if (!ready_) return;
    const Vec2 d = e.position - joystickPosition;
    const float r = backgroundSprite.get()->size.x * 0.5f;
    const float length = d.length();
    // With a background 200 wide the radius is 100: a drag of 50 gives 0.5, and one of 300 is cut
    // to length 1, so the handle stays within the radius.
    if (length > r)
        inputVector = length > 0.00001f ? d / length : Vec2{0, 0};
    else
        inputVector = r > 0 ? d / r : Vec2{0, 0};
    handleSprite.get()->position = inputVector * (backgroundSprite.get()->size.x * 0.5f);
}

void WalkJoystick::onPointerUp(const PointerEvent&) {
    inputVector = {0, 0};
    if (UiRect* handle = handleSprite.get()) handle->position = {0, 0};
}

void WalkJoystick::onFrame() {
    MobileInputX = inputVector.x;
    MobileInputY = inputVector.y;
    const float a = Input::axis("WalkNow");
    if (inputVector.y != 0 && !WalkingSound.isPlaying()) {
        WalkingSound.play();
        anim.setFloat("Forward", CharacterMoveValue);
        anim.setBool("RunNow", true);
    }
    if (inputVector.y == 0 && WalkingSound.isPlaying()) {
        WalkingSound.stop();
        anim.setFloat("Forward", 0);
        anim.setBool("RunNow", false);
    }
    // Above 0.1 the axis replaces the stick's Forward value with 0.86.
    if (a > 0.1f) {
        if (!WalkingSound.isPlaying()) WalkingSound.play();
        anim.setFloat("Forward", 0.86f);
        anim.setBool("RunNow", true);
    }
    if (a == 0) {
        WalkingSound.stop();
        anim.setFloat("Forward", 0);
        anim.setBool("RunNow", false);
    }
}

}  // namespace rh
