#include "onfoot/DestroyAIChar.h"

namespace rh {

void DestroyAIChar::onFrame() {
    // Asked again every frame: the earliest request stands, so a zone that drops the shared
    // delay to 1 second removes its gunmen soon after the player leaves.
    object().destroy(UseLocalTimer ? LocalTimer : Timer);
}

}  // namespace rh
