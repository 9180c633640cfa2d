#pragma once
#include <vector>

#include "onfoot/WalkJoystick.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/ComponentRef.h"
#include "platform/Object.h"
#include "platform/Template.h"

// Scene glue of the fight on foot: what ties the fight's components to the city's screen,
// keys and effects.
namespace rh {

/// An effect or a bullet that goes at its first touch of anything solid.
class RemoveOnImpact : public Component {
public:
    void onCollisionEnter(const Contact&) override { object().destroy(); }
};

/// Shows one set of objects while the player is on foot and another while driving.
class ShowWhileOnFoot : public Component {
public:
    std::vector<ObjectRef> onFoot;
    std::vector<ObjectRef> driving;
    void onFrame() override;
};

/// The move joystick drives the "WalkNow" axis while it is pushed, so the footsteps and the
/// running sound follow it.
class WalkNowFromJoystick : public Component {
public:
    ComponentRef<WalkJoystick> joystick;
    void onFrame() override;
    void onHidden() override;
    void onDestroyed() override;
};

/// Keys and gamepads on foot: the sticks and keys feed the joysticks, and fire, punch and
/// reload press the same buttons a finger would.
class OnFootKeys : public Component {
public:
    ComponentRef<WalkJoystick> moveJoystick, lookJoystick;
    ObjectRef fireButton, punchButton, reloadButton;
    void onFrame() override;

private:
    bool fireHeld_ = false, punchHeld_ = false, reloadHeld_ = false;
    bool moveFed_ = false, lookFed_ = false;
};

/// A gunman's legs: walks ahead as fast as its animator's "Forward" says while its walking
/// figure shows, until its body is frozen.
class GunmanStride : public Component {
public:
    AnimatorRef animator;
    float metresPerSecond = 2.0f;  ///< at "Forward" 1
    void onPhysicsStep() override;
};

/// The gun pickup's other half: the held gun is destroyed (so it leaves the shoot lists) and
/// the picked one takes its place in the hand, with its ammunition on the screen.
class GunSwap : public Component {
public:
    TemplateRef gun;   ///< the gun this pickup gives
    ObjectRef hand;    ///< where held guns sit
    ObjectRef ammo;    ///< this gun's ammunition indicator
    std::vector<ObjectRef> otherAmmo;
    void onTriggerEnter(const Contact& contact) override;
};

}  // namespace rh
