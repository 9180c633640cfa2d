#pragma once
#include <cstdint>

// Game time. Routines, delayed destruction and physics follow the scaled clock; a time
// scale of 0 holds them all.
namespace rh::Time {

/// Multiplier from real frame time to game time (1 normal, 0.3 slow motion, 0 paused).
[[nodiscard]] float scale();
void setScale(float scale);
/// Game seconds of the current frame step (scaled).
[[nodiscard]] float delta();
/// Real seconds of the current frame step.
[[nodiscard]] float unscaledDelta();
/// Game seconds of one physics step.
[[nodiscard]] float fixedDelta();
/// Game seconds since the current scene finished loading.
[[nodiscard]] double sinceSceneLoad();
/// Frame steps run since the engine started.
[[nodiscard]] std::uint64_t frameCount();

}  // namespace rh::Time
