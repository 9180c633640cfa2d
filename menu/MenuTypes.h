#pragma once
#include "platform/Declare.h"

namespace rh {

/// The menu and garage's components, their fields and operations, and their shared values.
void declareMenuTypes(TypeRegistry& registry);

}  // namespace rh
