#pragma once
#include "platform/Template.h"

namespace rh::CombatEffects {

/// The fight's effects, made once per scene. Every one of them removes itself.
struct Set {
    TemplateRef playerBullet;  ///< tag "Gun": fast, goes at its first touch or after 3 s
    TemplateRef gunmanBullet;  ///< tag "AIGun": slow and bright, goes at its first touch or after 8 s
    TemplateRef smoke;         ///< a puff at the muzzle, 0.4 s
    TemplateRef blood;         ///< a red splash, 0.6 s
};

/// Makes the effects and lists them among the scene's templates.
Set build();

}  // namespace rh::CombatEffects
