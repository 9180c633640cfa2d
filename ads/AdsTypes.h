#pragma once
#include "platform/Declare.h"

namespace rh {

/// Declares the advertising manager and its shared value for scenes and the console.
void declareAdsTypes(TypeRegistry& registry);

}  // namespace rh
