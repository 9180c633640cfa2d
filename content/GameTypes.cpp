#include "content/GameContent.h"

namespace rh {

void declareGameTypes(TypeRegistry& /*registry*/) {
    // Each subsystem adds its list here as its components arrive.
}

}  // namespace rh
