#pragma once
#include <string>
#include <string_view>

// The automation console's "ads" command: the test ad service's state, and the player's
// close and tap on a full-screen advertisement, which headless runs have no screen for.
namespace rh::AdsConsole {

/// "ads" (state), "ads close", "ads click", "ads interrupt", "ads settings", "ads set key=value,...".
[[nodiscard]] std::string answer(std::string_view arguments);

}  // namespace rh::AdsConsole
