#pragma once
#include <vector>

#include "platform/Declare.h"
#include "platform/SceneDefinition.h"

namespace rh {

/// Every scene of the game, by build index.
std::vector<SceneDefinition> gameScenes();
/// Declares every game component and shared value, one list per subsystem.
void declareGameTypes(TypeRegistry& registry);

}  // namespace rh
