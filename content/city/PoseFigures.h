#pragma once
#include <string>

#include "platform/Object.h"
#include "platform/Renderer.h"

namespace rh::PoseFigures {

/// The colours of one low-poly figure.
struct Looks {
    MaterialRef top, legs, skin, hair;
};

/// How a still pose holds the figure: limb swings about their shoulders and hips (degrees,
/// negative forward) and the whole body's tilt.
struct Pose {
    float leftArm = 0, rightArm = 0, leftLeg = 0, rightLeg = 0;
    float armsOut = 0;    ///< arms raised sideways
    float lean = 0;       ///< the body tips back (positive) or forward
    bool lying = false;   ///< flat on its back on the ground
};

/// The walking figure: an animator and a walk pose swing its limbs.
ObjectRef walking(ObjectRef parent, const std::string& name, const Looks& looks);
/// A figure held still in a pose, one of the alternatives a character shows.
ObjectRef still(ObjectRef parent, const std::string& name, const Looks& looks, const Pose& pose);
/// A small gun in the right hand of a figure: a pistol or, when long, a rifle.
ObjectRef gunInHand(ObjectRef figure, bool longGun);

}  // namespace rh::PoseFigures
