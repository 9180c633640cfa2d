#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the city's components and shared values for scenes and the console.
void declareCityTypes(TypeRegistry& registry);

}  // namespace rh
