#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the engine's own components (sounds, UI, lights, cameras…) for the console.
void declareEngineTypes(TypeRegistry& registry);

}  // namespace rh
