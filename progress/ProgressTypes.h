#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the shared values kept in progress/ for the console.
void declareProgressTypes(TypeRegistry& registry);

}  // namespace rh
