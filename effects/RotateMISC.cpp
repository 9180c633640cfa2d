/*
 * Scales each rate by the frame time: 90 over 0.5 seconds turns 45.
 */
#include "effects/RotateMISC.h"

#include "platform/Time.h"

namespace rh {

void RotateMISC::onFrame() {
    const float dt = Time::delta();
    object().rotate({static_cast<float>(X) * dt, static_cast<float>(Y) * dt, static_cast<float>(Z) * dt});
}

}  // namespace rh
