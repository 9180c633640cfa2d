#pragma once
#include "platform/Object.h"

namespace rh {

/// What a shot person or a defeated gunman leaves: a stack of notes (and, for a gunman, a coin)
/// at its feet that pays once when the player walks over it, then hides. It has a body of its
/// own, so its volume stays apart from its owner's and a bullet through it is no hit on the owner.
struct MoneyDropLook {
    float ahead = 0.8f;     ///< metres in front of the owner
    bool withCoin = false;  ///< a gold coin on top of the notes
};

ObjectRef buildMoneyDrop(ObjectRef owner, int money, MoneyDropLook look = {});

}  // namespace rh
