#pragma once
#include <string_view>

// Virtual input axes by name ("CarHorn", "WalkNow"), driven by the on-screen controls,
// keys and gamepads; 0 when nothing drives them.
namespace rh::Input {

[[nodiscard]] float axis(std::string_view name);
void setAxis(std::string_view name, float value);

}  // namespace rh::Input
