#pragma once
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "platform/ConsoleCommand.h"
#include "platform/Object.h"

// The automation console's commands that make, move, push and count the scene's objects, and
// the object names every command takes.
namespace rh::SceneConsole {

/// The object a console line names: an exact object name first, then `<Component>#k` (the
/// object of the k-th such component in creation order), `@car` (the player's vehicle) and
/// `@person` (the on-foot player).
[[nodiscard]] ObjectRef resolve(World& world, std::string_view name);

/// "spawn", "templates", "place", "velocity", "probe" and "count" for the command table.
[[nodiscard]] std::vector<ConsoleCommand> commands(Engine& engine);

}  // namespace rh::SceneConsole
