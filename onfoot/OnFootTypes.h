#pragma once
#include "platform/Declare.h"

namespace rh {

/// The fight on foot: the joysticks, the player's punch, shot and health, the combat zones
/// and gunmen, the guns and the people they can hurt, and their shared values.
void declareOnFootTypes(TypeRegistry& registry);

}  // namespace rh
