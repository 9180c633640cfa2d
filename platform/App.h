#pragma once
#include <string_view>

namespace rh::App {

/// Asks the game to end after this frame step.
void quit();
/// Opens an http or https link in the player's browser; anything else is refused with a log line.
void openLink(std::string_view url);
/// The engine's name of the platform the game runs on ("Android", "Linux").
[[nodiscard]] std::string_view platformName();

}  // namespace rh::App
