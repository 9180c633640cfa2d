/*
 * Copies both joystick vectors into shared values each frame, and the character pulls them through
 * two hooks set at start. The hooks are installed even when a joystick is missing, and then return
 * whatever the shared values hold.
 */
#include "onfoot/MobileCharacterInput.h"

#include "onfoot/SceneSettings.h"
#include "platform/OnFootCharacter.h"

namespace rh {

void MobileCharacterInput::onStart() {
    ready_ = SceneSettings::present("MobileCharacterInput",
                                    {{"mouseJoystick", mouseJoystick.alive()}, {"moveJoystick", moveJoystick.alive()}});
    // The character reads the shared vectors when it walks, whichever of us ran first.
    OnFootInput& hooks = OnFootCharacter::input();
    hooks.move = [] { return MobileCharacterInput::move; };
    hooks.look = [] { return MobileCharacterInput::mouse; };
}

void MobileCharacterInput::onFrame() {
    WalkJoystick* look = mouseJoystick.get();
    const WalkJoystick* walk = moveJoystick.get();
    if (!ready_ || !look || !walk) return;
    // Cleared in the joystick itself, so mouse.y and MobileInputY come out as 0.
    look->inputVector.y = 0;
    mouse = look->inputVector;
    MobileInputX = mouse.x;
    MobileInputY = mouse.y;
    move = walk->inputVector;
    // The playing check keeps the sound from being started again every frame.
    if (InsideCarCheck.shownInScene() && !InsideCar.isPlaying()) InsideCar.play();
    if (!InsideCarCheck.shownInScene()) InsideCar.pause();
}

}  // namespace rh
