/*
 * Small per-frame, physics-step and trigger handlers that pass state between the on-foot
 * components. Devices are turned into joystick vectors and button clicks, so keys and fingers
 * share one path into the fight. The joystick's push in turn becomes the "WalkNow" axis, which is
 * withdrawn again when its component is hidden or destroyed.
 */
#include "content/city/OnFootGlue.h"

#include <cmath>

#include "onfoot/Gun.h"
#include "platform/EnterExit.h"
#include "platform/Input.h"
#include "platform/InputControls.h"
#include "platform/Physics.h"
#include "platform/UiButton.h"

namespace rh {

void ShowWhileOnFoot::onFrame() {
    const EnterExitPlayer* player = EnterExitPlayer::current();
    // With no current player this is false, so the on-foot set shows.
    const bool drivingNow = player && player->driving();
    for (ObjectRef o : onFoot) o.setShown(!drivingNow);
    for (ObjectRef o : driving) o.setShown(drivingNow);
}

void WalkNowFromJoystick::onFrame() {
    const WalkJoystick* stick = joystick.get();
    const bool pushed = stick && stick->inputVector.length() > 0;
    InputControls::contribute(id(), "WalkNow", pushed ? 1.0f : 0.0f);
}
void WalkNowFromJoystick::onHidden() { InputControls::withdraw(id()); }
void WalkNowFromJoystick::onDestroyed() { InputControls::withdraw(id()); }

namespace {

/// True once when an axis goes from up to down.
bool pressed(std::string_view axis, bool& held) {
    const bool down = Input::axis(axis) > 0.5f;
    // Compared before held is overwritten: an axis kept at 1 for three frames gives true, false,
    // false.
    const bool edge = down && !held;
    held = down;
    return edge;
}

void click(ObjectRef button) {
    // A key does nothing while its button is disabled or out of sight, as a finger could not press
    // it either.
    if (UiButton* b = button.get<UiButton>(); b && b->enabled && button.shownInScene()) b->click();
}

/// Writes the devices' vector into a joystick while they drive it, and lets go once when they
/// stop, so a finger's drag is never overwritten.
void feed(WalkJoystick* stick, Vec2 device, bool& fed) {
    if (!stick) return;
    if (device.length() > 0.01f) {
        // Caps the push at length 1: (1, 1) becomes about (0.71, 0.71), while (0.3, 0.4) passes
        // unchanged.
        stick->inputVector = device.length() > 1 ? device / device.length() : device;
        fed = true;
    } else if (fed) {
        stick->inputVector = {0, 0};
        fed = false;
    }
}

}  // namespace

void OnFootKeys::onFrame() {
    feed(moveJoystick.get(), {Input::axis(Input::kHorizontal), Input::axis(Input::kVertical)}, moveFed_);
    feed(lookJoystick.get(), {Input::axis(Input::kLookX), Input::axis(Input::kLookY)}, lookFed_);
    if (pressed(Input::kFire, fireHeld_)) click(fireButton);
    if (pressed(Input::kPunch, punchHeld_)) click(punchButton);
    if (pressed(Input::kReload, reloadHeld_)) click(reloadButton);
}

void GunmanStride::onPhysicsStep() {
    Rigidbody* body = object().get<Rigidbody>();
    const Animator* a = animator.get();
    if (!body || !a || body->frozen()) return;
    // Only the walking figure walks: a shooter stands its ground, a hurt gunman flinches still.
    const float stride = a->object().shown() ? a->getFloat("Forward") : 0.0f;
    const Vec3 ahead = object().forward() * (stride * metresPerSecond);
    const Vec3 v = body->velocity();
    // Only the horizontal part is replaced; keeping v.y lets falling go on.
    body->setVelocity({ahead.x, v.y, ahead.z});
}

void GunSwap::onTriggerEnter(const Contact& contact) {
    if (contact.collider.name() != "Kiwi_TPSController (1)" || !gun) return;
    // Children of the hand without a Gun are left alone.
    for (ObjectRef held : hand.children())
        if (held.get<Gun>()) held.destroy();
    instantiate(gun, hand.position(), hand.rotation(), hand);
    for (ObjectRef other : otherAmmo) other.hide();
    ammo.show();
}

}  // namespace rh
