#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the races', parking levels', highway's and records' components for scenes and the console.
void declareChallengeTypes(TypeRegistry& registry);

}  // namespace rh
