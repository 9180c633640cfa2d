/*
 * Builds box-and-sphere people from one shared body, so walking and still figures have the same
 * proportions. A walking figure hands its limbs to a WalkPose, while a still one turns them once
 * and has no animator. Limb names matter: the gun is attached by finding the right arm by name.
 */
#include "content/city/PoseFigures.h"

#include "content/ModelParts.h"
#include "platform/Animator.h"
#include "platform/Meshes.h"
#include "platform/WalkPose.h"

namespace rh::PoseFigures {
namespace {

using ModelParts::look;
using ModelParts::part;

constexpr Vec3 kArm{0.14f, 0.6f, 0.14f};
// The height equals the hip pivot's 0.85, so a leg hanging straight ends at the figure's origin,
// on the ground.
constexpr Vec3 kLeg{0.19f, 0.85f, 0.21f};

ObjectRef limb(ObjectRef parent, const std::string& name, Vec3 pivot, Vec3 size, const MaterialRef& material) {
    return ModelParts::limb(parent, name, pivot, Meshes::box(size), size.y, material);
}

struct Limbs {
    ObjectRef leftArm, rightArm, leftLeg, rightLeg;
};

Limbs body(ObjectRef figure, const Looks& looks) {
    part(figure, "Torso", {0, 1.15f, 0}, Meshes::box({0.52f, 0.62f, 0.3f}), looks.top);
    part(figure, "Head", {0, 1.63f, 0}, Meshes::sphere(0.16f, 10, 6), looks.skin);
    part(figure, "Hair", {0, 1.73f, -0.02f}, Meshes::box({0.3f, 0.1f, 0.3f}), looks.hair);
    return {limb(figure, "Left Arm", {-0.33f, 1.43f, 0}, kArm, looks.top),
            limb(figure, "Right Arm", {0.33f, 1.43f, 0}, kArm, looks.top),
            limb(figure, "Left Leg", {-0.13f, 0.85f, 0}, kLeg, looks.legs),
            limb(figure, "Right Leg", {0.13f, 0.85f, 0}, kLeg, looks.legs)};
}

}  // namespace

ObjectRef walking(ObjectRef parent, const std::string& name, const Looks& looks) {
    ObjectRef figure = parent.createChild(name);
    figure.add<Animator>();
    auto& pose = figure.add<WalkPose>();
    const Limbs limbs = body(figure, looks);
    pose.leftArm = limbs.leftArm;
    pose.rightArm = limbs.rightArm;
    pose.leftLeg = limbs.leftLeg;
    pose.rightLeg = limbs.rightLeg;
    return figure;
}

ObjectRef still(ObjectRef parent, const std::string& name, const Looks& looks, const Pose& pose) {
    ObjectRef figure = parent.createChild(name);
    const Limbs limbs = body(figure, looks);
    // The sideways angle has opposite signs on the two arms, so one positive armsOut spreads both
    // outward.
    limbs.leftArm.setLocalRotation(Quat::euler(pose.leftArm, 0, -pose.armsOut));
    limbs.rightArm.setLocalRotation(Quat::euler(pose.rightArm, 0, pose.armsOut));
    limbs.leftLeg.setLocalRotation(Quat::euler(pose.leftLeg, 0, 0));
    limbs.rightLeg.setLocalRotation(Quat::euler(pose.rightLeg, 0, 0));
    // Lying replaces the lean, which is then ignored. The lift of 0.18 just clears the hair, which
    // reaches 0.17 behind the body's middle.
    if (pose.lying) {
        figure.setLocalRotation(Quat::euler(-90, 0, 0));
        figure.setLocalPosition({0, 0.18f, 0});
    } else {
        // Negated to fit Pose's sign: a lean of 18 turns the figure by -18 and tips it back, and
        // -8 tips it forward.
        figure.setLocalRotation(Quat::euler(-pose.lean, 0, 0));
    }
    return figure;
}

ObjectRef gunInHand(ObjectRef figure, bool longGun) {
    static const MaterialRef metal = look("gun metal", 0x2b2d31);
    ObjectRef arm = figure.child("Right Arm");
    if (!arm) return {};  // not one of our figures
    // As a child of the arm the gun follows its swing; 0.62 down is just past the arm's 0.6
    // length.
    ObjectRef gun = part(arm, "Weapon", {0, -0.62f, 0.08f}, Meshes::box({0.07f, 0.12f, longGun ? 0.7f : 0.28f}), metal);
    // The barrel runs along the arm, out of the hand.
    gun.setLocalRotation(Quat::euler(90, 0, 0));
    return gun;
}

}  // namespace rh::PoseFigures
