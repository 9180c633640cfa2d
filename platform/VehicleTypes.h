#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the vehicle package's components and its published values ("StaticSpeed",
/// "IsDriftNow") to the type registry, for scenes, buttons and the automation console.
void declareVehicleTypes(TypeRegistry& registry);

}  // namespace rh
