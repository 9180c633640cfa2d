#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ConsoleCommand.h"

// The automation console's driving commands; each returns the console's answer line.
namespace rh::VehicleConsole {

/// "drive <throttle -1..1> <steer -1..1> <handbrake 0|1>": holds the player vehicle's input
/// until the next drive; all zeros hand the input back to the devices.
[[nodiscard]] std::string drive(std::string_view arguments);
/// "enter": the on-foot player gets into the nearest vehicle in reach.
[[nodiscard]] std::string enter();
/// "exit": the player gets out of the vehicle.
[[nodiscard]] std::string exit();
/// The rows above for the console's command table.
[[nodiscard]] std::vector<ConsoleCommand> commands();

}  // namespace rh::VehicleConsole
