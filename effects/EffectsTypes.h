#pragma once
#include "platform/Declare.h"

namespace rh {

/// The screen effects and timers, their fields and operations.
void declareEffectsTypes(TypeRegistry& registry);

}  // namespace rh
