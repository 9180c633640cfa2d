#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares online play's components and shared values for scenes and the console.
void declareOnlineTypes(TypeRegistry& registry);

}  // namespace rh
