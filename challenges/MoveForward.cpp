/*
 * Steps along the object's current forward each frame, so turning the object also bends its path.
 */
#include "challenges/MoveForward.h"

#include "platform/Time.h"

namespace rh {

void MoveForward::onFrame() {
    const ObjectRef o = object();
    o.setPosition(o.position() + o.forward() * (Time::delta() * static_cast<float>(speed)));
}

}  // namespace rh
