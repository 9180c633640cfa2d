#pragma once
#include <string_view>
#include <vector>

#include "platform/Sound.h"

// The game's own sounds, synthesized by our code (no recorded assets). Each clip is made on
// first use and shared from then on; the desktop front end makes them all at start.
namespace rh::SoundBank {

inline constexpr std::string_view kHorn = "horn";                 ///< loops seamlessly
inline constexpr std::string_view kEngine = "engine";             ///< idle rumble, loops seamlessly
inline constexpr std::string_view kTyreSqueal = "tyre-squeal";    ///< loops seamlessly
inline constexpr std::string_view kDoor = "door";
inline constexpr std::string_view kFootstep = "footstep";
inline constexpr std::string_view kPunch = "punch";
inline constexpr std::string_view kGunshot = "gunshot";
inline constexpr std::string_view kHurt = "hurt";
inline constexpr std::string_view kScream = "scream";
inline constexpr std::string_view kCoin = "coin";
inline constexpr std::string_view kCountdownBeep = "countdown-beep";
inline constexpr std::string_view kCountdownGo = "countdown-go";
inline constexpr std::string_view kCrash = "crash";
inline constexpr std::string_view kCounting = "counting";         ///< one tick of a counter

/// Every sound's name.
[[nodiscard]] const std::vector<std::string_view>& names();
/// The clip with that name; null (and a log line) for a name the bank does not have.
[[nodiscard]] SoundClipRef clip(std::string_view name);

}  // namespace rh::SoundBank
