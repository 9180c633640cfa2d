#pragma once

namespace rh::Scenes {

/// The two build indices the game fixes: the start scene, where quitting a driving scene and
/// leaving online play return to, and the menu, where the start scene's timed change goes.
inline constexpr int kStartScene = 0;
inline constexpr int kMenuScene = 1;

/// Asks for the scene with this build index; it replaces the current one after this frame
/// step. An index no scene is registered under is refused with a log line.
void load(int buildIndex);
/// Build index of the running scene (-1 before the first load).
[[nodiscard]] int current();
/// Whether a scene is registered under this build index.
[[nodiscard]] bool exists(int buildIndex);

}  // namespace rh::Scenes
