#pragma once
#include <string_view>

#include "platform/Object.h"
#include "platform/Sound.h"
#include "platform/SoundBank.h"

namespace rh {

/// How a scene's sound plays.
struct SoundDef {
    bool loop = false;
    bool playWhenShown = false;
};

/// A child of parent that plays one of the game's synthesized clips (platform/SoundBank.h).
inline Sound& addSound(ObjectRef parent, std::string_view name, std::string_view clip, const SoundDef& def = {}) {
    auto& s = parent.createChild(name).add<Sound>();
    s.clip = SoundBank::clip(clip);
    s.loop = def.loop;
    s.playWhenShown = def.playWhenShown;
    return s;
}

}  // namespace rh
