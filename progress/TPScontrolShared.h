#pragma once
#include <cstdint>

namespace rh {

/// The on-foot player's coin count ("TPScontrol.Coins"), kept for the whole process. It lives
/// here because drift scoring adds to it in scenes that have no on-foot player.
struct TPScontrolShared {
    static inline std::int32_t Coins = 0;
};

}  // namespace rh
